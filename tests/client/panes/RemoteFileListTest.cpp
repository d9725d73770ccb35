// The remote file list of a window: rebuilding it from a folder node's cached listing, the merge
// after a refresh, and the list's events.
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainStatusText.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/client/MainFormTesting.h"
#include "tests/client/panes/RemoteListingEntries.h"
#include "tests/support/TestText.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>

namespace {


// Checks how the remote file list is built from the entries held by a tree node, and what survives
// a rebuild, a sort or a merge. MakeTree only prepares the tree and the path box; the rows appear
// when a test calls RefreshFiles. Selection, current row and scroll position are compared by
// caption, because row numbers shift with sorting and merging. The merge has its own order:
// DetachFileRows empties the list, the folder's entries are replaced, and MergeFileRows puts the
// rows back on the new entries.
class RemoteFileListTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        MakeWindow();
        Window->resize(1000, 700);
        ShowWindow();
        Page = Pane().ActivePage();
    }
    TRemoteExplorer &Pane() { return Window->RemoteExplorer(); }

    /// The root "/" holding AFiles files "f000.txt"..., and a child node "sub"; the root selected.
    void MakeTree(int AFiles)
    {
        // The folder line comes first, so "sub" is entry 0 whatever AFiles is. File i gets size
        // 1000 + i and a number padded to three digits: i = 7 gives "f007.txt" with size 1007,
        // while i = 1000 gives "f1000.txt".
        QStringList lines{Q("drwxr-xr-x 2 u g 4096 Jan 10  2024 sub")};
        for (int i = 0; i < AFiles; ++i)
            lines << FileLine(Q("f%1.txt").arg(i, 3, 10, QChar(u'0')), 1000 + i);
        Page->Dirs()->SetRootItem(ParsedFolder(lines));
        Root = new QTreeWidgetItem(Page->Dirs(), {Q("/")});
        TRemoteDirTree::SetItemOf(Root, Page->Dirs()->RootItem());
        auto *sub = new QTreeWidgetItem(Root, {Q("sub")});
        TRemoteDirTree::SetItemOf(sub, Page->Dirs()->RootItem()->SubItems()->Items(0));
        Page->Dirs()->setCurrentItem(Root);
        // The path in the box decides whether a rebuild counts as the same folder, so it has to
        // agree with the root node.
        Page->PathComboBox()->setEditText(Q("/"));
    }
    QStringList Captions() const
    {
        QStringList captions;
        for (const TRemoteFileRow &row : Page->FileRows()->Rows())
            captions << row.Caption;
        return captions;
    }
    QStringList SelectedCaptions() const
    {
        QStringList captions;
        for (const QModelIndex &index : Page->Files()->selectionModel()->selectedRows())
            captions << Page->FileRows()->Rows().at(size_t(index.row())).Caption;
        // Sorted because the selection model reports rows in the order of its ranges; the result
        // can then be compared before and after a sort.
        captions.sort();
        return captions;
    }
    // Adds to the present selection. The captions must already be in the list, since one that is
    // missing would give row -1.
    void Select(const QStringList &ACaptions)
    {
        const QStringList captions = Captions();
        for (const QString &caption : ACaptions)
            Page->Files()->selectionModel()->select(Page->FileRows()->index(int(captions.indexOf(caption)), 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    QString StatusPanelText(int APanel) const
    {
        const QLabel *panel = MainStatusPanel(*Window, APanel);
        // A missing panel returns a text of its own, so it cannot pass for a panel that is empty.
        return panel ? panel->text() : Q("(no panel)");
    }
    QString TopCaption() const { return Page->FileRows()->Rows().at(size_t(Page->Files()->TopIndex())).Caption; }

    TRemoteExplorerPage *Page = nullptr;
    // Owned by the tree widget, and null until MakeTree has run.
    QTreeWidgetItem *Root = nullptr;
};

TEST_F(RemoteFileListTest, SameFolderKeepsSelectionAndScrollOtherFolderDoesNot)
{
    MakeTree(300);
    // No node is passed here; the rows come from the root, which MakeTree made current. 300 files
    // and "sub" make 301 rows.
    RefreshFiles(*Window, nullptr, false);
    ASSERT_EQ(Page->FileRows()->rowCount(), 301);
    EXPECT_EQ(Captions().first(), Q("sub")) << "folders first";
    Select({Q("f050.txt"), Q("f220.txt")});
    // "sub" takes row 0, so file n is in row n + 1 and row 201 shows f200.txt.
    Page->Files()->ScrollItemToTop(201);
    ASSERT_EQ(TopCaption(), Q("f200.txt"));

    RefreshFiles(*Window, Root, false);
    EXPECT_EQ(SelectedCaptions(), (QStringList{Q("f050.txt"), Q("f220.txt")}));
    EXPECT_EQ(TopCaption(), Q("f200.txt"));
    EXPECT_EQ(StatusPanelText(1), QString()) << "the wait text goes at the end";
    EXPECT_EQ(StatusPanelText(2), QString()) << "the progress goes at the end";

    // Another folder's path in the box: nothing is kept.
    Page->PathComboBox()->setEditText(Q("/elsewhere"));
    RefreshFiles(*Window, Root, false);
    EXPECT_TRUE(SelectedCaptions().isEmpty());
    EXPECT_EQ(Page->Files()->TopIndex(), 0);
}

TEST_F(RemoteFileListTest, LongFolderKeepsSelectionAndCurrentRowAcrossReloadAndSort)
{
    constexpr int kFiles = 3000;
    MakeTree(kFiles);
    RefreshFiles(*Window, nullptr, false);
    ASSERT_EQ(Page->FileRows()->rowCount(), kFiles + 1);
    TSortListView &list = *Page->Files();
    const TRemoteFileListModel &rows = *Page->FileRows();
    // A block of rows and two rows apart; the current row inside the block.
    QItemSelection selection(rows.index(101, 0), rows.index(2000, 0));
    selection.select(rows.index(2501, 0), rows.index(2501, 0));
    selection.select(rows.index(kFiles, 0), rows.index(kFiles, 0));
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // NoUpdate moves the current row without touching the selection, which a plain change of the
    // current index could replace.
    list.selectionModel()->setCurrentIndex(rows.index(1501, 0), QItemSelectionModel::NoUpdate);
    const QStringList selected = SelectedCaptions();
    ASSERT_EQ(selected.size(), 1902);
    const QString current = Captions().at(1501);

    RefreshFiles(*Window, Root, false);
    EXPECT_EQ(SelectedCaptions(), selected);
    EXPECT_EQ(list.selectionModel()->selection().size(), 3) << "rows next to each other are selected as one range";
    EXPECT_EQ(Captions().at(list.currentIndex().row()), current);

    // Sorted by size, largest first, then back by name: the same rows stay selected and current.
    list.SortBy(1);
    list.SortBy(1);
    EXPECT_EQ(Captions().first(), Q("f2999.txt"));
    EXPECT_EQ(SelectedCaptions(), selected);
    EXPECT_EQ(Captions().at(list.currentIndex().row()), current);
    list.SortBy(0);
    EXPECT_EQ(SelectedCaptions(), selected);
    EXPECT_EQ(Captions().at(list.currentIndex().row()), current);
}

TEST_F(RemoteFileListTest, NoRebuildWhileClosingOrWhileAnotherRuns)
{
    MakeTree(199);
    // Serves as a marker: a rebuild that runs to its end clears this panel, so the text surviving
    // shows that none started.
    SetMainStatusText(*Window, 1, Q("stale"));
    ApplicationClosing = true;
    RefreshFiles(*Window, nullptr, false);
    // Reset at once, because the flag is global and the later rebuilds in this test must be
    // allowed to run.
    ApplicationClosing = false;
    EXPECT_EQ(Page->FileRows()->rowCount(), 0);
    EXPECT_EQ(StatusPanelText(1), Q("stale")) << "a rebuild that does not start leaves the panels";

    // Holds the lock that a running rebuild would hold. The call in between has to return without
    // filling the list, and the one after the unlock gives 199 files and "sub", 200 rows.
    Pane().LockRefreshFiles();
    RefreshFiles(*Window, nullptr, false);
    Pane().UnlockRefreshFiles();
    EXPECT_EQ(Page->FileRows()->rowCount(), 0);
    RefreshFiles(*Window, nullptr, false);
    EXPECT_EQ(Page->FileRows()->rowCount(), 200);
    EXPECT_EQ(StatusPanelText(1), QString());
    EXPECT_FALSE(Pane().RefreshFilesLocked());
}

TEST_F(RemoteFileListTest, RebuildAppliesTheRemoteFilter)
{
    MakeTree(20);
    g_FilterRemote.Active = true;
    // The limit itself passes: sizes run from 1000 to 1019, so f010.txt with 1010 is the first
    // kept and f019.txt the last, 10 rows. Hiding folders removes "sub", which would otherwise
    // lead the list.
    g_FilterRemote.BiggerThan = 1010;
    g_FilterRemote.ShowFolders = false;
    RefreshFiles(*Window, nullptr, false);
    EXPECT_EQ(Captions().first(), Q("f010.txt"));
    EXPECT_EQ(Page->FileRows()->rowCount(), 10);
}

TEST_F(RemoteFileListTest, MergeKeepsRefillsAddsAndRemovesByCaption)
{
    MakeTree(0);
    TCustomRemoteFileListItem *root = Page->Dirs()->RootItem();
    root->SubItems()->Clear();
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        root->SubItems()->Add()->Assign(*ParsedFolder({FileLine(QString::fromLatin1(name), 10)})->SubItems()->Items(0));
    RefreshFiles(*Window, Root, false);
    Select({Q("b.txt")});

    // The merge frees the old entries: the rows leave the list before it.
    const TDetachedFileRows detached = DetachFileRows(*Window);
    EXPECT_EQ(Page->FileRows()->rowCount(), 0);
    g_FilterRemote.Active = true;
    // No size used below reaches this limit, so a merge that applied the filter would lose d.txt.
    g_FilterRemote.BiggerThan = 1000000;
    root->SubItems()->Clear();
    // The entries arrive in the reverse of the shown order, so matching by position would fail. By
    // caption, a.txt goes, b.txt and c.txt stay with new sizes, and d.txt is added.
    for (const auto &[name, size] : {std::pair{"d.txt", 7}, {"c.txt", 4096}, {"b.txt", 20}})
        root->SubItems()->Add()->Assign(*ParsedFolder({FileLine(QString::fromLatin1(name), size)})->SubItems()->Items(0));
    MergeFileRows(*Window, *root, detached);

    EXPECT_EQ(Captions(), (QStringList{Q("b.txt"), Q("c.txt"), Q("d.txt")})) << "new entries come without the filter";
    EXPECT_EQ(SelectedCaptions(), QStringList{Q("b.txt")});
    const TRemoteFileListModel &rows = *Page->FileRows();
    // Each row must point to the entry now in the folder, because those it was built from were
    // freed by the Clear above.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(rows.EntryAt(row), root->SubItems()->Items(root->SubItems()->IndexOf(Captions()[row])));
    // Row 1 is c.txt and column 1 its size, which was 10 before the merge. The expected text goes
    // through QLocale as digit grouping varies with the locale.
    EXPECT_EQ(rows.data(rows.index(1, 1), Qt::DisplayRole).toString(), QLocale().toString(4096)) << "refilled";
}

} // namespace
