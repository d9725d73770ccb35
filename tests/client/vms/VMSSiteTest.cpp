// A VMS server (the scripted server answers PWD with folders in brackets and lists in the VMS
// form): the pane goes into folders and up again in that form, transfers change into the file's
// folder and name the file alone, deletes and Quick View name the file in its folder.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/ovMainUnit.h"
#include "client/ovQuickView.h"
#include "client/ovRemoteDelete.h"
#include "client/ovRemotePaths.h"
#include "client/ovRemoteRename.h"
#include "client/ovFolderTransfers.h"
#include "client/ovLocalExplorer.h"
#include "client/ovTransferScheduler.h"
#include "client/ovTransfers.h"
#include "client/ovUploadList.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageTaskInfo.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/Screenshot.h"

#include <QImage>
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
                                + Q("expect-re TYPE [AI]\nsend 200 ok\nexpect CWD DISK$USER:[ME]\nsend 250 ok\n")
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
    // The worker's lines: the pane may have connected once more since.
    const QStringList worker = LinesStarting(Q("P > ")).filter(QRegularExpression(Q("CWD|STOR")));
    EXPECT_EQ(worker.mid(worker.lastIndexOf(Q("P > CWD DISK$USER:[ME]"))),
              (QStringList{Q("P > CWD DISK$USER:[ME]"), Q("P > STOR UP.TXT")}))
        << Transcript();
    EXPECT_TRUE(Lines.contains(Q("P < 226 stored"))) << Transcript();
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
