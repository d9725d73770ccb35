// "Synchronize..." on a main window connected to real servers, with the real workers: what each
// rule transfers, one-sided files, new remote folders, the recorder, the automation's results
// and a Cancel; both trees checked by SHA-256 afterwards.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/synchro/ovFolderSynchronization.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/ShutFolders.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"
#include "tests/support/ZoneScope.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <sys/stat.h>
#include <utime.h>

namespace {

enum class TSynchroServer { Vsftpd, Pyftpdlib, Sshd };

constexpr TSynchroOptions SyncByName = 1 << soByName;
constexpr TSynchroOptions SyncByDate = 1 << soByDate;
constexpr TSynchroOptions SyncBySize = 1 << soBySize;
constexpr TSynchroOptions SyncRecursive = 1 << soRecursive;

using SynchronizeTestBase = TransferWindowTest;

class SynchronizeTest : public SynchronizeTestBase
{
protected:
    /// Starts the server, fills nothing yet and connects a site to it.
    void Start(TSynchroServer AServer = TSynchroServer::Vsftpd)
    {
        // Listings without a zone of their own (vsftpd's) give GMT: the test's local time is too.
        MakeConnectWindow();
        TRemoteServerInfo *site = nullptr;
        if (AServer == TSynchroServer::Sshd) {
            Sshd = std::make_unique<SshdServer>();
            ASSERT_TRUE(Sshd->Start());
            RemoteBase = Sshd->Root();
            ServerRoot = Sshd->Root();
            site = AddSite(Q("sshd"), Sshd->Port(), Sshd->User(), Sshd->Password(), TRemoteConnectionProtocol::rcpSFTP);
            site->HostDirName = RemoteBase;
            // The workers cannot ask about the host key: it is known.
            StoreHostFingerprint(SshdServer::Host(), Sshd->Port(), SshdServer::Fingerprint(Sshd->RsaHostPublicKey()));
        } else {
            Ftp = std::make_unique<TAnyServer>(TServerCase{
                "ftp", AServer == TSynchroServer::Vsftpd ? TServerKind::Vsftpd : TServerKind::Pyftpdlib, FtpTls::None});
            ASSERT_TRUE(Ftp->Start()) << Ftp->Diagnostics();
            ServerRoot = QFileInfo(Ftp->FilePath(Q("x"))).path();
            site = AddSite(Q("ftp"), Ftp->Port(), Ftp->User(), Ftp->Password());
            site->HostDirName = Q("/");
        }
        site->UseUTF8 = true;
        ASSERT_TRUE(PutRemote(Q("tree/keep"), "k", 0));
        Pane().OnCreateNewConnection(site);
        ASSERT_NE(Pane().FileStorage(), nullptr);
        ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
        ASSERT_TRUE(QDir().mkpath(LocalTree()));
    }

    /// The trees that are synchronised, on this machine.
    QString LocalTree() const { return Local.filePath(Q("tree")); }
    QString RemoteTree() const { return ServerRoot + Q("/tree"); }

    /// A file of ASize bytes (or AData) below a tree, modified AMinutes after the test's stamp.
    static bool PutFile(const QString &APath, const QByteArray &AData, int AMinutes)
    {
        QDir().mkpath(QFileInfo(APath).path());
        QFile file(APath);
        if (!file.open(QIODevice::WriteOnly) || file.write(AData) != AData.size())
            return false;
        file.close();
        const qint64 seconds = Stamp() + AMinutes * 60;
        const utimbuf times{seconds, seconds};
        return utime(QFile::encodeName(APath).constData(), &times) == 0;
    }
    bool PutLocal(const QString &APath, const QByteArray &AData, int AMinutes = 0)
    {
        return PutFile(Local.filePath(APath), AData, AMinutes);
    }
    bool PutRemote(const QString &APath, const QByteArray &AData, int AMinutes = 0)
    {
        // The server's account owns what it may replace.
        const bool written = Sshd ? Sshd->Folder().WriteFile(APath, AData) : Ftp->WriteFile(APath, AData);
        return written && PutFile(ServerRoot + u'/' + APath, AData, AMinutes);
    }
    /// A whole minute of yesterday: listings of recent files show the minute.
    static qint64 Stamp()
    {
        static const qint64 stamp = [] {
            const qint64 now = QDateTime::currentSecsSinceEpoch() - 86400;
            return now - now % 60;
        }();
        return stamp;
    }

    /// The local pane shows the local tree's folder ASub, the remote pane the remote one.
    void SelectFolders(const QString &ASub)
    {
        const QString local = ASub.isEmpty() ? LocalTree() : LocalTree() + u'/' + ASub;
        Window->LocalExplorer()->SetSelectedFolder(local);
        QCoreApplication::processEvents();
        ASSERT_EQ(WithoutTrailing(Window->LocalExplorer()->SelectedLocalFolder()), local);
        // The tree lists the folders the test made since.
        ASSERT_TRUE(GotoDirectory(*Window, RemoteBase + Q("/tree")));
        RefreshSmart(*Window);
        ASSERT_TRUE(GotoDirectory(*Window, RemoteBase + Q("/tree/") + ASub)) << Lines.join(u'\n').toStdString();
        StartFolder = Pane().PathText();
    }
    static QString WithoutTrailing(QString APath)
    {
        while (APath.endsWith(u'/'))
            APath.chop(1);
        return APath;
    }

    /// An interactive run with the rules AOptions: the preview holds APreview ("uploads 1,
    /// downloads 2") and is confirmed; an empty APreview expects "All files are up-to-date.".
    void RunInteractive(TSynchroOptions AOptions, const char *APreview)
    {
        Dialogs.Expect(Q("ExecuteSynchroRules"), mrOk).Number = AOptions;
        Dialogs.Expect(Q("MessageDlg"), mrYes, Q("will now gather file information from the local directory"));
        if (*APreview)
            Dialogs.Expect(Q("ExecuteSynchroPreview"), mrOk, Q(APreview));
        else
            Dialogs.Expect(Q("MessageDlg"), mrOk, Q("All files are up-to-date."));
        Pane().Dirs()->setFocus();
        QAction *action = Window->findChild<QAction *>(Q("aSynchronize"));
        ASSERT_TRUE(action);
        action->trigger();
        ASSERT_TRUE(WaitForTransfers()) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(Pane().PathText(), StartFolder);
    }

    bool WaitForTransfers()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted()
                   && Window->Transfers().TransferView()->Model().NodeCount() == 0;
        });
    }

    static QByteArray ReadAll(const QString &APath)
    {
        QFile file(APath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    void TearDown() override
    {
        SynchronizeTestBase::TearDown();
        if (Sshd)
            QFile::remove(HostFingerprintsFileName());
    }

    ZoneScope Zone{"UTC"};
    std::unique_ptr<TAnyServer> Ftp;
    std::unique_ptr<SshdServer> Sshd;
    QString ServerRoot;  // the server's folder on this machine
    QString RemoteBase;  // and its path on the server ("" for the FTP servers' root)
    QString StartFolder; // the remote pane's path when the run started
};

TEST_F(SynchronizeTest, EachRuleTransfersWhatItCountsAsOutOfDate)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const struct
    {
        const char *Name;
        TSynchroOptions Options;
        std::vector<std::tuple<const char *, const char *, int>> Local, Remote; // name, content, minutes
        const char *Preview;
        std::vector<std::pair<const char *, const char *>> LocalAfter, RemoteAfter;
    } cases[] = {
        {"date-flat", SyncByDate, {{"new", "old", 0}, {"same", "L", 0}}, {{"new", "newer", 2}, {"same", "R", 0}},
         "uploads 0, downloads 1", {{"new", "newer"}, {"same", "L"}}, {{"new", "newer"}, {"same", "R"}}},
        {"date-recursive", SyncByDate | SyncRecursive, {{"new", "old", 0}, {"same", "L", 0}},
         {{"new", "newer", 2}, {"same", "R", 0}}, "uploads 0, downloads 1", {{"new", "newer"}, {"same", "L"}},
         {{"new", "newer"}, {"same", "R"}}},
        // The remote file is larger at the same time: only the flat run counts its size.
        {"size-date-flat", SyncBySize | SyncByDate, {{"f", "short", 0}}, {{"f", "longer", 0}},
         "uploads 0, downloads 1", {{"f", "longer"}}, {{"f", "longer"}}},
        {"size-date-recursive", SyncBySize | SyncByDate | SyncRecursive, {{"f", "short", 0}}, {{"f", "longer", 0}},
         "", {{"f", "short"}}, {{"f", "longer"}}},
        // Names differing in case only: the flat run pairs them and finds the case differs; the
        // recursive one finds no target of either name (the file system tells cases apart).
        {"name-flat", SyncByName, {{"Readme.txt", "L", 0}}, {{"readme.txt", "R", 0}}, "uploads 1, downloads 1",
         {{"Readme.txt", "L"}, {"readme.txt", "R"}}, {{"Readme.txt", "L"}, {"readme.txt", "R"}}},
        {"name-recursive", SyncByName | SyncRecursive, {{"Readme.txt", "L", 0}}, {{"readme.txt", "R", 0}},
         "uploads 1, downloads 1", {{"Readme.txt", "L"}, {"readme.txt", "R"}},
         {{"Readme.txt", "L"}, {"readme.txt", "R"}}},
        {"no-rule-flat", 0, {{"f", "L", 0}}, {{"f", "Remote", 5}}, "", {{"f", "L"}}, {{"f", "Remote"}}},
        {"no-rule-recursive", SyncRecursive, {{"f", "L", 0}}, {{"f", "Remote", 5}}, "", {{"f", "L"}},
         {{"f", "Remote"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString sub = Q(c.Name);
        for (const auto &[name, content, minutes] : c.Local)
            ASSERT_TRUE(PutLocal(Q("tree/") + sub + u'/' + Q(name), content, minutes));
        for (const auto &[name, content, minutes] : c.Remote)
            ASSERT_TRUE(PutRemote(Q("tree/") + sub + u'/' + Q(name), content, minutes));
        ASSERT_NO_FATAL_FAILURE(SelectFolders(sub));
        ASSERT_NO_FATAL_FAILURE(RunInteractive(c.Options, c.Preview));
        QStringList localAfter, remoteAfter, localExpected, remoteExpected;
        for (const auto &[name, content] : c.LocalAfter) {
            localExpected << Q(name) + u'=' + Q(content);
            localAfter << Q(name) + u'=' + QString::fromUtf8(ReadAll(LocalTree() + u'/' + sub + u'/' + Q(name)));
        }
        for (const auto &[name, content] : c.RemoteAfter) {
            remoteExpected << Q(name) + u'=' + Q(content);
            remoteAfter << Q(name) + u'=' + QString::fromUtf8(ReadAll(RemoteTree() + u'/' + sub + u'/' + Q(name)));
        }
        EXPECT_EQ(localAfter, localExpected) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(remoteAfter, remoteExpected);
        EXPECT_EQ(QDir(LocalTree() + u'/' + sub).entryList(QDir::Files).size(), qsizetype(c.LocalAfter.size()));
        EXPECT_EQ(QDir(RemoteTree() + u'/' + sub).entryList(QDir::Files).size(), qsizetype(c.RemoteAfter.size()));
    }
}

class SynchronizeServersTest : public SynchronizeTest, public ::testing::WithParamInterface<TSynchroServer>
{
};

TEST_P(SynchronizeServersTest, OneSidedFilesCrossNewFoldersAreMadeAndNothingIsDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ASSERT_TRUE(PutLocal(Q("tree/up.bin"), PseudoRandomBytes(3000, 1)));
    ASSERT_TRUE(PutLocal(Q("tree/sub/deeper/new.bin"), PseudoRandomBytes(200000, 2)));
    ASSERT_TRUE(PutLocal(Q("tree/sub/.hidden"), "hidden"));
    ASSERT_TRUE(PutLocal(Q("tree/..."), "dots only"));
    ASSERT_TRUE(PutRemote(Q("tree/down.bin"), PseudoRandomBytes(5000, 3)));
    ASSERT_TRUE(PutRemote(Q("tree/rsub/r.bin"), PseudoRandomBytes(100000, 4)));
    ASSERT_TRUE(PutLocal(Q("tree/keep"), "k"));
    ASSERT_NO_FATAL_FAILURE(SelectFolders(QString()));
    Window->SetRecordingStarted(true);

    ASSERT_NO_FATAL_FAILURE(RunInteractive(AllSynchroOptions, "uploads 3, downloads 2"));
    // The preview's rows: paths, the sub-path below each start folder, what was compared.
    const QString remoteTree = RemoteBase + Q("/tree/");
    QStringList rows;
    for (const QList<TSynchroRow> *list : {&Dialogs.SynchroPreviewShown.Downloads, &Dialogs.SynchroPreviewShown.Uploads})
        for (const TSynchroRow &row : *list)
            rows << QStringList{row.From, row.To, row.SubPath, row.LocalSize, row.RemoteSize,
                                row.LocalTime.isEmpty() ? Q("-") : Q("time"), row.RemoteTime.isEmpty() ? Q("-") : Q("time")}
                        .join(u'|');
    rows.sort();
    const QString localTree = LocalTree() + u'/';
    QStringList expected{
        remoteTree + Q("down.bin|") + localTree + Q("down.bin|||5000|-|time"),
        remoteTree + Q("rsub/r.bin|") + localTree + Q("rsub/r.bin|rsub/||100000|-|time"),
        localTree + Q("up.bin|") + remoteTree + Q("up.bin||3000||time|-"),
        localTree + Q("sub/deeper/new.bin|") + remoteTree + Q("sub/deeper/new.bin|sub/deeper/|200000||time|-"),
        localTree + Q("sub/.hidden|") + remoteTree + Q("sub/.hidden|sub/|6||time|-")};
    expected.sort();
    EXPECT_EQ(rows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    QStringList remote = TreeDigest(RemoteTree());
    QStringList local = TreeDigest(LocalTree());
    EXPECT_EQ(local.filter(Q("...=")).size(), 1); // never uploaded
    local.removeIf([](const QString &ALine) { return ALine.startsWith(Q("...=")); });
    EXPECT_EQ(remote.join(u'\n').toStdString(), local.join(u'\n').toStdString()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(remote.size(), 6);
    // The run's own two lines; none of the transfers it queued.
    const QStringList script = Window->RecordingScript()->mid(RecordingStartLines().size());
    ASSERT_EQ(script.size(), 2) << script.join(u'\n').toStdString();
    EXPECT_TRUE(script[0].contains(Q("Synchronizing"))) << script[0].toStdString();
    EXPECT_TRUE(script[1].contains(Q("SynchronizeDirWait"))) << script[1].toStdString();
    EXPECT_TRUE(script[1].endsWith(Q("\"1\", \"1\", \"1\", \"1\""))) << script[1].toStdString();
    Window->RecordingScript()->clear();
}

// A remote folder the walk cannot list (mode 000; vsftpd and sshd run as the test's account) fails
// the run: it is named in the log, in what an automation run answers and in what an interactive
// run shows. Nothing of its local twin is sent, for what lies there is unknown; the rest crosses.
TEST_P(SynchronizeServersTest, AFolderThatCannotBeListedFailsTheRunAndIsNamed)
{
    if (GetParam() == TSynchroServer::Pyftpdlib)
        GTEST_SKIP() << "pyftpdlib runs as root and lists every folder";
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ASSERT_TRUE(PutLocal(Q("tree/keep"), "k"));
    ASSERT_TRUE(PutRemote(Q("tree/down.bin"), PseudoRandomBytes(3000, 1)));
    ASSERT_TRUE(PutRemote(Q("tree/shut/b.bin"), PseudoRandomBytes(3000, 2)));
    ASSERT_TRUE(PutRemote(Q("tree/shut/old.bin"), PseudoRandomBytes(3000, 3)));
    // Newer than the server's: a run that did not know it was there would send it.
    ASSERT_TRUE(PutLocal(Q("tree/shut/old.bin"), PseudoRandomBytes(3000, 4), 5));
    ASSERT_TRUE(PutLocal(Q("tree/up.bin"), PseudoRandomBytes(3000, 5)));
    ASSERT_NO_FATAL_FAILURE(SelectFolders(QString()));
    TShutFolders shut;
    ASSERT_TRUE(shut.Shut({RemoteTree() + Q("/shut")}));
    const QString named = Q("Folder \"") + RemoteBase + Q("/tree/shut/\" could not be listed: ");

    Window->SynchroOptions = SyncByDate | SyncRecursive;
    const QStringList unlisted = RunFolderSynchronization(*Window, true);
    ASSERT_EQ(unlisted.size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(unlisted[0].startsWith(named)) << unlisted[0].toStdString();
    EXPECT_EQ(Lines.filter(Q("! ") + named).size(), 1) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Window->SynchroCount, 2);
    ASSERT_TRUE(WaitForTransfers());

    // The interactive run shows the folder before its preview, which holds only the uploaded
    // file (newer on the server now) and is not confirmed.
    Dialogs.Expect(Q("ExecuteSynchroRules"), mrOk).Number = SyncByDate | SyncRecursive;
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("will now gather file information from the local directory"));
    Dialogs.Expect(Q("MessageDlg"), mrOk, named);
    Dialogs.Expect(Q("ExecuteSynchroPreview"), mrCancel, Q("uploads 0, downloads 1"));
    Window->aSynchronizeExecute();
    EXPECT_EQ(Lines.filter(Q("! ") + named).size(), 2);
    EXPECT_EQ(Pane().PathText(), StartFolder);

    shut.Open();
    QStringList local = TreeDigest(LocalTree());
    EXPECT_EQ(local.filter(Q("shut/b.bin")), QStringList());
    EXPECT_EQ(ReadAll(RemoteTree() + Q("/shut/old.bin")), PseudoRandomBytes(3000, 3));
    EXPECT_EQ(ReadAll(LocalTree() + Q("/down.bin")), PseudoRandomBytes(3000, 1));
    EXPECT_EQ(ReadAll(RemoteTree() + Q("/up.bin")), PseudoRandomBytes(3000, 5));
}

INSTANTIATE_TEST_SUITE_P(Servers, SynchronizeServersTest,
                         ::testing::Values(TSynchroServer::Vsftpd, TSynchroServer::Pyftpdlib, TSynchroServer::Sshd),
                         [](const ::testing::TestParamInfo<TSynchroServer> &AInfo) {
                             return std::string(AInfo.param == TSynchroServer::Vsftpd      ? "vsftpd"
                                                : AInfo.param == TSynchroServer::Pyftpdlib ? "pyftpdlib"
                                                                                           : "sshd");
                         });

TEST_F(SynchronizeTest, AnAutomationRunAsksNothingAndLeavesItsCountAndTaskID)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(PutLocal(Q("tree/keep"), "k"));
    ASSERT_TRUE(PutLocal(Q("tree/a.txt"), "a"));
    ASSERT_TRUE(PutLocal(Q("tree/s/b.txt"), "b"));
    ASSERT_TRUE(PutRemote(Q("tree/c.txt"), "c"));
    for (const char *same : {"tree/same.txt", "tree/idle/same.txt"}) {
        ASSERT_TRUE(PutRemote(Q(same), "same"));
        ASSERT_TRUE(PutLocal(Q(same), "same"));
    }
    ASSERT_NO_FATAL_FAILURE(SelectFolders(QString()));
    // Only the main window and the "Generating list" window show meanwhile.
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            const QString name = widget->objectName() + u':' + QLatin1String(widget->metaObject()->className());
            if (widget->isVisible() && widget != Window.get() && widget != GeneratingListWindow && !shown.contains(name))
                shown << name;
        }
    });
    watch.start(0);
    Window->SynchroOptions = SyncByDate | SyncRecursive;
    Window->aSynchronizeExecute(true);
    watch.stop();

    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(Window->SynchroCount, 3);
    EXPECT_NE(Window->SynchroTaskID, 0u);
    EXPECT_EQ(Window->AddedTasks.size(), 3);
    ASSERT_TRUE(WaitForTransfers());
    EXPECT_EQ(TreeDigest(RemoteTree()), TreeDigest(LocalTree()));

    // Nothing to do: no row and no transfer.
    ASSERT_NO_FATAL_FAILURE(SelectFolders(Q("idle")));
    Window->aSynchronizeExecute(true);
    EXPECT_EQ(Window->SynchroCount, 0);
    EXPECT_EQ(Window->AddedTasks.size(), 0);
    EXPECT_EQ(Pane().PathText(), StartFolder);
}

TEST_F(SynchronizeTest, ARunEndedEarlyQueuesNothingAndReturnsToTheStartFolder)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(PutLocal(Q("tree/many/f%1").arg(i), "x"));
    for (const char *file : {"tree/many/r1/x", "tree/many/r2/x", "tree/many/r3/x", "tree/many/r4/x"})
        ASSERT_TRUE(PutRemote(Q(file), "r"));
    const struct
    {
        const char *Name;
        TModalResult Rules, Question; // mrNone: not asked
        std::function<bool()> CancelWhen;
        bool PreviewFails = false; // the preview raises: the run's list of items is emptied
    } cases[] = {
        {"rules cancelled", mrCancel, mrNone, nullptr},
        {"gathering declined", mrOk, mrNo, nullptr},
        {"cancel in the local scan", mrOk, mrYes, [] { return GeneratingListWindow->Files() >= 1; }},
        // The walk has left the start folder by then.
        {"cancel in the remote walk", mrOk, mrYes, [] { return GeneratingListWindow->Folders() >= 2; }},
        {"preview failing", mrOk, mrYes, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(SelectFolders(Q("many")));
        bool cancelled = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (GeneratingListWindow && c.CancelWhen && c.CancelWhen()) {
                GeneratingListWindow->btnCancel->click();
                cancelled = true;
            }
        });
        watch.start(0);
        Dialogs.Expect(Q("ExecuteSynchroRules"), c.Rules).Number = AllSynchroOptions;
        if (c.Question != mrNone)
            Dialogs.Expect(Q("MessageDlg"), c.Question, Q("will now gather"));
        if (c.PreviewFails) {
            Dialogs.Expect(Q("ExecuteSynchroPreview"), mrOk).Then = [] { throw std::runtime_error("preview failed"); };
            Window->AddedTasks = {TransferViewNode(12345)};
        }
        Window->aSynchronizeExecute();
        watch.stop();

        EXPECT_EQ(cancelled, bool(c.CancelWhen));
        EXPECT_EQ(Pane().PathText(), StartFolder);
        EXPECT_TRUE(Window->isEnabled());
        EXPECT_FALSE(PreparingTransfer);
        EXPECT_EQ(GeneratingListWindow, nullptr);
        EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
        EXPECT_EQ(Window->AddedTasks.size(), 0);
        EXPECT_FALSE(QFileInfo::exists(LocalTree() + Q("/many/r1")));
    }
}

TEST_F(SynchronizeTest, LocalLinksToFoldersAreFollowedOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // A link back up does not loop; a link to a folder outside is followed, once.
    ASSERT_TRUE(PutLocal(Q("tree/keep"), "k"));
    ASSERT_TRUE(PutLocal(Q("elsewhere/e.bin"), "e"));
    ASSERT_TRUE(QFile::link(Q(".."), LocalTree() + Q("/up")));
    ASSERT_TRUE(QFile::link(Q("../elsewhere"), LocalTree() + Q("/llink")));
    ASSERT_NO_FATAL_FAILURE(SelectFolders(QString()));
    ASSERT_NO_FATAL_FAILURE(RunInteractive(SyncByDate | SyncRecursive, "uploads 1, downloads 0"));

    ASSERT_EQ(Dialogs.SynchroPreviewShown.Uploads.size(), 1);
    EXPECT_EQ(Dialogs.SynchroPreviewShown.Uploads[0].To, RemoteBase + Q("/tree/llink/e.bin"));
    EXPECT_EQ(ReadAll(RemoteTree() + Q("/llink/e.bin")), "e") << Lines.join(u'\n').toStdString();
}

} // namespace
