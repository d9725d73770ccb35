// The drag markers of the four views through real mouse presses, moves and releases: which press
// arms a view, which move starts a drag, and what the release and the end of a drag leave.
#include "tests/client/dragdrop/DragDropTesting.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QTest>

namespace {

class DragMarkerTest : public DragDropTest
{
protected:
    void SetUp() override
    {
        DragDropTest::SetUp();
        if (HasFatalFailure())
            return;
        ShowRemote(Q("/top"));
        ASSERT_NE(RemoteNode(Q("/top/one")), nullptr);
        ShowLocal(Q("x"));
        // The drags the views start: the source they name and whether it was armed meanwhile.
        Drags().ExecDrag = [this](QDrag *ADrag) {
            const std::optional<TDragSource> source = Drags().SourceOf(ADrag->mimeData());
            ASSERT_TRUE(source.has_value());
            Started << QStringLiteral("%1 armed %2").arg(int(source->View)).arg(TDragDrop::Armed(View(source->View)));
        };
    }
    void Disarm()
    {
        for (const TDragView view : {TDragView::LocalList, TDragView::LocalTree, TDragView::RemoteList, TDragView::RemoteTree})
            TDragDrop::SetArmed(View(view), false);
    }
    QStringList Started;
};

struct TMarkerCase
{
    TDragView View;
    Qt::MouseButton Button;
    const char *Point;   // "row:<name>", "node:<path>" (remote paths begin with "/"), "empty"
    bool ArmedByPress;
    bool ArmedAfterDrag; // a drag from a tree leaves its marker to the release
};

TEST_F(DragMarkerTest, PressArmsMoveDragsReleaseDisarms)
{
    using V = TDragView;
    const TMarkerCase cases[] = {
        {V::LocalList, Qt::LeftButton, "row:file.txt", true, false},
        {V::LocalList, Qt::RightButton, "row:y", true, false},
        {V::LocalList, Qt::LeftButton, "empty", false, false},
        {V::LocalTree, Qt::LeftButton, "node:x", false, false},
        {V::LocalTree, Qt::RightButton, "node:x", true, true},
        {V::RemoteList, Qt::LeftButton, "row:two", true, false},
        {V::RemoteList, Qt::RightButton, "row:file.txt", true, false},
        {V::RemoteTree, Qt::LeftButton, "node:/top", false, false},
        {V::RemoteTree, Qt::RightButton, "node:/top", true, true},
    };
    for (const TMarkerCase &c : cases) {
        for (const bool move : {true, false}) {
            const QString text = QStringLiteral("view %1 button %2 at %3, move %4").arg(int(c.View)).arg(int(c.Button)).arg(Q(c.Point)).arg(move);
            Disarm();
            Started.clear();
            // The press on a list disarms the tree beside it.
            const V tree = c.View == V::LocalList ? V::LocalTree : V::RemoteTree;
            if (c.View == V::LocalList || c.View == V::RemoteList)
                TDragDrop::SetArmed(View(tree), true);
            QAbstractItemView *view = View(c.View);
            const QString name = Q(c.Point).section(u':', 1);
            const bool remote = c.View == V::RemoteList || c.View == V::RemoteTree;
            QPoint point = Q(c.Point) == Q("empty") ? QPoint(5, view->viewport()->height() - 3)
                           : Q(c.Point).startsWith(Q("row:")) ? (remote ? RemoteRowPoint(name) : LocalRowPoint(name))
                           : (remote ? RemoteNodePoint(name) : LocalNodePoint(name));
            ASSERT_TRUE(view->viewport()->rect().contains(point)) << text.toStdString();

            // The rows of a list drag were mostly selected before: the press keeps them.
            const bool list = c.View == V::LocalList || c.View == V::RemoteList;
            const int row = view->indexAt(point).row();
            if (list && row >= 0 && move)
                view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            QTest::mousePress(view->viewport(), c.Button, Qt::NoModifier, point);
            EXPECT_EQ(TDragDrop::Armed(view), c.ArmedByPress) << text.toStdString();
            if (c.ArmedByPress && view != View(tree)) {
                EXPECT_EQ(TDragDrop::Armed(View(tree)), false) << text.toStdString();
            }
            if (move) {
                QTest::mouseMove(view->viewport(), point + QPoint(0, 2));
                EXPECT_EQ(Started, c.ArmedByPress ? QStringList{QStringLiteral("%1 armed 1").arg(int(c.View))} : QStringList())
                    << text.toStdString();
                if (c.ArmedByPress) {
                    EXPECT_EQ(TDragDrop::Armed(view), c.ArmedAfterDrag) << text.toStdString();
                }
            }
            // After a drag the release comes where the drop was, outside the view: the dragged
            // rows stay selected for the drop's menu.
            QTest::mouseRelease(view->viewport(), c.Button, Qt::NoModifier, move ? QPoint(-40, -40) : point);
            EXPECT_FALSE(TDragDrop::Armed(view)) << text.toStdString();
            if (list && move && c.ArmedByPress) {
                EXPECT_TRUE(view->selectionModel()->isRowSelected(row, QModelIndex())) << text.toStdString();
            }
            if (!move) {
                EXPECT_TRUE(Started.isEmpty()) << text.toStdString();
            }
        }
    }
}

TEST_F(DragMarkerTest, NoDragFromTheRemoteListWithoutAConnection)
{
    TSortListView *list = Pane().Files();
    const QPoint point = RemoteRowPoint(Q("file.txt"));
    Pane().FileStorage()->Disconnect();
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_TRUE(TDragDrop::Armed(list));
    QTest::mouseMove(list->viewport(), point + QPoint(0, 2));
    EXPECT_TRUE(Started.isEmpty());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

TEST_F(DragMarkerTest, AnArmedViewsContextMenuWaitsForTheRelease)
{
    QStringList popups;
    Window->LocalExplorer()->ShowPopup = [&](QMenu *, const QPoint &) { popups << Q("popup"); };
    TSortListView *list = Window->LocalExplorer()->Files();
    QWidget *viewport = list->viewport();
    const auto contextMenu = [&](const QPoint &APoint) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, APoint, viewport->mapToGlobal(APoint));
        QApplication::sendEvent(viewport, &event);
    };

    // On a row: armed, so the menu shows at the release, when no drag began.
    const QPoint row = LocalRowPoint(Q("file.txt"));
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, row);
    contextMenu(row);
    EXPECT_TRUE(popups.isEmpty());
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, row);
    QCoreApplication::processEvents();
    EXPECT_EQ(popups, QStringList{Q("popup")});

    // A drag in between: no menu but the drop's.
    popups.clear();
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, row);
    contextMenu(row);
    QTest::mouseMove(viewport, row + QPoint(0, 2));
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, row + QPoint(0, 2));
    QCoreApplication::processEvents();
    EXPECT_TRUE(popups.isEmpty());
    EXPECT_EQ(Started.size(), 1);

    // On no row: not armed, the menu shows at once; it disarms both file lists.
    TDragDrop::SetArmed(Pane().Files(), true);
    const QPoint empty(5, viewport->height() - 3);
    QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, empty);
    contextMenu(empty);
    EXPECT_EQ(popups, QStringList{Q("popup")});
    EXPECT_FALSE(TDragDrop::Armed(Pane().Files()));
    QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, empty);
}

} // namespace
