#pragma once
// Refreshes of a remote folder node from the server.
class QTreeWidgetItem;
class TfrmFTPTrakonMain;

/// Merges a fresh listing of ANode's folder (null: the selected node) into its cached entries,
/// its child nodes and, for the selected node, the file list; names compare exactly. Entries
/// that stay keep their objects (and their own cached listings). Without a listing nothing
/// changes but the node counts as loaded.
void RefreshSmart(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode = nullptr);
/// When transfers changed ANode's folder (the pane's active storage): its cache is dropped, the
/// file list emptied and the folder gets the merge refresh. False when it was not marked.
bool RefreshMarkedFolder(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
/// Drops ANode's children and cache and lists the folder afresh (connecting again first when the
/// storage is not connected); errors are swallowed. True when the folder's listing was read.
bool RefreshNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
