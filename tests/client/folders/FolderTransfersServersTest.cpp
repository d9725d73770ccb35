// A folder download and upload of one tree against each real server, plain and (vsftpd) with TLS,
// with the real workers; both copies checked by SHA-256, and the counts the window logs. The
// links of an SFTP folder download and of an FTP one listed by MLSD.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/folders/ovFolderOperations.h"
#include "client/folders/ovFolderTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ShutFolders.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QDirIterator>

namespace {

class FolderTransfersServers : public TransferWindowTest, public ::testing::WithParamInterface<TServerCase>
{
protected:
    /// Until every queued transfer has ended and left the list.
    bool AllDone()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }
};

class FolderTransfersMlsd : public FolderTransfersServers
{
};

class FolderTransfersSftp : public FolderTransfersServers
{
protected:
    /// The window connected to the server's folder through a site.
    void ConnectTo(const SshdServer &AServer)
    {
        TRemoteServerInfo *site = AddSite(Q("sshd"), AServer.Port(), AServer.User(), AServer.Password(),
                                          TRemoteConnectionProtocol::rcpSFTP);
        site->HostDirName = AServer.Root();
        site->Authentication = 1;
        MakeConnectWindow();
        Pane().OnCreateNewConnection(site);
        ASSERT_NE(Pane().FileStorage(), nullptr);
        ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    }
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
                                           std::tuple{"tree/sub/deeper/b.bin", 4000, 4},
                                           // Hidden entries go with their folder, whatever the site lists.
                                           std::tuple{"tree/.env", 7, 5},
                                           std::tuple{"tree/.config/x.ini", 9, 6},
                                           std::tuple{"tree/sub/.hidden", 11, 7}})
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
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))), TreeDigest(server.FilePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))).size(), 6);
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")), QStringList{Q("S Folder transfer ended: 6 files done, 0 failed, 0 skipped.")});

    // Once more, into the folders that are there, every file skipped: the counts say so, and
    // nothing changed.
    const QStringList before = TreeDigest(Local.filePath(Q("tree")));
    {
        TScriptedDialogs dialogs;
        dialogs.Expect(Q("ConflictDialog"), crOverwrite | crApplyAll); // the folders: into them
        dialogs.Expect(Q("ConflictDialog"), crSkip | crApplyAll);
        DownloadRemoteDirectoryContent(*Window, Q("/"), Local.path(), {Q("tree")});
        ASSERT_TRUE(AllDone());
    }
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")).value(1), Q("S Folder transfer ended: 0 files done, 0 failed, 6 skipped."));
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))), before);

    // A local enumeration takes hidden entries too.
    QFile hidden(Local.filePath(Q("tree/sub/.local")));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly) && hidden.write("hidden") == 6);
    hidden.close();
    RefreshSmart(*Window);
    UploadLocalDirectoryContent(*Window, Local.path(), Q("/up"), {Q("tree")});
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(TreeDigest(server.FilePath(Q("up/tree"))), TreeDigest(Local.filePath(Q("tree"))))
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")).value(2), Q("S Folder transfer ended: 7 files done, 0 failed, 0 skipped."));
}

// A folder the server will not list (vsftpd runs as the test's account: mode 000 shuts it) is
// named in the log and left out; the rest of the tree comes. An upload puts nothing into such a
// folder: without its listing no file there could be asked about.
TEST_P(FolderTransfersServers, AFolderThatCannotBeListedIsNamedAndLeftOut)
{
    if (GetParam().Kind != TServerKind::Vsftpd || GetParam().Tls != FtpTls::None)
        GTEST_SKIP() << "pyftpdlib runs as root and lists every folder";
    TAnyServer server(GetParam());
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    for (const auto &[path, seed] : {std::pair{"tree/a.bin", 1}, std::pair{"tree/shut/b.bin", 2},
                                     std::pair{"tree/open/c.bin", 3}, std::pair{"up/tree/shut/old.bin", 4}})
        ASSERT_TRUE(server.WriteFile(Q(path), PseudoRandomBytes(1000, seed)));
    TShutFolders shut;
    ASSERT_TRUE(shut.Shut({server.FilePath(Q("tree/shut")), server.FilePath(Q("up/tree/shut"))}));
    TRemoteServerInfo *site = AddSite(Q(GetParam().Name), server.Port(), server.User(), server.Password());
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();

    DownloadRemoteDirectoryContent(*Window, Q("/"), Local.path(), {Q("tree")});
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))),
              (QStringList{Q("a.bin=") + QString::fromLatin1(FileSha256(server.FilePath(Q("tree/a.bin"))).toHex()),
                           Q("open/c.bin=") + QString::fromLatin1(FileSha256(server.FilePath(Q("tree/open/c.bin"))).toHex())}));
    EXPECT_EQ(Lines.filter(Q("! Folder \"/tree/shut/\" could not be listed: 550 ")).size(), 1)
        << Lines.join(u'\n').toStdString();

    ASSERT_TRUE(QDir().mkpath(Local.filePath(Q("tree/shut"))));
    QFile fresh(Local.filePath(Q("tree/shut/old.bin")));
    ASSERT_TRUE(fresh.open(QIODevice::WriteOnly) && fresh.write("new") == 3);
    fresh.close();
    RefreshSmart(*Window);
    // The server's "tree" is entered, as are the folders below it.
    TScriptedDialogs dialogs;
    dialogs.Expect(Q("ConflictDialog"), crOverwrite | crApplyAll);
    UploadLocalDirectoryContent(*Window, Local.path(), Q("/up"), {Q("tree")});
    ASSERT_TRUE(AllDone());
    EXPECT_EQ(Lines.filter(Q("! Folder \"/up/tree/shut/\" could not be listed: 550 ")).size(), 1)
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(FileSha256(server.FilePath(Q("up/tree/a.bin"))), FileSha256(Local.filePath(Q("tree/a.bin"))));
    shut.Open();
    EXPECT_EQ(FileSha256(server.FilePath(Q("up/tree/shut/old.bin"))),
              QCryptographicHash::hash(PseudoRandomBytes(1000, 4), QCryptographicHash::Sha256));
}

// A link to a file comes as that file, a link to a folder as a folder with its files; links back
// up (also through another link) are not entered, and a link that leads nowhere gets one log line
// and is counted as skipped when the transfer ends.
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
    ASSERT_NO_FATAL_FAILURE(ConnectTo(server));

    DownloadRemoteDirectoryContent(*Window, server.Root(), Local.path(), {Q("tree")});
    ASSERT_TRUE(AllDone());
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
    EXPECT_EQ(TreeDigest(local).size(), 4);
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")), QStringList{Q("S Folder transfer ended: 4 files done, 0 failed, 1 skipped.")})
        << log.toStdString();
}

// The folder download of the automation and the dropped files names a link that leads nowhere
// once, in the log and in what the call could not do, and counts it as skipped.
TEST_F(FolderTransfersSftp, TheCallersFolderDownloadNamesALinkToNothing)
{
    SshdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    StoreHostFingerprint(SshdServer::Host(), server.Port(), SshdServer::Fingerprint(server.RsaHostPublicKey()));
    ASSERT_TRUE(server.Folder().WriteFile(Q("tree/file.bin"), PseudoRandomBytes(5000, 1)));
    ASSERT_TRUE(QFile::link(Q("nothing"), server.Folder().FilePath(Q("tree/gone"))));
    ASSERT_NO_FATAL_FAILURE(ConnectTo(server));

    quint32 id = 0;
    int count = 0;
    QStringList failures;
    MakeDownloadFolder(*Window, FindOrLoadNodeByPath(*Window, server.Root() + Q("/tree")), Local.filePath(Q("tree")),
                       id, count, true, false, &failures);
    ASSERT_TRUE(AllDone());
    const QString gone = server.Root() + Q("/tree/gone\" leads nowhere");
    EXPECT_EQ(failures, QStringList{Q("Link \"") + gone + Q(": it was not downloaded.")});
    EXPECT_EQ(Lines.filter(Q("leads nowhere")).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(count, 1);
    EXPECT_EQ(TreeDigest(Local.filePath(Q("tree"))).size(), 1);
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")),
              QStringList{Q("S Folder transfer ended: 1 files done, 0 failed, 1 skipped.")})
        << Lines.join(u'\n').toStdString();
}

// pyftpdlib offers MLST: a walk lists by MLSD (the pane by LIST still), which shows hidden entries
// and follows links. A link to a file comes as that file, one to a folder as that folder; the ones
// back up (to the folder itself, its parent, the server's "/") are told by their unique and not
// entered, each with one log line, and the counts match what arrived.
TEST_F(FolderTransfersMlsd, HiddenEntriesComeAndLinksBackUpAreNotEntered)
{
    PyftpdlibServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    const QString tree = server.Root() + Q("/tree/");
    for (const auto &[path, size, seed] : {std::tuple{"file.bin", 5000, 1}, std::tuple{".env", 7, 2},
                                           std::tuple{".config/x.ini", 9, 3}, std::tuple{"sub/a.bin", 70000, 4},
                                           std::tuple{"sub/.hidden", 11, 5}}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(tree + Q(path)).path()));
        QFile file(tree + Q(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(PseudoRandomBytes(size, seed)) == size) << path;
    }
    for (const auto &[target, link] : {std::pair{Q("file.bin"), "flink"}, std::pair{Q("sub"), "dlink"},
                                       std::pair{Q("."), "self"}, std::pair{Q(".."), "sub/up"},
                                       std::pair{server.Root(), "sub/top"}})
        ASSERT_TRUE(QFile::link(target, tree + Q(link))) << link;
    TRemoteServerInfo *site = AddSite(Q("pyftpdlib"), server.Port(), server.User(), server.Password());
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    const auto commands = [&server](const char *ACommand) {
        return QString::fromStdString(server.Diagnostics()).count(Q("] <- ") + Q(ACommand));
    };
    const qsizetype paneLists = commands("LIST");
    EXPECT_GE(paneLists, 1);

    DownloadRemoteDirectoryContent(*Window, Q("/"), Local.path(), {Q("tree")});
    EXPECT_EQ(commands("LIST"), paneLists) << server.Diagnostics();
    EXPECT_EQ(commands("MLSD"), 5) << server.Diagnostics();
    ASSERT_TRUE(AllDone());
    const std::string log = Lines.join(u'\n').toStdString();
    const QString local = Local.filePath(Q("tree/"));
    for (const auto &[copy, source] :
         {std::pair{"file.bin", "file.bin"}, std::pair{".env", ".env"}, std::pair{".config/x.ini", ".config/x.ini"},
          std::pair{"sub/a.bin", "sub/a.bin"}, std::pair{"sub/.hidden", "sub/.hidden"}, std::pair{"flink", "file.bin"},
          std::pair{"dlink/a.bin", "sub/a.bin"}, std::pair{"dlink/.hidden", "sub/.hidden"}})
        EXPECT_EQ(FileSha256(local + Q(copy)), FileSha256(tree + Q(source))) << copy << '\n' << log;
    EXPECT_EQ(TreeDigest(local).size(), 8) << TreeDigest(local).join(u'\n').toStdString();
    for (const char *loop : {"/tree/self", "/tree/sub/up", "/tree/sub/top", "/tree/dlink/up", "/tree/dlink/top"})
        EXPECT_EQ(Lines.filter(Q(loop) + Q("\" was not entered")).size(), 1) << loop << '\n' << log;
    EXPECT_EQ(Lines.filter(Q("Folder transfer ended")),
              QStringList{Q("S Folder transfer ended: 8 files done, 0 failed, 0 skipped.")})
        << log;
}

INSTANTIATE_TEST_SUITE_P(Servers, FolderTransfersServers,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"vsftpd_explicit", TServerKind::Vsftpd, FtpTls::Explicit},
                                           // pyftpdlib's protected data connections are not
                                           // dependable (see TAnyServer): plain only.
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const ::testing::TestParamInfo<TServerCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
