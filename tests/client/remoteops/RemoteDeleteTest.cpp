// Deleting remote files and folders: the questions, the recursive delete next to a link that
// leads out, failures in the middle, the case of names and the recorded lines.
#include "tests/client/remoteops/RemoteOpsTesting.h"

#include "client/remoteops/ovRemoteDelete.h"
#include "engine/options/OrvoGlobalsSettings.h"

#include "dialogs/transfers/ovDirDownSplash.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace {

// Deletes remote files and folders through the window and then compares what the server still
// holds, what the simple log reports and what the tree and the list show. The recursive delete
// runs against three servers, the other tests against vsftpd. A test queues its dialog answers,
// starts the delete and lists the folders afresh. The box in the question ends up in
// g_DelNonEmptyFolder, which decides whether a folder with content may go, so one answer can
// affect later deletes in the same test.
class RemoteDeleteServersTest : public RemoteOpsTest, public ::testing::WithParamInterface<TOpsServer>
{
};

// doomed/www is a link to victim and must go as a single entry: the log calls it a file, no line
// names victim, and victim keeps its content down to v2/v3.txt.
TEST_P(RemoteDeleteServersTest, RecursiveDeleteRemovesTheLinkAndLeavesItsTarget)
{
    ASSERT_TRUE(StartAndConnect(GetParam())) << Log().toStdString();
    QTreeWidgetItem *doomed = LoadedNode(Q("doomed"));
    ASSERT_NE(doomed, nullptr);
    // The ticked box lets a folder with content go; unticked, the delete would end with a message
    // instead.
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"doomed\"")).Check = true;
    Window->findChild<QAction *>(Q("actRemoteExplorerDeleteFolder"))->trigger();

    EXPECT_FALSE(Fresh(QString()).contains(Q("doomed"))) << Log().toStdString();
    EXPECT_EQ(Fresh(Q("victim")), QStringList({Q("v1.txt"), Q("v2")}));
    EXPECT_TRUE(QFile::exists(Local + Q("/victim/v2/v3.txt")));
    const QStringList deleted = SimpleLines();
    EXPECT_TRUE(deleted.contains(Q("S Deleted file ") + Remote(Q("doomed/www")))) << deleted.join(u'\n').toStdString();
    EXPECT_TRUE(deleted.contains(Q("S Deleted directory ") + Remote(Q("doomed/sub/deeper"))));
    EXPECT_TRUE(deleted.contains(Q("S Deleted directory ") + Remote(Q("doomed"))));
    EXPECT_EQ(deleted.filter(Q("victim")), QStringList());
    // The parent shows what is left.
    EXPECT_EQ(SelectedPath(), Base.isEmpty() ? Q("/") : Base);
    EXPECT_FALSE(RowNames().contains(Q("doomed")));
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(Window->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Servers, RemoteDeleteServersTest,
                         ::testing::Values(TOpsServer::Vsftpd, TOpsServer::Pyftpdlib, TOpsServer::Sshd),
                         [](const auto &AInfo) {
                             // The names become part of the test names and have to be unique
                             // within the suite. The last branch takes whatever is left, so
                             // another server in the list needs a branch of its own.
                             return std::string(AInfo.param == TOpsServer::Vsftpd      ? "vsftpd"
                                                : AInfo.param == TOpsServer::Pyftpdlib ? "pyftpdlib"
                                                                                       : "sshd");
                         });

class RemoteDeleteTest : public RemoteOpsTest
{
protected:
    void SetUp() override
    {
        RemoteOpsTest::SetUp();
        ASSERT_TRUE(StartAndConnect(TOpsServer::Vsftpd)) << Log().toStdString();
    }
};

// The box is offered only when a folder is among the rows. lnk does not count as one, so the
// second case names three objects and shows no box, while the third, with sub, does.
TEST_F(RemoteDeleteTest, TheQuestionNamesOneRowCountsSeveralAndOffersTheBoxForFolders)
{
    const struct
    {
        const char *Folder;
        QStringList Rows;
        const char *Question;
        bool CheckBox;
    } cases[] = {
        {"mask", {Q("x.log")}, "Do you really want to delete \"x.log\" from the server?", false},
        {"mask", {Q("x.log"), Q("y.txt"), Q("lnk")}, "delete the selected 3 objects from the server?", false},
        {"mask", {Q("x.log"), Q("y.txt"), Q("sub")}, "delete the selected 3 objects from the server?", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Question);
        SelectRows(Q(c.Folder), c.Rows);
        // The box, when shown, hands back unticked and so clears the setting.
        g_DelNonEmptyFolder = true;
        Dialogs.Expect(Q("TaskDialog"), mrCancel, Q(c.Question));
        DeleteFile(*Window);
        // Even a cancelled question stores its box: with sub among the rows the setting goes from
        // true to false, and without a box it stays true.
        EXPECT_EQ(g_DelNonEmptyFolder, !c.CheckBox);
        ASSERT_FALSE(Dialogs.Asked.isEmpty());
        EXPECT_TRUE(Dialogs.Asked.last().contains(Q("Delete from the Remote System.")));
        EXPECT_EQ(Dialogs.TaskButtonsShown, QStringList({Q("Delete"), Q("Cancel")}));
    }
    EXPECT_EQ(Fresh(Q("mask")), QStringList({Q("lnk"), Q("sub"), Q("x.log"), Q("y.txt")}));
}

TEST_F(RemoteDeleteTest, ListRowsGoFilesFirstAndAFolderNeverListedIsListedBeforeItIsJudged)
{
    ASSERT_TRUE(Window->isVisible());
    // A folder never opened is listed first: it goes with its content, and the link inside it
    // goes alone.
    SelectRows(QString(), {Q("doomed")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"doomed\"")).Check = true;
    DeleteFile(*Window);
    EXPECT_FALSE(Fresh(QString()).contains(Q("doomed"))) << Log().toStdString();
    EXPECT_TRUE(SimpleLines().contains(Q("S Deleted directory /doomed"))) << SimpleLines().join(u'\n').toStdString();
    EXPECT_EQ(Fresh(Q("victim")), QStringList({Q("v1.txt"), Q("v2")}));
    // Without non-empty deletes, its listing shows that it has content.
    SelectRows(Q("mask"), {Q("sub")});
    // The unticked box turns the setting off. Listing sub then finds deep, s.log and s.txt, so the
    // delete ends with the message and nothing goes.
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"sub\"")).Check = false;
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Non-empty directories may not be deleted."));
    DeleteFile(*Window);
    EXPECT_EQ(Fresh(Q("mask/sub")), QStringList({Q("deep"), Q("s.log"), Q("s.txt")}));
    // The unticked box above left the setting off, so it is turned on again before the next
    // delete.
    g_DelNonEmptyFolder = true;
    // Emptied so that the exact comparison at the end sees the lines of the last delete alone.
    Lines.clear();

    SelectRows(Q("mask"), {Q("x.log"), Q("lnk")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("selected 2 objects"));
    DeleteFile(*Window);
    EXPECT_EQ(Fresh(Q("mask")), QStringList({Q("sub"), Q("y.txt")}));
    EXPECT_EQ(RowNames(), QStringList({Q("sub"), Q("y.txt")}));
    EXPECT_EQ(Fresh(Q("victim")), QStringList({Q("v1.txt"), Q("v2")}));
    // The link is reported as a file under its own path, not under that of its target.
    EXPECT_EQ(SimpleLines(), QStringList({Q("S Deleted file /mask/x.log"), Q("S Deleted file /mask/lnk")}));
}

// Each folder has its own question, and Cancel ends the whole run. f1 is gone by then, f2 stays,
// and f3 is not asked about, so two queued answers are enough for three folders.
TEST_F(RemoteDeleteTest, CancelAtTheSecondOfThreeFoldersDeletesTheFirstOnly)
{
    for (const char *folder : {"f1", "f2", "f3"})
        ASSERT_TRUE(Ftp->WriteFile(Q(folder) + Q("/in.txt"), "data"));
    ASSERT_TRUE(GotoDirectory(*Window, Q("/")));
    // The folders were created without the window taking part, so it has to read the root again
    // before their nodes can be found.
    RefreshSmart(*Window);
    QList<QTreeWidgetItem *> nodes;
    for (const char *folder : {"f1", "f2", "f3"}) {
        nodes << LoadedNode(Q(folder));
        ASSERT_NE(nodes.last(), nullptr);
    }
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"f1\"")).Check = true;
    Dialogs.Expect(Q("TaskDialog"), mrCancel, Q("\"f2\""));
    DeleteFolderNodes(*Window, nodes, true);

    const QStringList left = Fresh(QString());
    EXPECT_FALSE(left.contains(Q("f1")));
    EXPECT_TRUE(left.contains(Q("f2")));
    EXPECT_TRUE(left.contains(Q("f3")));
    EXPECT_EQ(SimpleLines(), QStringList({Q("S Deleted file /f1/in.txt"), Q("S Deleted directory /f1")}));
}

TEST_F(RemoteDeleteTest, WithoutNonEmptyDeletesTheWindowSaysSoAndNothingGoes)
{
    g_DelNonEmptyFolder = false;
    ASSERT_NE(LoadedNode(Q("doomed")), nullptr);
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Non-empty directories may not be deleted."));
    // With false the delete starts without a question, so the refusal is the one dialog to answer
    // here.
    DeleteFolder(*Window, false);
    EXPECT_EQ(Fresh(Q("doomed")), QStringList({Q("a.txt"), Q("sub"), Q("www")}));
    EXPECT_EQ(SimpleLines(), QStringList());

    // The root cannot be deleted: no question, no request.
    ASSERT_TRUE(GotoDirectory(*Window, Q("/")));
    // A request would add lines to the log, so an unchanged count shows that none was sent.
    const int lines = Lines.size();
    DeleteFolder(*Window, true);
    EXPECT_EQ(Lines.size(), lines);
}

// Removing an entry needs write access to the folder that holds it, so 0555 on sub keeps b.txt and
// deeper in place. c.txt goes because deeper itself is still writable, and www and a.txt go
// because doomed is. doomed then still holds sub and cannot be removed. The failures do not stop
// the rest of the walk.
TEST_F(RemoteDeleteTest, AFailureInTheMiddleIsNoSuccess)
{
    // The account may not delete in doomed/sub: its files and so the folders above stay.
    ASSERT_EQ(::chmod(QFile::encodeName(Local + Q("/doomed/sub")).constData(), 0555), 0);
    QTreeWidgetItem *doomed = LoadedNode(Q("doomed"));
    ASSERT_NE(doomed, nullptr);
    DeleteFolder(*Window, false);
    ::chmod(QFile::encodeName(Local + Q("/doomed/sub")).constData(), 0755);

    EXPECT_EQ(Fresh(Q("doomed")), QStringList({Q("sub")}));
    EXPECT_EQ(Fresh(Q("doomed/sub")), QStringList({Q("b.txt"), Q("deeper")}));
    EXPECT_EQ(Fresh(Q("doomed/sub/deeper")), QStringList());
    const QStringList deleted = SimpleLines();
    // The order shows that a sub-folder is worked through before the files beside it: c.txt comes
    // first, then the entries of doomed itself. Failed deletes leave no line.
    EXPECT_EQ(deleted, QStringList({Q("S Deleted file /doomed/sub/deeper/c.txt"), Q("S Deleted file /doomed/www"),
                                    Q("S Deleted file /doomed/a.txt")}));
    EXPECT_TRUE(deleted.filter(Q("b.txt")).isEmpty());
    EXPECT_FALSE(deleted.contains(Q("S Deleted directory /doomed/sub")));
    EXPECT_FALSE(deleted.contains(Q("S Deleted directory /doomed")));
    // The tree must keep the node as well, since the folder is still on the server.
    EXPECT_NE(FindTreeNode(Pane().Dirs()->topLevelItem(0), Q("doomed")), nullptr);
}

TEST_F(RemoteDeleteTest, CancelStopsTheRecursiveDeleteBeforeItsNextRequest)
{
    QTreeWidgetItem *doomed = LoadedNode(Q("doomed"));
    ASSERT_NE(doomed, nullptr);
    bool shown = false;
    QTimer watch;
    // The click comes from the event loop while the delete is running, as soon as the window has
    // counted one file. The pointer is tested because the timer may also fire while the window
    // does not exist.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (GeneratingListWindow && GeneratingListWindow->Files() >= 1) {
            // Noted here because the window no longer exists once the delete has returned, as the
            // last check of the test confirms.
            shown = GeneratingListWindow->isVisible();
            GeneratingListWindow->btnCancel->click();
        }
    });
    watch.start(0);
    DeleteFolder(*Window, false);
    watch.stop();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(GeneratingListCancelled);
    // The first file went; the cancel came before anything else.
    EXPECT_EQ(SimpleLines(), QStringList({Q("S Deleted file /doomed/sub/deeper/c.txt")}));
    // a.txt and www come after sub in the walk, so the cancel reaches them in time. deeper is
    // already empty at this point and stays too, since removing it would have been the next
    // request.
    EXPECT_EQ(Fresh(Q("doomed")), QStringList({Q("a.txt"), Q("sub"), Q("www")}));
    EXPECT_EQ(Fresh(Q("doomed/sub")), QStringList({Q("b.txt"), Q("deeper")}));
    EXPECT_FALSE(PreparingTransfer);
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(GeneratingListWindow, nullptr);
}

// Foo and foo differ only in case and are two folders on the server. Foo has content and foo is
// empty, so a lookup that ignored case could take the wrong node, and Foo or its keep.txt would be
// missing afterwards.
TEST_F(RemoteDeleteTest, AFolderRowMeetsTheNodeOfItsOwnCase)
{
    ASSERT_TRUE(Ftp->WriteFile(Q("Foo/keep.txt"), "data"));
    ASSERT_TRUE(QDir().mkpath(Local + Q("/foo")));
    // mkpath leaves the folder with the user who runs the test, so it is handed to the test
    // account. Giving a folder to another user needs the rights to do so.
    ASSERT_EQ(::chown(QFile::encodeName(Local + Q("/foo")).constData(), TestAccount::Get().Uid(), TestAccount::Get().Gid()), 0);
    SelectRows(QString(), {Q("foo")});
    DeleteSelectedRemoteObjects(*Window);
    const QStringList left = Fresh(QString());
    EXPECT_TRUE(left.contains(Q("Foo")));
    EXPECT_FALSE(left.contains(Q("foo")));
    EXPECT_EQ(Fresh(Q("Foo")), QStringList({Q("keep.txt")}));
}

TEST_F(RemoteDeleteTest, DeletesAreRecordedWithTheirNamesQuoted)
{
    const QString name = Q("a\"b");
    ASSERT_TRUE(Ftp->WriteFile(Q("rec/") + name, "data"));
    ASSERT_TRUE(GotoDirectory(*Window, Q("/")));
    RefreshSmart(*Window);
    Window->SetRecordingStarted(true);
    // The script may already hold lines when recording starts, so only those added from here on
    // are compared.
    const int start = Window->RecordingScript()->size();
    SelectRows(Q("rec"), {name});
    DeleteSelectedObjects(*Window);
    // The folder has to be the selected one again, because DeleteFolder is given no path. It is
    // empty by now, as its only file has just been deleted.
    ASSERT_NE(LoadedNode(Q("rec")), nullptr);
    DeleteFolder(*Window, false);
    // The quote in the name is doubled only inside the string of the command: a"b becomes a""b
    // there, as the script would otherwise end the string too early. The line that starts with an
    // apostrophe is a comment and keeps the name as it is.
    EXPECT_EQ(Window->RecordingScript()->mid(start),
              QStringList({Q("' Deleting file \"/rec/a\"b\" ..."), Q("OrvoFTP.DeleteFile \"-1\", \"/rec/a\"\"b\""),
                           Q("' Deleting directory \"/rec\" ..."), Q("OrvoFTP.DeleteFolder \"-1\", \"/rec\"")}));
    EXPECT_FALSE(Fresh(QString()).contains(Q("rec")));
}

TEST_F(RemoteDeleteTest, GivenObjectsGoWithTheirContent)
{
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(*Window, Q("/"));
    ASSERT_TRUE(listing);
    // These are plain pointers to items reached through listing, so listing has to stay alive
    // until the delete is done.
    QList<TCustomRemoteFileListItem *> objects;
    for (int i = 0; i < listing->SubItems()->Count(); ++i) {
        if (listing->SubItems()->Items(i)->FileName() == Q("doomed"))
            objects << listing->SubItems()->Items(i);
    }
    ASSERT_EQ(objects.size(), 1);
    // No window selection and no question take part here: the caller names the folder and the
    // objects, and the return value says whether the delete succeeded.
    EXPECT_TRUE(DeleteFTPObjects(*Window, Q("/"), objects));
    EXPECT_FALSE(Fresh(QString()).contains(Q("doomed")));
    EXPECT_EQ(Fresh(Q("victim")), QStringList({Q("v1.txt"), Q("v2")}));
}

} // namespace
