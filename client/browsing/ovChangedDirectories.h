#pragma once
// The remote folders that transfers changed (the workers' list, engine/threads/ovRemoteFileStorageThreadShared.h),
// seen from the remote pane: a marked folder's cached listing is stale.
#include <QString>

class QTreeWidgetItem;
class TCustomRemoteFileStorage;

/// The list's key of a folder: the host name without a trailing "/" followed by the folder's
/// path with a trailing "/" (a VMS folder as it is, as the workers write it).
QString ChangedDirectoryKey(const QString &AHostName, const QString &AFolderPath);
/// Whether transfers marked ANode's folder on AStorage's host; with AClear a marked node loses
/// its children and its cached listing (the mark stays until the folder is listed again).
/// False without a node or storage.
bool IsDirectoryMarkedChanged(const TCustomRemoteFileStorage *AStorage, QTreeWidgetItem *ANode, bool AClear);
/// Removes every mark that contains AText (case-sensitive).
void UnmarkChangedDirectory(const QString &AText);
