// SOCKS 4/4A/5 through dante and HTTP CONNECT through tinyproxy to an echo on loopback, and
// proxies that misbehave: close during the handshake, answer garbage, or answer together with
// the destination's first bytes; a connected handle taken from the socket.
#include "tests/fixtures/DanteServer.h"
#include "tests/fixtures/TinyproxyServer.h"
#include "tests/platform/net/NetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// One row of the SOCKS test without authentication; each row gets a fresh socket, while the proxy
// and the echo server are shared.
struct TSocksSetup
{
    const char *Name;
    QString Level;
    QString Host; // the destination as given to the socket
    bool Authenticate;
};

// Sets the SOCKS proxy of a socket that is not yet connected. With an empty user no authentication
// is set, and the password is ignored.
void UseSocks(TWSocket &socket, quint16 proxyPort, const QString &level, const QString &user, const QString &password)
{
    socket.SetSocksServer(QStringLiteral("127.0.0.1"));
    socket.SetSocksPort(QString::number(proxyPort));
    socket.SetSocksLevel(level);
    if (!user.isEmpty()) {
        socket.SetSocksAuthentication(socksAuthenticateUsercode);
        socket.SetSocksUsercode(user);
        socket.SetSocksPassword(password);
    }
}

// The same for an HTTP proxy: only a non-empty user turns on Basic authentication.
void UseTunnel(TWSocket &socket, quint16 proxyPort, const QString &user, const QString &password)
{
    socket.SetHttpTunnelServer(QStringLiteral("127.0.0.1"));
    socket.SetHttpTunnelPort(QString::number(proxyPort));
    if (!user.isEmpty()) {
        socket.SetHttpTunnelAuthType(htatBasic);
        socket.SetHttpTunnelUsercode(user);
        socket.SetHttpTunnelPassword(password);
    }
}

// Connects through the proxy set on the socket and checks that it then works like a direct one.
void ExpectEchoThrough(TWSocket &socket, const QString &host, const QString &port)
{
    TEventLog log;
    // Hooked before Connect, so that no event is missed.
    log.Watch(socket);
    socket.SetAddr(host);
    socket.SetPort(port);
    socket.Connect();
    // Connected holds the error number and is set on failure too, so a refused connection ends the
    // wait at once instead of using up the time limit.
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    ASSERT_EQ(*log.Connected, 0) << log.ProxyErrorText.toStdString();
    EXPECT_EQ(socket.State(), wsConnected);
    // 512 KiB is eight times the log's read buffer of 64 KiB, so the data takes at least eight
    // reads to come back.
    const QByteArray data = Pattern(512 * 1024);
    socket.SendStr(data);
    // Waits for at least the full size; the comparison that follows then also catches surplus
    // bytes.
    ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= data.size(); }));
    EXPECT_EQ(log.Received, data);
    socket.Close();
    // No event loop runs in between, so Close must report the event before it returns. An empty
    // optional does not equal 0, so a missing event fails here as well.
    EXPECT_EQ(log.Closed, 0);
}

// Connects and expects the proxy failure number, its text in the proxy event, and a closed socket.
void ExpectProxyFailure(TWSocket &socket, const QString &port, int expected, const QString &text)
{
    TEventLog log;
    log.Watch(socket);
    socket.SetAddr(QStringLiteral("127.0.0.1"));
    socket.SetPort(port);
    socket.Connect();
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    EXPECT_EQ(*log.Connected, expected);
    // The same number must arrive twice: as the result of the connection and in the proxy event.
    EXPECT_EQ(log.ProxyError, expected);
    EXPECT_EQ(log.ProxyErrorText, text);
    EXPECT_EQ(socket.State(), wsClosed);
}

TEST(ProxyTest, SocksThroughDanteWithoutAuthentication)
{
    DanteServer dante;
    ASSERT_TRUE(dante.Start()) << dante.Output().toStdString();
    EchoServer echo;
    const TSocksSetup setups[] = {
        {"socks4", QStringLiteral("4"), QStringLiteral("127.0.0.1"), false},
        // SOCKS 4 looks names up itself, 5 lets the server do it. (dante has no SOCKS 4A.)
        {"socks4 name", QStringLiteral("4"), QStringLiteral("localhost"), false},
        {"socks5", QStringLiteral("5"), QStringLiteral("127.0.0.1"), false},
        {"socks5 name", QStringLiteral("5"), QStringLiteral("localhost"), false},
    };
    for (const TSocksSetup &setup : setups) {
        SCOPED_TRACE(setup.Name);
        TWSocket socket;
        UseSocks(socket, dante.Port(), setup.Level, QString(), QString());
        ExpectEchoThrough(socket, setup.Host, echo.PortText());
    }
}

TEST(ProxyTest, Socks5ThroughDanteWithPassword)
{
    DanteServer dante(DanteServer::TAuth::Password);
    ASSERT_TRUE(dante.Start()) << dante.Output().toStdString();
    EchoServer echo;
    {
        TWSocket socket;
        UseSocks(socket, dante.Port(), QStringLiteral("5"), DanteServer::User, DanteServer::Password);
        ExpectEchoThrough(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    }
    {
        SCOPED_TRACE("wrong password");
        TWSocket socket;
        UseSocks(socket, dante.Port(), QStringLiteral("5"), DanteServer::User, QStringLiteral("wrong"));
        ExpectProxyFailure(socket, echo.PortText(), socksAuthenticationFailed,
                           QStringLiteral("SOCKS authentication failed (user code or password refused)"));
    }
    {
        SCOPED_TRACE("no credentials");
        TWSocket socket;
        // Without a user the server already turns down the offered methods, before any password is
        // looked at. That is why the number differs from that of a wrong password.
        UseSocks(socket, dante.Port(), QStringLiteral("5"), QString(), QString());
        ExpectProxyFailure(socket, echo.PortText(), socksAuthMethodError,
                           QStringLiteral("The SOCKS server accepts none of the offered authentication methods"));
    }
}

TEST(ProxyTest, SocksDestinationRefused)
{
    DanteServer dante;
    ASSERT_TRUE(dante.Start()) << dante.Output().toStdString();
    // Nothing is expected to listen on this port, so the proxy itself works and only its
    // connection to the destination fails.
    const QString closedPort = QString::number(ServerProcess::FreePort());
    struct TCase
    {
        const char *Level;
        // SOCKS 4 has one general rejection for this, while SOCKS 5 has a reply code of its own
        // for a refused connection.
        int Expected;
    } cases[] = {{"4", socksRequestRejected}, {"5", socksConnectionRefused}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Level);
        TWSocket socket;
        UseSocks(socket, dante.Port(), QString::fromLatin1(c.Level), QString(), QString());
        ExpectProxyFailure(socket, closedPort, c.Expected, SocksErrorText(c.Expected));
    }
}

TEST(ProxyTest, HttpTunnelThroughTinyproxy)
{
    EchoServer echo;
    {
        TinyproxyServer proxy;
        ASSERT_TRUE(proxy.Start()) << proxy.Output().toStdString();
        TWSocket socket;
        UseTunnel(socket, proxy.Port(), QString(), QString());
        ExpectEchoThrough(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    }
    // Unlike the proxy before, this one demands credentials; it serves the successful case and
    // both refusals below.
    TinyproxyServer proxy(QStringLiteral("tunneluser"), QStringLiteral("tunnel-pass"));
    ASSERT_TRUE(proxy.Start()) << proxy.Output().toStdString();
    {
        TWSocket socket;
        UseTunnel(socket, proxy.Port(), QStringLiteral("tunneluser"), QStringLiteral("tunnel-pass"));
        ExpectEchoThrough(socket, QStringLiteral("127.0.0.1"), echo.PortText());
    }
    // tinyproxy asks for credentials with 407 and refuses wrong ones with 401.
    struct TCase
    {
        QString Password;
        int Status;
        QString Text;
    } cases[] = {
        {QString(), 407, QStringLiteral("HTTP proxy answered 407 Proxy Authentication Required")},
        {QStringLiteral("wrong"), 401, QStringLiteral("HTTP proxy answered 401 Unauthorized")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Status);
        TWSocket socket;
        // An empty password stands for no credentials: the user is then left empty too, so
        // UseTunnel sets no authentication at all.
        UseTunnel(socket, proxy.Port(), c.Password.isEmpty() ? QString() : QStringLiteral("tunneluser"), c.Password);
        // Failures the proxy reports by status are numbered from a base, so a 407 is expected as
        // httpTunnelNoError + 407.
        ExpectProxyFailure(socket, echo.PortText(), httpTunnelNoError + c.Status, c.Text);
    }
}

// Proxies that do not behave: every case ends with a failure event, none hangs.
TEST(ProxyTest, BadProxiesFailCleanly)
{
    // Waits for the first bytes of the request and then closes without an answer, so the
    // connection is lost in the middle of the handshake.
    const auto closeAtOnce = [](QTcpSocket *peer) {
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer] { peer->close(); });
    };
    // Makes a script that answers with fixed bytes. The reply is captured by value at both levels,
    // because the script and its slot run long after this call has returned.
    const auto answer = [](QByteArray reply, bool thenClose = false) {
        return [reply, thenClose](QTcpSocket *peer) {
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, reply, thenClose] {
                peer->readAll();
                peer->write(reply);
                // disconnectFromHost sends what is still to be written before it closes, so the
                // short reply does reach the socket.
                if (thenClose)
                    peer->disconnectFromHost();
            });
        };
    };
    // The rows differ in what the socket can conclude. "garbage!" has the eight bytes of a full
    // SOCKS 4 reply and is judged by its content, whereas two bytes are only a beginning, so the
    // close that follows is the error. The endless header never completes and its peer stays
    // connected, so the socket has to give up because of the length.
    struct TCase
    {
        const char *Name;
        ScriptedServer::TScript Script;
        bool Http;
        QString Level;
        int Expected;
    } cases[] = {
        {"socks5 closes", closeAtOnce, false, QStringLiteral("5"), socksServerClosed},
        {"socks4 closes", closeAtOnce, false, QStringLiteral("4"), socksServerClosed},
        {"socks5 garbage", answer("HTTP/1.0 400 Bad Request\r\n\r\n"), false, QStringLiteral("5"), socksVersionError},
        {"socks4 garbage", answer("garbage!"), false, QStringLiteral("4"), socksProtocolError},
        {"socks4 short then closes", answer(QByteArray("\x00\x5a", 2), true), false, QStringLiteral("4"), socksServerClosed},
        {"http closes", closeAtOnce, true, QString(), httpTunnelServerClosed},
        {"http garbage", answer("SSH-2.0-OpenSSH\r\n\r\n"), true, QString(), httpTunnelProtocolError},
        {"http endless header", answer(QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray(40000, 'x')), true, QString(),
         httpTunnelProtocolError},
        {"http forbidden", answer("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"), true, QString(),
         httpTunnelNoError + 403},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedServer proxy(c.Script);
        TWSocket socket;
        if (c.Http)
            UseTunnel(socket, proxy.serverPort(), QString(), QString());
        else
            UseSocks(socket, proxy.serverPort(), c.Level, QString(), QString());
        const QString text = c.Http ? HttpTunnelErrorText(c.Expected) : SocksErrorText(c.Expected);
        // The port is never reached, since the scripts connect nowhere. A status such as 403 has
        // no fixed text, so the proxy's own status line is expected instead.
        ExpectProxyFailure(socket, QStringLiteral("21"), c.Expected,
                           text.isEmpty() ? QStringLiteral("HTTP proxy answered 403 Forbidden") : text);
    }
}

// The destination speaks first (an FTP or SSH banner) and its bytes come with the proxy's last
// reply. The layer reads no further than that reply: the banner reaches the socket's user, or
// stays in the connection for whoever takes the handle when the socket reports it connected.
TEST(ProxyTest, BytesAfterTheProxyReplyStayInTheStream)
{
    struct TCase
    {
        const char *Name;
        QString Level; // empty: HTTP
        // SOCKS 4 and HTTP need one exchange, SOCKS 5 two: the method, then the connection. The
        // length of the last SOCKS 5 reply depends on its address: 10 bytes with an IPv4 address,
        // 4 + 1 + 9 + 2 = 16 with the name localhost. The socket must work this out to find where
        // the banner begins.
        QList<QByteArray> Replies; // one per request
    } cases[] = {
        {"socks4", QStringLiteral("4"), {QByteArray("\x00\x5a\x00\x15\x7f\x00\x00\x01", 8)}},
        {"socks5, IPv4 address", QStringLiteral("5"),
         {QByteArray("\x05\x00", 2), QByteArray("\x05\x00\x00\x01\x7f\x00\x00\x01\x00\x15", 10)}},
        {"socks5, name", QStringLiteral("5"),
         {QByteArray("\x05\x00", 2), QByteArray("\x05\x00\x00\x03\x09localhost\x00\x15", 16)}},
        {"http", QString(), {QByteArray("HTTP/1.1 200 Connection established\r\nProxy-agent: test\r\n\r\n")}},
    };
    const QByteArray banner = "SSH-2.0-Banner\r\n220 Service ready\r\n";
    for (const TCase &c : cases) {
        for (const bool takeHandle : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (takeHandle ? ", handle taken" : ", read from the socket"));
            // Each request gets the next reply; the banner comes with the last one.
            ScriptedServer proxy([&](QTcpSocket *peer) {
                // Counts the replies of one connection. It is shared because the slot's captures
                // are const, and it lives as long as the slot does.
                auto answered = std::make_shared<qsizetype>(0);
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [peer, &c, banner, answered] {
                    peer->readAll();
                    // Whatever arrives after the last reply is read and dropped.
                    if (*answered < c.Replies.size()) {
                        // With two replies, the first request raises the count to 1 and gets the
                        // first reply alone. The second raises it to 2, which makes it the last.
                        const bool last = ++*answered == c.Replies.size();
                        // Reply and banner go out in a single write, so that the socket can find
                        // both waiting when it reads the reply.
                        peer->write(c.Replies.at(*answered - 1) + (last ? banner : QByteArray()));
                    }
                });
            });
            TWSocket socket;
            if (c.Level.isEmpty())
                UseTunnel(socket, proxy.serverPort(), QString(), QString());
            else
                UseSocks(socket, proxy.serverPort(), c.Level, QString(), QString());
            TEventLog log;
            log.Watch(socket);
            NativeSocket::THandle handle = NativeSocket::InvalidHandle;
            // Must follow Watch, which would overwrite this hook. The other hooks stay in place,
            // so the log still shows whether the socket read something itself.
            if (takeHandle)
                socket.OnSessionConnected = [&](TWSocket *sender, int error) {
                    log.Connected = error;
                    // Taken inside the event, before the socket gets a chance to read the bytes
                    // behind the reply.
                    handle = sender->TakeHandle();
                };
            socket.SetAddr(QStringLiteral("127.0.0.1"));
            socket.SetPort(QStringLiteral("21"));
            socket.Connect();
            if (!takeHandle) {
                ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= banner.size(); }));
                EXPECT_EQ(log.Connected, 0);
                EXPECT_EQ(log.Received, banner);
                continue;
            }
            ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
            ASSERT_EQ(*log.Connected, 0) << log.ProxyErrorText.toStdString();
            ASSERT_NE(handle, NativeSocket::InvalidHandle);
            // Giving the handle away leaves the socket closed, while the connection lives on in
            // the handle.
            EXPECT_EQ(socket.State(), wsClosed);
            QByteArray received;
            // The condition does the reading itself. The result is not checked, as the comparison
            // with the banner shows a shortfall anyway.
            PumpUntil([&] {
                char buffer[256];
                int error = 0;
                const qint64 count = NativeSocket::Receive(handle, buffer, sizeof buffer, error);
                if (count > 0)
                    received.append(buffer, count);
                // 0 means that the peer has closed. A negative count does not end the loop, so it
                // tries again when nothing has arrived yet.
                return count == 0 || received.size() >= banner.size();
            });
            // After TakeHandle the test owns the connection and has to close it.
            NativeSocket::Close(handle);
            EXPECT_EQ(received, banner);
            // The bytes came through the handle alone; the socket's own reader got none of them.
            EXPECT_TRUE(log.Received.isEmpty());
        }
    }
}

// dante has no SOCKS 4A: a scripted server checks the request (user id, then the name) and
// grants it, so that the stream then reaches the script.
TEST(ProxyTest, Socks4ACarriesTheName)
{
    QByteArray request;
    ScriptedServer proxy([&](QTcpSocket *peer) {
        QObject::connect(peer, &QTcpSocket::readyRead, peer, [&, peer] {
            // Collected, since the request may arrive in pieces; the script answers only when the
            // end of the name is there.
            request += peer->readAll();
            // The length of 17 counts the 16 characters of the name and its closing zero, which a
            // plain C string would lose.
            if (request.endsWith(QByteArray("ftp.example.test\0", 17)))
                peer->write(QByteArray("\x00\x5a\x00\x00\x00\x00\x00\x00" "220 ready\r\n", 19));
        });
    });
    TWSocket socket;
    // SOCKS 4A has no field for a password, so this one must not appear in the request compared
    // below.
    UseSocks(socket, proxy.serverPort(), QStringLiteral("4a"), QStringLiteral("someone"), QStringLiteral("unused"));
    TEventLog log;
    log.Watch(socket);
    socket.SetAddr(QStringLiteral("ftp.example.test"));
    // Given as a service name, which has to become port 21 in the request.
    socket.SetPort(QStringLiteral("ftp"));
    socket.Connect();
    // The greeting has 11 bytes, sent right behind the 8 of the reply in one write of 19.
    ASSERT_TRUE(PumpUntil([&] { return log.Received.size() >= 11; }));
    EXPECT_EQ(log.Connected, 0);
    EXPECT_EQ(log.Received, "220 ready\r\n");
    EXPECT_EQ(request, QByteArray("\x04\x01\x00\x15\x00\x00\x00\x01someone\0ftp.example.test\0", 33));
}

TEST(ProxyTest, UnreachableProxyIsASocketError)
{
    TWSocket socket;
    UseSocks(socket, ServerProcess::FreePort(), QStringLiteral("5"), QString(), QString());
    TEventLog log;
    log.Watch(socket);
    socket.SetAddr(QStringLiteral("127.0.0.1"));
    socket.SetPort(QStringLiteral("21"));
    socket.Connect();
    ASSERT_TRUE(PumpUntil([&] { return log.Connected.has_value(); }));
    EXPECT_EQ(*log.Connected, WSAECONNREFUSED);
    // The proxy was never reached, so no handshake began: the plain socket error is reported and
    // the proxy event stays silent.
    EXPECT_EQ(log.ProxyError, 0);
}

} // namespace
