// TLS on the real socket: TSslWSocket against openssl s_server (implicit TLS, TLS 1.2 and 1.3,
// the certificate check, session reuse) and the scripted Python peer (explicit TLS after a
// plain exchange, CCC, the ends of a TLS stream, bad peers, the end of an upload).
#include "platform/net/SslWSocket.h"
#include "platform/net/TlsContext.h"
#include "platform/net/TlsError.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/platform/net/TlsTestPeers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

enum class TStart { BeforeConnect, OnConnected };

// A client socket with TLS whose events are recorded.
struct TSslClient
{
    TSslClient(std::shared_ptr<TlsContext> context, quint16 port)
    {
        Log.Watch(Socket);
        Socket.SetSslContext(std::move(context));
        Socket.SetSslServerName(QStringLiteral("localhost"));
        Socket.SetAddr(QStringLiteral("127.0.0.1"));
        Socket.SetPort(QString::number(port));
        Socket.OnSessionConnected = [this](TWSocket *, int error) {
            Log.Connected = error;
            HandshakeBeforeConnected = Handshake.has_value();
            if (!error && Start == TStart::OnConnected)
                Socket.StartSslHandshake();
        };
        Socket.OnSslVerifyPeer = [this](TSslWSocket *, int &ok, const TlsCertificateInfo &cert) {
            ++VerifyCalls;
            VerifyOk = ok;
            if (Verify)
                Verify(ok, cert);
        };
        Socket.OnSslHandshakeDone = [this](TSslWSocket *, int error, const TlsCertificateInfo &, bool &disconnect) {
            Handshake = error;
            disconnect = Disconnect;
        };
        Socket.OnSslShutdownComplete = [this](TSslWSocket *, int error) { Shutdown = error; };
    }

    // TLS from the start (before Connect) or from OnSessionConnected.
    void Open(TStart start = TStart::BeforeConnect)
    {
        Start = start;
        if (start == TStart::BeforeConnect)
            Socket.StartSslHandshake();
        Socket.Connect();
    }

    bool ReceiveUntil(const QByteArray &text)
    {
        return PumpUntil([&] { return Log.Received.contains(text) || Log.Closed.has_value(); })
            && Log.Received.contains(text);
    }

    TSslWSocket Socket;
    TEventLog Log;
    TStart Start = TStart::BeforeConnect;
    std::optional<int> Handshake;
    std::optional<int> Shutdown;
    bool HandshakeBeforeConnected = false;
    int VerifyCalls = 0;
    int VerifyOk = -1;
    std::function<void(int &ok, const TlsCertificateInfo &cert)> Verify;
    bool Disconnect = false;
};

// A trusted CA with a server certificate for localhost, and a context that trusts the CA.
struct TTrustedServer
{
    TTrustedServer() : Authority(Dir.path(), QStringLiteral("trusted-ca"))
    {
        Files = Authority.Issue(QStringLiteral("server"), {});
        Context->SetCaFile(Authority.CertFile());
    }
    QTemporaryDir Dir;
    TestAuthority Authority;
    TestCertificateFiles Files;
    std::shared_ptr<TlsContext> Context = std::make_shared<TlsContext>();
};

// The scripted peer with a self-signed certificate.
struct TScriptedPeer
{
    explicit TScriptedPeer(const char *mode) : Server(QString::fromLatin1(mode))
    {
        Started = StartScriptedPeer(Server, QString::fromLatin1(mode),
                                    TestAuthority::SelfSigned(Dir.path(), QStringLiteral("peer"), {}));
    }
    QTemporaryDir Dir;
    ServerProcess Server;
    bool Started = false;
    std::shared_ptr<TlsContext> Context = std::make_shared<TlsContext>();
};

void AcceptAny(TSslClient &client)
{
    client.Verify = [](int &ok, const TlsCertificateInfo &) { ok = 1; };
}

std::string NameOf(const char *text)
{
    return QString::fromLatin1(text).replace('-', '_').toStdString();
}

const char *const Versions[] = {"-tls1_2", "-tls1_3"};

class TlsLayerImplicitTest : public ::testing::TestWithParam<std::tuple<const char *, TStart>>
{
};

} // namespace

// Implicit TLS, started before the connect (data connections) or from OnSessionConnected (the
// control connection): the certificate check sees OpenSSL's verdict, the handshake is reported
// before OnSessionConnected, and many lines go through both ways.
TEST_P(TlsLayerImplicitTest, HandshakeThenLinesBothWays)
{
    const auto [version, start] = GetParam();
    TTrustedServer pki;
    ServerProcess server(QStringLiteral("s_server"));
    ASSERT_TRUE(StartOpenSslServer(server, pki.Files, {QString::fromLatin1(version)})) << server.Output().toStdString();

    TSslClient client(pki.Context, server.Port());
    client.Open(start);
    ASSERT_TRUE(PumpUntil([&] { return client.Handshake.has_value(); })) << server.Output().toStdString();
    ASSERT_EQ(*client.Handshake, 0) << client.Socket.SslHandshakeMessage().toStdString();
    EXPECT_EQ(client.VerifyCalls, 1);
    EXPECT_EQ(client.VerifyOk, 1);
    EXPECT_EQ(client.Log.Connected, 0);
    if (start == TStart::BeforeConnect) {
        EXPECT_TRUE(client.HandshakeBeforeConnected);
    }
    EXPECT_TRUE(client.Socket.SslInUse());
    EXPECT_EQ(client.Socket.SslVersion(), QString::fromLatin1(version).mid(1).replace("tls1_", "TLSv1."));
    EXPECT_TRUE(client.Socket.SslHandshakeMessage().startsWith(client.Socket.SslVersion() + ", "));
    EXPECT_EQ(client.Socket.SslPeerCert().SubjectCommonName(), QStringLiteral("localhost"));

    QByteArray sent, expected;
    for (int i = 0; i < 300; ++i) {
        const QByteArray line = QByteArray::number(i) + ':' + QByteArray(100, char('a' + i % 26));
        sent += line + '\n';
        expected += QByteArray(std::string(line.rbegin(), line.rend()).c_str()) + '\n';
    }
    client.Socket.SendStr(sent);
    ASSERT_TRUE(PumpUntil([&] { return client.Log.Received.size() >= expected.size() || client.Log.Closed; }));
    EXPECT_EQ(client.Log.Received, expected);
    EXPECT_FALSE(client.Log.Closed.has_value());
}

INSTANTIATE_TEST_SUITE_P(Versions, TlsLayerImplicitTest,
                         ::testing::Combine(::testing::ValuesIn(Versions),
                                            ::testing::Values(TStart::BeforeConnect, TStart::OnConnected)),
                         [](const auto &info) {
                             return NameOf(std::get<0>(info.param) + 1)
                                 + (std::get<1>(info.param) == TStart::BeforeConnect ? "_BeforeConnect" : "_OnConnected");
                         });

// Explicit TLS: plain lines first, then TLS on the same connection, started from the data
// handler that reads the 234 reply; a command sent right away waits for the handshake.
TEST(TlsLayerTest, ExplicitTlsAfterPlainLines)
{
    TScriptedPeer peer("auth-tls");
    ASSERT_TRUE(peer.Started) << peer.Server.Output().toStdString();
    TSslWSocket socket;
    TEventLog log;
    log.Watch(socket);
    std::optional<int> handshake;
    socket.SetSslContext(peer.Context);
    socket.SetSslServerName(QStringLiteral("localhost"));
    socket.OnSslVerifyPeer = [](TSslWSocket *, int &ok, const TlsCertificateInfo &cert) {
        EXPECT_EQ(cert.VerifyResult(), 18); // self-signed
        ok = 1;
    };
    socket.OnSslHandshakeDone = [&](TSslWSocket *, int error, const TlsCertificateInfo &, bool &) { handshake = error; };
    socket.OnDataAvailable = [&](TWSocket *sender, int) {
        log.Received += sender->ReceiveStr();
        if (log.Received.endsWith("234 AUTH TLS OK\r\n") && !socket.SslInUse()) {
            socket.StartSslHandshake();
            socket.SendStr("USER me\r\n");
        }
    };
    socket.SetAddr(QStringLiteral("127.0.0.1"));
    socket.SetPort(QString::number(peer.Server.Port()));
    socket.Connect();
    ASSERT_TRUE(PumpUntil([&] { return log.Received.contains("220 plain banner\r\n"); }));
    EXPECT_FALSE(socket.SslInUse());
    socket.SendStr("AUTH TLS\r\n");
    ASSERT_TRUE(PumpUntil([&] { return log.Received.contains("tls: USER me\r\n") || log.Closed; }))
        << peer.Server.Output().toStdString();
    EXPECT_EQ(handshake, 0);
    EXPECT_EQ(log.Received, QByteArray("220 plain banner\r\n234 AUTH TLS OK\r\ntls: USER me\r\n"));
    EXPECT_THROW(socket.StartSslHandshake(), ESocketException); // no second TLS on top
}

namespace {

enum class TRefusal { NoHandler, VerifyRefuses, HandshakeDoneDisconnects };

struct RefusalCase {
    const char *Name;
    TRefusal Refusal;
};

class TlsLayerRefusalTest : public ::testing::TestWithParam<std::tuple<RefusalCase, const char *>>
{
};

} // namespace

// A certificate that is not accepted ends the connection with an error, and nothing of what
// the user gave to Send (sent right after the handshake started) reaches the server.
TEST_P(TlsLayerRefusalTest, EndsTheConnectionBeforeAnyData)
{
    const auto [row, version] = GetParam();
    QTemporaryDir dir;
    ServerProcess server(QStringLiteral("s_server"));
    ASSERT_TRUE(StartOpenSslServer(server, TestAuthority::SelfSigned(dir.path(), QStringLiteral("self"), {}),
                                   {QString::fromLatin1(version)}));
    TSslWSocket socket;
    TEventLog log;
    log.Watch(socket);
    std::optional<int> handshake;
    int verifyCalls = 0;
    socket.SetSslContext(std::make_shared<TlsContext>());
    socket.SetSslServerName(QStringLiteral("localhost"));
    if (row.Refusal != TRefusal::NoHandler) {
        socket.OnSslVerifyPeer = [&](TSslWSocket *, int &ok, const TlsCertificateInfo &) {
            ++verifyCalls;
            EXPECT_EQ(ok, 0);
            ok = row.Refusal == TRefusal::HandshakeDoneDisconnects ? 1 : 0;
        };
    }
    socket.OnSslHandshakeDone = [&](TSslWSocket *, int error, const TlsCertificateInfo &, bool &disconnect) {
        handshake = error;
        disconnect = row.Refusal == TRefusal::HandshakeDoneDisconnects;
    };
    socket.OnSessionConnected = [&](TWSocket *, int error) {
        log.Connected = error;
        if (!error) {
            socket.StartSslHandshake();
            socket.SendStr("USER secret\r\n");
        }
    };
    socket.SetAddr(QStringLiteral("127.0.0.1"));
    socket.SetPort(QString::number(server.Port()));
    socket.Connect();

    ASSERT_TRUE(PumpUntil([&] { return log.Closed.has_value(); })) << server.Output().toStdString();
    EXPECT_EQ(*log.Closed, TlsErrHandshakeFailed);
    ASSERT_TRUE(handshake.has_value());
    EXPECT_EQ(*handshake, row.Refusal == TRefusal::HandshakeDoneDisconnects ? 0 : TlsErrHandshakeFailed);
    EXPECT_EQ(verifyCalls, row.Refusal == TRefusal::NoHandler ? 0 : 1);
    if (row.Refusal != TRefusal::HandshakeDoneDisconnects) {
        EXPECT_TRUE(socket.SslHandshakeMessage().contains("certificate verify failed"))
            << socket.SslHandshakeMessage().toStdString();
        PumpUntil([&] { return server.Output().contains("alert"); }, 5000);
        EXPECT_TRUE(server.Output().contains("alert")) << server.Output().toStdString();
    } else {
        PumpFor(300);
    }
    EXPECT_FALSE(server.Output().contains("terces")) << server.Output().toStdString();
    EXPECT_FALSE(socket.SslInUse());
}

INSTANTIATE_TEST_SUITE_P(Refusals, TlsLayerRefusalTest,
                         ::testing::Combine(::testing::Values(RefusalCase{"NoHandler", TRefusal::NoHandler},
                                                              RefusalCase{"VerifyRefuses", TRefusal::VerifyRefuses},
                                                              RefusalCase{"HandshakeDoneDisconnects",
                                                                          TRefusal::HandshakeDoneDisconnects}),
                                            ::testing::ValuesIn(Versions)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).Name) + NameOf(std::get<1>(info.param));
                         });

// A verify handler that runs the event loop (a question to the user) while the server's bytes
// keep coming: the handshake goes on afterwards.
TEST(TlsLayerTest, VerifyHandlerThatPumpsTheEventLoop)
{
    TScriptedPeer peer("close-notify");
    ASSERT_TRUE(peer.Started);
    TSslClient client(peer.Context, peer.Server.Port());
    client.Verify = [](int &ok, const TlsCertificateInfo &) {
        PumpFor(300);
        ok = 1;
    };
    client.Open();
    ASSERT_TRUE(client.ReceiveUntil("last line\r\n"));
    EXPECT_EQ(client.Handshake, 0);
    EXPECT_EQ(client.VerifyCalls, 1);
}

// A data connection resumes the session its control connection stored; without the store a
// second connection makes a full handshake.
TEST(TlsLayerTest, DataConnectionResumesTheControlSession)
{
    for (const char *version : Versions) {
        SCOPED_TRACE(version);
        TTrustedServer pki;
        ServerProcess server(QStringLiteral("s_server"));
        ASSERT_TRUE(StartOpenSslServer(server, pki.Files, {QString::fromLatin1(version)}));
        auto cache = std::make_shared<TlsSessionCache>();
        {
            TSslClient control(pki.Context, server.Port());
            control.Socket.SetSslSessionCache(cache, TlsCacheUse::StoreNew);
            control.Open();
            ASSERT_TRUE(PumpUntil([&] { return control.Log.Connected.has_value(); }));
            // A round trip: TLS 1.3 sends its session tickets after the handshake.
            control.Socket.SendStr("ping\n");
            ASSERT_TRUE(control.ReceiveUntil("gnip\n"));
            EXPECT_FALSE(control.Socket.SslSessionReused());
            control.Socket.Close();
        }
        ASSERT_NE(cache->Newest(), nullptr);
        for (const bool resume : {true, false}) {
            SCOPED_TRACE(resume);
            TSslClient data(pki.Context, server.Port());
            data.Socket.SetSslSessionCache(resume ? cache : nullptr, TlsCacheUse::Resume);
            data.Open();
            ASSERT_TRUE(PumpUntil([&] { return data.Log.Connected.has_value(); }));
            data.Socket.SendStr("data\n");
            ASSERT_TRUE(data.ReceiveUntil("atad\n"));
            EXPECT_EQ(data.Socket.SslSessionReused(), resume);
            EXPECT_EQ(data.VerifyCalls, resume ? 0 : 1);
            EXPECT_EQ(data.Socket.SslHandshakeMessage().endsWith(", session reused"), resume);
            data.Socket.Close();
        }
    }
}

namespace {

class TlsLayerCccTest : public ::testing::TestWithParam<const char *>
{
};

} // namespace

// CCC through the socket: after the two-way close the same connection carries plain text, with
// the bytes the server sent right behind its close-notify first.
TEST_P(TlsLayerCccTest, ConnectionGoesOnInPlainText)
{
    const QByteArray mode = GetParam();
    TScriptedPeer peer(mode.constData());
    ASSERT_TRUE(peer.Started) << peer.Server.Output().toStdString();
    TSslClient client(peer.Context, peer.Server.Port());
    AcceptAny(client);
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Log.Connected.has_value(); }));
    ASSERT_EQ(client.Log.Connected, 0);
    client.Socket.SendStr("CCC\r\n");
    ASSERT_TRUE(client.ReceiveUntil("200 CCC OK\r\n"));
    EXPECT_TRUE(client.Socket.SslInUse());

    client.Socket.SslShutdown();
    EXPECT_FALSE(client.Shutdown.has_value()); // never from inside the call
    ASSERT_TRUE(PumpUntil([&] { return client.Shutdown.has_value() || client.Log.Closed; }));
    ASSERT_EQ(client.Shutdown, 0);
    EXPECT_FALSE(client.Socket.SslInUse());
    EXPECT_EQ(client.Socket.SslState(), TlsState::Closed);

    client.Socket.SendStr("PWD\r\n");
    ASSERT_TRUE(client.ReceiveUntil("plain: PWD\r\n")) << client.Log.Received.toStdString();
    const QByteArray expected = mode.endsWith("eager") ? QByteArray("200 CCC OK\r\n220 plain again\r\nplain: PWD\r\n")
                                                       : QByteArray("200 CCC OK\r\nplain: PWD\r\n");
    EXPECT_EQ(client.Log.Received, expected);
}

INSTANTIATE_TEST_SUITE_P(Orders, TlsLayerCccTest,
                         ::testing::Values("ccc-server-first", "ccc-server-first-eager", "ccc-client-first"),
                         [](const auto &info) { return NameOf(info.param); });

namespace {

struct EndCase {
    const char *Mode;
    TStart Start;
    bool Handshake; // the handshake succeeds
    int Closed;     // 0 or the expected error; -1: any error
};

class TlsLayerEndTest : public ::testing::TestWithParam<EndCase>
{
};

} // namespace

// How a TLS connection ends: a close-notify is a clean end, a TCP end without it is reported as
// truncated after the data that came; peers that break the handshake off or never speak TLS
// fail the connect (or close an open connection) with an error, never a hang.
TEST_P(TlsLayerEndTest, EndsAsReported)
{
    const EndCase row = GetParam();
    TScriptedPeer peer(row.Mode);
    ASSERT_TRUE(peer.Started) << peer.Server.Output().toStdString();
    TSslClient client(peer.Context, peer.Server.Port());
    AcceptAny(client);
    client.Open(row.Start);
    ASSERT_TRUE(PumpUntil([&] {
        return client.Log.Closed.has_value() || (client.Log.Connected.value_or(0) != 0);
    })) << peer.Server.Output().toStdString();
    ASSERT_TRUE(client.Handshake.has_value());
    if (row.Handshake) {
        EXPECT_EQ(*client.Handshake, 0);
        EXPECT_EQ(client.Log.Received, QByteArray("last line\r\n"));
        EXPECT_EQ(client.Log.Closed, row.Closed);
        EXPECT_EQ(client.Socket.SslTruncated(), row.Closed == TlsErrTruncated);
        return;
    }
    EXPECT_NE(*client.Handshake, 0);
    EXPECT_FALSE(client.Socket.SslHandshakeMessage().isEmpty());
    if (row.Start == TStart::BeforeConnect) {
        EXPECT_EQ(client.Log.Connected, *client.Handshake);
        PumpFor(100);
        EXPECT_FALSE(client.Log.Closed.has_value());
    } else {
        EXPECT_EQ(client.Log.Closed, *client.Handshake);
    }
    EXPECT_TRUE(client.Log.Received.isEmpty()) << client.Log.Received.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Peers, TlsLayerEndTest,
                         ::testing::Values(EndCase{"close-notify", TStart::BeforeConnect, true, 0},
                                           EndCase{"truncate", TStart::BeforeConnect, true, TlsErrTruncated},
                                           EndCase{"truncate", TStart::OnConnected, true, TlsErrTruncated},
                                           EndCase{"drop", TStart::BeforeConnect, false, -1},
                                           EndCase{"drop", TStart::OnConnected, false, -1},
                                           EndCase{"garbage", TStart::BeforeConnect, false, -1},
                                           EndCase{"garbage", TStart::OnConnected, false, -1}),
                         [](const auto &info) {
                             return NameOf(info.param.Mode)
                                 + (info.param.Start == TStart::BeforeConnect ? "_BeforeConnect" : "_OnConnected");
                         });

// The end of an upload: ShutDown(1) sends every byte, then the close-notify, then the TCP end;
// the server sees a complete stream and the connection ends cleanly.
TEST(TlsLayerTest, UploadEndsWithCloseNotify)
{
    TScriptedPeer peer("upload");
    ASSERT_TRUE(peer.Started);
    TSslClient client(peer.Context, peer.Server.Port());
    AcceptAny(client);
    client.Open();
    ASSERT_TRUE(PumpUntil([&] { return client.Log.Connected.has_value(); }));
    ASSERT_EQ(client.Log.Connected, 0);
    const QByteArray data = Pattern(3 * 1024 * 1024 + 17);
    client.Socket.SendStr(data);
    client.Socket.ShutDown(1);
    ASSERT_TRUE(PumpUntil([&] { return client.Log.Closed.has_value(); }))
        << peer.Server.Output().toStdString() << client.Socket.BufferedByteCount() << " state " << int(client.Socket.SslState());
    EXPECT_EQ(*client.Log.Closed, 0);
    ASSERT_TRUE(PumpUntil([&] { return peer.Server.Output().contains("received"); }, 5000));
    EXPECT_TRUE(peer.Server.Output().contains(QStringLiteral("received %1 with close-notify").arg(data.size())))
        << peer.Server.Output().toStdString();
}

// Starting TLS without what it needs fails at once, with the reason.
TEST(TlsLayerTest, StartWithoutContextThrows)
{
    TSslWSocket socket;
    EXPECT_THROW(socket.StartSslHandshake(), ETlsError);
    EXPECT_FALSE(socket.SslInUse());
    EXPECT_EQ(socket.SslState(), TlsState::Idle);
}
