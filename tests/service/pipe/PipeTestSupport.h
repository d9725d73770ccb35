#pragma once
// The real service and pipe clients, all run as the test account in one sandbox; the test
// program (root) starts them, speaks through the clients and checks the outcomes.
#include "engine/tasks/ovPipeMessage.h"
#include "engine/tasks/ovTask.h"
#include "tests/service/ServiceProgramSupport.h"

#include <QDeadlineTimer>
#include <QtEndian>

/// One ovPipeTestClient process (see its source for the lines it reads and prints).
class TPipePeer
{
public:
    enum TMode { Client, Raw, Stuck, Hold };

    /// AHold: the connections a Hold peer makes.
    TPipePeer(const TServiceSandbox &AService, TMode AMode = Client, int AHold = 0)
    {
        static const char *const modes[] = {nullptr, "--raw", "--stuck", "--hold"};
        QStringList arguments;
        if (modes[AMode])
            arguments << QString::fromLatin1(modes[AMode]);
        if (AMode == Hold)
            arguments << QString::number(AHold);
        FProcess = AService.Sandbox.StartProgram(QStringLiteral(ORVO_PIPE_TEST_CLIENT), arguments,
                                                 AService.Sandbox.Environment(), QProcess::ForwardedErrorChannel);
    }
    ~TPipePeer()
    {
        FProcess->closeWriteChannel();
        if (!FProcess->waitForFinished(10000))
            KillProcess(*FProcess);
    }

    /// Waits for the first line: true for "connected".
    bool Connected()
    {
        return WaitFor([](const QStringList &ALines) { return !ALines.isEmpty(); }) && FLines.first() == "connected";
    }

    /// A Hold peer's connections made; -1 when it did not say.
    int Held()
    {
        if (!WaitFor([](const QStringList &ALines) { return !ALines.isEmpty(); }) || !FLines.first().startsWith("held "))
            return -1;
        return FLines.first().mid(5).toInt();
    }

    void Send(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload = {})
    {
        Say(QStringLiteral("send %1 %2 %3").arg(ACommand).arg(AArgument).arg(QString::fromLatin1(APayload.toHex())));
    }
    void Write(const QByteArray &ABytes) { Say(QStringLiteral("write ") + QString::fromLatin1(ABytes.toHex())); }
    void Say(const QString &ALine)
    {
        FProcess->write((ALine + u'\n').toUtf8());
        FProcess->waitForBytesWritten(10000);
    }

    /// Every line printed so far.
    const QStringList &Lines()
    {
        while (FProcess->canReadLine())
            FLines << QString::fromUtf8(FProcess->readLine()).trimmed();
        return FLines;
    }
    /// The "message" lines without their prefix: "<command> <argument> <status>".
    QStringList Messages()
    {
        QStringList messages;
        for (const QString &line : Lines())
            if (line.startsWith(QStringLiteral("message ")))
                messages << line.mid(8);
        return messages;
    }
    bool WaitFor(const std::function<bool(const QStringList &)> &ACondition, int ABoundMs = 60000)
    {
        const QDeadlineTimer deadline(ABoundMs);
        while (!ACondition(Lines())) {
            if (deadline.hasExpired() || FProcess->state() == QProcess::NotRunning)
                return ACondition(Lines());
            FProcess->waitForReadyRead(100);
        }
        return true;
    }
    /// Waits until the message appeared ACount times in all.
    bool WaitMessage(const QString &AMessage, int ACount = 1)
    {
        return WaitFor([&](const QStringList &) { return Messages().count(AMessage) >= ACount; });
    }
    bool WaitLine(const QString &ALine)
    {
        return WaitFor([&](const QStringList &ALines) { return ALines.contains(ALine); });
    }

private:
    std::unique_ptr<QProcess> FProcess;
    QStringList FLines;
};

/// The service running in its sandbox, listening.
class TPipeServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestAccount::Get().IsReady()) << TestAccount::Get().Error().toStdString();
        ASSERT_TRUE(Service.Sandbox.IsValid());
    }
    void TearDown() override
    {
        if (Process) {
            EXPECT_EQ(TServiceSandbox::Terminate(*Process), 0) << Service.Log().toStdString();
        }
    }
    /// Starts the service on what the test prepared.
    void StartService()
    {
        ASSERT_TRUE(Service.HandOver());
        Process = Service.Start();
        ASSERT_TRUE(TServiceSandbox::WaitFor([&] { return QFile::exists(SocketPath()); })) << Service.Log().toStdString();
    }
    QString SocketPath() const { return Service.Path(QStringLiteral("run/OrvoFtp10/OrvoFtp10Pipe")); }
    bool Running() const { return Process && Process->state() == QProcess::Running; }

    /// The task file as the service saved it.
    std::shared_ptr<TOrvoFTPTask> Saved(quint32 ATaskID) const
    {
        TOrvoFTPTaskStorage saved;
        saved.LoadFromFile(Service.Folder() + QStringLiteral("tasklist.otl"));
        return saved.TaskList().FindByTaskID(ATaskID);
    }
    bool WaitSaved(quint32 ATaskID, bool AThere)
    {
        return TServiceSandbox::WaitFor([&] { return (Saved(ATaskID) != nullptr) == AThere; });
    }

    /// The record of a task that never runs by itself.
    static QByteArray Record(quint32 ATaskID, TTaskStatus AStatus = TTaskStatus::tsPending, const QString &AComments = {})
    {
        TOrvoFTPTask task;
        task.TaskID = ATaskID;
        task.SetStatus(AStatus);
        task.LocalName = QStringLiteral("/nowhere/file.txt");
        task.StartTime = Now() + 30;
        task.Comments = AComments;
        return TaskToStream(task);
    }
    /// A frame as the wire carries it: length, then the bytes.
    static QByteArray Frame(const QByteArray &AMessage)
    {
        QByteArray frame(4, '\0');
        qToLittleEndian(static_cast<quint32>(AMessage.size()), frame.data());
        return frame + AMessage;
    }
    static QByteArray Message(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload = {})
    {
        return TPipeMessage{ACommand, AArgument, APayload}.Encode();
    }
    static QString State(bool ARunning) { return ARunning ? QStringLiteral("18 1 -") : QStringLiteral("18 0 -"); }

    TServiceSandbox Service;
    std::unique_ptr<QProcess> Process;
};
