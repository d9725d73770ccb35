// Mirror runs of the main window against real servers: which target files go, which source files
// are transferred; both trees checked by SHA-256 afterwards.
#include "tests/client/mirror/MirrorTesting.h"

#include "client/transfers/ovTransferBatch.h"

#include <QAction>
#include <QTimer>

namespace {

using TFiles = std::map<QString, QByteArray>;

// Fills a local and a remote folder, mirrors one onto the other through the main window and
// compares the resulting trees by digest. A test first shows the case folders, writes its files
// with PutAll, announces the dialogs the run will raise, then calls RunMirror and lets RunToEnd
// finish the queued transfers. Where nothing may be queued, the checks follow RunMirror directly.
// The first argument of RunMirror names the target: true for the local side, false for the server.
// TMirrorFileSpec lists describe both the starting files and the expected trees.
struct TMirrorFileSpec
{
    const char *Path;
    // Many tests prefix this with s- or l-, so the surviving content tells which side a file came
    // from.
    const char *Content;
    // Sets a file's age relative to the others. Two files with the same value count as equally
    // old, and option 1 then keeps the target's copy even if the contents differ.
    int HoursLater = 0;
};

class MirrorRunsTest : public MirrorWindowTest
{
protected:
    // Stops at the first file that cannot be written; the ones before it stay on disk.
    bool PutAll(bool ARemote, std::initializer_list<TMirrorFileSpec> AFiles)
    {
        for (const TMirrorFileSpec &file : AFiles) {
            if (!(ARemote ? PutRemote(Q(file.Path), file.Content, file.HoursLater)
                          : PutLocal(Q(file.Path), file.Content, file.HoursLater)))
                return false;
        }
        return true;
    }
    // Builds the expected tree for ContentDigest. Paths are the keys, so the order of the list
    // does not matter and a repeated path keeps its last content.
    static TFiles Files(std::initializer_list<TMirrorFileSpec> AFiles)
    {
        TFiles files;
        for (const TMirrorFileSpec &file : AFiles)
            files[Q(file.Path)] = file.Content;
        return files;
    }
    QStringList DeletedLines() const { return LinesStarting(Q("S Deleted")); }
};

TEST_F(MirrorRunsTest, MirrorOnLocalDeletesWhatTheServerLacksAndFetchesWhatIsNewer)
{
    const struct
    {
        const char *Name;
        // Mirror takes, in order, whether sub-folders are included, whether extra target files are
        // deleted, the option for existing files, and optionally whether the target is cleared
        // first.
        TMirrorOptions Options;
        std::initializer_list<TMirrorFileSpec> Remote;
        std::initializer_list<TMirrorFileSpec> Local;
        // The local tree after the run. In the first case top.txt is equally old on both sides and
        // stays l-top, sub/a.txt is an hour newer on the server and becomes s-a, and the files the
        // server lacks disappear. In the last case the content is the server's, but the local
        // spelling Data.TXT remains.
        std::initializer_list<TMirrorFileSpec> Expected;
    } cases[] = {
        {"delete additional, also in sub-folders; option 1 with equal times transfers nothing",
         Mirror(true, true, 1),
         {{"top.txt", "s-top"}, {"sub/a.txt", "s-a", 1}, {"sub/deeper/b.txt", "s-b"}},
         {{"top.txt", "l-top"}, {"sub/a.txt", "l-a"}, {"sub/extra.txt", "x"}, {"sub/deeper/gone.txt", "g"},
          {"extra.txt", "x"}},
         {{"top.txt", "l-top"}, {"sub/a.txt", "s-a"}, {"sub/deeper/b.txt", "s-b"}}},
        {"without sub-folders only the top is compared", Mirror(false, true, 1),
         {{"a.txt", "s-a"}, {"sub/b.txt", "s-b"}},
         {{"sub/keep.txt", "k"}, {"extra.txt", "x"}},
         {{"a.txt", "s-a"}, {"sub/keep.txt", "k"}}},
        {"option 2 never transfers an existing file", Mirror(true, false, 2),
         {{"a.txt", "s-a", 2}, {"new.txt", "n"}},
         {{"a.txt", "l-a"}, {"extra.txt", "x"}},
         {{"a.txt", "l-a"}, {"new.txt", "n"}, {"extra.txt", "x"}}},
        {"Data.TXT is data.txt: neither deleted nor doubled", Mirror(true, true, 1),
         {{"data.txt", "s-data", 1}},
         {{"Data.TXT", "l-data"}},
         {{"Data.TXT", "s-data"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
        ASSERT_TRUE(PutAll(true, c.Remote));
        ASSERT_TRUE(PutAll(false, c.Local));
        ASSERT_NO_FATAL_FAILURE(RunMirror(true, c.Options));
        ASSERT_TRUE(RunToEnd());
        // Comparing the whole tree catches a leftover file as well as wrong content.
        EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest(Files(c.Expected))) << Lines.join(u'\n').toStdString();
    }
}

TEST_F(MirrorRunsTest, MirrorOnRemoteMakesMissingFoldersBeforeTheUploads)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    // Against the server, top.txt is an hour newer and replaces s-top, same.txt is equally old and
    // stays, and new/deep/f.txt needs two folders that do not exist there yet.
    ASSERT_TRUE(PutAll(false, {{"top.txt", "l-top", 1}, {"same.txt", "same"}, {"new/deep/f.txt", "f"}}));
    ASSERT_TRUE(PutAll(true, {{"top.txt", "s-top"}, {"same.txt", "same"}, {"old.txt", "o"}, {"sub/old2.txt", "o"}}));
    ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(true, true, 1)));
    // The folders are there when the uploads are queued, before any worker ran.
    EXPECT_TRUE(QFileInfo(RemoteRoot() + Q("new/deep")).isDir());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(RemoteRoot()),
              ContentDigest(Files({{"top.txt", "l-top"}, {"same.txt", "same"}, {"new/deep/f.txt", "f"}})))
        << Lines.join(u'\n').toStdString();
}

TEST_F(MirrorRunsTest, TheLocalClearOptionAsksAndTheRemoteOneDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(true, {{"a.txt", "s-a"}, {"sub/b.txt", "s-b"}}));
    ASSERT_TRUE(PutAll(false, {{"old.txt", "o"}, {"a.txt", "l-a"}}));
    // The local clear must raise this question, and mrYes lets it go ahead. The remote runs
    // further down announce no dialog.
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("delete the selected file(s)"));
    ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, false, 1, true)));
    ASSERT_TRUE(RunToEnd());
    // Both copies of a.txt are equally old, so option 1 alone would have kept l-a; the trees match
    // because the clear removed it first.
    EXPECT_EQ(TreeDigest(LocalRoot()), TreeDigest(RemoteRoot())) << Lines.join(u'\n').toStdString();

    // The server's folder loses its files without a question, and only its own files.
    ASSERT_TRUE(PutAll(true, {{"gone.txt", "g"}, {"gone/c.txt", "c"}}));
    ASSERT_TRUE(PutAll(false, {{"n.txt", "n"}}));
    // Lies in the server's top folder, beside the case folder, to show that a clear stays inside
    // the mirrored folder.
    ASSERT_TRUE(Server->Folder().WriteFile(Q("beside.txt"), "beside"));
    // Without sub-folders the clear takes gone.txt and a.txt from the top but leaves sub/b.txt and
    // gone/c.txt. Then a.txt comes back from the local side, still as s-a, together with n.txt.
    ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(false, false, 1, true)));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(RemoteRoot()),
              ContentDigest(Files({{"a.txt", "s-a"}, {"n.txt", "n"}, {"sub/b.txt", "s-b"}, {"gone/c.txt", "c"}})))
        << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(Server->Folder().Path() + Q("/beside.txt")));

    // With sub-folders the folders go too, with their content, though never opened.
    ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(true, false, 1, true)));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(RemoteRoot()), TreeDigest(LocalRoot())) << Lines.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(RemoteRoot() + Q("gone")));
    EXPECT_TRUE(QFile::exists(Server->Folder().Path() + Q("/beside.txt")));
}

TEST_F(MirrorRunsTest, IdenticalTreesGiveNoDeletionsAndNoTransfers)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    // One list serves both sides, so names, contents and times agree. The second direction relies
    // on the first having changed nothing.
    const std::initializer_list<TMirrorFileSpec> tree = {{"a.txt", "a"}, {"Sub/b.txt", "b"}, {"Sub/deep/c.txt", "c"}};
    ASSERT_TRUE(PutAll(true, tree));
    ASSERT_TRUE(PutAll(false, tree));
    for (const bool onLocal : {true, false}) {
        SCOPED_TRACE(onLocal ? "on local" : "on remote");
        if (onLocal)
            ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, true, 1)));
        else
            ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(true, true, 1)));
        // With an empty queue there is nothing to wait for, so the trees can be compared at once.
        EXPECT_EQ(QueuedItems(), 0);
        EXPECT_EQ(DeletedLines(), QStringList());
        EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest(Files(tree)));
        EXPECT_EQ(TreeDigest(RemoteRoot()), ContentDigest(Files(tree)));
    }
}

TEST_F(MirrorRunsTest, ALinkInTheLocalTargetKeepsTheFilesItLeadsTo)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(true, {{"a.txt", "s-a"}}));
    ASSERT_TRUE(QDir().mkpath(Local.filePath(Q("outside"))));
    QFile outside(Local.filePath(Q("outside/precious.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly) && outside.write("precious") == 8);
    // Writes out the buffered bytes, since the digest below reads the file by its path.
    outside.close();
    // The source has no shared entry. If the run followed the link, precious.txt would look like
    // an extra file and be deleted in a folder outside the target.
    ASSERT_TRUE(QFile::link(Local.filePath(Q("outside")), LocalRoot() + Q("shared")));
    ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, true, 1)));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(Local.filePath(Q("outside"))), ContentDigest({{Q("precious.txt"), "precious"}}));
    // The link itself is an entry the source lacks: it goes, alone.
    EXPECT_FALSE(QFileInfo(LocalRoot() + Q("shared")).isSymLink());
    EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest({{Q("a.txt"), "s-a"}}));
}

TEST_F(MirrorRunsTest, AnUnlistableSourceFolderOnTheServerDeletesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(true, {{"a.txt", "s-a"}, {"locked/b.txt", "s-b"}}));
    // extra.txt sits in the top folder, which can be listed, and must survive all the same: one
    // unlisted folder holds back the deletions of the whole run, not just its own.
    ASSERT_TRUE(PutAll(false, {{"locked/b.txt", "l-b"}, {"extra.txt", "x"}}));
    // Mode 0 makes the listing of this folder fail. The mode is restored after the run so the
    // folder can be entered again.
    ASSERT_EQ(::chmod(QFile::encodeName(RemoteRoot() + Q("locked")).constData(), 0), 0);
    // RemoteRoot is a path on disk; cutting off the server folder's own path leaves the path as
    // the FTP session names it.
    Dialogs.Expect(Q("MessageDlg"), mrOk, RemoteRoot().mid(Server->Folder().Path().size()) + Q("locked/"));
    ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, true, 1)));
    ASSERT_TRUE(RunToEnd());
    ::chmod(QFile::encodeName(RemoteRoot() + Q("locked")).constData(), 0755);
    // The transfers are still made; the target keeps every file.
    EXPECT_EQ(TreeDigest(LocalRoot()),
              ContentDigest(Files({{"a.txt", "s-a"}, {"locked/b.txt", "l-b"}, {"extra.txt", "x"}})))
        << Lines.join(u'\n').toStdString();
}

TEST_F(MirrorRunsTest, AnUnreadableLocalSourceFolderDeletesNothingOnTheServer)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(false, {{"a.txt", "l-a"}, {"locked/b.txt", "l-b"}}));
    // The unreadable folder is now on the source side locally, so neither s-b nor extra.txt may be
    // deleted on the server, while a.txt is still uploaded.
    ASSERT_TRUE(PutAll(true, {{"locked/b.txt", "s-b"}, {"extra.txt", "x"}}));
    ASSERT_EQ(::chmod(QFile::encodeName(LocalRoot() + Q("locked")).constData(), 0), 0);
    Dialogs.Expect(Q("MessageDlg"), mrOk, LocalRoot() + Q("locked"));
    {
        // A privileged process can read a folder despite mode 0, so the test insists that access
        // checks are in force while the local tree is listed.
        const FileAccessChecksScope checks;
        ASSERT_TRUE(checks.IsActive());
        ASSERT_NO_FATAL_FAILURE(RunMirror(false, Mirror(true, true, 1)));
    }
    ASSERT_TRUE(RunToEnd());
    ::chmod(QFile::encodeName(LocalRoot() + Q("locked")).constData(), 0755);
    EXPECT_EQ(TreeDigest(RemoteRoot()),
              ContentDigest(Files({{"a.txt", "l-a"}, {"locked/b.txt", "s-b"}, {"extra.txt", "x"}})))
        << Lines.join(u'\n').toStdString();
}

TEST_F(MirrorRunsTest, ACancelDuringTheListingDeletesAndQueuesNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(true, {{"a.txt", "s-a"}, {"sub/b.txt", "s-b"}}));
    ASSERT_TRUE(PutAll(false, {{"extra.txt", "x"}, {"sub/extra.txt", "x"}}));
    // The "Generating list" window's Cancel, pressed once the listing has begun.
    QTimer cancel;
    // A zero interval fires whenever the event loop has nothing else pending, so the timer gets
    // its turn when events are processed during the listing.
    cancel.setInterval(0);
    QObject::connect(&cancel, &QTimer::timeout, [&cancel] {
        // Waits for the listing to start, so the cancel falls inside it and not before the run.
        if (PreparingTransfer) {
            GeneratingListCancelled = true;
            cancel.stop();
        }
    });
    cancel.start();
    ASSERT_NO_FATAL_FAILURE(RunMirror(true, Mirror(true, true, 1)));
    // A full run would have fetched a.txt and sub/b.txt and deleted both extra files; the
    // cancelled one must do neither.
    EXPECT_EQ(QueuedItems(), 0);
    EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest(Files({{"extra.txt", "x"}, {"sub/extra.txt", "x"}})));
}

TEST_F(MirrorRunsTest, TheActionsAskForTheOptionsAndRecordNothing)
{
    ASSERT_NO_FATAL_FAILURE(ShowCaseFolders());
    ASSERT_TRUE(PutAll(true, {{"a.txt", "s-a"}, {"sub/b.txt", "s-b"}}));
    ASSERT_TRUE(PutAll(false, {{"extra.txt", "x"}}));
    Window->SetRecordingStarted(true);
    // A copy of the script, not a pointer to it, so lines added by the runs would show in the
    // comparison at the end.
    const QStringList recorded = *Window->RecordingScript();
    // A failed ASSERT in here leaves only the lambda, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. It also confirms that both panes still
    // show the case folders, because the action works on whatever they show.
    const auto trigger = [this](const char *AName) {
        auto *action = Window->findChild<QAction *>(Q(AName));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << AName;
        ASSERT_EQ(Window->LocalExplorer()->SelectedLocalFolder(), LocalRoot());
        ASSERT_EQ(SelectedDirectoryPath(Pane().Dirs()->currentItem()), RemoteTop + u'/' + Case + u'/');
        action->trigger();
    };

    // Cancel in the options runs nothing.
    Dialogs.Expect(Q("ExecuteMirrorOptions"), mrCancel, Q("local"));
    ASSERT_NO_FATAL_FAILURE(trigger("aMirrorOnLocal"));
    EXPECT_EQ(QueuedItems(), 0);
    EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest(Files({{"extra.txt", "x"}})));

    // The options assigned here are what the dialog hands back to the action when it closes with
    // mrOk.
    Dialogs.Expect(Q("ExecuteMirrorOptions"), mrOk, Q("local")).Mirror = Mirror(true, true, 1);
    ASSERT_NO_FATAL_FAILURE(trigger("aMirrorOnLocal"));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(LocalRoot()), ContentDigest(Files({{"a.txt", "s-a"}, {"sub/b.txt", "s-b"}})))
        << Lines.join(u'\n').toStdString();

    // The server side's options: the dialog is told so, and hides its recycle box.
    ASSERT_TRUE(PutAll(false, {{"up/c.txt", "l-c"}}));
    ASSERT_TRUE(PutAll(true, {{"old.txt", "o"}}));
    // Option 2 leaves files on both sides alone, which is enough here: a.txt and sub/b.txt already
    // match from the previous run, up/c.txt is new and old.txt is extra.
    Dialogs.Expect(Q("ExecuteMirrorOptions"), mrOk, Q("remote")).Mirror = Mirror(true, true, 2);
    ASSERT_NO_FATAL_FAILURE(trigger("aMirrorOnRemote"));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(TreeDigest(RemoteRoot()), TreeDigest(LocalRoot())) << Lines.join(u'\n').toStdString();
    // Neither the deletes nor the transfers of a run become script lines.
    EXPECT_EQ(*Window->RecordingScript(), recorded);
    Window->RecordingScript()->clear();
}

} // namespace
