// The local deletes: to the trash or for good as the question's box says, files of running
// transfers left alone, links deleted themselves and never what they point to, and the delete by
// mask, which always uses the trash.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "tests/client/localops/LocalOpsTesting.h"

namespace {

// Drives the local pane's delete commands through a shown main window and compares the folder on
// disk, the pane's rows and the trash with what each command should leave. The tests share one
// order: make the files, select rows or a folder, queue the dialog answer, then trigger the
// action. The answer has to be queued first because the action asks its question while it runs.
// g_DeleteToRecycle is state outside the fixture that an answered question can change, so each
// test sets it before its first delete.
const QString FilesQuestion = Q("Delete from the Local System.\nDo you really want to delete the selected file(s)?");
const QString FolderQuestion =
    Q("Delete from the Local System.\nDo you really want to delete the selected directory and all its contents?");

using LocalDeleteTest = LocalOpsTest;

TEST_F(LocalDeleteTest, TheBoxChoosesTrashOrForGoodAndFilesOfRunningTransfersStay)
{
    // e.txt stays out of the first two selections, so it is still there for the permanent delete
    // further down.
    for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"})
        ASSERT_TRUE(Write(Tree + u'/' + Q(name)));
    // The tasks name their files by full path and differ in state: b.txt is uploading, c.txt
    // downloading, d.txt completed. Together with a.txt, which has no task, they show that a
    // running transfer holds a file back and a finished one does not.
    TTaskInfo *uploading = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
    uploading->LocalFile = Tree + Q("/b.txt");
    uploading->SetTaskState(TTaskInfo::tsUploading);
    TTaskInfo *downloading = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
    downloading->LocalFile = Tree + Q("/c.txt");
    downloading->SetTaskState(TTaskInfo::tsDownloading);
    TTaskInfo *done = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
    done->LocalFile = Tree + Q("/d.txt");
    done->SetTaskState(TTaskInfo::tsCompleted);

    // Cancel deletes nothing.
    g_DeleteToRecycle = true;
    SelectRows({Q("a.txt")});
    Dialogs.Expect(Q("TaskDialog"), mrCancel, FilesQuestion).Check = true;
    Trigger("actLocalExplorerDeleteFile");
    EXPECT_EQ(Entries(Tree).size(), 5);

    // The ticked box: to the trash; the files of the two running transfers stay with their rows.
    SelectRows({Q("a.txt"), Q("b.txt"), Q("c.txt"), Q("d.txt")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, FilesQuestion).Check = true;
    Trigger("actLocalExplorerDeleteFile");
    EXPECT_EQ(Entries(Tree), QStringList({Q("b.txt"), Q("c.txt"), Q("e.txt")}));
    // RowNames reads the model without refreshing it, so this also proves that the command itself
    // updated the pane. e.txt is listed because it was not selected, b.txt and c.txt because of
    // their tasks.
    EXPECT_EQ(RowNames(), QStringList({Q("b.txt"), Q("c.txt"), Q("e.txt")}));
    EXPECT_EQ(Trashed(), QStringList({Q("a.txt"), Q("d.txt")}));
    EXPECT_TRUE(g_DeleteToRecycle);

    // Unticked: for good, and the setting keeps the box's state for the next question.
    SelectRows({Q("e.txt")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, FilesQuestion).Check = false;
    Trigger("actLocalExplorerDeleteFile");
    EXPECT_EQ(Entries(Tree), QStringList({Q("b.txt"), Q("c.txt")}));
    // The trash holds the same two names as before, so e.txt, gone from the tree as well, was
    // removed for good.
    EXPECT_EQ(Trashed(), QStringList({Q("a.txt"), Q("d.txt")}));
    EXPECT_FALSE(g_DeleteToRecycle);
    // The next question starts unticked.
    bool presetTicked = true;
    SelectRows({Q("b.txt")});
    Dialogs.Expect(Q("TaskDialog"), mrCancel, FilesQuestion).Then = [&presetTicked] { presetTicked = g_DeleteToRecycle; };
    Trigger("actLocalExplorerDeleteFile");
    EXPECT_FALSE(presetTicked);

    // Both tasks leave their running states while the window that owns their container still
    // exists; TearDown comes after this.
    for (TTaskInfo *task : {uploading, downloading})
        task->SetTaskState(TTaskInfo::tsCompleted);
}

TEST_F(LocalDeleteTest, PermanentDeletesRemoveLinksNeverWhatTheyPointTo)
{
    ASSERT_TRUE(Write(Outside + Q("/keep.txt"), "kept"));
    ASSERT_TRUE(Write(Outside + Q("/sub/deep.txt"), "deep"));
    // The links cover a folder, a single file and, inside dir/, a link met only while its parent
    // is being removed. The last one takes a different route from links that are selected
    // themselves.
    ASSERT_TRUE(QFile::link(Outside, Tree + Q("/to-outside")));
    ASSERT_TRUE(QFile::link(Outside + Q("/keep.txt"), Tree + Q("/to-keep.txt")));
    ASSERT_TRUE(Write(Tree + Q("/dir/own.txt")));
    ASSERT_TRUE(QFile::link(Outside, Tree + Q("/dir/inner-link")));
    g_DeleteToRecycle = false;

    SelectRows({Q("to-outside"), Q("to-keep.txt")});
    Dialogs.Expect(Q("TaskDialog"), mrYes, FilesQuestion).Check = false;
    Trigger("actLocalExplorerDeleteFile");
    // Entries adds "/" to real folders only, so a surviving link would appear here as a plain
    // name.
    EXPECT_EQ(Entries(Tree), QStringList{Q("dir/")});

    // A folder holding a link to a folder outside it goes without touching the link's target.
    Pane->SetSelectedFolder(Tree + Q("/dir"));
    ASSERT_EQ(Pane->SelectedLocalFolder(), Tree + Q("/dir/"));
    Dialogs.Expect(Q("TaskDialog"), mrYes, FolderQuestion).Check = false;
    Trigger("actLocalExplorerDeleteFolder");
    EXPECT_TRUE(Entries(Tree).isEmpty());
    // Once its folder is gone, the pane falls back to the parent.
    EXPECT_EQ(Pane->SelectedLocalFolder(), Tree + u'/');
    // Names alone would not be enough: sub/ could remain while its content was lost, so the files
    // behind the links are read too.
    EXPECT_EQ(Entries(Outside), QStringList({Q("keep.txt"), Q("sub/")}));
    EXPECT_EQ(Read(Outside + Q("/keep.txt")), "kept");
    EXPECT_EQ(Read(Outside + Q("/sub/deep.txt")), "deep");
    EXPECT_TRUE(Trashed().isEmpty());

    // "No" keeps the folder.
    ASSERT_TRUE(QDir().mkpath(Tree + Q("/stays")));
    Pane->SetSelectedFolder(Tree + Q("/stays"));
    Dialogs.Expect(Q("TaskDialog"), mrNo, FolderQuestion);
    Trigger("actLocalExplorerDeleteFolder");
    EXPECT_EQ(Entries(Tree), QStringList{Q("stays/")});
}

TEST_F(LocalDeleteTest, DeleteWithMaskAlwaysUsesTheTrash)
{
    for (const char *name : {"x.log", "y.txt", "sub/z.log", "sub/w.txt"})
        ASSERT_TRUE(Write(Tree + u'/' + Q(name)));
    ASSERT_TRUE(Write(Outside + Q("/o.log")));
    ASSERT_TRUE(QFile::link(Outside, Tree + Q("/linked")));
    // The setting asks for permanent deletion, so finding the files in the trash below proves that
    // the mask command does not follow it.
    g_DeleteToRecycle = false;
    struct TCase
    {
        const char *Name;
        bool WithSubFolders;
        const char *Question;
        QStringList Left;
        QStringList Trash;
    };
    // The rounds depend on their order. The first removes x.log and leaves sub/z.log, which only
    // the second, with sub-folders, may take; x.log is written anew for each round.
    const TCase cases[] = {
        {"this folder", false, "from the current directory. Continue?",
         {"linked", "sub/", "y.txt"}, {"x.log"}},
        {"and the sub-folders", true, "from the current directory and all sub-directories. Continue?",
         {"linked", "sub/", "y.txt"}, {"x.log", "z.log"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Write(Tree + Q("/x.log")));
        // Emptied each round, or the x.log of the first would still count in the second.
        QDir(Home + Q("/.local/share/Trash")).removeRecursively();
        Open(Tree);
        TFilesFilter mask;
        mask.IncludeMask = Q("*.log");
        // In this dialog ShowFolders carries the choice to include sub-folders, as the two
        // questions show.
        mask.ShowFolders = c.WithSubFolders;
        Dialogs.Expect(Q("ExecuteFilterDialog"), mrOk, Q("Delete with mask...|3")).Filter = mask;
        Dialogs.Expect(Q("MessageDlg"), mrYes, Q(c.Question));
        Trigger("actLocalExplorerDeleteByMask");
        EXPECT_EQ(Entries(Tree), c.Left);
        EXPECT_EQ(Trashed(), c.Trash);
        // o.log matches the mask but is reachable only through the link, which even the round with
        // sub-folders must not enter.
        EXPECT_EQ(Entries(Outside), QStringList{Q("o.log")});
        EXPECT_EQ(RowNames(), QStringList({Q("linked"), Q("sub"), Q("y.txt")}));
    }
    EXPECT_EQ(Entries(Tree + Q("/sub")), QStringList{Q("w.txt")});

    // "No" deletes nothing; the dialog starts from the filter kept last time.
    ASSERT_TRUE(Write(Tree + Q("/x.log")));
    Dialogs.Expect(Q("ExecuteFilterDialog"), mrOk, Q("Delete with mask...")).Filter.IncludeMask = Q("*.log");
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("Continue?"));
    Trigger("actLocalExplorerDeleteByMask");
    EXPECT_TRUE(QFileInfo::exists(Tree + Q("/x.log")));
}

TEST_F(LocalDeleteTest, WhatTheTrashRefusesIsNotDeletedForGood)
{
    // A trash that cannot be made: a file stands where its folder would be.
    ASSERT_TRUE(Write(Home + Q("/.local/share/Trash"), "not a folder"));
    ASSERT_TRUE(Write(Tree + Q("/a.txt")));
    // Relative on purpose: with an empty trash path, the trash's info and files folders would
    // resolve against the working folder. The listing is taken beforehand so that only what this
    // delete adds makes a difference.
    const QStringList notesBefore = QDir(Q("info")).entryList(QDir::Files);
    g_DeleteToRecycle = true;
    SelectRows({Q("a.txt")});
    // The answer is Yes with the box ticked, so only the trash's failure can keep the file, and
    // the command must not fall back to a permanent delete.
    Dialogs.Expect(Q("TaskDialog"), mrYes, FilesQuestion).Check = true;
    Trigger("actLocalExplorerDeleteFile");
    EXPECT_EQ(Entries(Tree), QStringList{Q("a.txt")});
    EXPECT_EQ(RowNames(), QStringList{Q("a.txt")});
    EXPECT_EQ(SimpleLog(), QStringList{Q("Could not move %1/a.txt to the trash; it was not deleted.").arg(Tree)});
    EXPECT_FALSE(QFileInfo::exists(QDir::current().absoluteFilePath(Q("files/a.txt"))));
    EXPECT_EQ(QDir(Q("info")).entryList(QDir::Files), notesBefore) << "the trash note is left in the working folder";
}

} // namespace
