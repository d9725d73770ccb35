#pragma once
// The local pane: the folder tree, the files of the selected folder, the path box with Back,
// Forward and Up, and the status bar. The tree is a view of the file system's folders; a
// watcher on the shown folder (only that one: a whole-tree watch would exhaust the system's
// watch limit) refreshes the list once per burst of changes.
#include "client/panes/ovFileListLayout.h"
#include "engine/panes/Navigator.h"

#include <QFileSystemWatcher>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QFileSystemModel;
class QMenu;
class QSplitter;
class QToolButton;
class QTreeView;
class TLocalFileListModel;
class TPaneStatusBar;
struct TActionStateSnapshot;
class TSortListView;

class TLocalExplorer : public QWidget
{
public:
    explicit TLocalExplorer(QWidget *AParent = nullptr);
    ~TLocalExplorer() override;

    QTreeView *Dirs() const { return FDirs; }
    TSortListView *Files() const { return FFiles; }
    TLocalFileListModel *FileRows() const { return FFileRows; }
    QComboBox *PathComboBox() const { return FPathBox; }
    QString PathText() const;
    QToolButton *BackButton() const { return FBackButton; }
    QToolButton *ForwardButton() const { return FForwardButton; }
    QToolButton *UpButton() const { return FUpButton; }
    /// Panel 0 the selection, panel 1 the filter picture.
    TPaneStatusBar *StatusBar() const { return FStatusBar; }
    /// The folder tree above the file list.
    QSplitter *Splitter() const { return FSplitter; }
    /// The file list as the window layout keeps it.
    ILayoutFileList &ListLayout() { return FListLayout; }
    TNavigator &Navigator();

    /// The selected tree folder with a trailing "/"; empty when none is selected.
    QString SelectedFolderPath() const;
    /// The folder the pane shows, with a trailing "/".
    const QString &SelectedLocalFolder() const { return FSelectedLocalFolder; }

    /// Refills the list from AFolder; the folder shown already keeps its selection and top row.
    void RefreshFiles(const QString &AFolder);
    void RefreshFiles();
    /// Selects an existing folder in the tree; other paths are ignored.
    void SetSelectedFolder(const QString &AFolderName);
    void UpdateNavigatorLocation(const QString &ALocation);
    void NavigateGoBack(int ASteps = 1);
    void NavigateGoForward(int ASteps = 1);
    void NavigateGoUp();
    /// The names of the selected rows, in list order.
    QStringList GetSelectedFileNames() const;
    /// Selects the one row whose name is exactly AName; false when the list has none.
    bool SelectListEntry(const QString &AName);
    /// Panel 0 for the half that had the focus last; panel 1 greyed unless the filter is on.
    void UpdateStatusBar();
    /// Entering the tree (AList false) or the file list: the status bar follows, then OnEntered.
    void Entered(bool AList);
    /// The picture of the status bar's filter panel.
    void SetFilterImage(const QIcon &AImage);
    /// Run after the shown folder changed and the pane followed (synchronised browsing).
    std::function<void()> OnFolderChanged;
    /// Run when the tree (AList false) or the file list was entered.
    std::function<void(bool AList)> OnEntered;
    /// Run by a double click on the status bar, with the file list focused: the filter dialog.
    std::function<void()> OnFilterDialog;

    /// The context menus of the folder tree and of the file list.
    QMenu *TreePopup() const { return FTreePopup; }
    QMenu *FilesPopup() const { return FFilesPopup; }
    /// Run before a context menu shows: the action states and the ticks of the menu's items.
    std::function<void(QMenu *)> OnPopup;
    /// Shows a context menu at a point of the screen (tests answer it instead).
    std::function<void(QMenu *, const QPoint &)> ShowPopup;
    /// The folder selected before a right click on no folder moved the selection; empty when the
    /// click landed on a folder.
    QString RightClickFolder() const;
    /// Forgets that folder (after the commands that used it).
    void ForgetRightClickFolder() { FRightClickFolder = QPersistentModelIndex(); }
    /// A click on a column: the same column reverses the order, another one sorts ascending.
    void ColumnClick(int AColumn);

    /// While set (during start-up), folder changes and the watcher's reports are ignored.
    void SetStartupLocked(bool ALocked) { FStartupLocked = ALocked; }
    /// Still quiet: the start-up step has not run (a window never shown).
    bool StartupLocked() const { return FStartupLocked; }
    /// The start-up step: selects and watches AFolder (the home folder when it is none) with
    /// the refreshes locked, then ends the start-up quiet and shows the folder.
    void SelectStartFolder(const QString &AFolder);

    /// The pane's part of the window's action states.
    void FillActionStates(TActionStateSnapshot &ASnapshot) const;

    /// The lock counters: locked while above 0; a release never goes below 0.
    int RefreshDirsLockCount() const { return FRefreshDirsLockCount; }
    int RefreshFilesLockCount() const { return FRefreshFilesLockCount; }
    int MonitorLockCount() const { return FMonitorLockCount; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    /// Scrolls the tree so that the selected folder is in sight.
    void ShowCurrentFolder();
    bool CurrentFolderInSight() const;
    /// The selected rows in list order.
    std::vector<int> SelectedRows() const;
    void FolderChanged();
    void UpdateNavigatorMenus();
    void WatchFolder(const QString &AFolder);
    void MonitorChanged();
    void PathEntered();
    void Navigating(const QString &ATarget, bool &Allow);
    QAction *AddAction(const char *AName, const QString &ACaption, std::function<void()> ARun);
    void CreateActions();
    void TreePopupRequested(const QPoint &APosition);
    void FilesPopupRequested(const QPoint &APosition);

    QFileSystemModel *FDirModel;
    QTreeView *FDirs;
    TLocalFileListModel *FFileRows;
    TSortListView *FFiles;
    QComboBox *FPathBox;
    QToolButton *FBackButton;
    QToolButton *FForwardButton;
    QToolButton *FUpButton;
    TPaneStatusBar *FStatusBar;
    QIcon FFilterImage;
    QMenu *FTreePopup;
    QMenu *FFilesPopup;
    QPersistentModelIndex FRightClickFolder;
    QSplitter *FSplitter;
    TFileListLayout FListLayout;
    std::unique_ptr<TNavigator> FNavigator;
    QFileSystemWatcher FMonitor;
    QTimer FMonitorBurst;
    QString FSelectedLocalFolder;
    int FRefreshDirsLockCount = 0;
    int FRefreshFilesLockCount = 0;
    int FMonitorLockCount = 0;
    bool FStartupLocked = false;
    bool FCurrentFolderInSight = false; // before the model's last re-sort
    int FFocusHalf = 0; // 0 the tree, 1 the file list
};
