// Drops that stay on the servers, through Qt's drop events against vsftpd: moves inside the
// active tab's server with their question answered by script, and the copy from another tab's
// list after the drag made that tab active by hovering over its header.
#include "tests/client/dragdrop/DragDropTesting.h"

#include "engine/options/OrvoGlobalsSettings.h"

#include <QTabBar>

namespace {

class DropOnServersTest : public DragDropTest
{
protected:
    void SetUp() override
    {
        DragDropTest::SetUp();
        g_EnabledDragDirs = true;
        RecordMenus();
    }
    bool OnServer(const char *APath) const { return QFileInfo::exists(ServerRoot + Q(APath)); }
};

TEST_F(DropOnServersTest, MovesAskFirstAndGoWhereTheDropIs)
{
    const QPoint emptyArea(5, Pane().Files()->viewport()->height() - 3);

    // Rows onto a folder row: No leaves everything, Yes moves.
    ShowRemote(Q("/top"));
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("file.txt")}));
    Dialogs.Expect(Q("TaskDialog"), mrNo, Q("Do you really want to move the file"));
    ASSERT_TRUE(DropOn(From(TDragView::RemoteList), TDragView::RemoteList, RemoteRowPoint(Q("two"))));
    EXPECT_TRUE(OnServer("top/file.txt"));
    EXPECT_FALSE(OnServer("top/two/file.txt"));

    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("Do you really want to move the file"));
    ASSERT_TRUE(DropOn(From(TDragView::RemoteList), TDragView::RemoteList, RemoteRowPoint(Q("two"))));
    EXPECT_FALSE(OnServer("top/file.txt"));
    EXPECT_EQ(Read(ServerRoot + Q("top/two/file.txt")), "remote top/file.txt");
    EXPECT_EQ(RemoteRow(Q("file.txt")), -1) << "the list shows the move";

    // Onto no row: refused, and called anyway nothing happens (no question either).
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("one")}));
    EXPECT_FALSE(DragMove(From(TDragView::RemoteList), TDragView::RemoteList, emptyArea));
    Drags().DropOnRemoteList(From(TDragView::RemoteList), emptyArea);
    EXPECT_TRUE(OnServer("top/one/deep/f.txt"));

    // The tree's folder onto another folder of the tree: the moved folder is selected after.
    ASSERT_NE(RemoteNode(Q("/other")), nullptr);
    Pane().Dirs()->setCurrentItem(RemoteNode(Q("/top/one")));
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("one"));
    ASSERT_TRUE(DropOn(From(TDragView::RemoteTree), TDragView::RemoteTree, RemoteNodePoint(Q("/other"))));
    EXPECT_FALSE(OnServer("top/one"));
    EXPECT_EQ(Read(ServerRoot + Q("other/one/deep/f.txt")), "remote top/one/deep/f.txt");
    EXPECT_EQ(SelectedPath(), Q("/other/one"));

    // Rows of the list onto a folder of the tree: the list's folder stays selected.
    ShowRemote(Q("/top"));
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("two")}));
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("two"));
    ASSERT_TRUE(DropOn(From(TDragView::RemoteList), TDragView::RemoteTree, RemoteNodePoint(Q("/other"))));
    EXPECT_EQ(Read(ServerRoot + Q("other/two/g.txt")), "remote top/two/g.txt");
    EXPECT_EQ(Read(ServerRoot + Q("other/two/file.txt")), "remote top/file.txt");
    EXPECT_FALSE(OnServer("top/two"));
    EXPECT_EQ(SelectedPath(), Q("/top"));
    EXPECT_EQ(RemoteRow(Q("two")), -1);
    EXPECT_TRUE(Menus.isEmpty());
}

TEST_F(DropOnServersTest, CopyIntoTheSecondTabAfterHoveringOverItsHeader)
{
    // The second tab, on the same server, shows /other; the first /top with a file and a folder
    // selected.
    const int first = ActiveTab();
    Pane().OnCreateNewConnection(Site);
    const int second = ActiveTab();
    ASSERT_NE(second, first);
    ShowRemote(Q("/other"));
    Pane().PageControl()->setCurrentIndex(first);
    ShowRemote(Q("/top"));
    ASSERT_NO_FATAL_FAILURE(SelectListRows({Q("file.txt"), Q("one")}));
    const TDragSource source = From(TDragView::RemoteList);

    // The drag from the first tab's list hovers over the second tab's header.
    std::unique_ptr<QMimeData> data(Drags().MimeData(source));
    QTabBar *tabs = Pane().PageControl()->tabBar();
    const QPoint header = tabs->tabRect(second).center();
    QDragEnterEvent enter(header, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &enter);
    QDragMoveEvent move(header, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &move);
    EXPECT_FALSE(move.isAccepted()) << "the header takes no drop";
    ASSERT_EQ(ActiveTab(), second);
    ASSERT_EQ(SelectedPath(), Q("/other"));

    // Dropped on its list: the selected file (not the folder) copies into the folder it shows.
    ASSERT_TRUE(DropOn(source, TDragView::RemoteList, QPoint(5, 5)));
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 1);
    ASSERT_TRUE(Done()) << LogText().toStdString();
    EXPECT_EQ(Read(ServerRoot + Q("other/file.txt")), "remote top/file.txt");
    EXPECT_FALSE(OnServer("other/one"));
    EXPECT_TRUE(OnServer("top/file.txt"));
}

} // namespace
