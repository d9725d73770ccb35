// The target-folder dialog over a small folder tree: which folders OK takes for a moving folder
// and for moving entries, double clicks, and the listing of unread folders on selection.
#include "dialogs/fileops/ovMoveToFolder.h"
#include "dialogs/fileops/ovMoveToFolderRules.h"
#include "tests/dialogs/fileops/FolderTreeSource.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the target-folder dialog over a tree of seven folders and checks which of them it takes.
// The rules test selects the nodes in turn, notes where OK is enabled, then sends mouse events to
// the refused nodes and to one allowed node. Path comparison has a table of its own, and the later
// tests use the source's request list to see when folders are listed. The paths stand parents
// first, because the source looks a parent up among the nodes already made, and depth first,
// because results are compared as ordered lists.
const QStringList kTree = {QStringLiteral("/"), QStringLiteral("/a"), QStringLiteral("/a/b"), QStringLiteral("/a/b/c"),
                           QStringLiteral("/a/bc"), QStringLiteral("/ab"), QStringLiteral("/z")};

QStringList Split(const char *AText)
{
    // Skipping empty parts turns "" into an empty list rather than a list with one empty string,
    // so an empty Allowed column means that no folder is taken.
    return QString::fromUtf8(AText).split(u' ', Qt::SkipEmptyParts);
}

/// Every node of the dialog's tree with its path, depth first.
QList<QPair<QString, QTreeWidgetItem *>> Nodes(const TfrmMoveToFolder &ADialog, const IMoveToFolderSource &ASource)
{
    // PathOf reads only node texts and parents, so the source can name the dialog's nodes although
    // they are not its own.
    QList<QPair<QString, QTreeWidgetItem *>> nodes;
    // A std::function, so that the lambda can call itself. The parent is appended before its
    // children, which gives the order of kTree.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *ANode) {
        nodes.append({ASource.PathOf(ANode), ANode});
        for (int i = 0; i < ANode->childCount(); ++i)
            walk(ANode->child(i));
    };
    for (int i = 0; i < ADialog.tvFolders->topLevelItemCount(); ++i)
        walk(ADialog.tvFolders->topLevelItem(i));
    return nodes;
}

// Gives nullptr when no node has the path. The text must match exactly, without a trailing slash.
QTreeWidgetItem *NodeAt(const TfrmMoveToFolder &ADialog, const IMoveToFolderSource &ASource, const QString &APath)
{
    for (const auto &[path, node] : Nodes(ADialog, ASource)) {
        if (path == APath)
            return node;
    }
    return nullptr;
}

void DoubleClick(QTreeWidget &ATree, QTreeWidgetItem *ANode)
{
    // Scrolling comes first: the item's rectangle is in viewport coordinates, and the events need
    // a point inside the visible part.
    ATree.scrollToItem(ANode);
    const QPointF at = ATree.visualItemRect(ANode).center();
    QWidget *viewport = ATree.viewport();
    // A double click reaches a widget as press, release, double click, release. The whole sequence
    // is sent because the first press is what selects the node.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease}) {
        // The buttons still held after the event: none after a release, the left one otherwise.
        // The button that caused the event is the left one in all four.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// One row of the rules table. With ForFiles false the folder Current itself moves; with true the
// entries in Selected move out of Current.
struct TRulesCase
{
    const char *Name;
    bool ForFiles;
    const char *Current;
    const char *Selected; // names of the selected list entries, blank-separated
    const char *Allowed;  // the folders OK takes, blank-separated
};

// GoogleTest finds this overload by argument type and prints the case name instead of the bytes of
// the struct.
void PrintTo(const TRulesCase &ACase, std::ostream *AStream)
{
    *AStream << ACase.Name;
}

class MoveToFolderRulesTest : public ::testing::TestWithParam<TRulesCase>
{
};

TEST_P(MoveToFolderRulesTest, OkAndDoubleClickFollowTheRules)
{
    const TRulesCase &rules = GetParam();
    // The whole tree counts as read, so selecting a node has nothing to list and Requests must
    // stay empty below.
    TFolderTreeSource source(kTree, kTree, QString::fromUtf8(rules.Current));
    source.Selected = Split(rules.Selected);
    TfrmMoveToFolder dialog(nullptr, source, rules.ForFiles);
    dialog.show();
    QStringList allowed;
    for (const auto &[path, node] : Nodes(dialog, source)) {
        dialog.tvFolders->setCurrentItem(node);
        if (dialog.btnOK->isEnabled())
            allowed << path;
    }
    // The lists are compared in order, so Allowed has to name its folders in tree order.
    EXPECT_EQ(allowed, Split(rules.Allowed));
    EXPECT_TRUE(source.Requests.isEmpty());

    // A double click on a refused node selects it and nothing more.
    for (const auto &[path, node] : Nodes(dialog, source)) {
        if (allowed.contains(path))
            continue;
        SCOPED_TRACE(path.toStdString());
        DoubleClick(*dialog.tvFolders, node);
        EXPECT_EQ(dialog.tvFolders->currentItem(), node);
        EXPECT_EQ(dialog.result(), 0);
        // A result of 0 is also what a rejected dialog has, so only the visible window shows that
        // the double click did not close it.
        EXPECT_TRUE(dialog.isVisible());
    }
    // On an allowed one it is OK.
    if (!allowed.isEmpty()) {
        // Accepting closes the dialog, so this comes after the refused nodes and tries a single
        // folder.
        DoubleClick(*dialog.tvFolders, NodeAt(dialog, source, allowed.last()));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.SelectedFolder(), allowed.last());
    }
}

// For the folder "/a/b", the parent "/a", "/a/b" itself and "/a/b/c" below it are refused, while
// "/a/bc" only looks similar and is taken. For the entries "b f.txt" of "/a", "/a" is refused as
// their present folder, and "/a/b" with "/a/b/c" because b is moving.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveToFolderRulesTest,
    ::testing::Values(
        TRulesCase{"FolderRefusesItselfItsParentAndBelow", false, "/a/b", "", "/ /a/bc /ab /z"},
        TRulesCase{"FolderNextToASimilarName", false, "/a", "", "/ab /z"},
        TRulesCase{"TheRootGoesNowhere", false, "/", "", ""},
        TRulesCase{"EntriesRefuseTheirFolderAndMovingFolders", true, "/a", "b f.txt", "/ /a/bc /ab /z"},
        TRulesCase{"EntriesOfTheRoot", true, "/", "a", "/ab /z"},
        TRulesCase{"EntriesMayGoToTheParent", true, "/a/b", "c", "/ /a /a/bc /ab /z"},
        TRulesCase{"OnlyFilesSelected", true, "/a/b", "c.txt", "/ /a /a/b/c /a/bc /ab /z"}),
    [](const ::testing::TestParamInfo<TRulesCase> &AInfo) { return std::string(AInfo.param.Name); });

TEST(MoveToFolderRules, PathsCompareByParts)
{
    // A plain prefix test would put "/a/bc" in "/a/b" and "/ab" in "/a". Trailing and doubled
    // slashes add no part, and case counts.
    struct
    {
        const char *Path;
        const char *Folder;
        bool Within;
    } cases[] = {
        {"/a/b", "/a/b", true},   {"/a/b/", "/a/b", true},  {"/a/b", "/a/b/", true}, {"/a/b/c", "/a/b", true},
        {"/a/bc", "/a/b", false}, {"/a", "/a/b", false},    {"/ab", "/a", false},    {"/x", "/", true},
        {"/", "/", true},         {"/Case", "/case", false}, {"/a//b", "/a/b", true},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(std::string(test.Path) + " in " + test.Folder);
        EXPECT_EQ(RemotePathWithin(QString::fromUtf8(test.Path), QString::fromUtf8(test.Folder)), test.Within);
    }
}

TEST(MoveToFolderDialog, CopiesTheTreeAndListsUnreadFoldersOnce)
{
    // The pane has read "/" and "/a" only; "/a/b" and "/ab" have not been read.
    TFolderTreeSource source(kTree, {QStringLiteral("/"), QStringLiteral("/a")}, QStringLiteral("/a"));
    // "c" is already known as a child, so only "new" and "d" may be added. "/ab" gets no row,
    // which makes its listing fail.
    source.Listings.insert(QStringLiteral("/a/b"), {QStringLiteral("c"), QStringLiteral("new"), QStringLiteral("d")});
    TfrmMoveToFolder dialog(nullptr, source, false);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Move to FTP directory"));
    // The pane stands on "/a", yet the dialog starts on the root, which may take "/a/b" but is the
    // parent of "/a".
    EXPECT_EQ(dialog.tvFolders->currentItem(), dialog.tvFolders->topLevelItem(0));
    EXPECT_EQ(dialog.SelectedFolder(), QStringLiteral("/"));
    QStringList paths;
    for (const auto &[path, node] : Nodes(dialog, source)) {
        paths << path;
        // A node without children does not count as expanded, so leaves are let through.
        EXPECT_TRUE(node->isExpanded() || node->childCount() == 0) << path.toStdString();
    }
    EXPECT_EQ(paths, kTree);
    EXPECT_TRUE(source.Requests.isEmpty());

    // The unread folder is listed: the folders it did not show yet join its child, sorted.
    QTreeWidgetItem *b = NodeAt(dialog, source, QStringLiteral("/a/b"));
    dialog.tvFolders->setCurrentItem(b);
    EXPECT_EQ(source.Requests, QStringList{QStringLiteral("/a/b")});
    ASSERT_EQ(b->childCount(), 3);
    EXPECT_EQ(b->child(0)->text(0), QStringLiteral("c"));
    EXPECT_EQ(b->child(1)->text(0), QStringLiteral("d"));
    EXPECT_EQ(b->child(2)->text(0), QStringLiteral("new"));
    EXPECT_TRUE(b->isExpanded());
    EXPECT_TRUE(dialog.tvFolders->isEnabled());
    // Read once: a second visit asks nothing.
    dialog.tvFolders->setCurrentItem(dialog.tvFolders->topLevelItem(0));
    dialog.tvFolders->setCurrentItem(b);
    EXPECT_EQ(source.Requests.size(), 1);

    // A folder that cannot be listed shows no sub-folders and is tried again on the next visit.
    QTreeWidgetItem *ab = NodeAt(dialog, source, QStringLiteral("/ab"));
    dialog.tvFolders->setCurrentItem(ab);
    EXPECT_EQ(ab->childCount(), 0);
    // A failed listing does not refuse the folder as a target.
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    // Leaving the node first is needed: making the current item current again signals no change,
    // so nothing would be asked.
    dialog.tvFolders->setCurrentItem(b);
    dialog.tvFolders->setCurrentItem(ab);
    EXPECT_EQ(source.Requests, QStringList({QStringLiteral("/a/b"), QStringLiteral("/ab"), QStringLiteral("/ab")}));
}

TEST(MoveToFolderDialog, AnEmptyPaneGivesNoTarget)
{
    // No paths means no nodes and a null current item. The selected folder must then be empty, not
    // "/".
    TFolderTreeSource source({}, {}, QString());
    TfrmMoveToFolder dialog(nullptr, source, true);
    EXPECT_EQ(dialog.tvFolders->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    EXPECT_TRUE(dialog.SelectedFolder().isEmpty());
}

} // namespace
