#pragma once
// The rows of the active tab's remote file list.
class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// Rebuilds the active tab's file list from ANode's cached listing (null: the selected node); with AForceRefresh the listing is requested again first.
void RefreshFiles(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, bool AForceRefresh);
/// After a merge refresh of the selected folder: rows whose caption is no longer an entry name go, rows of remaining entries are refilled, new entries get rows (no filter), then the list is sorted. Matches rows by caption only, since rows may still point at entries the merge freed.
void MergeFileRows(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem &AFolder);
