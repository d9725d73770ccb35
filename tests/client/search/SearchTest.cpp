// "Find file..." over the browsing tests' tree on vsftpd: masks, scopes and options, links that
// lead back up, no hit, and the results window's Cancel.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/search/ovRemoteSearch.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/fileops/ovFoundFiles.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTimer>

namespace {

// Runs searches over the server's directory tree and compares the hits with exact, ordered lists.
// A test fills a TFindFileRequest and hands it to RunRemoteSearch, or triggers the window's
// command with the request as the dialog's scripted answer; both return once the search has ended,
// so results are checked straight after. The hits are read from FoundFilesWindow, which is shared
// with the search code and stays after a search with hits, so the fixture deletes it. What happens
// in the middle of a search is seen only by timers that fire while it runs.
class SearchTest : public BrowsingVsftpdTest
{
protected:
    void TearDown() override
    {
        // The window outlives the search that opened it, so it goes before the base fixture takes
        // its own things down. Where a test ended without one, deleting null does nothing.
        delete FoundFilesWindow;
        BrowsingVsftpdTest::TearDown();
    }

    /// The results window's rows as "folder|file", in their order.
    static QStringList Rows()
    {
        QStringList rows;
        // Without a window the list is empty, so a test that expected hits fails on the comparison
        // instead of crashing here.
        if (!FoundFilesWindow)
            return rows;
        for (int i = 0; i < FoundFilesWindow->lvFiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = FoundFilesWindow->lvFiles->topLevelItem(i);
            // A folder hit has no text in the second column and ends in the bar, as "/a/b|"; a
            // file hit reads "/a/b|c.txt".
            rows << row->text(0) + u'|' + row->text(1);
        }
        return rows;
    }
};

TEST_F(SearchTest, MasksScopesAndOptions)
{
    const struct
    {
        const char *Start;
        const char *Mask;
        // 0 searches Start and everything below it, 1 only Start's own entries, 2 the whole tree
        // wherever Start is. From "/a/b" with "*", scope 1 gives d and c.txt but not d's e.txt.
        int Scope;
        bool FoldersOnly;
        bool CaseSensitive;
        QStringList Rows;
    } cases[] = {
        // Per folder its sub-folders, its files, then the hits below it; links are never entered.
        {"/a", "*.txt", 2, false, false,
         {Q("/Case|one.txt"), Q("/a/b|c.txt"), Q("/a/b/d|e.txt"), Q("/ab|x.txt"), Q("/case|two.txt"),
          Q("/loop|h.txt"), Q("/with blank|f.txt"), Q("/Ünïcødé|g.txt")}},
        {"/a", "*", 0, false, false, {Q("/a/b|"), Q("/a/b/d|"), Q("/a/b|c.txt"), Q("/a/b/d|e.txt")}},
        {"/a", "?", 1, false, false, {Q("/a/b|")}},
        {"/a/b", "*", 1, false, false, {Q("/a/b/d|"), Q("/a/b|c.txt")}},
        {"/a", "*", 0, true, false, {Q("/a/b|"), Q("/a/b/d|")}},
        // A link's name is a folder hit; the search does not follow it.
        {"/loop", "s*", 0, false, false, {Q("/loop/self|")}},
        {"/", "up", 2, false, false, {Q("/loop/up|")}},
        {"/", "*e*", 2, true, false, {Q("/Case|"), Q("/case|"), Q("/loop/self|")}},
        {"/", "case", 2, false, false, {Q("/Case|"), Q("/case|")}},
        {"/", "case", 2, false, true, {Q("/case|")}},
        {"/", "ONE.TXT", 2, false, false, {Q("/Case|one.txt")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Start) + " " + c.Mask);
        ASSERT_TRUE(GotoDirectory(*Window, Q(c.Start)));
        // The search moves the tree's selection as it walks, so the item is kept to check that the
        // very same one is selected afterwards.
        QTreeWidgetItem *start = Selected();
        TFindFileRequest request;
        request.Mask = Q(c.Mask);
        request.Scope = c.Scope;
        request.DirectoryNamesOnly = c.FoldersOnly;
        request.CaseSensitive = c.CaseSensitive;
        RunRemoteSearch(*Window, request);
        EXPECT_EQ(Rows(), c.Rows);
        ASSERT_NE(FoundFilesWindow, nullptr);
        EXPECT_FALSE(FoundFilesWindow->Running());
        // Each hit counts as either a file or a folder, so the two counters together must equal
        // the rows.
        EXPECT_EQ(FoundFilesWindow->Files() + FoundFilesWindow->Folders(), c.Rows.size());
        EXPECT_EQ(Selected(), start);
    }
}

TEST_F(SearchTest, StopOnFirstHitGivesOneRow)
{
    TFindFileRequest request;
    request.Mask = Q("*.txt");
    request.Scope = 2;
    request.StopOnFirstHit = true;
    RunRemoteSearch(*Window, request);
    EXPECT_EQ(Rows(), QStringList{Q("/Case|one.txt")});
    // StopOnFirstHit is still set. "*" also matches folders, which come before files, so the first
    // hit is now the folder itself.
    request.Mask = Q("*");
    RunRemoteSearch(*Window, request);
    EXPECT_EQ(Rows(), QStringList{Q("/Case|")});
}

TEST_F(SearchTest, NothingFoundClosesTheWindowAndBlanksStartNothing)
{
    ASSERT_TRUE(GotoDirectory(*Window, Q("/ab")));
    QTreeWidgetItem *start = Selected();
    TFindFileRequest request;
    // A mask of blanks only must return with no window and no message; no dialog answer is
    // scripted for it.
    request.Mask = Q("   ");
    request.Scope = 2;
    RunRemoteSearch(*Window, request);
    EXPECT_EQ(FoundFilesWindow, nullptr);

    request.Mask = Q("zzz*");
    // The message appears inside the call below, so its answer has to be scripted beforehand.
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("No files/directories found"));
    RunRemoteSearch(*Window, request);
    EXPECT_EQ(FoundFilesWindow, nullptr);
    EXPECT_EQ(Selected(), start);
}

TEST_F(SearchTest, FindFileCommandRunsInTheBatchAndGoesToAHit)
{
    TFindFileRequest request;
    request.Mask = Q("e.txt");
    request.Scope = 2;
    Dialogs.Expect(Q("FindFileDialog"), mrOk).FindFile = request;
    bool inBatch = false;
    QTimer watch;
    // Once true it stays true: one tick that sees the window and the batch flag together is
    // enough.
    QObject::connect(&watch, &QTimer::timeout, [&] { inBatch = inBatch || (FoundFilesWindow && PreparingTransfer); });
    // An interval of 0 fires on each pass of the event loop, so it gets its turn while trigger()
    // below is still busy searching.
    watch.start(0);
    Window->findChild<QAction *>(Q("aFindFile"))->trigger();
    watch.stop();
    EXPECT_TRUE(inBatch);
    EXPECT_FALSE(PreparingTransfer);
    ASSERT_EQ(Rows(), QStringList{Q("/a/b/d|e.txt")});
    EXPECT_EQ(SelectedPath(), Q("/"));

    // The window's commands work on the current row, here "/a/b/d|e.txt", so going to its
    // directory must end in /a/b/d.
    FoundFilesWindow->lvFiles->setCurrentItem(FoundFilesWindow->lvFiles->topLevelItem(0));
    FoundFilesWindow->actGotoDirectory->trigger();
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));

    // "Show file" goes there from anywhere and selects the hit's row.
    ASSERT_TRUE(GotoDirectory(*Window, Q("/")));
    FoundFilesWindow->actShowFile->trigger();
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));
    const QModelIndexList rows = Window->RemoteExplorer().Files()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().data().toString(), Q("e.txt"));

    // Cancelled in the dialog: nothing runs.
    Dialogs.Expect(Q("FindFileDialog"), mrCancel);
    Window->findChild<QAction *>(Q("aFindFile"))->trigger();
    // The earlier search's row is still there, which shows that no new search replaced it.
    EXPECT_EQ(Rows(), QStringList{Q("/a/b/d|e.txt")});
    EXPECT_FALSE(PreparingTransfer);
}

TEST_F(SearchTest, CancelAndCloseEndTheSearchAndKeepTheRows)
{
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "cancel");
        bool stopped = false;
        QStringList visitedAfterStop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Waits for the second row, so that the search is stopped with hits already found and
            // folders still to visit.
            if (!FoundFilesWindow || stopped || FoundFilesWindow->lvFiles->topLevelItemCount() < 2)
                return;
            // Set before the click, so that the button is pressed only once and selection changes
            // caused by the click itself are recorded too.
            stopped = true;
            if (close)
                FoundFilesWindow->btnClose->click();
            else
                FoundFilesWindow->btnCancel->click();
        });
        // With the timer as context object the connection ends with this pass of the loop;
        // otherwise it would go on using locals that are gone.
        QObject::connect(Pane().Dirs(), &QTreeWidget::currentItemChanged, &watch, [&](QTreeWidgetItem *ANode) {
            if (stopped)
                visitedAfterStop << GotoPathOf(ANode);
        });
        watch.start(0);
        TFindFileRequest request;
        request.Mask = Q("*.txt");
        request.Scope = 2;
        RunRemoteSearch(*Window, request);
        watch.stop();

        ASSERT_TRUE(stopped);
        // A closed window goes once the event loop runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No folder after the second hit's; only the selection given back.
        EXPECT_EQ(visitedAfterStop, QStringList{Q("/")});
        EXPECT_EQ(SelectedPath(), Q("/"));
        if (close) {
            EXPECT_EQ(FoundFilesWindow, nullptr);
        } else {
            // Cancel leaves the window open with the two rows found so far; the next hit, e.txt in
            // /a/b/d, must not have been added.
            ASSERT_NE(FoundFilesWindow, nullptr);
            EXPECT_FALSE(FoundFilesWindow->Running());
            EXPECT_EQ(Rows(), QStringList({Q("/Case|one.txt"), Q("/a/b|c.txt")}));
        }
    }
}

} // namespace
