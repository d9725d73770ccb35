#pragma once
// Moving through the remote folders of the active tab: the folder tree's events, going to typed
// paths and links, the history of the path box, the tab switch, and the commands Refresh,
// "Go to directory...", "Set as Home directory" and "Read all directories" (ovRemoteFolderWalk.h).
//
// Files: ovRemoteBrowsing.cpp (TRemoteBrowsing: the wiring), ovRemoteBrowsingTree.cpp (tree and
// file-list events), ovRemoteBrowsingGoto.cpp (paths and links), ovRemoteBrowsingHistory.cpp
// (path box, history, commands), ovRemoteBrowsingTabs.cpp (tab switch).
#include <QObject>
#include <QString>

class QTreeWidgetItem;
class QModelIndex;
class TCustomRemoteFileListItem;
class TRemoteExplorerPage;
class TfrmFTPTrakonMain;

// --- Tree and file-list events ---
/// Before the selection moves to ANode: False refuses it. An unloaded folder is listed here.
bool RemoteDirsChanging(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
/// After the selection moved: the folder's listing is shown (loaded first when needed), the path
/// box follows, and synchronised browsing moves the local pane.
void RemoteDirsChange(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
/// A double click or Enter on a file-list row: a folder opens, a link is followed, a file is
/// downloaded into the local tree's folder when g_DoubleClickAction is 0.
void OpenFileListEntry(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem);

// --- Going places ---
/// Walks the tree along a "/"-separated path (a folder in the bracket form on a VMS server),
/// loading levels as needed; "Directory not found." and False when a part is missing.
bool GotoDirectory(TfrmFTPTrakonMain &AForm, const QString &ADirName);
/// Selects the child of ANode (null: the selected node) named like AItem, ignoring case; False.
bool GotoDirectory(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, const TCustomRemoteFileListItem *AItem);
/// The storage resolves the link AItem of folder ADirName and the pane goes to its target.
bool GotoLink(TfrmFTPTrakonMain &AForm, const QString &ADirName, TCustomRemoteFileListItem *AItem);
/// The same for a link of the path box's folder.
bool GotoLink(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem);
/// The same for a link target text ALinkPath given relative to ADirName.
bool GotoLink(TfrmFTPTrakonMain &AForm, const QString &ADirName, const QString &ALinkPath);

// --- Path box and history ---
/// The path box shows APath, which becomes the navigator's location; the history menus follow.
void UpdatePath(TfrmFTPTrakonMain &AForm, const QString &APath);
/// Back and Forward go ASteps places (a history menu's entry position; 1 for the button).
void NavigateGoBack(TfrmFTPTrakonMain &AForm, int ASteps = 1);
void NavigateGoForward(TfrmFTPTrakonMain &AForm, int ASteps = 1);
void NavigateGoUp(TfrmFTPTrakonMain &AForm);
/// Rebuilds the Back and Forward menus and buttons of the active tab.
void UpdateNavigatorMenus(TfrmFTPTrakonMain &AForm);
/// Enter in the path box: goes there; the text then leads the box's list (at most 20 entries).
void PathBoxEntered(TfrmFTPTrakonMain &AForm);
/// "Go to directory...": asks for a path and goes there.
void GoToFolder(TfrmFTPTrakonMain &AForm);
/// "Set as Home directory": the site's HostDirName becomes the shown folder; the sites are saved.
void SetDirDefault(TfrmFTPTrakonMain &AForm);
/// "Refresh": the merge refresh of the selected folder.
void RefreshSelected(TfrmFTPTrakonMain &AForm);

// --- Tab switch ---
/// Whether the active tab may be left: connected (an offline storage counts), its history not
/// locked and no connect running.
bool PageControlChanging(TfrmFTPTrakonMain &AForm);
/// After a switch: the pane's site, the local folder and the shown listing follow the new tab
/// (a folder that transfers changed gets the merge refresh).
void PageControlChanged(TfrmFTPTrakonMain &AForm);

/// Connects the pane's controls, its pages and the browsing commands of one main window.
class TRemoteBrowsing : public QObject
{
public:
    explicit TRemoteBrowsing(TfrmFTPTrakonMain &AForm);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void WirePage(TRemoteExplorerPage *APage);
    void CreateActions();
    bool TabBarEvent(QEvent *AEvent);

    TfrmFTPTrakonMain &FForm;
    bool FPaneGone = false;
};
