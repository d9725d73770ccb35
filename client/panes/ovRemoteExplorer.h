#pragma once
// The remote pane: a page control whose tabs each show one connection. The first page is the
// template; in multi-connection mode every connection gets a tab of its own built like it, and
// the template shows only while no connection tab exists. In single-connection mode the template
// itself shows the one connection. Everything the other parts of the client read of the pane
// (storage, tree, list, path box, navigator) resolves to the active tab.
//
// The storages are children of the main window and live until it goes: removing a tab never
// frees one, since a connect procedure may still hold it on its stack.
#include "dialogs/sites/ovSiteConnections.h"
#include "engine/panes/Navigator.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <algorithm>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QMenu;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QToolButton;
class QWidget;
class TCustomRemoteFileListItem;
class TCustomRemoteFileStorage;
class TRemoteDirTree;
class TRemoteExplorerPage;
class TRemoteServerInfo;
class TSortListView;
class TfrmFTPTrakonMain;

class TRemoteExplorer : public QObject, public ISiteConnections
{
public:
    /// Builds the page control with the template page, the pane's actions and the server menu.
    explicit TRemoteExplorer(TfrmFTPTrakonMain &AForm);
    ~TRemoteExplorer() override;

    /// The setting at start and a main window that shows; fixed for the whole run.
    bool MultiConnections() const { return FMultiConnections; }

    // --- The active tab ---
    /// Multi-connection mode: the active tab's storage, null on the template; else the one storage.
    TCustomRemoteFileStorage *FileStorage() const;
    /// Multi-connection mode: appended when the list is one short of the active tab, put in the
    /// active tab's place when it has one; else ignored. The storage it replaces stays a child of
    /// the window.
    void SetFileStorage(TCustomRemoteFileStorage *AStorage);
    /// The storages of the connection tabs: entry i belongs to the page at index i + 1.
    const QList<TCustomRemoteFileStorage *> &FileStorages() const { return FFileStorages; }
    /// A storage of the pane (a tab's, or the one of single-connection mode) is on ASite.
    bool SiteConnected(const TRemoteServerInfo *ASite) const override;
    /// The page whose controls the pane gives out: the active one, the template in single mode.
    TRemoteExplorerPage *ActivePage() const;
    TRemoteExplorerPage *TemplatePage() const { return FTemplate; }
    TRemoteDirTree *Dirs() const;
    TSortListView *Files() const;
    QSplitter *Splitter() const;
    QStatusBar *StatusBar() const;
    QToolBar *ToolBar() const;
    QComboBox *PathComboBox() const;
    QString PathText() const;
    QToolButton *UpButton() const;
    QToolButton *BackButton() const;
    QToolButton *ForwardButton() const;
    /// The active tab's history once its storage is in the list; else the pane's own.
    TNavigator &Navigator();
    QTabWidget *PageControl() const { return FPageControl; }
    QWidget *TabSheet() const;
    /// The text of a page's tab as set (the tab shows it literally).
    QString PageCaption(int AIndex) const;
    QMenu *ServerListMenuItem() const { return FServerMenu; }
    /// The entries behind the selected tree node and the current list row; null when none.
    TCustomRemoteFileListItem *SelectedDirectory() const;
    TCustomRemoteFileListItem *SelectedFile() const;
    /// The active tab shows a VMS server's folders in their bracket form.
    bool IsVMS() const;
    TRemoteServerInfo *ServerInfo() const { return FServerInfo; }
    /// Single mode: the storage's site too.
    void SetServerInfo(TRemoteServerInfo *AValue);
    bool ConnectStarted() const { return FConnectStarted; }
    void SetConnectStarted(bool AValue) { FConnectStarted = AValue; }

    // --- Connections ---
    /// A new tab "Connecting..." built like the template, made the active one.
    TRemoteExplorerPage *CreateConnectionTab();
    /// A storage of the class the site's protocol asks for, a child of the window.
    TCustomRemoteFileStorage *CreateFileStorage(TRemoteServerInfo *ASite);
    /// A storage that is connected (or, with AllowOffline, marked offline) and a tree with nodes.
    bool CorrectConnected(bool AllowOffline = false) const;
    /// Reconnects an offline storage; raises EAbort when the pane is not correctly connected then.
    void CheckConnection();
    /// The caption, picture and actions of a tab whose storage has just connected.
    void UpdateConnectionTabCaption(TCustomRemoteFileStorage *AStorage);
    /// The tab of a storage whose session closed shows no connection (its caption stays), and
    /// the status bar tells it when that tab is the active one.
    void ShowStorageOffline(TCustomRemoteFileStorage *AStorage);
    /// The active tab's caption written anew (after a change of language), when it is connected.
    void RefreshConnectedTabCaption();
    /// Single-connection mode: the template's tab shows "Connecting...".
    void ShowConnecting();
    /// Ends the active connection and, in multi-connection mode, removes its tab.
    void Disconnect();
    /// Stops the active connect and, in multi-connection mode, removes its tab.
    void CancelConnecting();
    /// Connects the active storage's site once more.
    void DuplicateConnection();
    /// Clears the active page's folder tree (ClearDirectoryTree).
    void ClearRemoteTree();
    /// When the window closes: multi-connection mode removes the connection tabs from the last
    /// on, clearing each tree, and shows the template; else the active tree is cleared.
    void TakeDownConnectionTabs();
    void BuildServerMenuItems();

    // --- Batch bracket (ovTransferBatch.h) ---
    /// Raises EAbort without a connection; else suspends the window's commands and makes the
    /// "Generating list" window (hidden) unless one exists.
    void PrepareToTransferStart();
    /// Ends the batch and frees the "Generating list" window; never raises.
    void PrepareToTransferEnd();

    /// After the active page changed: the template shows only while it is the only page, and
    /// the new page gets back its focused control.
    void PageControlChange();
    /// Stores which of the active page's path box, tree or list has the focus (null: none).
    void RememberFocus();
    /// The control RememberFocus stored for a page; null when none.
    QWidget *StoredFocus(const QWidget *APage) const;

    // --- Parts that the connecting and browsing code fill in ---
    /// Connects a site (null: asks for one); a new tab in multi-connection mode.
    std::function<void(TRemoteServerInfo *ASite)> OnCreateNewConnection;
    /// Connects the offline storage of the active tab again.
    std::function<void()> OnReconnectStorage;
    /// The pane's answer to every navigator's step.
    TNavigator::TNavigatingEvent OnNavigating;
    /// The status bar of the active page.
    std::function<void()> OnUpdateStatusBar;
    /// Run after a tab switch, before the tab gets back its focused control.
    std::function<void()> OnPageChange;
    /// Each run for every connection tab made.
    std::vector<std::function<void(TRemoteExplorerPage *APage)>> OnPageCreated;

    // --- Browsing ---
    /// The file-list refresh lock (nests; a release never goes below 0): while it is held the
    /// folder tree keeps its selection.
    void LockRefreshFiles() { ++FRefreshFilesLockCount; }
    void UnlockRefreshFiles() { FRefreshFilesLockCount = std::max(0, FRefreshFilesLockCount - 1); }
    bool RefreshFilesLocked() const { return FRefreshFilesLockCount > 0; }

    /// During a sites-reloaded hook: the entry that stands for AEntry from now on (itself when
    /// its list stays, the new entry with its ServerID, or the pane's copy of a vanished site).
    TRemoteServerInfo *Rebound(TRemoteServerInfo *AEntry);

private:
    struct TPageActiveControl
    {
        QPointer<QWidget> Page;
        QPointer<QWidget> Control; // null: the folder tree
    };

    TRemoteExplorerPage *PageAt(int AIndex) const;
    /// The tab whose navigator the properties give; null for the pane's own.
    TRemoteExplorerPage *NavigatorPage() const;
    /// Empties the active page (tree, list, path box) and its history; disables Back, Forward.
    void ResetActivePage();
    void SetPageState(int AIndex, const QString &ACaption, int AImageIndex);
    void ShowNoConnection();
    /// Takes the active tab out of the storage list (its storage stays a child of the window).
    void RemoveActiveStorageEntry();
    /// Removes the active connection tab and activates the page at ANextIndex (clamped).
    void RemoveActiveTab(int ANextIndex);
    void RestoreFocus();
    void SitesReloaded();

    TfrmFTPTrakonMain &FForm;
    bool FMultiConnections;
    bool FConnectStarted = false;
    TCustomRemoteFileStorage *FFileStorage = nullptr;
    QList<TCustomRemoteFileStorage *> FFileStorages;
    std::unique_ptr<TNavigator> FNavigator;
    std::vector<TPageActiveControl> FPageActiveControls;
    TRemoteServerInfo *FServerInfo = nullptr;
    /// Copies of sites that vanished in a reload while a connection used them.
    std::vector<std::unique_ptr<TRemoteServerInfo>> FSiteCopies;
    QTabWidget *FPageControl;
    TRemoteExplorerPage *FTemplate;
    QMenu *FServerMenu;
    QAction *FDisconnectAction;
    QAction *FCancelAction;
    bool FBatchHistoryLocked = false;
    int FRefreshFilesLockCount = 0;
};
