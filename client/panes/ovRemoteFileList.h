#pragma once
// The remote file list of the active connection tab: its rows are built from the cached listing
// of a folder node, filtered by the remote filter, sorted, and its selection and scroll position
// kept when the same folder is shown again.
class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// Rebuilds the active tab's file list from ANode's cached listing (null: the selected node); with AForceRefresh the listing is requested again first.
void RefreshFiles(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, bool AForceRefresh);

/// After a merge refresh of the selected folder: rows whose caption is no longer an entry name go, rows of remaining entries are refilled, new entries get rows (no filter), then the list is sorted. Matches rows by caption only (use a hash), since rows may still point at entries the merge freed: never dereference a row's old item here.
void MergeFileRows(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem &AFolder);
