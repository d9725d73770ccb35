#pragma once
// What the remote deletes share: the question, the simple-log lines and the single deletes.
#include "engine/globals/ovUserPrompts.h"

#include <QString>

class QPersistentModelIndex;
class QTreeWidgetItem;
class TCustomRemoteFileStorage;
class TfrmFTPTrakonMain;

/// The delete question on the window's task dialog: mrYes goes on. With ACheckBox it offers
/// "Delete non-empty directories", ticked as g_DelNonEmptyFolder is, and stores the answer there.
TModalResult AskDelete(TfrmFTPTrakonMain &AForm, const QString &AQuestion, bool ACheckBox);

/// "Deleted file %s" and "Deleted directory %s" on the simple log.
void LogDeletedFile(TfrmFTPTrakonMain &AForm, const QString &APath);
void LogDeletedFolder(TfrmFTPTrakonMain &AForm, const QString &APath);

/// Lists the folder of ANode into it unless its listing is loaded: only a loaded listing tells
/// whether a folder is empty. False when the tab, the tree or the node went during the wait.
bool LoadListingIfNeeded(TfrmFTPTrakonMain &AForm, const QPersistentModelIndex &ANode);

/// The storage deletes the file (or link) APath, counted on the "Generating list" window;
/// "Deleted file" is logged on success. With ARecord the delete is recorded first. An exception
/// counts as failure; an empty path deletes nothing.
bool DeleteOneFile(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &APath, bool ARecord);
/// The storage removes the folder APath (recorded first with ARecord); on success it is counted
/// and logged.
bool RemoveOneFolder(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &APath, bool ARecord);

/// Removes ANode and its entry (with everything below) from the tree; the list is emptied first
/// when it shows a folder within ANode, and the selection then moves to ANode's parent.
void ForgetFolderNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode);
