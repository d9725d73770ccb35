// Frames on the local socket and the client's pipe object, both ends in this process.
#include "engine/tasks/ovTaskPlannerPipeClient.h"
#include "engine/tasks/ovTask.h"
#include "platform/messaging/WorkerThread.h"
#include "platform/service/PeerCredentials.h"
#include "platform/service/PipeServer.h"
#include "tests/support/RuntimeFolderScope.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

#include <sys/resource.h>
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

/// A plain socket connected to the service's path; -1 when that failed.
int ConnectPlain()
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(TaskPlannerSocketPath());
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

/// The other end closed the plain socket AFd.
bool ClosedByPeer(int AFd)
{
    char byte;
    return ::recv(AFd, &byte, 1, MSG_DONTWAIT) == 0;
}

/// This process's open file handles.
int OpenHandles()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size());
}

/// A server in a private temporary folder with the messages it received, per client.
class PipeConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Runtime.IsValid());
        QString error;
        ASSERT_TRUE(Server.Listen(TaskPlannerSocketPath(), error)) << error.toStdString();
        QObject::connect(&Server, &TPipeServer::PipeMessage,
                         [this](TPipeConnection *AClient, const QByteArray &AMessage) { Received[AClient] << AMessage; });
    }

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
    /// Writes while the server reads, until all is out or the server closed the connection.
    static void WriteAll(QLocalSocket &ASocket, const QByteArray &ABytes)
    {
        ASocket.write(ABytes);
        while (ASocket.bytesToWrite() > 0 && ASocket.state() == QLocalSocket::ConnectedState)
            TWorkerThread::PumpMessages(1);
        TWorkerThread::PumpMessages(0);
    }

    RuntimeFolderScope Runtime;
    TPipeServer Server;
    std::map<TPipeConnection *, QList<QByteArray>> Received;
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

TEST_F(PipeConnectionTest, FramesSentJustBeforeThePeerClosesAreAllHandled)
{
    // The server tells every client of each connection and each message, as the service does:
    // writing to a peer that has gone must not lose what it sent before.
    const auto broadcast = [this] {
        for (int i = Server.Count() - 1; i >= 0; --i)
            if (i < Server.Count())
                Server.Client(i)->Send("news");
    };
    QObject::connect(&Server, &TPipeServer::PipeConnect, broadcast);
    QObject::connect(&Server, &TPipeServer::PipeMessage, broadcast);
    // Many peers each write their frames and close at once, all before the server looks: every
    // whole frame still arrives, a half frame behind them does not.
    constexpr int Peers = 50;
    std::vector<int> sockets;
    for (int i = 0; i < Peers; ++i) {
        const int fd = ConnectPlain();
        ASSERT_GE(fd, 0) << i;
        const QByteArray bytes = Frame(QByteArray::number(i)) + Frame("second") + Frame("half").left(6);
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    // Connections come and go: their messages are counted, not kept apart by their object.
    const auto all = [this] {
        QList<QByteArray> messages;
        for (const auto &[client, received] : Received)
            messages += received;
        return messages;
    };
    ASSERT_TRUE(PumpUntil([&] { return all().size() >= 2 * Peers && Server.Count() == 0; })) << all().size();
    const QList<QByteArray> messages = all();
    EXPECT_EQ(messages.size(), 2 * Peers);
    EXPECT_EQ(messages.count("second"), Peers);
    QSet<QByteArray> firsts(messages.begin(), messages.end());
    firsts.remove("second");
    EXPECT_EQ(firsts.size(), Peers);

    // An idle server: the peer is gone before its connection is even accepted.
    Received.clear();
    const int fd = ConnectPlain();
    ASSERT_GE(fd, 0);
    const QByteArray last = Frame("the last word");
    ASSERT_EQ(::write(fd, last.constData(), size_t(last.size())), last.size());
    ::close(fd);
    ASSERT_TRUE(PumpUntil([&] { return Received.size() == 1 && Server.Count() == 0; }));
    EXPECT_EQ(Received.begin()->second, QList<QByteArray>{"the last word"});
}

TEST_F(PipeConnectionTest, APeerThatStopsReadingIsClosedAtTheUnsentLimit)
{
    // A plain socket nobody reads from.
    const int fd = ConnectPlain();
    ASSERT_GE(fd, 0);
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

TEST_F(PipeConnectionTest, HalfFramesShareOnePoolAndOneThatDoesNotFitIsDropped)
{
    const auto first = Connect();
    const auto second = Connect();
    const auto third = Connect();
    TPipeConnection *firstEnd = Server.Client(0);
    ASSERT_EQ(Server.Count(), 3);

    // Two long frames stop one byte short: together they hold most of the pool.
    constexpr qint64 Long = 15 * 1024 * 1024;
    const QByteArray longFrame = Frame(QByteArray(Long, 'l'));
    WriteAll(*first, longFrame.left(longFrame.size() - 1));
    WriteAll(*second, longFrame.left(longFrame.size() - 1));
    ASSERT_EQ(Server.Count(), 3);
    // A third half frame beyond its own allowance does not fit: that connection alone goes.
    WriteAll(*third, Frame(QByteArray(3 * 1024 * 1024, 't')).left(3 * 1024 * 1024));
    EXPECT_TRUE(PumpUntil([&] { return Server.Count() == 2; }));
    EXPECT_TRUE(third->state() == QLocalSocket::UnconnectedState || third->waitForDisconnected(10000));
    // Within the allowance, a half frame needs nothing of the pool.
    const auto small = Connect();
    Write(*small, Frame(QByteArray(PipeFrameAllowance, 's')).left(PipeFrameAllowance));
    TWorkerThread::PumpMessages(50);
    EXPECT_EQ(Server.Count(), 3);

    // A frame completed gives its part back, and a frame of the largest size still arrives.
    WriteAll(*first, longFrame.right(1));
    ASSERT_TRUE(PumpUntil([&] { return Received[firstEnd].size() == 1; }));
    EXPECT_EQ(Received[firstEnd].first().size(), Long);
    const auto largest = Connect();
    TPipeConnection *largestEnd = Server.Client(Server.Count() - 1);
    WriteAll(*largest, Frame(QByteArray(MaxPipeFrameSize, 'm')));
    ASSERT_TRUE(PumpUntil([&] { return Received[largestEnd].size() == 1; }));
    EXPECT_EQ(Received[largestEnd].first().size(), MaxPipeFrameSize);
}

TEST_F(PipeConnectionTest, AProcessHoldsItsCapAndTheNextConnectionIsClosed)
{
    QList<std::tuple<qint64, bool, int>> refused;
    QObject::connect(&Server, &TPipeServer::PeerRefused,
                     [&](qint64 APid, bool AProcessCap, int ALimit) { refused.append({APid, AProcessCap, ALimit}); });
    std::vector<int> sockets;
    for (int i = 0; i < MaxPipeConnectionsPerProcess + 3; ++i) {
        sockets.push_back(ConnectPlain());
        ASSERT_GE(sockets.back(), 0);
    }
    // The queue is taken in order: the last three are over the cap.
    ASSERT_TRUE(PumpUntil([&] { return ClosedByPeer(sockets.back()); }));
    EXPECT_EQ(Server.Count(), MaxPipeConnectionsPerProcess);
    for (int i = 0; i < MaxPipeConnectionsPerProcess; ++i)
        EXPECT_FALSE(ClosedByPeer(sockets[size_t(i)])) << i;
    // Said once for the three.
    EXPECT_EQ(refused, (QList<std::tuple<qint64, bool, int>>{{::getpid(), true, MaxPipeConnectionsPerProcess}}));

    // One closed, one more gets in.
    ::close(sockets.front());
    ASSERT_TRUE(PumpUntil([&] { return Server.Count() == MaxPipeConnectionsPerProcess - 1; }));
    const auto late = Connect();
    EXPECT_EQ(Server.Count(), MaxPipeConnectionsPerProcess);
    EXPECT_EQ(late->state(), QLocalSocket::ConnectedState);
    for (size_t i = 1; i < sockets.size(); ++i)
        ::close(sockets[i]);
}

TEST_F(PipeConnectionTest, OutOfFileHandlesTheServerWaitsAndAcceptsAgain)
{
    QStringList events;
    QObject::connect(&Server, &TPipeServer::AcceptFailing,
                     [&](const QString &AReason) { events << QStringLiteral("failing: ") + AReason; });
    QObject::connect(&Server, &TPipeServer::AcceptResumed, [&] { events << QStringLiteral("resumed"); });
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Room for 40 more handles; this process is both ends of every connection.
    const rlimit lowered{rlim_t(OpenHandles() + 40), saved.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const std::unique_ptr<rlimit, void (*)(rlimit *)> restore(&saved, [](rlimit *ALimit) { ::setrlimit(RLIMIT_NOFILE, ALimit); });

    std::vector<int> sockets;
    for (int i = 0; i < 30; ++i) {
        sockets.push_back(ConnectPlain());
        ASSERT_GE(sockets.back(), 0) << i;
    }
    ASSERT_TRUE(PumpUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{QStringLiteral("failing: ") + qt_error_string(EMFILE)});
    EXPECT_LT(Server.Count(), 30);
    EXPECT_TRUE(Server.IsListening());
    EXPECT_TRUE(IsPrivateSocketFile(TaskPlannerSocketPath()));

    // Handles come free: the rest of the queue is taken, the closed ones go again.
    for (int i = 0; i < 20; ++i)
        ::close(sockets[size_t(i)]);
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2 && Server.Count() == 10; })) << events.join(u'\n').toStdString();
    EXPECT_EQ(events.last(), QStringLiteral("resumed"));
    for (size_t i = 20; i < sockets.size(); ++i)
        EXPECT_FALSE(ClosedByPeer(sockets[i])) << i;
    const auto late = Connect();
    EXPECT_EQ(Server.Count(), 11);
    for (size_t i = 20; i < sockets.size(); ++i)
        ::close(sockets[i]);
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
    ::chmod(QFile::encodeName(Runtime.FilePath(QStringLiteral("OrvoFtp10"))).constData(), 0755);
    EXPECT_FALSE(client.Connect(2000));
}

TEST_F(PipeConnectionTest, AStaleSocketFileIsReplacedButALiveOneIsNot)
{
    TPipeServer second;
    QString error;
    EXPECT_FALSE(second.Listen(TaskPlannerSocketPath(), error));
    EXPECT_FALSE(error.isEmpty());

    // The file a server left when it ended without closing.
    const QString path = Runtime.FilePath(QStringLiteral("stale"));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, QFile::encodeName(path).constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    EXPECT_TRUE(second.Listen(path, error)) << error.toStdString();
}
