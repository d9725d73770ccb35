// The main window's commands in the local pane: its context menus show only what applies, the
// view and sort commands act on the focused file list and are ticked to match it, and the status
// bar gets the filter picture.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovPaneStatusBar.h"
#include "client/panes/ovSortListView.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>

namespace {

class LocalPaneCommandsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        MakeWindow();
        Pane = Window->LocalExplorer();
        Pane->ShowPopup = [this](QMenu *AMenu, const QPoint &) { Shown = AMenu; };
    }
    QAction *Action(const char *AName) const { return Window->findChild<QAction *>(QLatin1String(AName)); }
    /// The names of the visible items of AMenu, "-" for a visible separator, "View" and "Sort by"
    /// for the sub-menus.
    static QStringList Visible(QMenu *AMenu)
    {
        QStringList names;
        for (QAction *item : AMenu->actions()) {
            if (!item->isVisible())
                continue;
            names << (item->isSeparator() ? QStringLiteral("-")
                      : item->menu()      ? item->menu()->objectName()
                                          : item->objectName());
        }
        return names;
    }
    QStringList Checked(const QStringList &ANames) const
    {
        QStringList checked;
        for (const QString &name : ANames) {
            if (Action(name.toUtf8().constData())->isChecked())
                checked << name;
        }
        return checked;
    }

    TLocalExplorer *Pane = nullptr;
    QMenu *Shown = nullptr;
};

const QStringList ViewNames = {"aViewTiles", "aViewIcons", "aViewList", "aViewDetails"};
const QStringList SortNames = {"aSortByName", "aSortBySize", "aSortByDate", "aSortByType", "aSortByAttr"};

TEST_F(LocalPaneCommandsTest, PopupsShowWhatApplies)
{
    Pane->SetStartupLocked(false);
    Pane->SetSelectedFolder(Folder.path());
    Log.LocalFolder = Pane->SelectedLocalFolder();
    struct TCase
    {
        const char *Name;
        bool Connected;
        QStringList Tree, Files;
    };
    const TCase cases[] = {
        {"not connected", false,
         {"-", "actLocalExplorerNewFolder", "actLocalExplorerDeleteByMask", "-", "-", "aLocalDirContent",
          "aLocalFindFile", "-", "actLocalExplorerUp", "actLocalExplorerRefreshDirectories"},
         {"-", "miLocalView", "miLocalSortBy", "-", "actLocalExplorerNewFolder", "actLocalExplorerDeleteByMask", "-",
          "-", "actLocalExplorerRefreshFiles"}},
        {"connected", true,
         {"actRemoteExplorerUploadFolder", "actRemoteExplorerUploadFolderOptimized",
          "actRemoteExplorerUploadFolderByMask", "actRemoteExplorerUploadFolderCompressed", "-",
          "actLocalExplorerNewFolder", "actLocalExplorerDeleteByMask", "-", "-", "aLocalDirContent", "aLocalFindFile",
          "-", "actLocalExplorerUp", "actLocalExplorerRefreshDirectories", "aUploadSchedule"},
         {"-", "miLocalView", "miLocalSortBy", "-", "actLocalExplorerNewFolder", "actLocalExplorerDeleteByMask", "-",
          "-", "actLocalExplorerRefreshFiles", "aUploadSchedule"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Log.Connected = c.Connected;
        Pane->Dirs()->setFocus();
        QApplication::processEvents();
        emit Pane->Dirs()->customContextMenuRequested(QPoint(1, 1'000'000)); // below the folders
        EXPECT_EQ(Shown, Pane->TreePopup());
        EXPECT_EQ(Visible(Pane->TreePopup()), c.Tree);
        emit Pane->Files()->customContextMenuRequested(QPoint(1, 1));
        EXPECT_EQ(Shown, Pane->FilesPopup());
        // Upload, delete and rename need a selected entry in the list; copy and properties the
        // focus in the pane (the window is not shown); paste files on the clipboard.
        EXPECT_EQ(Visible(Pane->FilesPopup()), c.Files);
    }
}

TEST_F(LocalPaneCommandsTest, ViewAndSortCommandsFollowTheFocusedList)
{
    TSortListView *local = Pane->Files();
    emit local->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(Checked(ViewNames), QStringList{"aViewDetails"});
    EXPECT_EQ(Checked(SortNames), QStringList{"aSortByName"});

    Action("aSortBySize")->trigger();
    EXPECT_EQ(local->SortColumn, 1);
    EXPECT_EQ(local->SortOrder, 1);
    Action("aSortBySize")->trigger();
    EXPECT_EQ(local->SortOrder, -1);
    Action("aViewList")->trigger();
    EXPECT_EQ(local->ViewStyle(), vsList);
    emit local->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(Checked(ViewNames), QStringList{"aViewList"});
    EXPECT_EQ(Checked(SortNames), QStringList{"aSortBySize"});

    // Another file list of the window with the focus (the remote one) is the one acted on.
    auto *remote = new TSortListView(Window->centralWidget());
    QStandardItemModel rows(2, 5);
    remote->setModel(&rows);
    remote->SortColumn = 4;
    Window->show();
    remote->show();
    remote->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(remote->hasFocus());
    emit local->customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(Checked(ViewNames), QStringList{"aViewDetails"});
    EXPECT_EQ(Checked(SortNames), QStringList{"aSortByAttr"});
    Action("aSortByDate")->trigger();
    EXPECT_EQ(remote->SortColumn, 2);
    EXPECT_EQ(local->SortColumn, 1);
    delete remote;
}

// The main tool bar's Upload button uploads what the entered half of the pane shows, with the
// drop-down of its kind; the menu shows the matching item. The first show enters both trees.
TEST_F(LocalPaneCommandsTest, EnteringTreeAndListSwitchesTheUploadButton)
{
    ShowWindow();
    Window->activateWindow();
    QApplication::processEvents();
    auto *toolbar = Window->findChild<QToolBar *>(QStringLiteral("tlbMain"));
    auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(Action("actRemoteExplorerUpload")));
    ASSERT_NE(button, nullptr);
    const auto dropDown = [button] {
        QStringList names;
        if (button->menu()) {
            for (const QAction *entry : button->menu()->actions())
                names << entry->objectName();
        }
        return names;
    };
    const QStringList folderEntries = {"actRemoteExplorerUploadFolder", "actRemoteExplorerUploadFolderOptimized",
                                       "actRemoteExplorerUploadFolderByMask", "actRemoteExplorerUploadFolderCompressed"};
    const QStringList fileEntries = {"actRemoteExplorerUpload",           "actRemoteExplorerUploadAs",
                                     "actRemoteExplorerUploadByMask",     "actRemoteExplorerUploadOptimized",
                                     "actRemoteExplorerUploadCompressed", "actRemoteExplorerUploadEncrypted",
                                     "actRemoteExplorerUploadFromClipboard"};
    const struct
    {
        QWidget *Half;
        const char *Command;
        QStringList Entries;
        bool FileItem;
    } halves[] = {{Pane->Dirs(), "actRemoteExplorerUploadFolder", folderEntries, false},
                  {Pane->Files(), "actRemoteExplorerUpload", fileEntries, true},
                  {Pane->Dirs(), "actRemoteExplorerUploadFolder", folderEntries, false}};
    for (const auto &half : halves) {
        half.Half->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(button->defaultAction(), Action(half.Command)) << half.Command;
        EXPECT_EQ(dropDown(), half.Entries) << half.Command;
        EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
        EXPECT_EQ(Action("miUploadfile")->isVisible(), half.FileItem) << half.Command;
        EXPECT_EQ(Action("miUploaddirectory")->isVisible(), !half.FileItem) << half.Command;
    }

    // The first-show step, as if both trees had got the focus.
    Pane->Files()->setFocus();
    QApplication::processEvents();
    auto *download = qobject_cast<QToolButton *>(toolbar->widgetForAction(Action("actRemoteExplorerDownload")));
    ASSERT_NE(download, nullptr);
    TMainFormHooks().Run(TMainFormStep::EnterFolderTrees, *Window);
    EXPECT_EQ(button->defaultAction(), Action("actRemoteExplorerUploadFolder"));
    EXPECT_EQ(download->defaultAction(), Action("actRemoteExplorerDownloadFolder"));
    EXPECT_FALSE(Action("miUploadfile")->isVisible());
    EXPECT_FALSE(Action("miDownloadfile")->isVisible());
    EXPECT_TRUE(Action("miDownloaddirectory")->isVisible());
}

TEST_F(LocalPaneCommandsTest, StatusBarGetsTheFilterPicture)
{
    const QLabel *picture = Pane->StatusBar()->findChildren<QLabel *>().at(1);
    EXPECT_TRUE(picture->pixmap().isNull());
    Window->LoadToolbarImages();
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_FALSE(Pane->StatusBar()->ImageEnabled(1)); // greyed: the filter is off
}

} // namespace
