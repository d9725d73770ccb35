// Which drags the four views accept, through Qt's drag-move events: every source view over every
// target view at telling points, with the two settings that gate drops on and between the tabs.
#include "tests/client/dragdrop/DragDropTesting.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QScrollBar>

namespace {

// Holds a table of drags, each a source view, a tab, a target view and a point, and checks the
// answer for every pairing of the two drop settings. The fixture's panes are first brought into a
// fixed state, because what is dragged is whatever is selected or current there. The points are
// named in text and turned into pixels just before use. Each answer is asked twice, through a
// drag-move event and directly from the drag code, and both must agree. Two more tests cover a
// lost connection and scrolling near the tree's edges.
enum class TSourceTab { Same, Other };

// One row of the table. Accepted is the answer with both settings on; the answers for the other
// settings are worked out in the loop, so a row refused here is refused under all four pairings.
struct TAcceptCase
{
    TDragView Source;
    TSourceTab Tab;
    TDragView Target;
    const char *Point; // "row:<name>", "node:<path>", "empty"
    bool Accepted;     // with both settings on
};

// The enum values index the names, so the array must keep the order of TDragView. The first arg
// call fills %1 to %4 in one pass, which leaves a path's own characters alone; the two flags then
// take %5 and %6 and print as 0 or 1.
QString CaseText(const TAcceptCase &ACase, bool ADirs, bool AMulti)
{
    static const char *const views[] = {"local list", "local tree", "remote list", "remote tree"};
    return QStringLiteral("%1%2 -> %3 at %4, drag dirs %5, multi %6")
        .arg(QLatin1String(views[int(ACase.Source)]), ACase.Tab == TSourceTab::Other ? Q(" of the other tab") : QString(),
             QLatin1String(views[int(ACase.Target)]), QLatin1String(ACase.Point))
        .arg(ADirs)
        .arg(AMulti);
}

class DragAcceptanceTest : public DragDropTest
{
protected:
    QPoint PointOf(TDragView ATarget, const QString &APoint)
    {
        const bool remote = ATarget == TDragView::RemoteList || ATarget == TDragView::RemoteTree;
        // Near the bottom edge, below the last row as long as the rows do not fill the view. It is
        // tested first because "empty" has no colon to split at.
        if (APoint == Q("empty"))
            return QPoint(5, View(ATarget)->viewport()->height() - 3);
        // All that follows the first colon: "node:/top/two" gives "/top/two", and "node:" gives an
        // empty name, which stands for the local tree's root.
        const QString name = APoint.section(u':', 1);
        if (APoint.startsWith(Q("row:")))
            return remote ? RemoteRowPoint(name) : LocalRowPoint(name);
        return remote ? RemoteNodePoint(name) : LocalNodePoint(name);
    }
};

TEST_F(DragAcceptanceTest, SourceTargetPointAndSettings)
{
    // A second tab on the same server: the drags of its list come from another tab.
    Pane().OnCreateNewConnection(Site);
    ASSERT_EQ(Pane().FileStorages().size(), 2);
    // The new tab is the active one after connecting, and the fixture's first tab is just left of
    // it. Going back makes the first tab the target, and the second the "other" one.
    const int otherTab = ActiveTab();
    Pane().PageControl()->setCurrentIndex(otherTab - 1);
    ASSERT_TRUE(Pane().CorrectConnected());

    // The remote pane shows /top with the row "one" selected; the local pane shows x with "y".
    ShowRemote(Q("/top"));
    // The table points at these nodes, so they must already be in the tree.
    for (const char *path : {"/top/one/deep", "/top/two", "/other"})
        ASSERT_NE(RemoteNode(Q(path)), nullptr) << path;
    ASSERT_EQ(Pane().Dirs()->currentItem(), RemoteNode(Q("/top")));
    // This selection is what the remote list drags, while the remote tree drags its current folder
    // /top. That is why "row:one" refuses the list's own drag, and "node:/top/two" refuses the
    // tree's.
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("one")}));
    ShowLocal(Q("x"));
    SelectLocalRows({Q("y")});

    using V = TDragView;
    const TSourceTab same = TSourceTab::Same;
    // Rows are best read in contrast. A file row takes a drop from the other side, as from the
    // local list onto "row:file.txt" of the remote list, because the shown folder receives it.
    // Within one list the same row refuses, as the files are in that folder already, and a folder
    // row such as "row:two" is needed.
    const TAcceptCase cases[] = {
        // Onto the remote list.
        {V::LocalList, same, V::RemoteList, "row:file.txt", true},
        {V::LocalList, same, V::RemoteList, "empty", true},
        {V::LocalTree, same, V::RemoteList, "row:two", true},
        {V::RemoteList, same, V::RemoteList, "row:two", true},
        {V::RemoteList, same, V::RemoteList, "row:one", false}, // a dragged row
        {V::RemoteList, same, V::RemoteList, "row:file.txt", false},
        {V::RemoteList, same, V::RemoteList, "empty", false},
        {V::RemoteTree, same, V::RemoteList, "row:two", false},
        {V::RemoteList, TSourceTab::Other, V::RemoteList, "empty", true},
        {V::RemoteTree, TSourceTab::Other, V::RemoteList, "row:two", false},
        // Onto the remote tree.
        {V::LocalList, same, V::RemoteTree, "node:/top/one", true},
        {V::LocalTree, same, V::RemoteTree, "node:/top", true},
        {V::RemoteTree, same, V::RemoteTree, "node:/other", true},
        {V::RemoteTree, same, V::RemoteTree, "node:/top/two", false}, // inside the dragged folder
        {V::RemoteTree, same, V::RemoteTree, "node:/top", false},     // itself
        {V::RemoteTree, same, V::RemoteTree, "node:/", false},        // its parent
        {V::RemoteList, same, V::RemoteTree, "node:/top/two", true},
        {V::RemoteList, same, V::RemoteTree, "node:/", true},
        {V::RemoteList, same, V::RemoteTree, "node:/top", false},          // the rows' own folder
        {V::RemoteList, same, V::RemoteTree, "node:/top/one", false},      // a dragged folder
        {V::RemoteList, same, V::RemoteTree, "node:/top/one/deep", false}, // inside one
        {V::RemoteList, TSourceTab::Other, V::RemoteTree, "node:/other", true},
        {V::RemoteTree, TSourceTab::Other, V::RemoteTree, "node:/other", false},
        // Onto the local list.
        {V::RemoteList, same, V::LocalList, "row:file.txt", true},
        {V::RemoteTree, same, V::LocalList, "empty", true},
        {V::LocalList, same, V::LocalList, "row:v", true},
        {V::LocalList, same, V::LocalList, "row:y", false}, // a dragged row
        {V::LocalList, same, V::LocalList, "row:file.txt", false},
        {V::LocalTree, same, V::LocalList, "row:v", false},
        // Onto the local tree.
        {V::RemoteList, same, V::LocalTree, "node:w", true},
        {V::RemoteTree, same, V::LocalTree, "node:x", true},
        {V::LocalTree, same, V::LocalTree, "node:w", true},
        {V::LocalTree, same, V::LocalTree, "node:x", false},   // itself
        {V::LocalTree, same, V::LocalTree, "node:x/y", false}, // inside it
        {V::LocalTree, same, V::LocalTree, "node:", false},    // its parent
        {V::LocalList, same, V::LocalTree, "node:w", true},
        {V::LocalList, same, V::LocalTree, "node:", true},
        {V::LocalList, same, V::LocalTree, "node:x", false},     // the rows' own folder
        {V::LocalList, same, V::LocalTree, "node:x/y", false},   // a dragged folder
        {V::LocalList, same, V::LocalTree, "node:x/y/z", false}, // inside one
        {V::LocalList, same, V::LocalTree, "node:x/v", true},
    };
    for (const bool dirs : {false, true}) {
        for (const bool multi : {false, true}) {
            g_EnabledDragDirs = dirs;
            g_UseMultiConnections = multi;
            for (const TAcceptCase &c : cases) {
                const QPoint point = PointOf(c.Target, Q(c.Point));
                // A point outside the visible area would be refused for its place alone, and a row
                // expecting false would pass without testing anything.
                ASSERT_TRUE(View(c.Target)->viewport()->rect().contains(point)) << CaseText(c, dirs, multi).toStdString();
                const bool onRemote = c.Target == V::RemoteList || c.Target == V::RemoteTree;
                // From gives the page that the source has now; for the other tab the page kept
                // above is put in instead.
                const TDragSource source{c.Source, c.Tab == TSourceTab::Other ? otherTab : From(c.Source).Page};
                // Drops on the remote views also need the first setting, and drags from another
                // tab the second. So remote list to local list holds under all four pairings,
                // local list to "row:file.txt" of the remote list under two, and the other tab's
                // list onto "empty" under one.
                const bool expected = c.Accepted && (!onRemote || dirs) && (c.Tab == same || multi);
                EXPECT_EQ(DragMove(source, c.Target, point), expected) << CaseText(c, dirs, multi).toStdString();
                EXPECT_EQ(Drags().Accepts(source, c.Target, point), expected) << CaseText(c, dirs, multi).toStdString();
            }
        }
    }
}

TEST_F(DragAcceptanceTest, NothingDropsOnTheRemoteViewsWithoutAConnection)
{
    // Switched on so that a refusal below can't come from the setting.
    g_EnabledDragDirs = true;
    ShowLocal(Q("x"));
    const QPoint onList(5, 5);
    // Worked out while still connected, as the point is looked up from the tree's node.
    const QPoint onTree = RemoteNodePoint(Q("/top"));
    Pane().FileStorage()->Disconnect();
    ASSERT_FALSE(Pane().CorrectConnected());
    for (const TDragView source : {TDragView::LocalList, TDragView::LocalTree}) {
        EXPECT_FALSE(DragMove(From(source), TDragView::RemoteList, onList));
        EXPECT_FALSE(DragMove(From(source), TDragView::RemoteTree, onTree));
    }
    // The connection counts for the source too: remote rows can't be dragged to the local tree
    // without it.
    EXPECT_FALSE(DragMove(From(TDragView::RemoteList), TDragView::LocalTree, LocalNodePoint(Q("w"))));
}

TEST_F(DragAcceptanceTest, TheRemoteTreeScrollsInItsEdgeBands)
{
    // Enough folders to scroll.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(Server->Folder().MakeFolder(QStringLiteral("many/f%1").arg(i, 2, 10, QLatin1Char('0'))));
    RefreshSmart(*Window);
    ShowRemote(Q("/many"));
    Pane().Dirs()->currentItem()->setExpanded(true);
    QScrollBar *bar = Pane().Dirs()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 2);
    // The bar is not reset between the points, so this start leaves room for two moves up, at 0
    // and 14, and the maximum above 2 leaves room for the two moves down at the end.
    bar->setValue(2);
    const int height = Pane().Dirs()->viewport()->height();
    const struct
    {
        // The points sit on both sides of each band's edge. With a height of 300, 0 to 14 scroll
        // up, 15 to 285 stay still, and 286 to 299 scroll down.
        int Y;
        int Change;
    } points[] = {{0, -1}, {14, -1}, {15, 0}, {height / 2, 0}, {height - 15, 0}, {height - 14, 1}, {height - 1, 1}};
    for (const auto &point : points) {
        const int before = bar->value();
        DragMove(From(TDragView::LocalList), TDragView::RemoteTree, QPoint(10, point.Y));
        const int change = bar->value() - before;
        // Reduces the change to its sign, so -3 and -1 both count as -1 and the size of a step
        // stays free.
        EXPECT_EQ((change > 0) - (change < 0), point.Change) << point.Y;
    }
}

} // namespace
