#pragma once
// Listings of remote folders into the active tab's folder tree: the request to the storage and
// the load into a node, whose entry then caches the folder's entries.
#include <QPointer>
#include <QString>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TCustomRemoteFileStorage;
class TRemoteExplorer;
class TfrmFTPTrakonMain;

/// The storage changes into its HostDirName and receives the listing; False on any failure, and
/// when the window closes or the connection ends while it waits.
bool RequestDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage);
/// Lists AHostDirName (a trailing "/" added unless it is a VMS folder) into AItem; the storage's
/// HostDirName is restored.
bool RequestAndLoadDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &AHostDirName, TCustomRemoteFileListItem *AItem);
/// The same for the selected folder.
bool RequestAndLoadDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem);
/// The storage fills AItem from the listing it received. A listing it cannot read leaves AItem
/// empty and logs the error with the advice about the server class; False then. When AItem is
/// the shown folder, its rows and child nodes are emptied first (the caller shows the new
/// entries and makes their nodes).
bool LoadRequestedDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage,
                                   TCustomRemoteFileListItem *AItem);
/// Puts the received listing into ANode (null: the selected node) of the active tab and gives it
/// a child per folder entry. An empty tree first gets the root "/" and one node per part of the
/// storage's HostDirName, the deepest being the one loaded and selected. Outside a batch the node
/// is expanded and the file list, path box and status bar follow. False when the listing could
/// not be read, or the tab or node went meanwhile.
bool LoadDirectoryContent(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode = nullptr);

/// Drops ANode's children and cached listing. When the selection lies below ANode it moves to
/// ANode, and when ANode is then the selected node the file list is emptied, so that no row points
/// at a dropped entry.
void DropNodeListing(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);

/// The active tab of the pane when made; Valid() after a wait says whether it is still the
/// active one with the same storage, and the window is not closing.
class TActiveTab
{
public:
    explicit TActiveTab(TRemoteExplorer &APane);
    bool Valid() const;
    /// The storage of the tab; null once it is gone.
    TCustomRemoteFileStorage *Storage() const { return FGuard ? FStorage : nullptr; }

private:
    TRemoteExplorer &FPane;
    QPointer<QObject> FPage;
    TCustomRemoteFileStorage *FStorage;
    QPointer<QObject> FGuard; // the storage

};
