// Renaming remote files and folders on vsftpd, pyftpdlib and sshd, checked with fresh listings:
// the commands, the refusals before anything is sent, the SFTP rename onto an existing file, the
// in-place editors and the recorded lines.
#include "tests/client/InPlaceEditing.h"
#include "tests/client/renaming/RenamingTesting.h"

#include "client/renaming/ovRemoteRename.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>

namespace {

// Renames through the menu actions, the in-place editors and direct calls, and compares three
// views of the result: a fresh server listing, the rows and nodes the window shows, and the log
// lines. RenameTest runs on all three servers; the vsftpd fixture covers refusals, editors and
// recording, and the SFTP fixture covers replacing a file. Expected dialogs are queued before the
// call that opens them, and Lines is cleared before a step whose log is checked.
class RenameTest : public RemoteServerTest, public ::testing::WithParamInterface<TServerParam>
{
};

TEST_P(RenameTest, RenamesFilesAndFoldersOnTheServer)
{
    ASSERT_TRUE(StartAndConnect(GetParam().Kind)) << Log().toStdString();
    TfrmFTPTrakonMain &window = *Window;
    // An ASSERT inside a helper only leaves the helper, so this wrapper is what stops the test
    // when the row cannot be selected.
    ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/ab"), Q("x.txt")));
    Lines.clear();

    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Rename file")).Text = Q("y.txt");
    window.findChild<QAction *>(Q("actRemoteExplorerRenameFile"))->trigger();
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("y.txt")}) << Log().toStdString();
    ASSERT_NE(Pane().SelectedFile(), nullptr);
    EXPECT_EQ(Pane().SelectedFile()->FileName(), Q("y.txt"));
    // SimpleLog drops the listing lines, so the comparison also proves that the rename was
    // reported just once.
    EXPECT_EQ(SimpleLog(), QStringList{Q("S Renamed %1/ab/x.txt as %1/ab/y.txt").arg(Base)});

    // A change of letter case only goes ahead.
    RenameFile(window, Q("Y.txt"));
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("Y.txt")});
    // Listing asks the server and RowNames reads the window; checking both catches a rename that
    // reached only one of them.
    EXPECT_EQ(RowNames(), QStringList{Q("Y.txt")});

    // The folder selected in the tree; the node follows.
    ASSERT_TRUE(GotoDirectory(window, Base + Q("/with blank")));
    Lines.clear();
    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Rename directory")).Text = Q("blank two");
    window.findChild<QAction *>(Q("actRemoteExplorerRenameFolder"))->trigger();
    // No GotoDirectory comes between the rename and these checks, so the selected node itself must
    // have taken the new name and path.
    EXPECT_EQ(Selected()->text(0), Q("blank two"));
    EXPECT_EQ(SelectedPath(), Base + Q("/blank two"));
    EXPECT_EQ(Pane().PathComboBox()->currentText(), Base + Q("/blank two")) << "the path box follows";
    EXPECT_TRUE(Listing(QString()).contains(Q("blank two/")));
    EXPECT_FALSE(Listing(QString()).contains(Q("with blank/")));
    // The folder's own rows have to survive the change of its path.
    EXPECT_EQ(RowNames(), QStringList{Q("f.txt")});
    EXPECT_EQ(SimpleLog(), QStringList{Q("S Renamed %1/with blank directory as %1/blank two").arg(Base)});
}

TEST_P(RenameTest, DoRenameMovesAndReplacesFiles)
{
    ASSERT_TRUE(StartAndConnect(GetParam().Kind)) << Log().toStdString();
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(GotoDirectory(window, Base + Q("/ab")));
    // Both arguments are full server paths, so one call can change folder and name together:
    // /ab/x.txt becomes /a/moved.txt.
    EXPECT_TRUE(DoRename(window, Base + Q("/ab/x.txt"), Base + Q("/a/moved.txt"), true)) << Log().toStdString();
    EXPECT_EQ(Listing(Q("/a")), QStringList({Q("b/"), Q("moved.txt")}));
    EXPECT_TRUE(Listing(Q("/ab")).isEmpty());
    // The pane was refreshed.
    EXPECT_TRUE(RowNames().isEmpty());
    // A missing source is reported by the return value; no dialog is expected here.
    EXPECT_FALSE(DoRename(window, Base + Q("/ab/none.txt"), Base + Q("/ab/other.txt"), false));
}

INSTANTIATE_TEST_SUITE_P(Servers, RenameTest, ORVO_ALL_SERVERS, ServerParamName);

class RenameVsftpdTest : public RemoteServerTest
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // connection and on other.txt. Base is empty on this server, which is why their paths go
    // without it.
    void SetUp() override
    {
        RemoteServerTest::SetUp();
        ASSERT_TRUE(StartAndConnect(TServerUnderTest::Vsftpd)) << Log().toStdString();
        // Puts a second file beside c.txt for the name clash, written on the server's disk rather
        // than through the client.
        ASSERT_TRUE(WriteOwned(Disk + Q("/a/b/other.txt")));
    }
};

TEST_F(RenameVsftpdTest, RefusedNamesSendNothing)
{
    TfrmFTPTrakonMain &window = *Window;
    // A null Refusal means that no dialog may be expected: "c.txt" is the unchanged name, and "d"
    // is a folder in the same place. A name of only blanks and a tab is refused just like an empty
    // one.
    const struct
    {
        const char *Name;
        const char *Refusal; // the question's text
    } cases[] = {
        {" \t ", "Invalid file name.\nName cannot be empty."},
        {"", "Invalid file name.\nName cannot be empty."},
        {"c.txt", nullptr},
        {"x:y", "Invalid file name.\nA file name cannot contain any of the following characters:/ \\ : ? * \" < > |"},
        {"sub/c.txt", "A file name cannot contain"},
        {"..", "Invalid file name.\nInvalid file name."},
        {"other.txt", "A file with this name already exists.\nYou cannot rename file because a file with this name "
                      "already exists."},
        // A folder of that name does not block a file rename: the server refuses it.
        {"d", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/a/b"), Q("c.txt")));
        Lines.clear();
        if (c.Refusal)
            Dialogs.Expect(Q("TaskDialog"), mrOk, Q(c.Refusal));
        RenameFile(window, Q(c.Name));
        EXPECT_EQ(Listing(Q("/a/b")), QStringList({Q("c.txt"), Q("d/"), Q("other.txt")}));
        EXPECT_TRUE(SimpleLog().isEmpty()) << Log().toStdString();
        // RNFR is tolerated only in the cases without a refusal, because "d" does get as far as
        // the server. The unchanged listing and the empty simple log are required of every case.
        EXPECT_TRUE(LinesStarting(Q("P > RNFR")).isEmpty() || !c.Refusal) << Log().toStdString();
    }

    // Every entry here has a refusal, so the loop queues a dialog each time and tolerates no RNFR
    // at all.
    const struct
    {
        const char *Name;
        const char *Refusal;
    } folderCases[] = {
        {"  ", "Invalid directory name.\nName cannot be empty."},
        {"a*", "Invalid directory name.\nA file name cannot contain"},
        {"case", "A directory with this name already exists.\nYou cannot rename directory because a directory with "
                 "this name already exists."},
        {".", "Invalid directory name.\nInvalid directory name."},
    };
    for (const auto &c : folderCases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(GotoDirectory(window, Q("/Case")));
        Lines.clear();
        Dialogs.Expect(Q("TaskDialog"), mrOk, Q(c.Refusal));
        RenameFolder(window, Q(c.Name));
        EXPECT_TRUE(Listing(QString()).contains(Q("Case/")));
        EXPECT_TRUE(LinesStarting(Q("P > RNFR")).isEmpty()) << Log().toStdString();
    }
    // The root has no name to change.
    Pane().Dirs()->setCurrentItem(Pane().Dirs()->topLevelItem(0));
    // No dialog is queued: renaming the root has to end without a question as well as without a
    // command.
    RenameFolder(window, Q("root"));
    // Lines still holds the last case's log, which was just found to contain no RNFR, so a match
    // could only come from the root.
    EXPECT_TRUE(LinesStarting(Q("P > RNFR")).isEmpty()) << Log().toStdString();
}

TEST_F(RenameVsftpdTest, InPlaceEditorsRenameOnTheServer)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/ab"), Q("x.txt")));
    // An unchanged name changes nothing.
    ASSERT_TRUE(EditInPlace(Pane().Files(), Pane().Files()->currentIndex(), Q("x.txt")));
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("x.txt")});
    // The current index is read again, since the earlier edit and listing may have changed the
    // rows.
    ASSERT_TRUE(EditInPlace(Pane().Files(), Pane().Files()->currentIndex(), Q("edited.txt")));
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("edited.txt")});
    EXPECT_EQ(RowNames(), QStringList{Q("edited.txt")});

    ASSERT_TRUE(GotoDirectory(window, Q("/loop")));
    QTreeWidgetItem *node = Selected();
    ASSERT_TRUE(EditInPlace(Pane().Dirs(), Pane().Dirs()->indexFromItem(node), Q("ring")));
    // The selection has to follow the edited node from /loop to /ring without another change of
    // directory.
    EXPECT_EQ(SelectedPath(), Q("/ring"));
    EXPECT_EQ(Pane().PathComboBox()->currentText(), Q("/ring")) << "the path box follows";
    EXPECT_TRUE(Listing(QString()).contains(Q("ring/")));
    // The root cannot be edited.
    QTreeWidgetItem *root = Pane().Dirs()->topLevelItem(0);
    Pane().Dirs()->setCurrentItem(root);
    // EditInPlace reports false when no editing took place, which is the result wanted for the
    // root.
    EXPECT_FALSE(EditInPlace(Pane().Dirs(), Pane().Dirs()->indexFromItem(root), Q("x")));
}

TEST_F(RenameVsftpdTest, RecordsRenamesOfAwkwardNames)
{
    TfrmFTPTrakonMain &window = *Window;
    ASSERT_TRUE(WriteOwned(Disk + Q("/ab/a\"b")));
    window.SetRecordingStarted(true);
    const qsizetype start = window.RecordingScript()->size();
    ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/ab"), Q("a\"b")));
    RenameFile(window, Q("ab"));
    EXPECT_EQ(Listing(Q("/ab")), QStringList({Q("ab"), Q("x.txt")}));
    // A line break never reaches the server, but the attempt is recorded.
    ASSERT_NO_FATAL_FAILURE(SelectRow(Q("/ab"), Q("x.txt")));
    RenameFile(window, Q("l\nb"));
    EXPECT_EQ(Listing(Q("/ab")), QStringList({Q("ab"), Q("x.txt")}));
    // The remark keeps the quote as it is, but the statement doubles it inside the string literal:
    // a"b is written as a""b. The line break in l\nb becomes "?" in the remark and & Chr(10) & in
    // the statement.
    EXPECT_EQ(window.RecordingScript()->mid(start),
              QStringList({Q("' Renaming file \"/ab/a\"b\" to \"/ab/ab\"..."),
                           Q("OrvoFTP.RenameFile \"-1\", \"/ab/a\"\"b\", \"/ab/ab\""),
                           Q("' Renaming file \"/ab/x.txt\" to \"/ab/l?b\"..."),
                           Q("OrvoFTP.RenameFile \"-1\", \"/ab/x.txt\", \"/ab/l\" & Chr(10) & \"b\"")}));
    // An empty script ends without the save question.
    window.RecordingScript()->clear();
    window.SetRecordingStarted(false);
}

class RenameSftpTest : public RemoteServerTest
{
protected:
    void SetUp() override
    {
        RemoteServerTest::SetUp();
        ASSERT_TRUE(StartAndConnect(TServerUnderTest::Sshd)) << Log().toStdString();
    }

    static QByteArray Content(const QString &APath)
    {
        QFile file(APath);
        // The marker tells a file that cannot be opened from one that is empty, for which readAll
        // also gives no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
};

TEST_F(RenameSftpTest, RenameOntoAFileReplacesItAndAFailureKeepsIt)
{
    TfrmFTPTrakonMain &window = *Window;
    {
        // The inner block closes the file, and so flushes it, before the server is asked to rename
        // anything onto it.
        QFile target(Disk + Q("/ab/target.txt"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("old") == 3);
    }
    EXPECT_TRUE(DoRename(window, Base + Q("/ab/x.txt"), Base + Q("/ab/target.txt"), false)) << Log().toStdString();
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("target.txt")});
    // "data" is what x.txt held, so the old target was really replaced and not merely left under
    // its name.
    EXPECT_EQ(Content(Disk + Q("/ab/target.txt")), QByteArray("data"));

    {
        // WriteOnly empties the file first, so "kept" is its whole content and can be told from
        // the "data" moved there before.
        QFile target(Disk + Q("/ab/target.txt"));
        ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("kept") == 4);
    }
    Lines.clear();
    EXPECT_FALSE(DoRename(window, Base + Q("/ab/none.txt"), Base + Q("/ab/target.txt"), false));
    // A single entry also shows that the failed attempt left no extra file behind.
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("target.txt")});
    EXPECT_EQ(Content(Disk + Q("/ab/target.txt")), QByteArray("kept"));
    // One arg call fills all three %1 places with Base.
    EXPECT_EQ(SimpleLog(), QStringList{Q("S Renaming %1/ab/none.txt as %1/ab/target.txt failed; %1/ab/target.txt was kept")
                                           .arg(Base)});

    // A folder in the way is not moved aside: the server refuses the rename.
    EXPECT_FALSE(DoRename(window, Base + Q("/ab/target.txt"), Base + Q("/a"), false));
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("target.txt")});
    // /a must still hold only b/: the file was neither moved into the folder nor put in its place.
    EXPECT_EQ(Listing(Q("/a")), QStringList{Q("b/")});
}

} // namespace
