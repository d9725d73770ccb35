// The remote pane's status bar and the events of its trees and file lists in a window.
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovRemoteStatusBar.h"
#include "client/panes/ovSortListView.h"
#include "client/panes/ovStatusPanelFit.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "tests/client/MainFormTesting.h"
#include "tests/client/panes/RemoteListingEntries.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QStatusBar>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

namespace {


// Drives the remote pane of a shown main window through its widgets, signals and status bar; a
// storage may be created, but no connection is opened. The fixture shows and activates the window,
// then ListRoot hangs a parsed folder into the active page's tree and lets RefreshFiles build the
// rows from it. Which side the first status panel describes is kept in the splitter's "Tag"
// property, 0 for the tree and 1 for the list; one test sets it by hand, another changes it
// through focus. Panel and HasPicture read back what the bar shows.
class RemoteFileListEventsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        MakeWindow();
        Window->resize(1000, 700);
        ShowWindow();
        Window->LoadToolbarImages();
        // Keyboard focus is held only by a widget of the active window, and the tests check
        // hasFocus and react to focus changes. The events are run so that a test starts with the
        // window already activated.
        Window->activateWindow();
        QApplication::processEvents();
    }
    TRemoteExplorer &Pane() { return Window->RemoteExplorer(); }
    // Looked up anew on each call, so that it follows the pane when ConnectionPanels creates a
    // tab.
    TRemoteExplorerPage *Page() { return Pane().ActivePage(); }
    QString Panel(int AIndex) { return Page()->StatusPanels().at(AIndex)->text(); }
    bool HasPicture(int AIndex) { return !Page()->StatusPanels().at(AIndex)->pixmap().isNull(); }

    /// The active page's root "/" with two files and the folder "sub", listed.
    void ListRoot()
    {
        TRemoteDirTree *tree = Page()->Dirs();
        tree->SetRootItem(ParsedFolder({FileLine(Q("a.txt"), 1), FileLine(Q("b.txt"), 2),
                                        Q("drwxr-xr-x 2 u g 4096 Jan 10  2024 sub")}));
        auto *root = new QTreeWidgetItem(tree, {Q("/")});
        TRemoteDirTree::SetItemOf(root, tree->RootItem());
        auto *sub = new QTreeWidgetItem(root, {Q("sub")});
        // Index 2 is the place in the parsed lines, after a.txt and b.txt. The list orders
        // differently, folders first: row 0 is "sub", row 1 a.txt and row 2 b.txt.
        TRemoteDirTree::SetItemOf(sub, tree->RootItem()->SubItems()->Items(2));
        tree->setCurrentItem(root);
        RefreshFiles(*Window, root, false);
    }
    // Adds to the selection without clearing it. The rows must have been listed before, as the
    // indexes are taken from the current model.
    void SelectRows(std::initializer_list<int> ARows)
    {
        for (int row : ARows)
            Page()->Files()->selectionModel()->select(Page()->FileRows()->index(row, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(RemoteFileListEventsTest, StatusTexts)
{
    ListRoot();
    QSplitter *splitter = Page()->Splitter();
    // Tree side.
    splitter->setProperty("Tag", 0);
    UpdateRemoteStatusBar(*Window);
    EXPECT_EQ(Panel(0), Q("Directory \"/\" selected"));
    // Two nodes can be selected together only in a mode that allows several; with one node the bar
    // names the directory, with two it gives their number.
    Page()->Dirs()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Page()->Dirs()->topLevelItem(0)->setSelected(true);
    Page()->Dirs()->topLevelItem(0)->child(0)->setSelected(true);
    UpdateRemoteStatusBar(*Window);
    EXPECT_EQ(Panel(0), Q("2 directories selected"));
    // List side.
    splitter->setProperty("Tag", 1);
    UpdateRemoteStatusBar(*Window);
    // With nothing selected the panel counts all rows, the folder included: "sub", a.txt and b.txt
    // make 3.
    EXPECT_EQ(Panel(0), Q("3 item(s)"));
    SelectRows({1, 2});
    EXPECT_EQ(Panel(0), Q("2 item(s) selected")) << "a selection change updates the bar";
    // An empty list gives an empty text, not "0 item(s)".
    Page()->FileRows()->Clear();
    UpdateRemoteStatusBar(*Window);
    EXPECT_EQ(Panel(0), QString());
    // No storage: no state, no format, no security picture; the filter picture greyed.
    EXPECT_EQ(Panel(1), QString());
    EXPECT_EQ(Panel(2), QString());
    EXPECT_FALSE(HasPicture(3));
    EXPECT_TRUE(HasPicture(4));
    EXPECT_FALSE(Page()->StatusPanels().at(4)->isEnabled());
}

TEST_F(RemoteFileListEventsTest, ConnectionPanels)
{
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ProfileName = Q("Site");
    site->Hostname = Q("127.0.0.1");
    site->DirFormat = Q("Unix");
    site->ServerType = TRemoteConnectionProtocol::rcpSFTP;
    if (Pane().MultiConnections())
        Pane().CreateConnectionTab();
    // The storage is created and handed to the pane, but Connect is not called. "Online" below
    // therefore reflects IsOffline being unset, not a session with a server.
    TCustomRemoteFileStorage *storage = Pane().CreateFileStorage(site);
    Pane().SetFileStorage(storage);
    Pane().SetServerInfo(site);
    g_FilterRemote.Active = true;
    UpdateRemoteStatusBar(*Window);
    EXPECT_EQ(Panel(1), Q("Online"));
    EXPECT_EQ(Panel(2), Q("Unix Server"));
    EXPECT_TRUE(HasPicture(3));
    EXPECT_TRUE(Page()->StatusPanels().at(4)->isEnabled());
    // Turns the inputs of panels 1 to 3 around together: the offline flag changes the state, an
    // empty format gives an empty text instead of a lone "Server", and plain FTP takes the
    // security picture away.
    storage->IsOffline = true;
    site->DirFormat.clear();
    site->ServerType = TRemoteConnectionProtocol::rcpFTP;
    UpdateRemoteStatusBar(*Window);
    EXPECT_EQ(Panel(1), Q("Offline"));
    EXPECT_EQ(Panel(2), QString());
    EXPECT_FALSE(HasPicture(3));

    // Panel 0 takes the panels' row less the other panels and the gaps between them; in a narrow
    // row the last panels give up their place, so that no panel lies over its neighbour (the
    // geometry on a shown window: VMSSiteTest.StatusPanelsNeverOverlap).
    QStatusBar *bar = Page()->StatusBar();
    bar->resize(900, bar->height());
    // The new width reaches the panels through the layout, so the event loop runs before any width
    // is read.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QList<QLabel *> &panels = Page()->StatusPanels();
    const QWidget *row = panels.at(0)->parentWidget();
    // The six widths add up to 374. When all six panels keep their place there are six gaps, so a
    // row of 900 with a spacing of 2 would leave 900 - 374 - 12 = 514 for panel 0. The last
    // argument, 160, is the least width checked below. The row's real width and spacing are passed
    // in because they depend on the style.
    const TStatusPanelFit fit = FitStatusPanels(row->width(), row->layout()->spacing(), {80, 150, 22, 22, 50, 50}, 160);
    EXPECT_EQ(panels.at(0)->width(), fit.FirstWidth) << "in a row of " << row->width();
    EXPECT_GE(panels.at(0)->width(), 160);
}

TEST_F(RemoteFileListEventsTest, DoubleClickOnTheBarOpensTheFilter)
{
    ListRoot();
    int filterOpened = 0;
    auto *filter = Window->findChild<QAction *>(FilterActionName);
    ASSERT_NE(filter, nullptr);
    // The focus is checked inside the slot because it matters while the action fires; after the
    // dialog has closed it would prove nothing about that moment.
    QObject::connect(filter, &QAction::triggered, Window.get(), [&] {
        ++filterOpened;
        EXPECT_TRUE(Page()->Files()->hasFocus());
    });
    // Queued before the click, since sendEvent delivers at once and the dialog is asked for before
    // it returns.
    Dialogs.Expect(Q("ExecuteFilterDialog"), mrCancel);
    // On a panel: the bar gets what the panel leaves.
    QLabel *panel = Page()->StatusPanels().at(2);
    const QPointF at(5, 5);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(panel, &click);
    EXPECT_EQ(filterOpened, 1);
}

TEST_F(RemoteFileListEventsTest, EnteringTreeAndListSwitchesTheDownloadButton)
{
    ListRoot();
    auto *toolbar = Window->findChild<QToolBar *>(Q("tlbMain"));
    auto *download = Window->findChild<QAction *>(Q("actRemoteExplorerDownload"));
    // The pointer is fetched once and kept: the same button has to change its default action as
    // the focus moves, not give way to another button.
    auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(download));
    ASSERT_NE(button, nullptr);
    Page()->Files()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Page()->Splitter()->property("Tag").toInt(), 1);
    EXPECT_EQ(button->defaultAction(), download);
    // No call to UpdateRemoteStatusBar here: entering the list has to refresh the text as well as
    // the Tag.
    EXPECT_EQ(Panel(0), Q("3 item(s)"));
    Page()->Dirs()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(Page()->Splitter()->property("Tag").toInt(), 0);
    EXPECT_EQ(button->defaultAction(), Window->findChild<QAction *>(Q("actRemoteExplorerDownloadFolder")));
    EXPECT_EQ(Panel(0), Q("Directory \"/\" selected"));
}

TEST_F(RemoteFileListEventsTest, SortViewAndSelectAll)
{
    ListRoot();
    TSortListView *list = Page()->Files();
    // Emitting the header's signal stands for a click on the size column. Ascending, the folder
    // stays on top, so a.txt with size 1 is in row 1.
    emit list->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(list->SortColumn, 1);
    EXPECT_EQ(list->SortOrder, 1);
    EXPECT_EQ(Page()->FileRows()->Rows().at(1).Caption, Q("a.txt"));
    // A second click on the same column reverses the order. The folder now goes to the end, which
    // puts b.txt with size 2 in row 0.
    emit list->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(list->SortOrder, -1);
    EXPECT_EQ(Page()->FileRows()->Rows().at(0).Caption, Q("b.txt")) << "descending: files first, larger first";

    // The view commands act on the focused list; re-applying keeps the style.
    list->setFocus();
    QCoreApplication::processEvents();
    Window->findChild<QAction *>(Q("aViewList"))->trigger();
    EXPECT_EQ(list->ViewStyle(), 2);
    list->UpdateFileViewStyle();
    EXPECT_EQ(list->ViewStyle(), 2);
    EXPECT_TRUE(list->horizontalHeader()->isHidden());

    // Select all takes the folder row too, hence 3 rows and not 2.
    Window->findChild<QAction *>(Q("aSelAll"))->trigger();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    EXPECT_EQ(Panel(0), Q("3 item(s) selected"));
}

} // namespace
