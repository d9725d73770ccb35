// Mirror runs both ways against pyftpdlib and sshd, through a site and through a quick SFTP
// connection without one: the items queued are those of the pane's connection.
#include "tests/client/mirror/MirrorTesting.h"

#include "client/connect/ovConnect.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestBytes.h"


namespace {

enum class TMirrorServer { Pyftpdlib, SshdSite, SshdQuick };

class MirrorServersTest : public MirrorWindowTest, public ::testing::WithParamInterface<TMirrorServer>
{
protected:
    void TearDown() override
    {
        MirrorWindowTest::TearDown();
        if (Sshd)
            QFile::remove(HostFingerprintsFileName());
    }

    void ConnectServer() override
    {
        if (GetParam() == TMirrorServer::Pyftpdlib) {
            Ftp = std::make_unique<TAnyServer>(TServerCase{"ftp", TServerKind::Pyftpdlib, FtpTls::None});
            ASSERT_TRUE(Ftp->Start()) << Ftp->Diagnostics();
            ServerFolder = QFileInfo(Ftp->FilePath(Q("x"))).path();
            WriteRemote = [this](const QString &APath, const QByteArray &AContent) { return Ftp->WriteFile(APath, AContent); };
            Protocol = TRemoteConnectionProtocol::rcpFTP;
            Port = QString::number(Ftp->Port());
            Site = AddSite(Q("pyftpdlib"), Ftp->Port(), Ftp->User(), Ftp->Password());
            Site->HostDirName = Q("/");
            MakeConnectWindow();
            ASSERT_TRUE(Connector().ConnectToProfile(Site)) << Lines.join(u'\n').toStdString();
            return;
        }
        Sshd = std::make_unique<SshdServer>();
        ASSERT_TRUE(Sshd->Start()) << Sshd->Diagnostics();
        // The workers cannot ask about the host key: it is known.
        StoreHostFingerprint(SshdServer::Host(), Sshd->Port(), SshdServer::Fingerprint(Sshd->RsaHostPublicKey()));
        ServerFolder = RemoteTop = Sshd->Root();
        WriteRemote = [this](const QString &APath, const QByteArray &AContent) {
            return Sshd->Folder().WriteFile(APath, AContent);
        };
        Protocol = TRemoteConnectionProtocol::rcpSFTP;
        Port = QString::number(Sshd->Port());
        MakeConnectWindow();
        if (GetParam() == TMirrorServer::SshdSite) {
            Site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            Site->HostDirName = RemoteTop;
            Site->Authentication = 1;
            ASSERT_TRUE(Connector().ConnectToProfile(Site)) << Lines.join(u'\n').toStdString();
            return;
        }
        // Connected with values of its own, as the quick connection's are.
        TConnectValues quick;
        quick.Hostname = SshdServer::Host();
        quick.Protocol = TRemoteConnectionProtocol::rcpSFTP;
        quick.Port = Port;
        quick.Username = Sshd->User();
        quick.Password = Sshd->Password();
        quick.HostDirName = RemoteTop;
        // As the callers of the procedure do: a new attempt, not cancelled.
        Window->SetGlobalCancel(false);
        ASSERT_TRUE(Connector().DoConnect(quick)) << Lines.join(u'\n').toStdString();
        ASSERT_EQ(Pane().ServerInfo(), nullptr);
    }

    /// Every item queued so far goes over the pane's protocol and port (never FTP on port 21).
    void ExpectItemsOfThePane(int AAtLeast)
    {
        const TTaskInfoItems &items = Window->Transfers().TaskContainer()->TaskInfoItems();
        EXPECT_GE(items.Count(), AAtLeast);
        for (int i = 0; i < items.Count(); ++i) {
            SCOPED_TRACE(items.Items(i)->LocalFile.toStdString());
            EXPECT_EQ(items.Items(i)->Protocol.ToByte(), Protocol.ToByte());
            EXPECT_EQ(items.Items(i)->Port, Port);
            EXPECT_EQ(items.Items(i)->Hostname, Q("127.0.0.1"));
        }
    }

    std::unique_ptr<TAnyServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    TRemoteConnectionProtocol Protocol;
    QString Port;
};

TEST_P(MirrorServersTest, BothWaysTheTargetBecomesACopyOfTheSource)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    const QByteArray big = PseudoRandomBytes(300000, 5);
    ASSERT_TRUE(PutRemote(Q("top.txt"), "s-top") && PutRemote(Q("sub/a.bin"), big, 1)
                && PutRemote(Q("sub/deeper/b.txt"), "s-b"));
    ASSERT_TRUE(PutLocal(Q("top.txt"), "l-top") && PutLocal(Q("sub/a.bin"), "l-a") && PutLocal(Q("sub/extra.txt"), "x")
                && PutLocal(Q("gone/g.txt"), "g"));
    // On the local system: files the server lacks go, also in sub-folders; the newer one and
    // the missing one come; equal times stay.
    ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, true, 1)));
    ASSERT_NO_FATAL_FAILURE(ExpectItemsOfThePane(2));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(LocalRoot()),
              ContentDigest({{Q("top.txt"), "l-top"}, {Q("sub/a.bin"), big}, {Q("sub/deeper/b.txt"), "s-b"}}))
        << Lines.join(u'\n').toStdString();

    // On the server: a newer local file and a new folder go up, a file the local side lacks goes.
    ASSERT_TRUE(PutLocal(Q("top.txt"), "l-top2", 2) && PutLocal(Q("new/deep/n.txt"), "n"));
    ASSERT_TRUE(PutRemote(Q("old.txt"), "o"));
    ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(true, true, 1)));
    ASSERT_NO_FATAL_FAILURE(ExpectItemsOfThePane(2));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(RemoteRoot()), TreeDigest(LocalRoot())) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(TreeDigest(RemoteRoot()).size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Servers, MirrorServersTest,
                         ::testing::Values(TMirrorServer::Pyftpdlib, TMirrorServer::SshdSite, TMirrorServer::SshdQuick),
                         [](const auto &AInfo) {
                             return std::string(AInfo.param == TMirrorServer::Pyftpdlib ? "pyftpdlib"
                                                : AInfo.param == TMirrorServer::SshdSite ? "sshdsite"
                                                                                         : "sftpquick");
                         });

} // namespace
