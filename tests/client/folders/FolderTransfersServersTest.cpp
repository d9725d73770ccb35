// A folder download and upload of one tree against each real server, plain and (vsftpd) with TLS,
// with the real workers; both copies checked by SHA-256. The links of an SFTP folder download.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDirIterator>

namespace {

class FolderTransfersServers : public TransferWindowTest, public ::testing::WithParamInterface<TServerCase>
{
protected:
    bool Done()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }
};

class FolderTransfersSftp : public FolderTransfersServers
{
protected:
    void TearDown() override
    {
        FolderTransfersServers::TearDown();
        QFile::remove(HostFingerprintsFileName());
    }
};

TEST_P(FolderTransfersServers, ATreeGoesDownAndUpUnchanged)
{
    TAnyServer server(GetParam());
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    for (const auto &[path, size, seed] : {std::tuple{"tree/top.txt", 10, 1},
                                           std::tuple{"tree/sub/a.bin", 300000, 3},
                                           std::tuple{"tree/sub/deeper/b.bin", 4000, 4}})
        ASSERT_TRUE(server.WriteFile(Q(path), PseudoRandomBytes(size, seed)));
    ASSERT_TRUE(server.WriteFile(Q("up/keep"), "k")); // a folder of the server's account
    if (GetParam().Tls != FtpTls::None)
        Trust(server.CertificatePath(), server.Port());
    TRemoteServerInfo *site =
        AddSite(Q(GetParam().Name), server.Port(), server.User(), server.Password(), ProtocolOf(GetParam().Tls));
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();

    DownloadRemoteDirectoryContent(*Window, Q("/"), Local.path(), {Q("tree")});
    ASSERT_TRUE(Done());
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))), TreeDigest(server.FilePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();

    // A local enumeration takes hidden entries too.
    QFile hidden(Local.filePath(Q("tree/sub/.hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly) && hidden.write("hidden") == 6);
    hidden.close();
    RefreshSmart(*Window);
    UploadLocalDirectoryContent(*Window, Local.path(), Q("/up"), {Q("tree")});
    ASSERT_TRUE(Done());
    EXPECT_EQ(TreeDigest(server.FilePath(Q("up/tree"))), TreeDigest(Local.filePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();
}

// A link to a file comes as that file, a link to a folder as a folder with its files; links back
// up (also through another link) are not entered, and a link that leads nowhere gets one log line.
// Before, each link was queued as a file whose download asked for the folder's own path.
TEST_F(FolderTransfersSftp, LinksAreFollowedLoopsSkippedAndLinksToNothingReportedOnce)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    StoreHostFingerprint(SshdServer::Host(), server.Port(), SshdServer::Fingerprint(server.RsaHostPublicKey()));
    ASSERT_TRUE(server.Folder().WriteFile(Q("tree/file.bin"), PseudoRandomBytes(5000, 1)));
    ASSERT_TRUE(server.Folder().WriteFile(Q("tree/sub/a.bin"), PseudoRandomBytes(70000, 2)));
    const QString tree = server.Folder().FilePath(Q("tree/"));
    for (const auto &[target, link] : {std::pair{"file.bin", "flink"}, std::pair{"sub", "dlink"}, std::pair{".", "self"},
                                       std::pair{"..", "up"}, std::pair{"nothing", "gone"}, std::pair{"../dlink", "sub/back"}})
        ASSERT_TRUE(QFile::link(Q(target), tree + Q(link))) << link;
    TRemoteServerInfo *site = AddSite(Q("sshd"), server.Port(), server.User(), server.Password(),
                                      TRemoteConnectionProtocol::rcpSFTP);
    site->HostDirName = server.Root();
    site->Authentication = 1;
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();

    DownloadRemoteDirectoryContent(*Window, server.Root(), Local.path(), {Q("tree")});
    ASSERT_TRUE(Done());
    const QString log = Lines.join(u'\n');
    const QString local = Local.filePath(Q("tree/"));
    for (const auto &[copy, source] : {std::pair{"file.bin", "file.bin"}, std::pair{"flink", "file.bin"},
                                       std::pair{"sub/a.bin", "sub/a.bin"}, std::pair{"dlink/a.bin", "sub/a.bin"}})
        EXPECT_EQ(ReadLocal(local + Q(copy)), ReadLocal(tree + Q(source))) << copy << '\n' << log.toStdString();
    for (const char *missing : {"self", "up", "gone", "sub/back", "dlink/back"})
        EXPECT_FALSE(QFileInfo::exists(local + Q(missing))) << missing;
    for (const char *loop : {"/tree/self", "/tree/up", "/tree/sub/back", "/tree/dlink/back"})
        EXPECT_EQ(Lines.filter(server.Root() + Q(loop) + Q("\" was not entered")).size(), 1) << loop << '\n' << log.toStdString();
    EXPECT_EQ(Lines.filter(Q("leads nowhere")).size(), 1) << log.toStdString();
    EXPECT_EQ(Lines.filter(server.Root() + Q("/tree/gone\" leads nowhere")).size(), 1) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, FolderTransfersServers,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"vsftpd_explicit", TServerKind::Vsftpd, FtpTls::Explicit},
                                           // pyftpdlib's protected data connections are not
                                           // dependable (see TAnyServer): plain only.
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const ::testing::TestParamInfo<TServerCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
