#pragma once
// A pipe that records what the client sends and lets a test deliver the service's messages, and
// a fixture with a task file of its own.
#include "client/taskplanner/ovTaskPlanner.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/tasks/ovPipeMessage.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

struct TSentMessage
{
    uint32_t Command = 0;
    uint32_t Argument = 0;
    QByteArray Payload;
};

/// The pipe's side as the test sees it; it outlives the pipe.
struct TPipeState
{
    bool ServiceUp = true;   // a connect succeeds
    bool Connected = false;
    bool SendFails = false;
    /// The id the service gives a new task; 0: the one proposed.
    uint32_t GivenID = 0;
    int Connects = 0;
    QList<TSentMessage> Sent;
    std::function<void(uint32_t, uint32_t, const QByteArray &)> OnMessage;
    std::function<void()> OnDisconnect;

    /// "command:argument" of each message sent, in order.
    QStringList SentHeaders() const
    {
        QStringList result;
        for (const TSentMessage &message : Sent)
            result << QStringLiteral("%1:%2").arg(message.Command).arg(message.Argument);
        return result;
    }
    void Deliver(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload = {}) const
    {
        OnMessage(ACommand, AArgument, APayload);
    }
    /// The service went away.
    void Drop()
    {
        Connected = false;
        if (OnDisconnect)
            OnDisconnect();
    }
};

class TFakePipe : public ITaskPlannerPipe
{
public:
    explicit TFakePipe(TPipeState &AState) : S(AState) {}
    bool Connect(int) override
    {
        ++S.Connects;
        S.Connected = S.ServiceUp;
        return S.Connected;
    }
    bool Connected() const override { return S.Connected; }
    bool Send(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload) override
    {
        if (!S.Connected || S.SendFails)
            return false;
        S.Sent.append({ACommand, AArgument, APayload});
        return true;
    }
    uint32_t SendNewTask(uint32_t AProposedID, const QByteArray &ARecord) override
    {
        if (!Send(cmdNewTask, AProposedID, ARecord))
            return 0;
        return S.GivenID != 0 ? S.GivenID : AProposedID;
    }
    void Listen(std::function<void(uint32_t, uint32_t, const QByteArray &)> AOnMessage,
                std::function<void()> AOnDisconnect) override
    {
        S.OnMessage = std::move(AOnMessage);
        S.OnDisconnect = std::move(AOnDisconnect);
    }

private:
    TPipeState &S;
};

/// A task as the service holds it.
struct TTaskSpec
{
    quint32 TaskID = 0;
    TTaskStatus Status = TTaskStatus::tsPending;
    const char *LocalName = "/home/user/report.pdf";
    const char *RemoteName = "/pub/report.pdf";
    TTaskType Type = ttGet;
    bool MarkedToDelete = false;
};

inline void FillTask(TOrvoFTPTask &ATask, const TTaskSpec &ASpec)
{
    ATask.TaskID = ASpec.TaskID;
    ATask.SetStatus(ASpec.Status);
    ATask.LocalName = QString::fromUtf8(ASpec.LocalName);
    ATask.RemoteName = QString::fromUtf8(ASpec.RemoteName);
    ATask.TaskType = ASpec.Type;
    ATask.TaskServiceMarkedToDelete = ASpec.MarkedToDelete;
    ATask.RemoteURL = QStringLiteral("\\\\ovp\\Example\\");
}

/// Writes the service's task file.
inline void WriteTaskFile(const QString &AFileName, const QList<TTaskSpec> &ATasks)
{
    TOrvoFTPTaskStorage storage;
    for (const TTaskSpec &spec : ATasks)
        FillTask(*storage.TaskList().AddItem(), spec);
    storage.SaveToFile(AFileName);
}

/// The record of a task as the service broadcasts it.
inline QByteArray TaskRecord(const TTaskSpec &ASpec, const std::function<void(TOrvoFTPTask &)> &AChange = {})
{
    TOrvoFTPTask task;
    FillTask(task, ASpec);
    if (AChange)
        AChange(task);
    return TaskToStream(task);
}

/// The task file in a folder of the test's own.
class TaskFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        FSavedTaskList = TaskListFileName;
        TaskListFileName = Folder.filePath(QStringLiteral("tasklist.otl"));
    }
    void TearDown() override { TaskListFileName = FSavedTaskList; }

    QTemporaryDir Folder;

private:
    QString FSavedTaskList;
};
