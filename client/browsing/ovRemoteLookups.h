#pragma once
// Look-ups in the active tab's remote folders for the commands that work on paths.
#include <QString>

#include <memory>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// A new root item filled with the listing of APath (a trailing "/" added), the tree untouched;
/// null when the folder cannot be listed.
std::unique_ptr<TCustomRemoteFileListItem> ListRemoteDirectory(TfrmFTPTrakonMain &AForm, const QString &APath);
/// The entry of AListing's entries named exactly AName whose folder flag is AIsFolder; null when
/// there is none.
const TCustomRemoteFileListItem *FindListedEntry(TCustomRemoteFileListItem &AListing, const QString &AName,
                                                 bool AIsFolder);
/// A copy of the entry of folder APath named exactly AName whose folder flag is AIsFolder; null
/// when there is none.
std::unique_ptr<TCustomRemoteFileListItem> FindRemoteEntry(TfrmFTPTrakonMain &AForm, const QString &APath,
                                                           const QString &AName, bool AIsFolder);
/// The first child of ANode whose text equals AName ignoring case; null when none or no node.
QTreeWidgetItem *FindChildNode(const QTreeWidgetItem *ANode, const QString &AName);
/// The first child whose text equals AText exactly; null when none or no node.
QTreeWidgetItem *FindTreeNode(const QTreeWidgetItem *AParentNode, const QString &AText);
/// The node of a "/"-separated path ("/" the root), names compared as ACase says: a part missing
/// among the children has its parent merge-refreshed and searched again; null when a part stays
/// missing.
QTreeWidgetItem *FindOrLoadNodeByPath(TfrmFTPTrakonMain &AForm, const QString &APath,
                                      Qt::CaseSensitivity ACase = Qt::CaseInsensitive);
