// Frames on the local socket and the client's pipe object, both ends in this process.
#include "engine/ovTaskPlannerPipeClient.h"
#include "engine/ovTask.h"
#include "platform/messaging/WorkerThread.h"
#include "platform/service/PipeServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool PumpUntil(const std::function<bool()> &ACondition)
{
    const QDeadlineTimer deadline(30000);
    while (!ACondition() && !deadline.hasExpired())
        TWorkerThread::PumpMessages(10);
    return ACondition();
}

QByteArray Frame(const QByteArray &AMessage, quint32 ALength)
{
    QByteArray frame(4, '\0');
    qToLittleEndian(ALength, frame.data());
    return frame + AMessage;
}

QByteArray Frame(const QByteArray &AMessage)
{
    return Frame(AMessage, static_cast<quint32>(AMessage.size()));
}

/// A server in a private temporary folder with the messages it received, per client.
class PipeConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        ::chmod(QFile::encodeName(Folder.path()).constData(), 0700);
        FSavedRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Folder.path()));
        QString error;
        ASSERT_TRUE(Server.Listen(TaskPlannerSocketPath(), error)) << error.toStdString();
        QObject::connect(&Server, &TPipeServer::PipeMessage,
                         [this](TPipeConnection *AClient, const QByteArray &AMessage) { Received[AClient] << AMessage; });
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", FSavedRuntime); }

    /// A connection whose frames the test writes by hand.
    std::unique_ptr<QLocalSocket> Connect()
    {
        auto socket = std::make_unique<QLocalSocket>();
        socket->connectToServer(TaskPlannerSocketPath());
        EXPECT_TRUE(socket->waitForConnected(10000));
        const int before = Server.Count();
        EXPECT_TRUE(PumpUntil([&] { return Server.Count() > before; }));
        return socket;
    }
    static void Write(QLocalSocket &ASocket, const QByteArray &ABytes)
    {
        ASocket.write(ABytes);
        ASocket.flush();
        TWorkerThread::PumpMessages(0);
    }

    QTemporaryDir Folder;
    TPipeServer Server;
    std::map<TPipeConnection *, QList<QByteArray>> Received;

private:
    QByteArray FSavedRuntime;
};

} // namespace

TEST_F(PipeConnectionTest, WholeFramesOnlyAndHalfAFrameBlocksNobody)
{
    const auto slow = Connect();
    const auto quick = Connect();
    TPipeConnection *slowEnd = Server.Client(0);
    TPipeConnection *quickEnd = Server.Client(1);

    const QByteArray first = Frame("first message");
    for (const char byte : first.left(first.size() - 1))
        Write(*slow, QByteArray(1, byte));
    // The other client's two frames in one write, one of them empty, arrive meanwhile.
    Write(*quick, Frame("a") + Frame(QByteArray()));
    ASSERT_TRUE(PumpUntil([&] { return Received[quickEnd].size() == 2; }));
    EXPECT_EQ(Received[quickEnd], QList<QByteArray>({"a", ""}));
    EXPECT_TRUE(Received[slowEnd].isEmpty());

    Write(*slow, first.right(1));
    ASSERT_TRUE(PumpUntil([&] { return Received[slowEnd].size() == 1; }));
    EXPECT_EQ(Received[slowEnd].first(), "first message");

    // A length over the limit closes that connection alone.
    Write(*slow, Frame("x", MaxPipeFrameSize + 1));
    EXPECT_TRUE(PumpUntil([&] { return Server.Count() == 1; }));
    EXPECT_TRUE(slow->state() == QLocalSocket::UnconnectedState || slow->waitForDisconnected(10000));
    EXPECT_EQ(Server.Client(0), quickEnd);
}

TEST_F(PipeConnectionTest, APeerThatStopsReadingIsClosedAtTheUnsentLimit)
{
    // A plain socket nobody reads from.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(TaskPlannerSocketPath());
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_TRUE(PumpUntil([&] { return Server.Count() == 1; }));
    TPipeConnection *end = Server.Client(0);
    bool closed = false;
    QObject::connect(end, &TPipeConnection::Closed, [&] { closed = true; });

    const QByteArray chunk(1024 * 1024, 'm');
    int sent = 0;
    while (end->Send(chunk))
        ++sent;
    EXPECT_TRUE(closed);
    EXPECT_GE(sent, MaxPipeUnsent / chunk.size() - 1);
    EXPECT_LE(sent, MaxPipeUnsent / chunk.size() + 16); // what the system's buffer took besides
    EXPECT_FALSE(end->Send("more"));
    ::close(fd);
}

TEST_F(PipeConnectionTest, TheClientHandsOnValidMessagesOnly)
{
    TTaskPlannerPipeClient client;
    QList<std::pair<uint32_t, uint32_t>> messages;
    bool disconnected = false;
    QObject::connect(&client, &TTaskPlannerPipeClient::PipeMessage,
                     [&](uint32_t ACommand, uint32_t AArgument, const QByteArray &) { messages.append({ACommand, AArgument}); });
    QObject::connect(&client, &TTaskPlannerPipeClient::PipeDisconnect, [&] { disconnected = true; });
    ASSERT_TRUE(client.Connect(2000));
    ASSERT_TRUE(PumpUntil([&] { return Server.Count() == 1; }));
    TPipeConnection *end = Server.Client(0);

    TOrvoFTPTask task;
    task.TaskID = 5;
    const QByteArray record = TaskToStream(task);
    QByteArray wrongMagic = TPipeMessage{cmdTaskPlannerState, 1, {}}.Encode();
    wrongMagic[3] = 0;
    for (const QByteArray &message : {wrongMagic, QByteArray("short"), TPipeMessage{cmdTaskData, 6, record}.Encode(),
                                      TPipeMessage{cmdTaskData, 7, "no record"}.Encode(),
                                      TPipeMessage{cmdTaskData, 5, record}.Encode(),
                                      TPipeMessage{cmdTaskPlannerState, 0, {}}.Encode()})
        end->Send(message);
    ASSERT_TRUE(PumpUntil([&] { return messages.size() == 2; }));
    TWorkerThread::PumpMessages(50);
    EXPECT_EQ(messages, (QList<std::pair<uint32_t, uint32_t>>{{cmdTaskData, 5}, {cmdTaskPlannerState, 0}}));

    ASSERT_TRUE(client.Send(cmdPauseTaskPlanner, PipeMessageMagic));
    ASSERT_TRUE(PumpUntil([&] { return Received[end].size() == 1; }));
    EXPECT_EQ(Received[end].first(), (TPipeMessage{cmdPauseTaskPlanner, PipeMessageMagic, {}}.Encode()));

    end->Close();
    EXPECT_TRUE(PumpUntil([&] { return disconnected; }));
    EXPECT_FALSE(client.Connected());
    EXPECT_FALSE(client.Send(cmdRunTask, 5));
}

TEST_F(PipeConnectionTest, TheClientTrustsOnlyAPrivateSocket)
{
    const QByteArray path = QFile::encodeName(TaskPlannerSocketPath());
    ::chmod(path.constData(), 0777);
    TTaskPlannerPipeClient client;
    EXPECT_FALSE(client.Connect(2000));
    ::chmod(path.constData(), 0700);
    EXPECT_TRUE(client.Connect(2000));

    // A folder open to others is no private runtime folder.
    client.Disconnect();
    ::chmod(QFile::encodeName(Folder.path() + QStringLiteral("/OrvoFtp10")).constData(), 0755);
    EXPECT_FALSE(client.Connect(2000));
}

TEST_F(PipeConnectionTest, AStaleSocketFileIsReplacedButALiveOneIsNot)
{
    TPipeServer second;
    QString error;
    EXPECT_FALSE(second.Listen(TaskPlannerSocketPath(), error));
    EXPECT_FALSE(error.isEmpty());

    // The file a server left when it ended without closing.
    const QString path = Folder.path() + QStringLiteral("/stale");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, QFile::encodeName(path).constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    EXPECT_TRUE(second.Listen(path, error)) << error.toStdString();
}
