// The socket against real peers on loopback: an echo, a listener of its own, scripted peers
// that close, stop reading or throw, and the event-loop re-entrancy of blocking callers.
#include "tests/platform/net/NetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Connect only starts the attempt. Bad arguments throw here, while the outcome arrives later as an
// event, so callers must pump the event loop afterwards.
void ConnectTo(TWSocket &socket, const QString &host, const QString &port)
{
    socket.SetAddr(host);
    socket.SetPort(port);
    socket.Connect();
}

TEST(WSocketTest, EchoRoundTripThenClose)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    // Nothing is reported from inside Connect.
    EXPECT_FALSE(log.Connected.has_value());
    // An ASSERT, because the dereference on the next line needs a value.
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    ASSERT_EQ(*log.Connected, 0);
    EXPECT_EQ(socket.State(), wsConnected);
    EXPECT_EQ(socket.AddrResolvedStr(), QStringLiteral("127.0.0.1"));

    // 3 MiB plus 17 is 3145745 bytes, sent in one call and ending off any round block size.
    // SendStr reports the full size at once because what the system can't take yet stays in the
    // socket's own buffer.
    const QByteArray data = Pattern(3 * 1024 * 1024 + 17);
    EXPECT_EQ(socket.SendStr(data), data.size());
    ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= data.size(); }));
    EXPECT_EQ(log.Received, data);
    // The whole echo has come back, so every byte must have left the send buffer.
    EXPECT_EQ(socket.BufferedByteCount(), 0);
    EXPECT_GE(log.DataSent, 1);

    // Close reports from inside the call, so the log is checked without pumping. Closed is an
    // optional, and an empty one doesn't equal 0, so this also proves that the event came.
    socket.Close();
    EXPECT_EQ(log.Closed, 0);
    EXPECT_EQ(socket.State(), wsClosed);
    EXPECT_EQ(socket.SendStr("x"), -1);
    EXPECT_EQ(socket.LastError(), WSAENOTCONN);
}

TEST(WSocketTest, ConnectFailuresComeAsEvents)
{
    // Nothing listens on this port, so loopback refuses the connection. The unknown host uses the
    // reserved .invalid domain, which never resolves, so that case fails before the port matters.
    const quint16 closedPort = ServerProcess::FreePort();
    struct TCase
    {
        const char *Name;
        QString Host;
        int Expected;
    } cases[] = {
        {"refused", QStringLiteral("127.0.0.1"), WSAECONNREFUSED},
        {"unknown host", QStringLiteral("no-such-host.invalid"), WSAHOST_NOT_FOUND},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWSocket socket;
        TEventLog log;
        log.Watch(socket);
        ConnectTo(socket, c.Host, QString::number(closedPort));
        ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
        EXPECT_EQ(*log.Connected, c.Expected);
        EXPECT_EQ(socket.State(), wsClosed);
        // Gives a stray close event time to show up before its absence is checked.
        PumpFor(50);
        EXPECT_FALSE(log.Closed.has_value()); // a failed connect has no session to close
    }
}

TEST(WSocketTest, ConnectRefusesBadUseAtOnce)
{
    TWSocket socket;
    // Only the port is set, so the missing address alone makes Connect throw. The second attempt
    // has a good address and a service name that can't be resolved, which must give WSAEINVAL as
    // an exception rather than an event.
    socket.SetPort(QStringLiteral("21"));
    EXPECT_THROW(socket.Connect(), ESocketException); // no address
    socket.SetAddr(QStringLiteral("127.0.0.1"));
    socket.SetPort(QStringLiteral("no-such-service"));
    try {
        socket.Connect();
        FAIL() << "bad port accepted";
    } catch (const ESocketException &e) {
        EXPECT_EQ(e.ErrorCode(), WSAEINVAL);
    }
    // An unknown SOCKS level is refused by the setter itself. None of the three refusals may leave
    // the socket in any state but closed.
    EXPECT_THROW(socket.SetSocksLevel(QStringLiteral("6")), ESocketException);
    EXPECT_EQ(socket.State(), wsClosed);
}

TEST(WSocketTest, DnsLookupFiltersByFamily)
{
    // `First` is the expected DnsResult. Asking for "::1" as IPv4 gives WSANO_DATA, since the host
    // is known but has no address of that family, while an empty or unknown name gives
    // WSAHOST_NOT_FOUND.
    struct TCase
    {
        QString Name;
        TSocketFamily Family;
        int Expected;
        QString First;
    } cases[] = {
        {QStringLiteral("127.0.0.1"), sfIPv4, 0, QStringLiteral("127.0.0.1")},
        {QStringLiteral("localhost"), sfIPv4, 0, QStringLiteral("127.0.0.1")},
        {QStringLiteral("::1"), sfIPv6, 0, QStringLiteral("::1")},
        {QStringLiteral("::1"), sfIPv4, WSANO_DATA, QString()},
        {QString(), sfAny, WSAHOST_NOT_FOUND, QString()},
        {QStringLiteral("no-such-host.invalid"), sfAny, WSAHOST_NOT_FOUND, QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TWSocket socket;
        TEventLog log;
        log.Watch(socket);
        socket.SetSocketFamily(c.Family);
        socket.DnsLookup(c.Name);
        ASSERT_TRUE(PumpUntil([&] { return log.DnsDone.has_value(); }));
        EXPECT_EQ(*log.DnsDone, c.Expected);
        EXPECT_EQ(socket.DnsResult(), c.First);
        // The result list must be empty exactly when the lookup failed.
        EXPECT_EQ(socket.DnsResultList().isEmpty(), c.Expected != 0);
    }
}

// An address needs no resolver, yet it answers as a lookup does: from the event loop, never
// inside the call, and not at all once cancelled or replaced by a later lookup.
TEST(WSocketTest, AnAddressLookupAnswersFromTheEventLoop)
{
    // What the test does between starting the lookup and letting the event loop run.
    enum class TThen { Nothing, Cancel, LookUpAgain };
    struct TCase
    {
        const char *Name;
        TThen Then;
        int Reports;
        QString Result;
    } cases[] = {
        {"answered", TThen::Nothing, 1, QStringLiteral("127.0.0.1")},
        {"cancelled", TThen::Cancel, 0, QString()},
        {"replaced", TThen::LookUpAgain, 1, QStringLiteral("127.0.0.2")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TWSocket socket;
        int reports = 0;
        socket.OnDnsLookupDone = [&](TWSocket *, int AError) {
            EXPECT_EQ(AError, 0);
            ++reports;
        };
        socket.DnsLookup(QStringLiteral(" 127.0.0.1 "));
        EXPECT_EQ(reports, 0);
        if (c.Then == TThen::Cancel)
            socket.CancelDnsLookup();
        // The second lookup takes the place of the first, so one report is expected, not two, and
        // it carries 127.0.0.2.
        if (c.Then == TThen::LookUpAgain)
            socket.DnsLookup(QStringLiteral("127.0.0.2"));
        // A fixed wait instead of PumpUntil, because the cancelled case expects no report and a
        // surplus one must have time to arrive.
        PumpFor(50);
        EXPECT_EQ(reports, c.Reports);
        EXPECT_EQ(socket.DnsResult(), c.Result);
    }
}

TEST(WSocketTest, ListenAcceptDupBothWays)
{
    TWSocket listener, server, client;
    listener.SetAddr(QStringLiteral("127.0.0.1"));
    // Port 0 lets the system choose a free port; GetXPort gives the real number once Listen has
    // returned.
    listener.SetPort(QStringLiteral("0"));
    listener.OnSessionAvailable = [&](TWSocket *sender, int error) {
        EXPECT_EQ(error, 0);
        // The accepted handle is independent of the listener, so the listener can close inside its
        // own event before `server` takes the handle over with Dup.
        const NativeSocket::THandle handle = sender->Accept();
        ASSERT_NE(handle, NativeSocket::InvalidHandle);
        sender->Close();
        server.Dup(handle);
    };
    listener.Listen();
    EXPECT_EQ(listener.State(), wsListening);
    ASSERT_NE(listener.GetXPort(), 0);

    TEventLog serverLog, clientLog;
    // Both logs are attached before the client connects, so no early event is missed.
    serverLog.Watch(server);
    clientLog.Watch(client);
    ConnectTo(client, QStringLiteral("127.0.0.1"), QString::number(listener.GetXPort()));
    ASSERT_TRUE(PumpUntil([&] { return server.State() == wsConnected && clientLog.Connected.has_value(); }));
    EXPECT_EQ(listener.State(), wsClosed);
    // The server's peer port equals the client's local port only if the two are ends of the same
    // connection.
    EXPECT_EQ(server.GetPeerPort(), client.GetXPort());
    EXPECT_EQ(server.AddrResolvedStr(), QStringLiteral("127.0.0.1"));

    client.SendStr("hello from client");
    server.SendStr("hello from server");
    // Both greetings are 17 bytes long. TCP may deliver them in pieces, so the test waits for the
    // size before comparing the text.
    ASSERT_TRUE(PumpUntil([&] { return serverLog.Received.size() == 17 && clientLog.Received.size() == 17; }));
    EXPECT_EQ(serverLog.Received, "hello from client");
    EXPECT_EQ(clientLog.Received, "hello from server");

    client.Close();
    // Only the client closed, so the server side has to learn of it through the event loop, with
    // error 0 for an orderly end.
    ASSERT_TRUE(PumpUntil([&] { return serverLog.Closed.has_value(); }));
    EXPECT_EQ(*serverLog.Closed, 0);
}

TEST(WSocketTest, ListenOnTakenPortIsAddressInUse)
{
    TWSocket first, second;
    first.SetAddr(QStringLiteral("127.0.0.1"));
    first.SetPort(QStringLiteral("0"));
    // The first listener stays open to the end of the test, which keeps its port taken.
    first.Listen();
    second.SetAddr(QStringLiteral("127.0.0.1"));
    second.SetPort(QString::number(first.GetXPort()));
    // Unlike a failed connect, a failed Listen throws at once, with both the number and the
    // system's text, and leaves the socket closed.
    try {
        second.Listen();
        FAIL() << "second listener on the same port";
    } catch (const ESocketException &e) {
        EXPECT_EQ(e.ErrorCode(), WSAEADDRINUSE);
        EXPECT_EQ(e.Message(), QStringLiteral("Address already in use"));
    }
    EXPECT_EQ(second.State(), wsClosed);
}

TEST(WSocketTest, LocalBindAddressAndPort)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    // The port has to be free at the moment of the connect, since the socket binds its local end
    // to it first.
    const quint16 localPort = ServerProcess::FreePort();
    socket.SetLocalAddr(QStringLiteral("127.0.0.1"));
    socket.SetLocalPort(QString::number(localPort));
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    ASSERT_EQ(*log.Connected, 0);
    // After connecting, GetXAddr and GetXPort describe the local end, so they must show the
    // requested binding.
    EXPECT_EQ(socket.GetXAddr(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(socket.GetXPort(), localPort);
}

TEST(WSocketTest, OptionsReachTheSystem)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    // These options are set before there is a connection, so the socket has to remember them and
    // apply them when it connects.
    socket.SetSocketRcvBufSize(256 * 1024);
    socket.SetKeepAliveOnOff(wsKeepAliveOnCustom);
    socket.SetKeepAliveTime(30000);
    socket.SetKeepAliveInterval(6000);
    socket.SetLingerOnOff(wsLingerOn);
    socket.SetLingerTimeout(10);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    // The system doubles the size it is given for its own book-keeping.
    EXPECT_GE(socket.SocketRcvBufSize(), 256 * 1024);
    // This part changes the send buffer on an open socket. The starting size is read back first,
    // so the request is larger than whatever the system had chosen.
    const int before = socket.SocketSndBufSize();
    socket.SetSocketSndBufSize(before * 2);
    EXPECT_GE(socket.SocketSndBufSize(), before * 2);
}

// Set fixes a buffer at the size given (the system reports twice that). Raise asks for at least
// a size: within what the system grows the buffer to by itself nothing is set, beyond it the
// size is set as by Set, and a larger buffer is never made smaller.
TEST(WSocketTest, BufferSetAndRaise)
{
    const int limit = NativeSocket::BufferGrowthLimit(false);
    // The 48 KiB requests below must lie within the system's own growth range, or the Raise case
    // would prove nothing.
    ASSERT_GT(limit, 64 << 10) << "the system's growth limit could not be read";
    EchoServer echo;
    // Each request runs on a fresh socket before it connects, so no earlier setting carries over.
    // The result is the send buffer size once connected, or -1 if the connect timed out.
    const auto sizeAfter = [&](const std::function<void(TWSocket &)> &request) {
        TWSocket socket;
        TEventLog log;
        log.Watch(socket);
        request(socket);
        ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
        return PumpUntil([&] { return log.Connected.has_value(); }) ? socket.SocketSndBufSize() : -1;
    };
    // 64 KiB above the limit, so Raise can't leave this size to the system.
    const int beyond = limit + (64 << 10);
    // Measured rather than computed as twice `beyond`, because the system may cap large requests.
    // Raise is then held to whatever Set achieved.
    const int setBeyond = sizeAfter([&](TWSocket &s) { s.SetSocketSndBufSize(beyond); });
    // 48 << 10 is 49152 bytes, which the system reports as 98304.
    EXPECT_EQ(sizeAfter([](TWSocket &s) { s.SetSocketSndBufSize(48 << 10); }), 2 * (48 << 10));
    EXPECT_NE(sizeAfter([](TWSocket &s) { s.RaiseSocketSndBufSize(48 << 10); }), 2 * (48 << 10)) << "left to the system";
    EXPECT_EQ(sizeAfter([&](TWSocket &s) { s.RaiseSocketSndBufSize(beyond); }), setBeyond);

    // On an open socket.
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    socket.SetSocketSndBufSize(48 << 10);
    // 32 KiB is less than the 48 KiB already set, so the reported size must stay at 98304.
    socket.RaiseSocketSndBufSize(32 << 10);
    EXPECT_EQ(socket.SocketSndBufSize(), 2 * (48 << 10)) << "never made smaller";
    socket.RaiseSocketSndBufSize(beyond);
    EXPECT_EQ(socket.SocketSndBufSize(), setBeyond);
}

// Upload close-down: shutting down the sending side waits for the buffered bytes.
TEST(WSocketTest, ShutDownSendingAfterBufferDrains)
{
    QByteArray received;
    bool peerSawEnd = false;
    ScriptedServer server([&](QTcpSocket *peer) {
        // `peer` is captured by value because it is a parameter of the outer lambda and is gone by
        // the time the slot runs.
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&, peer] { received += peer->readAll(); });
        QObject::connect(peer, &QTcpSocket::disconnected, peer, [&] { peerSawEnd = true; });
    });
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), server.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    // 8 MiB is meant to exceed what the system takes at once, so part of it should still be in the
    // socket's buffer when ShutDown is called on the next lines.
    const QByteArray data = Pattern(8 * 1024 * 1024);
    socket.SendStr(data);
    // Returns 0 at once even with bytes pending; the end of the stream must follow the last of
    // them.
    EXPECT_EQ(socket.ShutDown(1), 0);
    // The peer sees the end only after the data before it, so anything missing from `received` now
    // was lost.
    ASSERT_TRUE(PumpUntil([&] { return peerSawEnd; }));
    EXPECT_EQ(received.size(), data.size());
    EXPECT_EQ(received, data);
}

TEST(WSocketTest, PeerClosingRightAfterAccept)
{
    ScriptedServer server([](QTcpSocket *peer) { peer->close(); });
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), server.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Closed.has_value(); }));
    // Even a session this short must report a successful connect as well as its close; an empty
    // optional would fail the comparison with 0.
    EXPECT_EQ(log.Connected, 0);
    EXPECT_EQ(*log.Closed, 0);
    EXPECT_EQ(socket.State(), wsClosed);
}

// A peer that never reads: sending never blocks, the unsent count stays, Abort ends it.
TEST(WSocketTest, PeerThatStopsReading)
{
    TWSocket listener;
    listener.SetAddr(QStringLiteral("127.0.0.1"));
    listener.SetPort(QStringLiteral("0"));
    // The system completes the TCP handshake from the listen backlog, so the client connects
    // although Accept is never called.
    listener.OnSessionAvailable = [](TWSocket *, int) {}; // never accepts
    listener.Listen();

    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), QString::number(listener.GetXPort()));
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    const QByteArray block = Pattern(1024 * 1024);
    // 32 MiB is more than the system's buffers on both ends are expected to hold. Each SendStr
    // must still take its whole block without waiting.
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(socket.SendStr(block), block.size());
    PumpFor(300);
    EXPECT_GT(socket.BufferedByteCount(), 0);
    EXPECT_LE(socket.BufferedByteCount(), 32 * block.size());
    // DataSent stays at 0 because the send buffer never drains.
    EXPECT_EQ(log.DataSent, 0);
    EXPECT_EQ(socket.State(), wsConnected);
    // Abort drops the unsent bytes and reports the close before it returns, so nothing is pumped
    // here.
    socket.Abort();
    EXPECT_EQ(log.Closed, 0);
    EXPECT_EQ(socket.BufferedByteCount(), 0);
}

TEST(WSocketTest, HandlerThatReadsNothingIsNotCalledInALoop)
{
    ScriptedServer server([](QTcpSocket *peer) { peer->write("banner\r\n"); });
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    int calls = 0;
    // Set after Watch, so this handler is the one in place. It leaves the banner unread on
    // purpose.
    socket.OnDataAvailable = [&](TWSocket *, int) { ++calls; };
    ConnectTo(socket, QStringLiteral("127.0.0.1"), server.PortText());
    ASSERT_TRUE(PumpUntil([&] { return calls > 0; }));
    // Unread bytes keep the socket readable, so a plain level-triggered notification would raise
    // `calls` many times within these 200 ms.
    PumpFor(200);
    EXPECT_EQ(calls, 1);
    // The bytes are still there for a later Receive.
    EXPECT_EQ(socket.ReceiveStr(), "banner\r\n");
}

// Blocking wrappers pump the event loop inside callbacks: no event of the same kind may run
// inside its own handler, and nothing may be lost.
TEST(WSocketTest, PumpingInsideDataAvailableDoesNotRecurse)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    int depth = 0, maxDepth = 0;
    socket.OnDataAvailable = [&](TWSocket *sender, int) {
        ++depth;
        maxDepth = qMax(maxDepth, depth);
        // A small buffer forces many events: 200000 bytes at up to 1000 a call take at least 200
        // calls.
        char buffer[1000];
        const qint64 count = sender->Receive(buffer, sizeof buffer);
        if (count > 0)
            log.Received.append(buffer, count);
        // Runs the event loop inside the handler while more data is waiting, which is where a
        // nested call would raise `depth` to 2.
        PumpFor(5);
        --depth;
    };
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    const QByteArray data = Pattern(200 * 1000);
    socket.SendStr(data);
    // At least 200 calls of 5 ms each make a second or more of pumping, hence a longer limit than
    // the default.
    ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= data.size(); }, 60000));
    EXPECT_EQ(log.Received, data);
    // A maximum of exactly 1 shows that the handler ran and was never entered again from its own
    // pumping.
    EXPECT_EQ(maxDepth, 1);
}

TEST(WSocketTest, ExceptionInHandlerGoesToBgExceptionAndAborts)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    QString caught;
    socket.OnDataAvailable = [](TWSocket *, int) { throw Exception(QStringLiteral("handler failed")); };
    // `canClose` comes in as true, and leaving it so lets the socket close itself. The text is
    // copied because the exception is only lent for the call.
    socket.OnBgException = [&](TWSocket *, const std::exception &e, bool &canClose) {
        caught = QString::fromUtf8(e.what());
        EXPECT_TRUE(canClose);
    };
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    // The echo of these bytes triggers the throwing handler. The exception must not escape into
    // the event loop, so the test simply waits for the close.
    socket.SendStr("ping");
    ASSERT_TRUE(PumpUntil([&] { return log.Closed.has_value(); }));
    EXPECT_EQ(caught, QStringLiteral("handler failed"));
    EXPECT_EQ(socket.State(), wsClosed);
}

TEST(WSocketTest, DeleteLaterInsideClosedEvent)
{
    ScriptedServer server([](QTcpSocket *peer) { peer->close(); });
    // A QPointer turns null when its object is destroyed, which lets the test see the deletion.
    // Nothing else deletes the socket, so the handler has to run.
    QPointer<TWSocket> socket = new TWSocket;
    bool closed = false;
    socket->OnSessionClosed = [&](TWSocket *sender, int) {
        closed = true;
        // Deferred deletion lets the socket finish the code that raised the event; the object goes
        // only when control is back in the event loop.
        sender->deleteLater();
    };
    ConnectTo(*socket, QStringLiteral("127.0.0.1"), server.PortText());
    // Waits for both, since `closed` is set some time before the object is gone.
    ASSERT_TRUE(PumpUntil([&] { return closed && socket.isNull(); }));
}

// Throttling slows a transfer down but loses nothing (its rate is measured in the benchmark).
TEST(WSocketTest, ThrottledTransferArrivesWhole)
{
    EchoServer echo;
    TWSocket socket;
    TEventLog log;
    log.Watch(socket);
    // Set before connecting, so the limit holds from the first byte. The order and content of the
    // data are checked, not the time taken.
    socket.SetBandwidthLimit(2 * 1024 * 1024);
    socket.SetBandwidthSampling(100);
    ConnectTo(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    const QByteArray data = Pattern(600 * 1024);
    socket.SendStr(data);
    ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= data.size(); }, 30000));
    EXPECT_EQ(log.Received, data);
}

} // namespace
