// Moves on the server against vsftpd, pyftpdlib and sshd, checked with fresh listings: both walks
// (the drag-and-drop one and the one of "Move to..."), their conflict answers, unique names,
// merges, the removal of an emptied source, and the window's move commands.
#include "tests/client/renaming/RenamingTesting.h"

#include "client/browsing/ovRemoteNodeRefresh.h"
#include "client/moves/ovRemoteMoveCommands.h"
#include "client/moves/ovRemoteMoves.h"
#include "dialogs/transfers/ovConflictChoices.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace {

// Moves files and folders on a running server and checks what is left on both sides. A typical
// test makes a small tree on the server's disk with Make, queues the dialog answers it expects,
// runs a walk through Move or a window command, and then compares listings and the log. The
// answers must be queued first, since a walk asks while it runs. Base goes before paths as the
// server sees them, Disk before the same paths on this machine. The last fixture checks the menu
// places and the wording of the question.
enum class TMoveWalk { DragAndDrop, MoveTo };

struct TMoveWalkCase
{
    // Goes into folder names as well as the trace, so the two walks of one test work on separate
    // trees.
    const char *Name;
    TMoveWalk Walk;
};

constexpr TMoveWalkCase MoveWalks[] = {{"MoveDirectoryContent", TMoveWalk::DragAndDrop},
                                       {"MoveRemoteObjects", TMoveWalk::MoveTo}};

class MovesTest : public RemoteServerTest, public ::testing::WithParamInterface<TServerParam>
{
protected:
    void SetUp() override
    {
        RemoteServerTest::SetUp();
        ASSERT_TRUE(StartAndConnect(GetParam().Kind)) << Log().toStdString();
    }

    /// Files and (with a trailing "/") folders below the served folder, owned by the login.
    bool Make(const QStringList &APaths)
    {
        for (const QString &path : APaths) {
            const QString full = Disk + u'/' + path;
            // A path with a trailing slash makes just that folder; another path gets its parent
            // folders first and then a file. "s/f" makes s and the file f, "t/f/" makes t and t/f.
            if (path.endsWith(u'/') ? !QDir().mkpath(full) : !QDir().mkpath(QFileInfo(full).path()) || !WriteText(full))
                return false;
        }
        return Own(Disk);
    }

    /// The walk's result; AFile and AFolder are the answers going in and coming out.
    bool Move(TMoveWalk AWalk, const QString &AFrom, const QString &ATo, const QStringList &AOnly,
              TModalResult &AFile, TModalResult &AFolder)
    {
        return AWalk == TMoveWalk::DragAndDrop
                   ? MoveDirectoryContent(*Window, Base + AFrom, Base + ATo, AOnly, AFile, AFolder)
                   : MoveRemoteObjects(*Window, Base + AFrom, Base + ATo, AOnly, AFile, AFolder);
    }
    // For tests that don't care about the answers: both start at 0, so no stored answer is carried
    // over from another walk.
    bool Move(TMoveWalk AWalk, const QString &AFrom, const QString &ATo, const QStringList &AOnly = {})
    {
        TModalResult file = 0;
        TModalResult folder = 0;
        return Move(AWalk, AFrom, ATo, AOnly, file, folder);
    }

    // The tests take one such line as one rename. The log keeps earlier lines, so Lines has to be
    // cleared before the walk that is counted.
    QStringList Renames() const { return LinesStarting(Q("S Renamed")); }

    /// Goes to Base + AFolder and selects the rows ANames.
    bool SelectRows(const QString &AFolder, const QStringList &ANames)
    {
        // Folders made on the disk since the served folder was listed.
        RefreshRemoteNode(*Window, FindTreeNodeByPath(*Window, Base.isEmpty() ? Q("/") : Base));
        if (!GotoDirectory(*Window, Base + AFolder))
            return false;
        const TRemoteFileListModel::TRows rows = Pane().ActivePage()->FileRows()->Rows();
        QItemSelectionModel *selection = Pane().Files()->selectionModel();
        selection->clear();
        int found = 0;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (ANames.contains(rows[row].Caption)) {
                selection->setCurrentIndex(Pane().Files()->model()->index(int(row), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
                ++found;
            }
        }
        // Fails when a name has no row: two names with one row found give 1 against 2.
        return found == ANames.size();
    }

};

// Over FTP the folder is renamed whole onto the empty one; over SFTP the walk has to merge. Both
// ways must end in the same listings, and only the log tells them apart.
TEST_P(MovesTest, FolderOntoEmptyFolderIsRenamedOverFtpAndMergedOverSftp)
{
    const bool sftp = GetParam().Kind == TServerUnderTest::Sshd;
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        const QString from = Q("/src_%1").arg(walk.Name);
        const QString to = Q("/dst_%1").arg(walk.Name);
        ASSERT_TRUE(Make({from + Q("/sub/k.txt"), from + Q("/sub/deep/m.txt"), from + Q("/stay.txt"), to + Q("/sub/")}));
        // Otherwise the second walk would also count the renames of the first.
        Lines.clear();
        Dialogs.Expect(Q("ConflictDialog"), crOverwrite, Q("move folder sub"));
        EXPECT_TRUE(Move(walk.Walk, from, to, {Q("sub")})) << Log().toStdString();
        EXPECT_EQ(Listing(to + Q("/sub")), QStringList({Q("deep/"), Q("k.txt")})) << Log().toStdString();
        EXPECT_EQ(Listing(to + Q("/sub/deep")), QStringList{Q("m.txt")});
        // Only the chosen object went: the source stays with the rest.
        EXPECT_EQ(Listing(from), QStringList{Q("stay.txt")});
        const QStringList renames = Renames();
        // Over SFTP two renames are expected for three moved entries: sub/k.txt and sub/deep, with
        // m.txt going along inside deep.
        if (sftp) {
            // Merged: each object of the folder renamed, the emptied folder removed.
            EXPECT_EQ(renames.size(), 2) << renames.join(u'\n').toStdString();
            EXPECT_TRUE(renames.filter(Q("%1%2/sub/k.txt as %1%3/sub/k.txt").arg(Base, from, to)).size() == 1)
                << renames.join(u'\n').toStdString();
        } else {
            // One rename of the folder onto the empty one.
            ASSERT_EQ(renames.size(), 1) << renames.join(u'\n').toStdString();
            EXPECT_TRUE(renames.first().contains(Q("%1%2/sub").arg(Base, from)));
            EXPECT_TRUE(renames.first().endsWith(Q(" as %1%2/sub").arg(Base, to)));
        }
    }
}

// A file and a folder each meet their own name and are stored under a new one. No names are
// passed, so the whole content of the source moves and the source itself goes as well.
TEST_P(MovesTest, UniqueNamesTakeTheFormOfTheirWalk)
{
    const struct
    {
        TMoveWalk Walk;
        const char *From;
        const char *To;
        // With the number 5, n.tar.gz becomes n.tar_5.gz by drag and drop, where it goes before
        // the last extension, and 5_n.tar.gz by "Move to...".
        const char *File; // the pattern of the moved file's new name
    } cases[] = {
        {TMoveWalk::DragAndDrop, "/u1", "/v1", "^n\\.tar_\\d+\\.gz$"},
        {TMoveWalk::MoveTo, "/u2", "/v2", "^\\d+_n\\.tar\\.gz$"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.From);
        const QString from = Q(c.From);
        const QString to = Q(c.To);
        ASSERT_TRUE(Make({from + Q("/n.tar.gz"), from + Q("/w/in.txt"), to + Q("/n.tar.gz"), to + Q("/w/")}));
        // Without "for all" each conflict asks.
        Dialogs.Expect(Q("ConflictDialog"), crStoreUnique);
        Dialogs.Expect(Q("ConflictDialog"), crStoreUnique);
        EXPECT_TRUE(Move(c.Walk, from, to)) << Log().toStdString();
        const QStringList names = Listing(to);
        // The two entries that were there and the two that came: nothing may be overwritten or
        // merged.
        ASSERT_EQ(names.size(), 4) << names.join(u' ').toStdString();
        EXPECT_TRUE(names.contains(Q("n.tar.gz")) && names.contains(Q("w/")));
        EXPECT_EQ(names.filter(QRegularExpression(Q(c.File))).size(), 1) << names.join(u' ').toStdString();
        const QStringList folders = names.filter(QRegularExpression(Q("^\\d+_w/$")));
        ASSERT_EQ(folders.size(), 1) << names.join(u' ').toStdString();
        EXPECT_EQ(Listing(to + u'/' + folders.first()), QStringList{Q("in.txt")});
        // The whole content moved: the emptied source is gone.
        EXPECT_FALSE(Listing(QString()).contains(from.mid(1) + u'/'));
    }
}

// Guards the tree selection: a folder "b" from elsewhere gets a new name while /a/b is selected,
// and the rename must not reach the selected node just because the names agree.
TEST_P(MovesTest, TheSelectedFolderKeepsItsNameWhenAnotherOfItsNameMoves)
{
    ASSERT_TRUE(Make({Q("q/b/in.txt"), Q("r/b/")}));
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/a/b")));
    Dialogs.Expect(Q("ConflictDialog"), crStoreUnique, Q("move folder b"));
    EXPECT_TRUE(Move(TMoveWalk::DragAndDrop, Q("/q"), Q("/r"))) << Log().toStdString();
    EXPECT_EQ(Listing(Q("/r")).filter(QRegularExpression(Q("^\\d+_b/$"))).size(), 1);
    EXPECT_EQ(SelectedPath(), Base + Q("/a/b"));
    // RowNames gives the folder as "d", where Listing would give "d/".
    EXPECT_EQ(RowNames(), QStringList({Q("c.txt"), Q("d")}));
}

// The two walks look for a conflict in different ways when the target holds a folder named like
// the moved file, so one reports a failed rename and the other asks.
TEST_P(MovesTest, FileMeetingAFolderOfItsName)
{
    ASSERT_TRUE(Make({Q("s/f"), Q("t/f/")}));
    // The drag-and-drop walk looks for a file of that name: none, so the rename fails.
    Dialogs.Expect(Q("TaskDialog"), mrOk,
                   Q("Unable to move the object to new location.\nThe object \"f\" could not be moved to a new "
                     "location.\n\nFrom: %1/s\n\nTo: %1/t")
                       .arg(Base));
    // True although nothing moved: here a refused rename is told by the message, not by the
    // result.
    EXPECT_TRUE(Move(TMoveWalk::DragAndDrop, Q("/s"), Q("/t"))) << Log().toStdString();
    // "Move to..." meets a folder of that name: a folder conflict.
    TModalResult file = 0;
    TModalResult folder = 0;
    Dialogs.Expect(Q("ConflictDialog"), crSkip, Q("move folder f"));
    EXPECT_TRUE(Move(TMoveWalk::MoveTo, Q("/s"), Q("/t"), {}, file, folder));
    // The question was about the folder found in the target, so only the folder answer is set,
    // though a file was being moved.
    EXPECT_EQ(file, 0);
    EXPECT_EQ(folder, crSkip);
    // A source that still holds something stays.
    EXPECT_EQ(Listing(Q("/s")), QStringList{Q("f")});
    EXPECT_TRUE(Listing(Q("/t/f")).isEmpty());
}

// An answer given with crApplyAll goes into the caller's variable and settles the later conflicts
// of its kind. Files and folders have separate variables, hence two questions in all.
TEST_P(MovesTest, SkipForAllAsksOncePerKind)
{
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        const QString from = Q("/from_%1").arg(walk.Name);
        const QString to = Q("/to_%1").arg(walk.Name);
        ASSERT_TRUE(Make({from + Q("/p.txt"), from + Q("/q.txt"), from + Q("/r.txt"), from + Q("/u/1.txt"),
                          from + Q("/v/2.txt"), to + Q("/p.txt"), to + Q("/q.txt"), to + Q("/u/"), to + Q("/v/")}));
        Dialogs.Asked.clear();
        Dialogs.Expect(Q("ConflictDialog"), crSkip + crApplyAll);
        Dialogs.Expect(Q("ConflictDialog"), crSkip + crApplyAll);
        TModalResult file = 0;
        TModalResult folder = 0;
        EXPECT_TRUE(Move(walk.Walk, from, to, {}, file, folder)) << Log().toStdString();
        EXPECT_EQ(file, crSkip + crApplyAll);
        EXPECT_EQ(folder, crSkip + crApplyAll);
        EXPECT_EQ(Dialogs.Asked.filter(Q("move file")).size(), 1) << Dialogs.Asked.join(u'\n').toStdString();
        EXPECT_EQ(Dialogs.Asked.filter(Q("move folder")).size(), 1) << Dialogs.Asked.join(u'\n').toStdString();
        EXPECT_EQ(Listing(from), QStringList({Q("p.txt"), Q("q.txt"), Q("u/"), Q("v/")}));
        EXPECT_EQ(Listing(to), QStringList({Q("p.txt"), Q("q.txt"), Q("r.txt"), Q("u/"), Q("v/")}));
        EXPECT_TRUE(Listing(to + Q("/u")).isEmpty());
    }
}

// Cancel stops the walk, but the result depends on how far it got: false at the first object, true
// at a later one.
TEST_P(MovesTest, CancelEndsTheWalk)
{
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        const QString from = Q("/c_%1").arg(walk.Name);
        const QString to = Q("/d_%1").arg(walk.Name);
        ASSERT_TRUE(Make({from + Q("/c1.txt"), from + Q("/c2.txt"), to + Q("/c1.txt"), to + Q("/c2.txt")}));
        // At the first object: False.
        TModalResult file = 0;
        TModalResult folder = 0;
        Dialogs.Expect(Q("ConflictDialog"), mrCancel, Q("move file c1.txt"));
        EXPECT_FALSE(Move(walk.Walk, from, to, {Q("c1.txt")}, file, folder));
        // The value stays in "file" and goes into the next call, which is why no answer is queued
        // for that one.
        EXPECT_EQ(file, mrCancel);
        // A stored Cancel ends the walk at its next conflict without a question.
        EXPECT_TRUE(Move(walk.Walk, from, to, {}, file, folder));
        // At a later object: True.
        file = 0;
        // With "file" back at 0 the walk asks again: c1.txt is skipped and c2.txt is cancelled.
        Dialogs.Expect(Q("ConflictDialog"), crSkip);
        Dialogs.Expect(Q("ConflictDialog"), mrCancel);
        EXPECT_TRUE(Move(walk.Walk, from, to, {}, file, folder));
        EXPECT_EQ(Listing(from), QStringList({Q("c1.txt"), Q("c2.txt")}));
    }
}

// A cancel at the first object must bring no new listing, a cancel at a later one must bring a
// refresh, even if no file has moved.
TEST_P(MovesTest, MoveToCommandsRefreshOnlyAfterAMove)
{
    ASSERT_TRUE(Make({Q("m/c1.txt"), Q("m/c2.txt"), Q("n/c1.txt"), Q("n/c2.txt")}));
    // Cancelled at the first row: nothing is listed afterwards.
    ASSERT_TRUE(SelectRows(Q("/m"), {Q("c1.txt")}));
    Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("files")).Text = Base + Q("/n");
    // Then clears the log at the moment of the cancel, so what is found afterwards was logged
    // after it and is not a listing made by the walk.
    Dialogs.Expect(Q("ConflictDialog"), mrCancel, Q("move file c1.txt")).Then = [this] { Lines.clear(); };
    MoveRemoteRowsToFolder(*Window);
    EXPECT_TRUE(LinesStarting(Q("S Getting directory listing")).isEmpty()) << Log().toStdString();
    // Cancelled at a later row: the folders are refreshed.
    ASSERT_TRUE(SelectRows(Q("/m"), {Q("c1.txt"), Q("c2.txt")}));
    Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("files")).Text = Base + Q("/n");
    Dialogs.Expect(Q("ConflictDialog"), crSkip);
    Dialogs.Expect(Q("ConflictDialog"), mrCancel).Then = [this] { Lines.clear(); };
    MoveRemoteRowsToFolder(*Window);
    EXPECT_FALSE(LinesStarting(Q("S Getting directory listing")).isEmpty()) << Log().toStdString();
    EXPECT_EQ(SelectedPath(), Base + Q("/m"));
}

// The list of names decides whether the source may go: one that happens to name the whole content
// keeps the folder, whereas an empty list, as in UniqueNamesTakeTheFormOfTheirWalk, lets it be
// removed.
TEST_P(MovesTest, MovingSomeRowsNeverRemovesTheSource)
{
    // Every row of the folder, chosen one by one, leaves the folder empty but there.
    ASSERT_TRUE(SelectRows(Q("/ab"), {Q("x.txt")}));
    Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("files")).Text = Base + Q("/a");
    MoveRemoteRowsToFolder(*Window);
    EXPECT_EQ(Listing(Q("/a")), QStringList({Q("b/"), Q("x.txt")})) << Log().toStdString();
    EXPECT_TRUE(Listing(Q("/ab")).isEmpty());
    EXPECT_TRUE(Listing(QString()).contains(Q("ab/")));
    EXPECT_EQ(SelectedPath(), Base + Q("/ab"));
    EXPECT_TRUE(RowNames().isEmpty());
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        // The walk's name in the file name keeps the second walk from meeting the first one's file
        // in /a.
        const QString name = Q("y_%1.txt").arg(walk.Name);
        ASSERT_TRUE(Make({Q("ab/") + name}));
        EXPECT_TRUE(Move(walk.Walk, Q("/ab"), Q("/a"), {name}));
        EXPECT_TRUE(Listing(Q("/a")).contains(name));
        EXPECT_TRUE(Listing(Q("/ab")).isEmpty());
        EXPECT_TRUE(Listing(QString()).contains(Q("ab/")));
    }
}

// Moving the file needs write access to the two folders, but removing src needs it on their
// parent, which the test takes away. The move itself then works and only the removal fails.
TEST_P(MovesTest, AnEmptiedSourceThatCannotGoIsReported)
{
    if (GetParam().Kind == TServerUnderTest::Pyftpdlib)
        GTEST_SKIP() << "pyftpdlib works with the rights of the test program, which may remove any folder";
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        const QString from = Q("/ro_%1/src").arg(walk.Name);
        const QString to = Q("/ro_%1/dst").arg(walk.Name);
        ASSERT_TRUE(Make({from + Q("/z.txt"), to + u'/'}));
        // The login may change the two folders but not their parent.
        ASSERT_TRUE(QFile::setPermissions(Disk + Q("/ro_%1").arg(walk.Name),
                                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        Dialogs.Expect(Q("TaskDialog"), mrOk,
                       Q("Unable to delete the directory from old location.\nThe directory \"%1%2\" could not be "
                         "deleted from old location.")
                           .arg(Base, from));
        EXPECT_TRUE(Move(walk.Walk, from, to)) << Log().toStdString();
        EXPECT_EQ(Listing(to), QStringList{Q("z.txt")});
        EXPECT_TRUE(Listing(from).isEmpty());
    }
}

// Both kinds of call are tried with both walks: with a name, that object is reported; without one,
// the folder itself is.
TEST_P(MovesTest, ASourceThatCannotBeListedIsReportedAndMovesNothing)
{
    // A folder gone since the tree showed it. With no names it is the folder of a merge, which is
    // reported itself, from its parent.
    const struct
    {
        QStringList Names;
        const char *Reported;
    } cases[] = {{{Q("x.txt")}, "x.txt"}, {{}, "gone"}};
    for (const TMoveWalkCase &walk : MoveWalks) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(walk.Name) + ' ' + c.Reported);
            Dialogs.Expect(Q("TaskDialog"), mrOk,
                           Q("The object \"%1\" could not be moved to a new location.").arg(Q(c.Reported)));
            Lines.clear();
            EXPECT_FALSE(Move(walk.Walk, Q("/gone"), Q("/ab"), c.Names)) << Log().toStdString();
            EXPECT_TRUE(Renames().isEmpty()) << Log().toStdString();
        }
    }
    EXPECT_EQ(Listing(Q("/ab")), QStringList{Q("x.txt")});
}

// Needs a disk where Foo.txt and foo.txt are two files. A match that ignored case would move both.
TEST_P(MovesTest, OnlyTheNamedObjectsMoveCaseCounting)
{
    for (const TMoveWalkCase &walk : MoveWalks) {
        SCOPED_TRACE(walk.Name);
        const QString from = Q("/k_%1").arg(walk.Name);
        const QString to = Q("/l_%1").arg(walk.Name);
        ASSERT_TRUE(Make({from + Q("/Foo.txt"), from + Q("/foo.txt"), from + Q("/other.txt"), to + u'/'}));
        EXPECT_TRUE(Move(walk.Walk, from, to, {Q("foo.txt")})) << Log().toStdString();
        EXPECT_EQ(Listing(to), QStringList{Q("foo.txt")});
        EXPECT_EQ(Listing(from), QStringList({Q("Foo.txt"), Q("other.txt")}));
    }
}

// The folder selected in the tree is what the command moves: /ab goes into /a/b and becomes
// /a/b/ab.
TEST_P(MovesTest, MoveDirectoryToMovesTheTreeFolder)
{
    ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/ab")));
    Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("folder")).Text = Base + Q("/a/b");
    MoveRemoteFolderToFolder(*Window);
    EXPECT_EQ(Listing(Q("/a/b/ab")), QStringList{Q("x.txt")}) << Log().toStdString();
    EXPECT_FALSE(Listing(QString()).contains(Q("ab/")));
    EXPECT_EQ(SelectedPath(), Base + Q("/a/b/ab"));
    EXPECT_EQ(RowNames(), QStringList{Q("x.txt")});
}

// A folder can't go into itself or below itself; the command has to refuse this before it talks to
// the server.
TEST_P(MovesTest, MoveDirectoryIntoItselfSendsNothing)
{
    for (const char *target : {"/a", "/a/b", "/a/b/d"}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(GotoDirectory(*Window, Base + Q("/a")));
        Dialogs.Expect(Q("ExecuteMoveToFolder"), mrOk, Q("folder")).Text = Base + Q(target);
        Dialogs.Expect(Q("TaskDialog"), mrOk, Q("Unable to move the object to new location."));
        // GotoDirectory may have logged a listing of its own, so the log is emptied just before
        // the command; a single line after it fails the test.
        Lines.clear();
        MoveRemoteFolderToFolder(*Window);
        EXPECT_TRUE(Lines.isEmpty()) << Log().toStdString();
    }
    EXPECT_EQ(Listing(Q("/a")), QStringList{Q("b/")});
    // The walks themselves refuse it too, with the move failure message.
    Dialogs.Expect(Q("TaskDialog"), mrOk, Q("The object \"a\" could not be moved"));
    // The empty source is the served folder, in which "a" is the object to move. As with a refused
    // rename, the result is still true.
    EXPECT_TRUE(Move(TMoveWalk::MoveTo, QString(), Q("/a/b"), {Q("a")}));
    EXPECT_EQ(Listing(Q("/a/b")), QStringList({Q("c.txt"), Q("d/")}));
}

// A link to a folder must be renamed as it is; entering it would move the files of the folder it
// points to.
TEST_P(MovesTest, LinksMoveAsOneObjectAndAreNeverEntered)
{
    // "tob" links to a/b; the target holds a folder of that name, which a merge would fill with
    // the content of a/b.
    ASSERT_TRUE(Make({Q("lk/tob/")}));
    const struct
    {
        TMoveWalk Walk;
        const char *Conflict; // the question asked first; null: none
    } cases[] = {{TMoveWalk::DragAndDrop, nullptr}, {TMoveWalk::MoveTo, "move folder tob"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Walk));
        // The drag-and-drop walk finds nothing to ask about here; "Move to..." does, and
        // "overwrite for all" would let a merge run through without another question.
        if (c.Conflict)
            Dialogs.Expect(Q("ConflictDialog"), crOverwrite + crApplyAll, Q(c.Conflict));
        // The server refuses a link renamed onto a folder.
        Dialogs.Expect(Q("TaskDialog"), mrOk, Q("The object \"tob\" could not be moved"));
        EXPECT_TRUE(Move(c.Walk, QString(), Q("/lk"), {Q("tob")})) << Log().toStdString();
        EXPECT_EQ(Listing(Q("/a/b")), QStringList({Q("c.txt"), Q("d/")}));
        EXPECT_TRUE(Listing(Q("/lk/tob")).isEmpty());
    }
}

// Covers helpers for looking up entries, finding tree nodes, filling rows and refreshing nodes.
// The order counts: the last steps work on /ab as SelectRows left it shown.
TEST_P(MovesTest, WindowRoutinesListAfresh)
{
    ASSERT_TRUE(Make({Q("empty/")}));
    // Names count with their case; any kind is found.
    const std::unique_ptr<TCustomRemoteFileListItem> lower = FindRemoteItem(*Window, Base + Q("/"), Q("case"));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->FileName(), Q("case"));
    EXPECT_TRUE(lower->IsFolder());
    EXPECT_EQ(FindRemoteItem(*Window, Base + Q("/"), Q("CASE")), nullptr);
    const std::unique_ptr<TCustomRemoteFileListItem> file = FindRemoteItem(*Window, Base + Q("/ab"), Q("x.txt"));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsFolder());
    // A folder that can't be listed gives null, like a name that isn't there.
    EXPECT_EQ(FindRemoteItem(*Window, Base + Q("/none"), Q("x.txt")), nullptr);

    // /none must not count as empty: a failed listing says nothing about the content. A trailing
    // slash makes no difference.
    const struct
    {
        const char *Path;
        bool Empty;
    } folders[] = {{"/empty", true}, {"/empty/", true}, {"/ab", false}, {"/none", false}};
    for (const auto &folder : folders)
        EXPECT_EQ(RemoteFolderIsEmpty(*Window, Base + Q(folder.Path)), folder.Empty) << folder.Path;

    // Levels not loaded yet are listed on the way; "Case" and "case" are two nodes.
    for (const char *path : {"/a/b/d", "/Case", "/case", "/empty"}) {
        const QTreeWidgetItem *node = FindTreeNodeByPath(*Window, Base + Q(path));
        ASSERT_NE(node, nullptr) << path;
        EXPECT_EQ(GotoPathOf(node), Base + Q(path));
    }
    EXPECT_EQ(FindTreeNodeByPath(*Window, Base + Q("/CASE")), nullptr);
    EXPECT_EQ(FindTreeNodeByPath(*Window, Base + Q("/a/none")), nullptr);
    // The bare root is the top item of the tree, even when Base lies below it.
    EXPECT_EQ(FindTreeNodeByPath(*Window, Q("/")), Pane().Dirs()->topLevelItem(0));

    // A row filled from a looked-up entry shows it, and keeps no pointer to it.
    ASSERT_TRUE(SelectRows(Q("/ab"), {Q("x.txt")}));
    QFile longer(Disk + Q("/ab/x.txt"));
    // Eight bytes after the four already there make the 12 expected below.
    ASSERT_TRUE(longer.open(QIODevice::Append) && longer.write("12345678") == 8);
    // Written bytes may still sit in QFile's buffer; closing puts them on disk before the server
    // is asked for the size.
    longer.close();
    {
        const std::unique_ptr<TCustomRemoteFileListItem> fresh = FindRemoteItem(*Window, Base + Q("/ab"), Q("x.txt"));
        ASSERT_NE(fresh, nullptr);
        ASSERT_EQ(fresh->Size(), 12);
        // The entry dies with this block, so the checks after it read what the row has kept.
        FillRemoteRow(*Window, 0, *fresh);
    }
    const TRemoteFileListModel &rows = *Pane().ActivePage()->FileRows();
    ASSERT_EQ(rows.Rows().size(), 1u);
    EXPECT_EQ(rows.Rows()[0].Caption, Q("x.txt"));
    ASSERT_NE(rows.EntryAt(0), nullptr);
    EXPECT_EQ(rows.EntryAt(0)->Size(), 12);
    EXPECT_EQ(rows.data(rows.index(0, 1), Qt::DisplayRole).toString(), Q("12"));
    // Filling a row must not drop the selection made by SelectRows.
    EXPECT_TRUE(Pane().Files()->selectionModel()->isRowSelected(0, QModelIndex()));
    // Out of range: nothing.
    FillRemoteRow(*Window, 5, *rows.EntryAt(0));
    EXPECT_EQ(rows.Rows().size(), 1u);

    // The merge refresh of a node brings its new folders.
    ASSERT_TRUE(Make({Q("ab/newer/")}));
    RefreshRemoteNode(*Window, FindTreeNodeByPath(*Window, Base + Q("/ab")));
    EXPECT_EQ(RowNames(), QStringList({Q("newer"), Q("x.txt")}));
    // A null node must be accepted; the check is only that the call returns.
    RefreshRemoteNode(*Window, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, MovesTest, ORVO_ALL_SERVERS, ServerParamName);

class MoveQuestionTest : public RemoteServerTest
{
};

// Each move command has to come right after a related command in the menus that hold the latter.
TEST_F(MoveQuestionTest, CommandsSitBesideTheirKin)
{
    MakeConnectWindow();
    const struct
    {
        const char *Kin;
        const char *Name;
        const char *Caption;
    } commands[] = {
        {"actRemoteExplorerRenameFile", "aMoveRemoteToFolder", "Move to..."},
        {"actRemoteExplorerRenameFolder", "aMoveFldr", "Move directory to..."},
        {"actRemoteExplorerUpload", "actRemoteExplorerMoveToRemote", "Move to server"},
        {"actRemoteExplorerDownloadTo", "actRemoteExplorerMoveToLocal", "Move to local system"},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.Name);
        const QAction *kin = Window->findChild<QAction *>(QLatin1String(c.Kin));
        const QAction *action = Window->findChild<QAction *>(QLatin1String(c.Name));
        ASSERT_TRUE(kin && action);
        EXPECT_EQ(action->text(), Q(c.Caption));
        // Without this flag a related command that sits in no menu would pass unchecked.
        bool placed = false;
        for (QObject *object : kin->associatedObjects()) {
            if (const auto *menu = qobject_cast<QMenu *>(object)) {
                const QList<QAction *> actions = menu->actions();
                // value() gives null past the end of the list, so a related command in last place
                // fails the comparison instead of reading out of range.
                EXPECT_EQ(actions.value(actions.indexOf(kin) + 1), action) << menu->objectName().toStdString();
                placed = true;
            }
        }
        EXPECT_TRUE(placed);
    }
}

// The wording depends on the count first: 3 gives "objects" even with Folder set, while 1 picks
// directory or file by that flag.
TEST_F(MoveQuestionTest, AsksAboutObjectsFoldersAndFiles)
{
    MakeConnectWindow();
    const struct
    {
        int Count;
        bool Folder;
        TModalResult Answer;
        const char *Question;
        bool Result;
    } cases[] = {
        {3, true, mrYes,
         "ORVO-FTP 10\nMove selected objects to a new location.\nDo you really want to move the selected 3 objects?"
         "\n\nFrom: /a\n\nTo: /",
         true},
        {1, true, mrCancel,
         "ORVO-FTP 10\nMove selected directory to a new location.\nDo you really want to move the directory \"x\"?"
         "\n\nFrom: /a\n\nTo: /",
         false},
        {1, false, mrYes,
         "ORVO-FTP 10\nMove selected file to a new location.\nDo you really want to move the file \"x\"?\n\nFrom: "
         "/a\n\nTo: /",
         true},
        {1, false, mrNo, "Do you really want to move the file", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Question);
        Dialogs.Expect(Q("TaskDialog"), c.Answer, Q(c.Question));
        // The folder comes in as "/a/" and is shown as "/a"; the root stays "/". Of the three
        // answers in the table, only mrYes gives true.
        EXPECT_EQ(ConfirmMove(*Window, Q("/a/"), Q("/"), c.Count, c.Folder, Q("x")), c.Result);
        EXPECT_EQ(Dialogs.TaskButtonsShown, QStringList({Q("Move"), Q("Cancel")}));
    }
}

} // namespace
