#pragma once
// The main window's look-ups and refreshes of the active tab's folders and rows, for the moves
// and the Quick View: fresh listings for existence and emptiness (the tree's cached listings are
// not trusted for them), the node of a path, the merge refresh of a node, and one list row
// filled again.
#include <QString>

#include <memory>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// A copy of the first entry of a fresh listing of AFolder named exactly AName (case counts), of
/// any kind; null when none or the folder cannot be listed.
std::unique_ptr<TCustomRemoteFileListItem> FindRemoteItem(TfrmFTPTrakonMain &AForm, const QString &AFolder,
                                                          const QString &AName);
/// A fresh listing of APath holds no entry; False when it cannot be listed.
bool RemoteFolderIsEmpty(TfrmFTPTrakonMain &AForm, const QString &APath);
/// The tree node of a remote path ("/" the root), names compared with case: a level whose child
/// is missing is merge-refreshed and searched again; null when a part stays missing. The tree
/// does not repaint meanwhile.
QTreeWidgetItem *FindTreeNodeByPath(TfrmFTPTrakonMain &AForm, const QString &APath);
/// The merge refresh of ANode's folder (RefreshSmart); nothing for null.
void RefreshRemoteNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
/// Row ARow of the active remote list shows AItem: the row's entry in the shown folder's cached
/// listing takes AItem's values (a row without one gets a new entry there) and its caption the
/// name. Nothing for a row out of range or no shown folder.
void FillRemoteRow(TfrmFTPTrakonMain &AForm, int ARow, const TCustomRemoteFileListItem &AItem);
