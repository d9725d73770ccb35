// A folder download and upload of one tree against each real server, plain and (vsftpd) with TLS,
// with the real workers; both copies checked by SHA-256.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDirIterator>

namespace {

class FolderTransfersServers : public TransferWindowTest, public ::testing::WithParamInterface<TServerCase>
{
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
    const auto done = [this] {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    };

    DownloadRemoteDirectoryContent(*Window, Q("/"), Local.path(), {Q("tree")});
    ASSERT_TRUE(done());
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))), TreeDigest(server.FilePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();

    // A local enumeration takes hidden entries too.
    QFile hidden(Local.filePath(Q("tree/sub/.hidden")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly) && hidden.write("hidden") == 6);
    hidden.close();
    RefreshSmart(*Window);
    UploadLocalDirectoryContent(*Window, Local.path(), Q("/up"), {Q("tree")});
    ASSERT_TRUE(done());
    EXPECT_EQ(TreeDigest(server.FilePath(Q("up/tree"))), TreeDigest(Local.filePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, FolderTransfersServers,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"vsftpd_explicit", TServerKind::Vsftpd, FtpTls::Explicit},
                                           // pyftpdlib's protected data connections are not
                                           // dependable (see TAnyServer): plain only.
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const ::testing::TestParamInfo<TServerCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
