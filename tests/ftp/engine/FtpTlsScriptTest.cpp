// TLS of the engine against the scripted server, which speaks TLS where a script asks for it:
// CCC back to plain text, the certificate checks of control and data connections (the verify
// hook's view of a host-name mismatch and of an untrusted certificate, a hook or a
// handshake-done handler refusing), handshakes that fail and the codes they end with.
#include "tests/fixtures/TestCertificate.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <openssl/x509_vfy.h>

namespace {

// A certificate for localhost/127.0.0.1 and one for another name, and a CA file trusting both.
struct TCertificates
{
    TCertificates()
    {
        Ok = Good.Create(Dir.path()) && Other.Create(Dir.path(), Q("other.example"));
        QFile both(Dir.filePath(Q("both.pem")));
        Ok = Ok && both.open(QIODevice::WriteOnly) && both.write(Read(Good.CertificatePath()) + Read(Other.CertificatePath())) > 0;
        Both = both.fileName();
    }
    static QByteArray Read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static QString Wrap(const TestCertificate &c) { return c.CertificatePath() + u' ' + c.KeyPath(); }

    QTemporaryDir Dir;
    TestCertificate Good, Other;
    QString Both;
    bool Ok = false;
};

// What a session saw of the certificate checks.
struct TTlsSession
{
    TCertificates Certs;
    FakeFtpServer Server;
    TEngineHarness H;
    std::vector<int> VerifyResults; // as the verify hook got them
    QStringList FileLines;

    /// Starts the server with the script (banner included) and trusts the CA file.
    bool Start(const QString &script, const QString &caFile)
    {
        auto context = std::make_shared<TlsContext>();
        context->SetCaFile(caFile);
        H.Engine->SetSslContext(context);
        H.Engine->SetSslType(sslTypeAuthTls);
        return Certs.Ok && Server.Start(script + Q("\nsilence\n"));
    }
    void RecordVerify(bool accept)
    {
        H.Engine->OnSslVerifyPeer = [this, accept](TSslFtpClient *, int &ok, const TlsCertificateInfo &cert) {
            VerifyResults.push_back(cert.VerifyResult());
            ok = accept ? 1 : 0;
        };
    }
    /// Runs one request to its end; the completion code, or -1 without exactly one.
    int Run(const std::function<void(TSslFtpClient &)> &request)
    {
        H.Done.clear();
        request(*H.Engine);
        if (!H.WaitDone(1, 60000) || H.Done.size() != 1)
            return -1;
        return H.Done[0].ErrCode;
    }
    int Open() { return Run([this](TSslFtpClient &e) { e.SetPort(QString::number(Server.Port())); e.OpenAsync(); }); }
    /// A display line holds the text (reply lines come with "< " before them).
    bool Shown(const QString &text) const
    {
        return std::any_of(H.Display.begin(), H.Display.end(), [&](const QString &line) { return line.contains(text); });
    }
    std::string Log() const { return (H.Display.join(u'\n') + Q("\n--\n") + Server.Transcript().join(u'\n')).toStdString(); }
};

QString Auth(const TestCertificate &cert)
{
    return Q("send 220 hi\nexpect AUTH TLS\nsend 234 go ahead\ntls-wrap ") + TCertificates::Wrap(cert) + u'\n';
}

// ---------------------------------------------------------------------------------------------
// CCC

TEST(FtpCcc, ControlConnectionGoesBackToPlainText)
{
    TTlsSession s;
    ASSERT_TRUE(s.Start(Auth(s.Certs.Good) + Q("expect CCC\nsend 200 CCC ok\ntls-unwrap\nexpect PWD\nsend 257 \"/plain\" is cwd"),
                        s.Certs.Good.CertificatePath()));
    ASSERT_EQ(s.Open(), 0) << s.Log();
    ASSERT_EQ(s.Run([](auto &e) { e.AuthAsync(); }), 0) << s.Log();
    EXPECT_TRUE(s.H.Engine->ControlSocket()->SslInUse());
    ASSERT_EQ(s.Run([](auto &e) { e.CccAsync(); }), 0) << s.Log();
    EXPECT_FALSE(s.H.Engine->ControlSocket()->SslInUse());
    EXPECT_TRUE(s.Shown(Q("! SSL shutdown control channel started"))) << s.Log();
    EXPECT_TRUE(s.Shown(Q("! Control channel SSL shutdown complete"))) << s.Log();
    ASSERT_EQ(s.Run([](auto &e) { e.PwdAsync(); }), 0) << s.Log();
    EXPECT_EQ(s.H.Engine->DirResult(), Q("/plain"));
    EXPECT_TRUE(s.Server.Transcript().contains(Q("TLS-CLOSED")));
    EXPECT_TRUE(s.Server.Mismatches().isEmpty()) << s.Log();
}

struct TCccFailureCase
{
    const char *Name;
    QString Script; // after the CCC command
    bool AbortWhenStarted;
    int ErrCode; // 0: any failure
    bool StillTls = false;
};

void PrintTo(const TCccFailureCase &c, std::ostream *os) { *os << c.Name; }

class FtpCccFailure : public ::testing::TestWithParam<TCccFailureCase>
{
};

TEST_P(FtpCccFailure, EndsOnceWithItsCode)
{
    const TCccFailureCase &c = GetParam();
    TTlsSession s;
    ASSERT_TRUE(s.Start(Auth(s.Certs.Good) + Q("expect CCC\n") + c.Script, s.Certs.Good.CertificatePath()));
    ASSERT_EQ(s.Open(), 0) << s.Log();
    ASSERT_EQ(s.Run([](auto &e) { e.AuthAsync(); }), 0) << s.Log();
    s.H.Done.clear();
    s.H.Engine->CccAsync();
    if (c.AbortWhenStarted) {
        ASSERT_TRUE(TEngineHarness::PumpUntil([&] { return s.Shown(Q("! SSL shutdown control channel started")); }, 30000));
        s.H.Engine->AbortAsync();
    }
    ASSERT_TRUE(s.H.WaitDone(1, 60000)) << s.Log();
    ASSERT_EQ(s.H.Done.size(), 1u) << s.Log();
    if (c.ErrCode)
        EXPECT_EQ(s.H.Done[0].ErrCode, c.ErrCode) << s.Log();
    else
        EXPECT_NE(s.H.Done[0].ErrCode, 0) << s.Log();
    EXPECT_EQ(s.H.Engine->State(), ftpReady);
    if (c.StillTls) {
        EXPECT_TRUE(s.H.Engine->ControlSocket()->SslInUse());
        ASSERT_EQ(s.Run([](auto &e) { e.PwdAsync(); }), 0) << s.Log();
        EXPECT_EQ(s.H.Engine->DirResult(), Q("/tls"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpCccFailure,
    ::testing::Values(TCccFailureCase{"Refused", Q("send 500 CCC not understood\nexpect PWD\nsend 257 \"/tls\""), false, 500, true},
                      // The server drops the connection instead of closing TLS.
                      TCccFailureCase{"ServerDropsConnection", Q("send 200 CCC ok\nreset"), false, 0},
                      // The server never answers the close-notify: an abort ends the wait.
                      TCccFailureCase{"AbortWhileShutdownPending", Q("send 200 CCC ok\nsleep 20000"), true, 426}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---------------------------------------------------------------------------------------------
// Certificate checks and failed handshakes of the control connection

enum class THook
{
    None,
    Accept,
    Reject,
};

struct TControlCase
{
    const char *Name;
    bool Implicit;
    bool OtherCertificate;  // the server shows the certificate for other.example
    bool Trusted;           // the CA file trusts the server's certificate
    THook Hook;
    bool DisconnectWhenDone; // OnSslHandshakeDone asks to disconnect
    int ErrCode;
    QString Shows; // a display line starting so; with a code 0: the login went on in TLS
    std::vector<int> VerifyResults = {};
    bool PlainServer = false; // the server answers in plain text
    const char *Host = "127.0.0.1";
};

void PrintTo(const TControlCase &c, std::ostream *os) { *os << c.Name; }

class FtpTlsControl : public ::testing::TestWithParam<TControlCase>
{
};

const QString HandshakeFailed = Q("535 SSL handshake failed - ");
const QString CheckFailed = Q("535 SSL certificate check failed");

TEST_P(FtpTlsControl, ChecksTheCertificateAndEndsAsExpected)
{
    const TControlCase &c = GetParam();
    TTlsSession s;
    const TestCertificate &shown = c.OtherCertificate ? s.Certs.Other : s.Certs.Good;
    // A certificate nobody trusts, for the untrusted cases.
    TestCertificate stranger;
    QTemporaryDir strangerDir;
    ASSERT_TRUE(stranger.Create(strangerDir.path()));
    const QString ca = c.Trusted ? shown.CertificatePath() : stranger.CertificatePath();
    const QString login = Q("expect USER bob\nsend 331 p\nexpect PASS pw\nsend 230 in");
    QString script;
    if (c.PlainServer)
        script = c.Implicit ? Q("send 220 plain hi") : Q("send 220 hi\nexpect AUTH TLS\nsend 234 go\nsend not TLS at all\nsleep 500\nclose");
    else if (c.Implicit)
        script = Q("tls-wrap ") + TCertificates::Wrap(shown) + Q("\nsend 220 hi\n") + login;
    else
        script = Auth(shown) + login;
    ASSERT_TRUE(s.Start(script, ca));
    TSslFtpClient &e = *s.H.Engine;
    e.SetHostName(Q(c.Host));
    e.SetSslType(c.Implicit ? sslTypeImplicit : sslTypeAuthTls);
    e.SetUserName(Q("bob"));
    e.SetPassWord(Q("pw"));
    e.SetPort(QString::number(s.Server.Port()));
    if (c.Hook != THook::None)
        s.RecordVerify(c.Hook == THook::Accept);
    int handshakes = 0;
    e.OnSslHandshakeDone = [&](TSslFtpClient *, int error, const TlsCertificateInfo &, bool &disconnect) {
        ++handshakes;
        if (!error && c.DisconnectWhenDone)
            disconnect = true;
    };
    const int code = s.Run([](auto &x) { x.ConnectAsync(); });
    ASSERT_EQ(code, c.ErrCode) << s.Log();
    EXPECT_EQ(s.VerifyResults, c.VerifyResults);
    EXPECT_EQ(handshakes, 1);
    if (!c.Shows.isEmpty()) {
        EXPECT_TRUE(s.Shown(c.Shows)) << s.Log();
    }
    if (c.ErrCode == 0) {
        EXPECT_EQ(e.State(), ftpReady);
        EXPECT_TRUE(e.ControlSocket()->SslInUse());
        EXPECT_EQ(e.LastResponse(), Q("230 in"));
        return;
    }
    // The request's end carries the reason, not the close that followed.
    EXPECT_EQ(s.H.Done[0].ErrCode, 535);
    EXPECT_EQ(e.StatusCode(), 535);
    EXPECT_TRUE(s.H.Done[0].LastResponse.startsWith(c.Shows))
        << s.H.Done[0].LastResponse.toStdString();
    // A refused connection is closed, and nothing of the login went out.
    EXPECT_TRUE(TEngineHarness::PumpUntil([&] { return !e.Connected(); }, 30000));
    EXPECT_EQ(e.State(), ftpReady);
    ASSERT_TRUE(s.Server.WaitForEnd(30000));
    EXPECT_FALSE(s.Server.Commands().contains(Q("USER bob"))) << s.Log();
    // The engine connects again afterwards (the script starts in plain text).
    if (!c.Implicit) {
        e.SetSslType(sslTypeNone);
        EXPECT_EQ(s.Open(), 0) << s.Log();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpTlsControl,
    ::testing::Values(
        TControlCase{"Trusted", false, false, true, THook::Accept, false, 0, Q("! TLSv1"), {X509_V_OK}},
        TControlCase{"TrustedWithoutHook", false, false, true, THook::None, false, 0, Q("! TLSv1")},
        // Trusted as a CA but issued for another name: the hook sees the name check alone
        // (OpenSSL's number for an address that is not in the certificate, and for a name).
        TControlCase{"AddressMismatchHookAccepts", false, true, true, THook::Accept, false, 0, QString(),
                     {X509_V_ERR_IP_ADDRESS_MISMATCH}},
        TControlCase{"NameMismatchHookAccepts", false, true, true, THook::Accept, false, 0, QString(),
                     {X509_V_ERR_HOSTNAME_MISMATCH}, false, "localhost"},
        TControlCase{"NameMismatchHookRejects", false, true, true, THook::Reject, false, 535, HandshakeFailed,
                     {X509_V_ERR_HOSTNAME_MISMATCH}, false, "localhost"},
        TControlCase{"NameMismatchWithoutHook", false, true, true, THook::None, false, 535, HandshakeFailed},
        TControlCase{"SelfSignedUntrustedHookAccepts", false, false, false, THook::Accept, false, 0, QString(),
                     {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT}},
        TControlCase{"SelfSignedUntrustedWithoutHook", false, false, false, THook::None, false, 535, HandshakeFailed},
        TControlCase{"HandshakeDoneDisconnects", false, false, true, THook::None, true, 535, CheckFailed},
        TControlCase{"ServerSpeaksNoTls", false, false, true, THook::None, false, 535, HandshakeFailed, {}, true},
        // Implicit TLS: a good handshake leaves the step to the banner; a refused one ends it with
        // 535, as explicit TLS does.
        TControlCase{"ImplicitNameMismatchHookAccepts", true, true, true, THook::Accept, false, 0, QString(),
                     {X509_V_ERR_IP_ADDRESS_MISMATCH}},
        TControlCase{"ImplicitHookRejects", true, false, false, THook::Reject, false, 535, HandshakeFailed,
                     {X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT}},
        TControlCase{"ImplicitHandshakeDoneDisconnects", true, false, true, THook::None, true, 535, CheckFailed},
        TControlCase{"ImplicitToPlainServer", true, false, true, THook::None, false, 535, HandshakeFailed, {}, true}),
    [](const auto &info) { return std::string(info.param.Name); });

// A blocking connect refused by the certificate check answers at once with the reason, also
// though the refused connection closes right after the handshake.
TEST(FtpTlsBlocking, RefusedConnectAnswersWithTheReason)
{
    for (const bool disconnect : {false, true}) {
        TTlsSession s;
        ASSERT_TRUE(s.Start(Auth(s.Certs.Good), disconnect ? s.Certs.Good.CertificatePath() : s.Certs.Other.CertificatePath()));
        TSslFtpClient &e = *s.H.Engine;
        e.SetTimeout(600);
        e.SetPort(QString::number(s.Server.Port()));
        e.SetUserName(Q("bob"));
        e.SetPassWord(Q("pw"));
        e.OnSslHandshakeDone = [&](TSslFtpClient *, int, const TlsCertificateInfo &, bool &refuse) { refuse = disconnect; };
        EXPECT_FALSE(e.Connect());
        EXPECT_TRUE(e.ErrorMessage().startsWith(disconnect ? CheckFailed : HandshakeFailed)) << e.ErrorMessage().toStdString();
        EXPECT_EQ(e.StatusCode(), 535);
    }
}

// ---------------------------------------------------------------------------------------------
// Protected data connections: each one is checked against the host name like the control
// connection, in passive and in active mode.

struct TDataCase
{
    const char *Name;
    bool Passive;
    bool OtherCertificate; // the data connection shows the certificate for other.example
    THook Hook;
    bool DisconnectWhenDone;
    bool Succeeds;
    std::vector<int> VerifyResults; // of the data connection
};

void PrintTo(const TDataCase &c, std::ostream *os) { *os << c.Name; }

class FtpTlsData : public ::testing::TestWithParam<TDataCase>
{
};

TEST_P(FtpTlsData, ChecksTheDataConnection)
{
    const TDataCase &c = GetParam();
    TTlsSession s;
    const TestCertificate &data = c.OtherCertificate ? s.Certs.Other : s.Certs.Good;
    const QString open = c.Passive ? Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\nexpect RETR f\ndata-accept\n")
                                   : Q("expect-re PORT 127,0,0,1,\\d+,\\d+\nsend 200 ok\nexpect RETR f\ndata-connect\n");
    const QString script = Auth(s.Certs.Good) + Q("expect PROT P\nsend 200 PROT ok\n") + open + Q("send 150 go\ndata-tls ")
        + TCertificates::Wrap(data) + Q("\ndata-send hello\ndata-close\nsend 226 done");
    ASSERT_TRUE(s.Start(script, s.Certs.Both));
    TSslFtpClient &e = *s.H.Engine;
    e.SetPassive(c.Passive);
    ASSERT_EQ(s.Open(), 0) << s.Log();
    ASSERT_EQ(s.Run([](auto &x) { x.AuthAsync(); }), 0) << s.Log();
    e.SetProtLevel(Q("P"));
    ASSERT_EQ(s.Run([](auto &x) { x.ProtAsync(); }), 0) << s.Log();
    if (c.Hook != THook::None)
        s.RecordVerify(c.Hook == THook::Accept);
    e.OnSslHandshakeDone = [&](TSslFtpClient *, int error, const TlsCertificateInfo &, bool &disconnect) {
        if (!error && c.DisconnectWhenDone)
            disconnect = true;
    };
    QTemporaryDir dir;
    e.SetHostFileName(Q("f"));
    e.SetLocalFileName(dir.filePath(Q("f")));
    const int code = s.Run([](auto &x) { x.GetAsync(); });
    EXPECT_EQ(s.VerifyResults, c.VerifyResults);
    if (c.Succeeds) {
        EXPECT_EQ(code, 0) << s.Log();
        EXPECT_EQ(TCertificates::Read(dir.filePath(Q("f"))), QByteArray("hello"));
        EXPECT_FALSE(s.Server.Transcript().filter(Q("DATA-TLS ")).isEmpty()) << s.Log();
        return;
    }
    // The refused connection fails the transfer however the server ends it afterwards.
    EXPECT_NE(code, 0) << s.Log();
    EXPECT_NE(code, -1) << s.Log();
    EXPECT_TRUE(s.Shown(c.DisconnectWhenDone ? CheckFailed : HandshakeFailed)) << s.Log();
    EXPECT_NE(TCertificates::Read(dir.filePath(Q("f"))), QByteArray("hello"));
    EXPECT_EQ(e.State(), ftpReady);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FtpTlsData,
    ::testing::Values(TDataCase{"PassiveTrusted", true, false, THook::None, false, true, {}},
                      TDataCase{"ActiveTrusted", false, false, THook::Accept, false, true, {X509_V_OK}},
                      TDataCase{"PassiveNameMismatchRefused", true, true, THook::None, false, false, {}},
                      TDataCase{"ActiveNameMismatchRefused", false, true, THook::None, false, false, {}},
                      TDataCase{"ActiveNameMismatchHookAccepts", false, true, THook::Accept, false, true,
                                {X509_V_ERR_IP_ADDRESS_MISMATCH}},
                      TDataCase{"ActiveNameMismatchHookRejects", false, true, THook::Reject, false, false,
                                {X509_V_ERR_IP_ADDRESS_MISMATCH}},
                      TDataCase{"PassiveHandshakeDoneDisconnects", true, false, THook::None, true, false, {}}),
    [](const auto &info) { return std::string(info.param.Name); });

} // namespace
