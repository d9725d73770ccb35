// New local folders and renames: the names refused with their messages, and on a file system
// that tells letter cases apart, a.txt renamed to A.txt.
#include "tests/client/InPlaceEditing.h"
#include "tests/client/localops/LocalOpsTesting.h"

namespace {

// Feeds names to the pane's new-folder and rename commands and checks the disk, the selection and
// the message for names that are refused. Most tests queue an answer to the name prompt, then any
// refusal that should follow, and only then trigger the action. Editing in place skips the prompt,
// so there only the refusal is queued. A case with no refusal queued expects the command to stay
// quiet. The constant is the character list that ends the messages about forbidden names.
const QString ForbiddenList = Q("/ \\ : ? * \" < > |");

class LocalRenameTest : public LocalOpsTest
{
protected:
    // Queues the answer to the next name prompt, so it must run before the Trigger that opens it.
    // AQuestion may be the whole prompt or just its opening words; the tests use both for the same
    // command.
    void AnswerName(const char *AQuestion, const QString &AName, TModalResult AAnswer = mrOk)
    {
        Dialogs.Expect(Q("InputQuery"), AAnswer, Q(AQuestion)).Text = AName;
    }
};

TEST_F(LocalRenameTest, NewDirectoryIsMadeAndSelectedAndBadNamesAreRefused)
{
    ASSERT_TRUE(Write(Tree + Q("/file")));
    AnswerName("Create new local directory\nNew directory name:", Q("new dir"));
    Trigger("actLocalExplorerNewFolder");
    EXPECT_EQ(Entries(Tree), QStringList({Q("file"), Q("new dir/")}));
    EXPECT_EQ(Pane->SelectedLocalFolder(), Tree + Q("/new dir/"));

    // The new folder has just become the selected one; without going back, the next folders would
    // be made inside it.
    Open(Tree);
    AnswerName("Create new local directory", Q("never"), mrCancel);
    Trigger("actLocalExplorerNewFolder");
    // An empty name ends the command like Cancel does, with no message expected.
    AnswerName("Create new local directory", QString());
    Trigger("actLocalExplorerNewFolder");
    AnswerName("Create new local directory", Q("new dir"));
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("A directory with this name already exists."));
    Trigger("actLocalExplorerNewFolder");
    // ".." has none of the listed characters, yet it is refused with the same message.
    for (const char *name : {"a:b", "x/y", ".."}) {
        AnswerName("Create new local directory", Q(name));
        Dialogs.Expect(Q("MessageDlg"), mrOk,
                       Q("A directory name cannot contain any of the following characters:\n") + ForbiddenList);
        Trigger("actLocalExplorerNewFolder");
    }
    // A file of the name: nothing is made, nothing said.
    AnswerName("Create new local directory", Q("file"));
    Trigger("actLocalExplorerNewFolder");
    // One check covers every attempt above: none left a folder behind, and none moved the
    // selection away from the tree's root.
    EXPECT_EQ(Entries(Tree), QStringList({Q("file"), Q("new dir/")}));
    EXPECT_EQ(Pane->SelectedLocalFolder(), Tree + u'/');

    // The main "New directory" command works in the local pane while it is the active control.
    SelectRows({});
    ASSERT_TRUE(Pane->Files()->hasFocus());
    AnswerName("Create new local directory", Q("from toolbar"));
    Trigger("actRemoteExplorerNewFolder");
    EXPECT_TRUE(QFileInfo(Tree + Q("/from toolbar")).isDir());
}

TEST_F(LocalRenameTest, RenamesOfRowsAreRefusedWithTheirReasonsOrDone)
{
    for (const char *name : {"a.txt", "b.txt"})
        ASSERT_TRUE(Write(Tree + u'/' + Q(name)));
    ASSERT_TRUE(QDir().mkpath(Tree + Q("/folder")));
    ASSERT_TRUE(QDir().mkpath(Tree + Q("/other")));
    struct TCase
    {
        const char *Name;
        const char *Row;
        QString NewName;
        QString Refusal; // title and text of the task message
    };
    // The list of characters follows the colon directly, without the line break that the
    // new-folder message has. For a folder the title says "directory name" while the text below it
    // still says "file name".
    const TCase cases[] = {
        {"colon", "a.txt", Q("x:y.txt"),
         Q("Invalid file name.\nA file name cannot contain any of the following characters:") + ForbiddenList},
        {"blank", "a.txt", Q("  "), Q("Invalid file name.\nName cannot be empty.")},
        {"existing file", "a.txt", Q("b.txt"),
         Q("A file with this name already exists.\nYou cannot rename file because a file with this name already "
           "exists.")},
        {"folder with a bar", "folder", Q("x|y"),
         Q("Invalid directory name.\nA file name cannot contain any of the following characters:") + ForbiddenList},
        {"existing folder", "folder", Q("other"),
         Q("A directory with this name already exists.\nYou cannot rename directory because a directory with this "
           "name already exists.")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        SelectRows({Q(c.Row)});
        // One action renames both kinds of row, but the prompt differs, so the expected wording is
        // chosen by what the row is on disk.
        AnswerName(QFileInfo(Tree + u'/' + Q(c.Row)).isDir() ? "Rename directory\nNew directory name:"
                                                             : "Rename file\nNew file name:",
                   c.NewName);
        Dialogs.Expect(Q("TaskDialog"), mrOk, c.Refusal);
        Trigger("actLocalExplorerRenameFile");
        EXPECT_EQ(Entries(Tree), QStringList({Q("a.txt"), Q("b.txt"), Q("folder/"), Q("other/")}));
        EXPECT_EQ(SelectedRowNames(), QStringList{Q(c.Row)});
    }

    // Only the letter case changes: this file system tells the names apart, so the rename goes
    // ahead and the renamed row is the selected one.
    SelectRows({Q("a.txt")});
    AnswerName("Rename file", Q("A.txt"));
    Trigger("actLocalExplorerRenameFile");
    EXPECT_EQ(Entries(Tree), QStringList({Q("A.txt"), Q("b.txt"), Q("folder/"), Q("other/")}));
    EXPECT_EQ(SelectedRowNames(), QStringList{Q("A.txt")});
    EXPECT_EQ(Read(Tree + Q("/A.txt")), "data");

    // An unchanged name asks nothing more.
    AnswerName("Rename file", Q("A.txt"));
    Trigger("actLocalExplorerRenameFile");

    SelectRows({Q("folder")});
    AnswerName("Rename directory", Q("Folder ä"));
    Trigger("actLocalExplorerRenameFile");
    // The listing sorts by case, capitals first, which puts "Folder ä/" ahead of "b.txt".
    EXPECT_EQ(Entries(Tree), QStringList({Q("A.txt"), Q("Folder ä/"), Q("b.txt"), Q("other/")}));
    EXPECT_EQ(SelectedRowNames(), QStringList{Q("Folder ä")});
}

TEST_F(LocalRenameTest, F2EditsTheNameInPlaceWithTheCommandsChecks)
{
    ASSERT_TRUE(Write(Tree + Q("/a.txt")));
    // Edits the first selected row. With nothing selected, value(0) gives an invalid index instead
    // of reading past the list's end.
    const auto editSelected = [this](const QString &AName) {
        return EditInPlace(Pane->Files(), Pane->Files()->selectionModel()->selectedRows().value(0), AName);
    };
    SelectRows({Q("a.txt")});
    // No InputQuery is queued, since the name comes from the in-place editor; only the refusal is
    // asked for.
    Dialogs.Expect(Q("TaskDialog"), mrOk,
                   Q("Invalid file name.\nA file name cannot contain any of the following characters:") + ForbiddenList);
    ASSERT_TRUE(editSelected(Q("x:y.txt")));
    EXPECT_EQ(Entries(Tree), QStringList{Q("a.txt")});

    SelectRows({Q("a.txt")});
    ASSERT_TRUE(editSelected(Q("edited.txt")));
    EXPECT_EQ(Entries(Tree), QStringList{Q("edited.txt")});
    EXPECT_EQ(SelectedRowNames(), QStringList{Q("edited.txt")});
    EXPECT_EQ(Read(Tree + Q("/edited.txt")), "data");
}

TEST_F(LocalRenameTest, TreeFolderIsRenamedAndStaysSelected)
{
    ASSERT_TRUE(Write(Tree + Q("/sub/inner.txt")));
    ASSERT_TRUE(QDir().mkpath(Tree + Q("/taken")));
    Pane->SetSelectedFolder(Tree + Q("/sub"));
    ASSERT_EQ(Pane->SelectedLocalFolder(), Tree + Q("/sub/"));

    AnswerName("Rename directory\nNew directory name:", Q("taken"));
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("A directory with this name already exists."));
    Trigger("actLocalExplorerRenameFolder");
    AnswerName("Rename directory", Q("a?b"));
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("Invalid directory name.\nA file name cannot contain"));
    Trigger("actLocalExplorerRenameFolder");
    // Its own name counts as unchanged, not as taken, so unlike the two attempts above no message
    // is queued.
    AnswerName("Rename directory", Q("sub"));
    Trigger("actLocalExplorerRenameFolder");
    EXPECT_EQ(Entries(Tree), QStringList({Q("sub/"), Q("taken/")}));

    AnswerName("Rename directory", Q("Sub"));
    Trigger("actLocalExplorerRenameFolder");
    EXPECT_EQ(Entries(Tree), QStringList({Q("Sub/"), Q("taken/")}));
    EXPECT_EQ(Pane->SelectedLocalFolder(), Tree + Q("/Sub/"));
    // The rows were not refreshed by the test, so inner.txt shows that the pane lists the folder
    // under its new path.
    EXPECT_EQ(RowNames(), QStringList{Q("inner.txt")});
}

} // namespace
