// A VMS server (the scripted server answers PWD with folders in brackets and lists in the VMS
// form): the pane goes into folders and up again in that form, transfers change into the file's
// folder and name the file alone, deletes and Quick View name the file in its folder.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/mainform/ovMainUnit.h"
#include "client/quickview/ovQuickView.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/moves/ovRemoteMoveCommands.h"
#include "client/moves/ovRemoteMoves.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/renaming/ovRemoteRename.h"
#include "client/search/ovRemoteSearch.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "client/transfers/ovUploadList.h"
#include "dialogs/fileops/ovFoundFiles.h"
#include "dialogs/synchro/ovSynchroRow.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/Screenshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

namespace {

const char kLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 VMS system type.\n";
const char kWorkerLogin[] = "send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n";
const char kHome[] = "DISK$USER:[ME]";
const char kSub[] = "DISK$USER:[ME.SUB]";
const char kHomeLines[] = "DISK$USER:[ME]\\r\\n\\r\\n"
                          "SUB.DIR;1      1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWE,RWE,RE,E)\\r\\n"
                          "A.TXT;1        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                          "\\r\\nTotal of 2 files, 2/6 blocks.\\r\\n";
const char kNew[] = "DISK$USER:[ME.NEW]";
const char kNewLines[] = "DISK$USER:[ME.NEW]\\r\\n\\r\\n"
                         "B.TXT;2        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                         "\\r\\nTotal of 1 file, 1/3 blocks.\\r\\n";
const char kSubLines[] = "DISK$USER:[ME.SUB]\\r\\n\\r\\n"
                         "B.TXT;2        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                         "\\r\\nTotal of 1 file, 1/3 blocks.\\r\\n";

/// The commands of one listing of AFolder, which the server names as it was asked.
QString Listing(const char *AFolder, const char *ALines)
{
    return Q("expect CWD ") + Q(AFolder) + Q("\nsend 250 ok\nexpect PWD\nsend 257 \"") + Q(AFolder)
           + Q("\" is current directory.\nexpect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
               "expect-re LIST.*\ndata-accept\nsend 150 listing\ndata-send ")
           + Q(ALines) + Q("\ndata-close\nsend 226 done\n");
}

QString Passive()
{
    return Q("expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n");
}

class VMSSiteTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        g_TimeOutOnError = 0;
        g_RetryAmount = 1;
        TransferTokenPools().Reset();
        TransferTotals() = {};
        ResetPendingTaskCount();
        QFile::remove(QueueFileName());
        ASSERT_TRUE(Local.isValid());
    }
    void TearDown() override
    {
        BrowsingTest::TearDown(); // ends every worker with the window
        EXPECT_EQ(RunningThreadCount(), 0);
        TransferTokenPools().Reset();
        QFile::remove(QueueFileName());
    }

    /// Plays AScript and connects a site whose home folder is DISK$USER:[ME].
    bool StartAndConnect(const QString &AScript)
    {
        if (!Server.Start(AScript))
            return false;
        MakeConnectWindow();
        Site = AddSite(Q("vms"), Server.Port(), Q("u"), Q("p"));
        Site->HostDirName = Q(kHome);
        return Connect(Site);
    }
    QTreeWidgetItem *Node(const QString &AText)
    {
        const QList<QTreeWidgetItem *> found = Pane().Dirs()->findItems(AText, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    /// Until every worker has ended and the run is closed.
    bool WaitForRunEnd()
    {
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted();
        });
    }
    const TTaskInfo *OnlyItem() const
    {
        const TTaskInfoItems &items = Window->Transfers().TaskContainer()->TaskInfoItems();
        return items.Count() == 1 ? items.Items(0) : nullptr;
    }
    /// The server serves one connection at a time: the pane's ends when the test has made its
    /// items, then the worker's comes.
    QString EndPaneConnection() const { return Q("wait-file ") + GoOn() + Q("\nclose\n"); }
    QString GoOn() const { return Local.filePath(Q("go-on")); }
    void LetWorkersIn() const { QFile(GoOn()).open(QIODevice::WriteOnly); }
    std::string Transcript() const { return (Log() + u'\n' + Server.Transcript().join(u'\n')).toStdString(); }

    FakeFtpServer Server;
    TRemoteServerInfo *Site = nullptr;
    QTemporaryDir Local;
};

TEST_F(VMSSiteTest, FoldersGoInAndUpInTheBracketForm)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines) + Q("silence\n")))
        << Transcript();
    EXPECT_TRUE(Pane().IsVMS());
    EXPECT_EQ(TreeTexts(), (QStringList{Q("/"), Q("  DISK$USER:[ME]"), Q("    SUB")}));
    EXPECT_EQ(Pane().PathText(), Q(kHome));
    EXPECT_EQ(RowNames(), (QStringList{Q("A.TXT;1"), Q("SUB")}));

    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    EXPECT_EQ(Pane().PathText(), Q(kSub)) << Transcript();
    EXPECT_EQ(RowNames(), QStringList{Q("B.TXT;2")});

    NavigateGoUp(*Window);
    EXPECT_EQ(Pane().PathText(), Q(kHome));
    EXPECT_EQ(RowNames(), (QStringList{Q("A.TXT;1"), Q("SUB")}));
    // The top level has no parent: the root of the tree is no folder, and Up is off there.
    EXPECT_TRUE(HasParentFolder(Node(Q("SUB"))));
    EXPECT_FALSE(HasParentFolder(Node(Q(kHome))));
    NavigateGoUp(*Window);
    EXPECT_EQ(Selected(), Node(Q(kHome)));
    EXPECT_EQ(Pane().PathText(), Q(kHome));

    // A typed folder and the history take the same form; the listings are cached by now.
    EXPECT_TRUE(GotoDirectory(*Window, Q("disk$user:[me.sub]")));
    EXPECT_EQ(Pane().PathText(), Q(kSub));
    NavigateGoBack(*Window);
    EXPECT_EQ(Pane().PathText(), Q(kHome));
    EXPECT_FALSE(GotoDirectory(*Window, Q("DISK$USER:[OTHER]")));
    EXPECT_EQ(Pane().PathText(), Q(kHome));

    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^(CWD|PWD)"))),
              (QStringList{Q("CWD DISK$USER:[ME]"), Q("PWD"), Q("CWD DISK$USER:[ME.SUB]"), Q("PWD")}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, ADownloadChangesIntoTheFilesFolderFirst)
{
    // The walk lists the folder again; the worker comes on a connection of its own.
    ASSERT_TRUE(StartAndConnect(Q("connection 1\n") + Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kHome, kHomeLines)
                                + EndPaneConnection() + Q("connection 2\n") + Q(kWorkerLogin)
                                + Q("expect-re TYPE [AI]\nsend 200 ok\nexpect CWD DISK$USER:[ME]\nsend 250 ok\n")
                                + Passive()
                                + Q("expect RETR A.TXT;1\ndata-accept\nsend 150 sending\ndata-send-zeros 512\n"
                                    "data-close\nsend 226 done\nsilence\n")))
        << Transcript();
    g_DoubleClickAction = 0;
    SelectListRows({Q("A.TXT;1")});
    DownloadRemoteDirectoryContent(*Window, SelectedDirectoryPath(Selected()), Local.path(), {Q("A.TXT;1")});
    const TTaskInfo *item = OnlyItem();
    ASSERT_NE(item, nullptr) << Transcript();
    EXPECT_EQ(item->RemoteURL, Q("DISK$USER:[ME]A.TXT;1"));
    EXPECT_TRUE(item->IsVMS);
    EXPECT_TRUE(item->DoCwd);
    LetWorkersIn();
    ASSERT_TRUE(WaitForRunEnd()) << Transcript();
    // The list lets go of a completed item.
    EXPECT_EQ(OnlyItem(), nullptr);
    EXPECT_EQ(QFileInfo(Local.filePath(Q("A.TXT;1"))).size(), 512) << Transcript();
    EXPECT_EQ(Server.Connections(), 2);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, AnUploadChangesIntoTheFolderAndStoresTheBareName)
{
    ASSERT_TRUE(StartAndConnect(Q("connection 1\n") + Q(kLogin) + Listing(kHome, kHomeLines) + EndPaneConnection()
                                + Q("connection 2\n") + Q(kWorkerLogin)
                                // A text file by its name: the worker asks how the server ends its lines.
                                + Q("expect SYST\nsend 215 VMS system type.\nexpect TYPE A\nsend 200 ok\n"
                                    "expect CWD DISK$USER:[ME]\nsend 250 ok\n")
                                + Passive()
                                + Q("expect STOR UP.TXT\ndata-accept\nsend 150 go on\ndata-recv\ndata-close\nsend 226 stored\n")
                                + Q("silence\n")))
        << Transcript();
    const QString local = Local.filePath(Q("UP.TXT"));
    ASSERT_TRUE(WriteText(local));
    UploadList(*Window, {local});
    const TTaskInfo *item = OnlyItem();
    ASSERT_NE(item, nullptr) << Transcript();
    EXPECT_EQ(item->RemoteURL, Q("DISK$USER:[ME]UP.TXT"));
    EXPECT_TRUE(item->IsVMS);
    LetWorkersIn();
    ASSERT_TRUE(WaitForRunEnd()) << Transcript();
    EXPECT_EQ(OnlyItem(), nullptr) << Transcript();
    // The worker's lines: the pane may have connected, or listed its folder, once more since.
    const QStringList worker = LinesStarting(Q("P > ")).filter(QRegularExpression(Q("CWD|STOR")));
    const qsizetype stored = worker.lastIndexOf(Q("P > STOR UP.TXT"));
    ASSERT_GE(stored, 1) << Transcript();
    EXPECT_EQ(worker.mid(stored - 1, 2), (QStringList{Q("P > CWD DISK$USER:[ME]"), Q("P > STOR UP.TXT")}))
        << Transcript();
    EXPECT_TRUE(Lines.contains(Q("P < 226 stored"))) << Transcript();
}

// A synchronisation names the files of a sub-folder in its bracketed folder and compares names
// without their version: a local file of the same name is that file, and of two versions only
// the newest counts.
TEST_F(VMSSiteTest, SynchronisationNamesSubFolderFilesInTheBracketFormAndIgnoresVersions)
{
    const char subVersions[] = "DISK$USER:[ME.SUB]\\r\\n\\r\\n"
                               "B.TXT;1        1/3   11-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                               "B.TXT;2        1/3   12-MAR-2004 10:23:44  [STAFF,ME]  (RWED,RWED,RE,)\\r\\n"
                               "\\r\\nTotal of 2 files, 2/6 blocks.\\r\\n";
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kHome, kHomeLines)
                                + Listing(kSub, subVersions) + Q("silence\n")))
        << Transcript();
    for (const char *name : {"A.TXT", "NEW.TXT", "SUB/C.TXT"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(Local.filePath(Q(name))).path()));
        ASSERT_TRUE(WriteText(Local.filePath(Q(name))));
    }
    Window->LocalExplorer()->SetSelectedFolder(Local.path());
    QCoreApplication::processEvents();
    Dialogs.Expect(Q("ExecuteSynchroRules"), mrOk).Number = (1 << soByName) | (1 << soRecursive);
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("will now gather file information"));
    Dialogs.Expect(Q("ExecuteSynchroPreview"), mrCancel, Q("uploads 2, downloads 1"));
    Window->aSynchronizeExecute();
    const TSynchroPreview &preview = Dialogs.SynchroPreviewShown;
    QStringList rows;
    for (const TSynchroRow &row : preview.Downloads)
        rows << row.From + Q(" -> ") + QDir(Local.path()).relativeFilePath(row.To);
    for (const TSynchroRow &row : preview.Uploads)
        rows << QDir(Local.path()).relativeFilePath(row.From) + Q(" -> ") + row.To;
    EXPECT_EQ(rows, (QStringList{Q("DISK$USER:[ME.SUB]B.TXT;2 -> SUB/B.TXT"), Q("NEW.TXT -> DISK$USER:[ME]NEW.TXT"),
                                 Q("SUB/C.TXT -> DISK$USER:[ME.SUB]C.TXT")}))
        << rows.join(u'\n').toStdString() << Transcript();
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

// New folders of an upload are made level by level in the bracket form.
TEST_F(VMSSiteTest, RemoteFoldersAreMadeInTheBracketForm)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines)
                                + Q("expect MKD DISK$USER:[ME.NEW]\nsend 257 \"DISK$USER:[ME.NEW]\" created\n"
                                    "expect MKD DISK$USER:[ME.NEW.DEEP]\nsend 257 \"DISK$USER:[ME.NEW.DEEP]\" created\n"
                                    "silence\n")))
        << Transcript();
    Pane().Dirs()->setCurrentItem(Node(Q(kHome)));
    EnsureRemotePath(*Window, false, Q("NEW/DEEP"));
    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^MKD"))),
              (QStringList{Q("MKD DISK$USER:[ME.NEW]"), Q("MKD DISK$USER:[ME.NEW.DEEP]")}))
        << Transcript();
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, ADeleteNamesTheFileInItsFolder)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kHome, kHomeLines)
                                + Q("expect DELE DISK$USER:[ME]A.TXT;1\nsend 250 deleted\nsilence\n")))
        << Transcript();
    SelectListRows({Q("A.TXT;1")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"A.TXT;1\""));
    DeleteFile(*Window);
    EXPECT_TRUE(Lines.contains(Q("S Deleted file DISK$USER:[ME]A.TXT;1"))) << Transcript();
    EXPECT_EQ(RowNames(), QStringList{Q("SUB")});
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, QuickViewChangesIntoTheFilesFolder)
{
    // Going into SUB and up again leaves the session in SUB: the download changes back first.
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines)
                                + Q("expect-re TYPE [AI]\nsend 200 ok\nexpect CWD DISK$USER:[ME]\nsend 250 ok\n"
                                    "expect SIZE A.TXT;1\nsend 213 512\n")
                                + Passive()
                                + Q("expect RETR A.TXT;1\ndata-accept\nsend 150 sending\ndata-send-zeros 512\n"
                                    "data-close\nsend 226 done\nsilence\n")))
        << Transcript();
    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    NavigateGoUp(*Window);
    ASSERT_EQ(Pane().PathText(), Q(kHome));
    g_UseInternalViewer = true;
    SelectListRows({Q("A.TXT;1")});
    qint64 viewed = -1;
    auto &viewer = Dialogs.Expect(Q("FileEditor"), mrOk, Q("A.TXT;1"));
    viewer.Then = [&] { viewed = QFileInfo(WithTrailing(g_QuickViewFolder, u'/') + Q("A.TXT;1")).size(); };
    aQuickViewExecute(*Window, TQuickViewAction::QuickView);
    EXPECT_EQ(viewed, 512) << Transcript();
    EXPECT_EQ(LinesStarting(Q("S Downloading DISK$USER:[ME]A.TXT;1 for viewing/editing...")).size(), 1) << Transcript();
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, ARenameNamesBothFilesInTheirFolder)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kHome, kHomeLines)
                                + Q("expect RNFR DISK$USER:[ME]A.TXT;1\nsend 350 go on\n"
                                    "expect RNTO DISK$USER:[ME]B.TXT\nsend 250 renamed\n")
                                + Listing(kHome, kHomeLines) + Q("silence\n")))
        << Transcript();
    SelectListRows({Q("A.TXT;1")});
    RenameFile(*Window, Q("B.TXT"));
    // A name that would name another folder is never sent.
    SelectListRows({Q("A.TXT;1")});
    RenameFile(*Window, Q("[OTHER]B.TXT"));
    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^RN"))),
              (QStringList{Q("RNFR DISK$USER:[ME]A.TXT;1"), Q("RNTO DISK$USER:[ME]B.TXT")}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, AFolderRenameNamesItsDirectoryFileInTheParent)
{
    // The names do not hang on the folder the session is in (SUB here): a directory is the file
    // SUB.DIR;1 in its parent.
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines)
                                + Listing(kHome, kHomeLines)
                                + Q("expect RNFR DISK$USER:[ME]SUB.DIR;1\nsend 350 go on\n"
                                    "expect RNTO DISK$USER:[ME]NEW.DIR;1\nsend 250 renamed\n")
                                + Listing(kNew, kNewLines) + Q("silence\n")))
        << Transcript();
    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    ASSERT_EQ(Pane().PathText(), Q(kSub)) << Transcript();
    RenameFolder(*Window, Q("NEW"));
    ASSERT_EQ(Selected(), Node(Q("NEW")));
    EXPECT_EQ(GetRelativeDirectory(Selected()), Q(kNew));
    EXPECT_TRUE(Lines.contains(Q("S Renamed DISK$USER:[ME.SUB] directory as DISK$USER:[ME.NEW]"))) << Transcript();
    // A name that would add a level or name another folder is never sent.
    for (const char *name : {"A.B", "[OTHER]C", "D;1"})
        RenameFolder(*Window, Q(name));
    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^RN"))),
              (QStringList{Q("RNFR DISK$USER:[ME]SUB.DIR;1"), Q("RNTO DISK$USER:[ME]NEW.DIR;1")}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, MovesAreRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines) + Q("silence\n")))
        << Transcript();
    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    ASSERT_EQ(Pane().PathText(), Q(kSub)) << Transcript();
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("VMS"));
    MoveRemoteFolderToFolder(*Window);
    NavigateGoUp(*Window);
    SelectListRows({Q("A.TXT;1")});
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("VMS"));
    MoveRemoteRowsToFolder(*Window);
    // A drag asks the move question first: the refusal comes instead.
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("VMS"));
    EXPECT_FALSE(ConfirmMove(*Window, Q(kHome), Q(kSub), 1, true, Q("SUB")));
    EXPECT_TRUE(Server.Commands().filter(QRegularExpression(Q("^(RN|RMD|MKD|DELE)"))).isEmpty()) << Transcript();
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, CopyURLNamesTheFolderAndTheFile)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines) + Q("silence\n")))
        << Transcript();
    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    SelectListRows({Q("B.TXT;2")});
    Window->findChild<QAction *>(Q("aCopyURL"))->trigger();
    // The folder one segment, the file the next: a client changes into the folder and fetches
    // the file, as the transfers do.
    // The brackets are encoded: a tool that reads them as a pattern (curl) takes the address too.
    const QString url = Q("ftp://u@127.0.0.1:%1/DISK$USER:%5BME.SUB%5D/B.TXT;2").arg(Server.Port());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), url) << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(LastCopiedURL, url);

    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, ASearchWalksTheBracketedFolders)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines) + Q("silence\n")))
        << Transcript();
    const struct
    {
        int Scope;
        QStringList Rows;
    } cases[] = {
        {0, {Q("DISK$USER:[ME.SUB]|"), Q("DISK$USER:[ME]|A.TXT;1"), Q("DISK$USER:[ME.SUB]|B.TXT;2")}},
        {1, {Q("DISK$USER:[ME.SUB]|"), Q("DISK$USER:[ME]|A.TXT;1")}},
        // The tree's root is no folder: the whole tree is its top folder.
        {2, {Q("DISK$USER:[ME.SUB]|"), Q("DISK$USER:[ME]|A.TXT;1"), Q("DISK$USER:[ME.SUB]|B.TXT;2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Scope);
        ASSERT_EQ(Selected(), Node(Q(kHome)));
        TFindFileRequest request;
        request.Mask = Q("*");
        request.Scope = c.Scope;
        RunRemoteSearch(*Window, request);
        QStringList rows;
        for (int i = 0; FoundFilesWindow && i < FoundFilesWindow->lvFiles->topLevelItemCount(); ++i)
            rows << FoundFilesWindow->lvFiles->topLevelItem(i)->text(0) + u'|'
                        + FoundFilesWindow->lvFiles->topLevelItem(i)->text(1);
        EXPECT_EQ(rows, c.Rows) << rows.join(u' ').toStdString() << '\n' << Transcript();
        EXPECT_EQ(Selected(), Node(Q(kHome)));
    }
    delete FoundFilesWindow;
    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^CWD"))),
              (QStringList{Q("CWD DISK$USER:[ME]"), Q("CWD DISK$USER:[ME.SUB]")}));
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, MirroringIsRefusedBeforeAnythingIsSent)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Q("silence\n"))) << Transcript();
    ASSERT_TRUE(WriteText(Local.filePath(Q("A.TXT"))));
    Window->LocalExplorer()->RefreshFiles(WithTrailing(Local.path(), u'/'));
    for (const char *command : {"aMirrorOnLocal", "aMirrorOnRemote"}) {
        SCOPED_TRACE(command);
        Dialogs.Expect(Q("MessageDlg"), mrOk, Q("VMS"));
        Window->findChild<QAction *>(Q(command))->trigger();
    }
    EXPECT_TRUE(QFileInfo::exists(Local.filePath(Q("A.TXT"))));
    EXPECT_EQ(Server.Commands().filter(QRegularExpression(Q("^(CWD|RN|RMD|MKD|DELE|STOR|RETR)"))),
              QStringList{Q("CWD DISK$USER:[ME]")})
        << Transcript();
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
    EXPECT_TRUE(Server.Mismatches().isEmpty()) << Transcript();
}

TEST_F(VMSSiteTest, StatusPanelsNeverOverlap)
{
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Q("silence\n"))) << Transcript();
    Window->resize(1000, 700);
    Window->show();
    for (const int width : {1000, 1400, 700}) {
        SCOPED_TRACE(width);
        Window->resize(width, 700);
        // Panel 0's new width lays the row out again afterwards.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        const QList<QLabel *> &panels = Pane().ActivePage()->StatusPanels();
        const QWidget *row = panels.first()->parentWidget();
        int right = 0;
        for (const QLabel *panel : panels) {
            if (panel->isHidden())
                continue;
            EXPECT_GE(panel->x(), right) << panel->text().toStdString();
            right = panel->geometry().right() + 1;
            const QString text = panel->text();
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(text), panel->contentsRect().width()) << text.toStdString();
        }
        EXPECT_LE(right, row->width());
        // A narrow pane gives up the last panels first.
        if (width >= 1000) {
            EXPECT_EQ(panels.at(2)->isHidden() ? QString() : panels.at(2)->text(), Q("VMS Server"));
        }
    }
}

// The pane on a VMS server drawn by a real X server ("vms-remote-pane.png" in the build tree's
// screenshots folder): the top folder as one node, the path box in the bracket form.
TEST_F(VMSSiteTest, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    ASSERT_TRUE(StartAndConnect(Q(kLogin) + Listing(kHome, kHomeLines) + Listing(kSub, kSubLines) + Q("silence\n")))
        << Transcript();
    Window->resize(1000, 700);
    Pane().Dirs()->setCurrentItem(Node(Q("SUB")));
    NavigateGoUp(*Window);
    ASSERT_EQ(Pane().PathText(), Q(kHome));
    const QString path = SaveScreenshot(*Window, Q("vms-remote-pane"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 800);
}

} // namespace
