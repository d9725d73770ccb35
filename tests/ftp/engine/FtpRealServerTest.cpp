// The main requests through the blocking calls against real servers on loopback (vsftpd and
// pyftpdlib), and logins through SOCKS and HTTP tunnel proxies.
#include "tests/fixtures/DanteServer.h"
#include "tests/fixtures/PyftpdlibServer.h"
#include "tests/fixtures/TinyproxyServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/ftp/engine/FtpEngineHarness.h"
#include "tests/support/TestText.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A server started for one test, with "a.txt" ("hello") in the user's root.
struct TRealServer
{
    // The tests own their server through a pointer to this base, so the destructor must be virtual
    // for the derived server object to be destroyed.
    virtual ~TRealServer() = default;
    // Returns true only when the server runs and "a.txt" is written. The diagnostics are filled on
    // failure too, since the caller prints them when the start fails.
    virtual bool Start(std::string &diagnostics) = 0;
    virtual quint16 Port() const = 0;
    virtual QString User() const = 0;
    virtual QString Password() const = 0;
    virtual bool Exists(const QString &name) const = 0;
};

struct TVsftpd : TRealServer
{
    VsftpdServer Server;
    bool Start(std::string &diagnostics) override
    {
        // The file is written only once the server has started; the && skips it after a failed
        // start.
        const bool ok = Server.Start() && Server.Folder().WriteFile(Q("a.txt"), "hello");
        diagnostics = Server.Diagnostics();
        return ok;
    }
    quint16 Port() const override { return Server.Port(); }
    QString User() const override { return Server.User(); }
    QString Password() const override { return Server.Password(); }
    bool Exists(const QString &name) const override
    {
        // Exists is const, but the folder is reached through a non-const access to the member,
        // hence the cast; the lookup itself only asks the file system.
        return QFile::exists(const_cast<VsftpdServer &>(Server).Folder().FilePath(name));
    }
};

struct TPyftpdlib : TRealServer
{
    PyftpdlibServer Server;
    bool Start(std::string &diagnostics) override
    {
        bool ok = Server.Start();
        QFile file(Server.Root() + Q("/a.txt"));
        // Comparing with 5 catches a short write. The data may still be buffered here; the file
        // object closes when Start returns, so the content is on disk before a client connects.
        ok = ok && file.open(QIODevice::WriteOnly) && file.write("hello") == 5;
        diagnostics = Server.Diagnostics();
        return ok;
    }
    quint16 Port() const override { return Server.Port(); }
    QString User() const override { return Server.User(); }
    QString Password() const override { return Server.Password(); }
    bool Exists(const QString &name) const override { return QFile::exists(Server.Root() + u'/' + name); }
};

// The parameter is the server's name, which also becomes the last part of the test's name.
class FtpRealServer : public ::testing::TestWithParam<const char *>
{
protected:
    std::unique_ptr<TRealServer> MakeServer() const
    {
        // Compares the text, not the pointers. A name other than "vsftpd" gives pyftpdlib, so a
        // third server needs its own branch here as well as an entry in the instantiation.
        if (QLatin1String(GetParam()) == QLatin1String("vsftpd"))
            return std::make_unique<TVsftpd>();
        return std::make_unique<TPyftpdlib>();
    }
};

// One session runs through all requests in order, and later steps build on names and files left by
// earlier ones. ASSERT stops the test where going on would make no sense.
TEST_P(FtpRealServer, MainRequests)
{
    // Declared before the harness, so the engine is destroyed first and the server is still there
    // while it goes.
    auto server = MakeServer();
    std::string diagnostics;
    ASSERT_TRUE(server->Start(diagnostics)) << diagnostics;
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    e.SetPort(QString::number(server->Port()));
    e.SetUserName(server->User());
    e.SetPassWord(server->Password());
    e.SetTimeout(10);
    ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
    EXPECT_EQ(e.StatusCode(), 230);

    ASSERT_TRUE(e.Pwd());
    EXPECT_EQ(e.DirResult(), Q("/"));
    ASSERT_TRUE(e.Feat());
    // The set is asked only after Feat has run, as it is the server's answer to FEAT that tells
    // which extensions there are.
    EXPECT_TRUE(e.SupportedExtensions().Has(ftpFeatSize));
    EXPECT_TRUE(e.SupportedExtensions().Has(ftpFeatMDTM));
    // The size of a file depends on the transfer type, and a server may refuse SIZE in ASCII mode,
    // so binary comes before the Size call.
    ASSERT_TRUE(e.TypeBinary());

    e.SetHostFileName(Q("a.txt"));
    ASSERT_TRUE(e.Size());
    EXPECT_EQ(e.SizeResult(), 5);
    ASSERT_TRUE(e.Mdtm());
    // The file was made moments ago and its exact time is not known here, so a lower bound is
    // enough to show that a real date was read.
    EXPECT_GT(e.RemFileDT(), EncodeDate(2020, 1, 1));

    // Mkd takes its folder from the host file name, while Cwd takes it from the host dir name. The
    // blank in the name shows that it reaches the server whole.
    e.SetHostFileName(Q("sub dir"));
    ASSERT_TRUE(e.Mkd()) << e.ErrorMessage().toStdString();
    EXPECT_TRUE(server->Exists(Q("sub dir")));
    e.SetHostDirName(Q("sub dir"));
    ASSERT_TRUE(e.Cwd());
    ASSERT_TRUE(e.Pwd());
    EXPECT_EQ(e.DirResult(), Q("/sub dir"));
    // Going back up first matters: Rmd still uses the relative name "sub dir" set for Mkd, which
    // resolves only from the root.
    ASSERT_TRUE(e.CDup());
    ASSERT_TRUE(e.Rmd());
    EXPECT_FALSE(server->Exists(Q("sub dir")));

    // A refused command returns false and leaves the server's code readable, and the session goes
    // on: the rename below uses the same connection.
    e.SetHostDirName(Q("missing"));
    EXPECT_FALSE(e.Cwd());
    EXPECT_EQ(e.StatusCode(), 550);

    e.SetHostFileName(Q("a.txt"));
    // For Ren the local file name is the new name on the server; no local file is involved.
    e.SetLocalFileName(Q("b.txt"));
    ASSERT_TRUE(e.Ren());
    EXPECT_TRUE(server->Exists(Q("b.txt")));
    e.SetHostFileName(Q("b.txt"));
    ASSERT_TRUE(e.Dele());
    EXPECT_FALSE(server->Exists(Q("b.txt")));

    // Quote sends the text of the local file name as a raw command.
    e.SetLocalFileName(Q("NOOP"));
    ASSERT_TRUE(e.Quote());
    EXPECT_EQ(e.StatusCode(), 200);
    e.SetLocalFileName(Q("SITE HELP"));
    ASSERT_TRUE(e.Quote());
    EXPECT_EQ(e.StatusCode(), 214);

    ASSERT_TRUE(e.Quit());
    EXPECT_FALSE(e.Connected());
    EXPECT_EQ(e.StatusCode(), 221);
}

// The refusal comes from the server itself, so the code is its own 530 and not one made up by the
// engine.
TEST_P(FtpRealServer, WrongPasswordFailsWith530)
{
    auto server = MakeServer();
    std::string diagnostics;
    ASSERT_TRUE(server->Start(diagnostics)) << diagnostics;
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    e.SetPort(QString::number(server->Port()));
    e.SetUserName(server->User());
    e.SetPassWord(Q("wrong"));
    e.SetTimeout(10);
    EXPECT_FALSE(e.Connect());
    EXPECT_EQ(e.StatusCode(), 530);
}

INSTANTIATE_TEST_SUITE_P(Servers, FtpRealServer, ::testing::Values("vsftpd", "pyftpdlib"),
                         [](const auto &info) { return std::string(info.param); });

struct TProxyCase
{
    const char *Name;
    TFtpConnectionType Type;
    bool Password;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of its
// raw bytes.
void PrintTo(const TProxyCase &c, std::ostream *os) { *os << c.Name; }

class FtpThroughProxy : public ::testing::TestWithParam<TProxyCase>
{
};

TEST_P(FtpThroughProxy, LogsInToVsftpd)
{
    const TProxyCase &c = GetParam();
    VsftpdServer ftp;
    ASSERT_TRUE(ftp.Start()) << ftp.Diagnostics();
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    // Held outside the branches so that the proxy started in one of them keeps running for the
    // rest of the test; the other pointer stays null.
    std::unique_ptr<DanteServer> dante;
    std::unique_ptr<TinyproxyServer> tinyproxy;
    if (c.Type == ftpHttpProxy) {
        tinyproxy = std::make_unique<TinyproxyServer>();
        ASSERT_TRUE(tinyproxy->Start()) << tinyproxy->Output().toStdString();
        e.SetHttpTunnelServer(Q("127.0.0.1"));
        e.SetHttpTunnelPort(QString::number(tinyproxy->Port()));
    } else {
        // The account has to exist before a server that checks passwords is used. Without a
        // password neither the account nor the SOCKS credentials are set.
        if (c.Password) {
            ASSERT_TRUE(DanteServer::EnsureAccount());
        }
        dante = std::make_unique<DanteServer>(c.Password ? DanteServer::TAuth::Password : DanteServer::TAuth::None);
        ASSERT_TRUE(dante->Start()) << dante->Output().toStdString();
        e.SetSocksServer(Q("127.0.0.1"));
        e.SetSocksPort(QString::number(dante->Port()));
        if (c.Password) {
            e.SetSocksUserCode(DanteServer::User);
            e.SetSocksPassword(DanteServer::Password);
        }
    }
    e.SetConnectionType(c.Type);
    // This is the FTP server's port; the proxy's own port went into the tunnel or SOCKS setting
    // above.
    e.SetPort(QString::number(ftp.Port()));
    e.SetUserName(ftp.User());
    e.SetPassWord(ftp.Password());
    e.SetTimeout(10);
    ASSERT_TRUE(e.Connect()) << e.ErrorMessage().toStdString();
    // The test never sets passive mode itself, so it has to be on already once the connection
    // through the proxy stands.
    EXPECT_TRUE(e.Passive()); // data connections must go through the proxy too
    ASSERT_TRUE(e.Pwd());
    EXPECT_EQ(e.DirResult(), Q("/"));
    ASSERT_TRUE(e.Quit());
}

TEST(FtpThroughProxyFailure, WrongSocksPasswordIsAConnectError)
{
    ASSERT_TRUE(DanteServer::EnsureAccount());
    DanteServer dante(DanteServer::TAuth::Password);
    ASSERT_TRUE(dante.Start()) << dante.Output().toStdString();
    TEngineHarness h;
    TSslFtpClient &e = *h.Engine;
    e.SetConnectionType(ftpSocks5);
    e.SetSocksServer(Q("127.0.0.1"));
    e.SetSocksPort(QString::number(dante.Port()));
    e.SetSocksUserCode(DanteServer::User);
    e.SetSocksPassword(Q("wrong"));
    // No FTP server is started for this port. The SOCKS login fails before the proxy would connect
    // any further, so the port, "x" and "y" are mere fillers.
    e.SetPort(QString::number(ServerProcess::FreePort()));
    e.SetUserName(Q("x"));
    e.SetPassWord(Q("y"));
    e.SetTimeout(10);
    EXPECT_FALSE(e.Connect());
    // No FTP server has answered, so both the 500 and the text are the engine's own, in the shape
    // of a server reply.
    EXPECT_EQ(e.StatusCode(), 500);
    EXPECT_TRUE(e.LastResponse().startsWith(Q("500 Connect error - "))) << e.LastResponse().toStdString();
    // Only the beginning of the error number is compared; the digits after 2001 are left open.
    EXPECT_TRUE(e.LastResponse().contains(Q(" (#2001"))) << e.LastResponse().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Proxies, FtpThroughProxy,
                         ::testing::Values(TProxyCase{"Socks5WithPassword", ftpSocks5, true},
                                           TProxyCase{"Socks4", ftpSocks4, false},
                                           TProxyCase{"Socks4A", ftpSocks4A, false},
                                           TProxyCase{"HttpTunnel", ftpHttpProxy, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
