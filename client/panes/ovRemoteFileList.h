#pragma once
// The remote file list of the active connection tab: its rows are built from the cached listing
// of a folder node, filtered by the remote filter, sorted, and its selection and scroll position
// kept when the same folder is shown again.
#include <QSet>
#include <QString>
#include <QStringList>

class QTreeWidgetItem;
class TCustomRemoteFileListItem;
class TfrmFTPTrakonMain;

/// Where the user was in the list, by row captions only.
struct TListPlace
{
    QString TopCaption;
    QString CurrentCaption;
    QSet<QString> SelectedCaptions;
};

/// The shown rows of a folder taken out of the list before a merge refresh frees the entries they
/// point at: their captions in order and where the user was.
struct TDetachedFileRows
{
    QStringList Captions;
    TListPlace Place;
};

/// Rebuilds the active tab's file list from ANode's cached listing (null: the selected node); with AForceRefresh the listing is requested again first.
void RefreshFiles(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, bool AForceRefresh);

/// Empties the active tab's list before a merge refresh of its folder, giving back what MergeFileRows needs.
TDetachedFileRows DetachFileRows(TfrmFTPTrakonMain &AForm);
/// After a merge refresh of the selected folder: captions that are no longer an entry name go, the others get their entry's row in their order, new entries get rows (no filter), then the list is sorted and the user's place restored.
void MergeFileRows(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem &AFolder, const TDetachedFileRows &ADetached);
