/*
 * Serves a move-to-folder dialog from the active remote tab: an object that lives for one dialog
 * call hands out the folder tree, node paths and selected names, and lists further folders through
 * the form. The constructor notes the path of the selected tree node, and the destructor writes it
 * back to the storage, whatever folder the storage holds by then.
 */
#include "client/ovMoveToFolderPick.h"

#include "client/ovMainForm.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteExplorerPage.h"
#include "client/ovRemoteFileListModel.h"
#include "client/ovRemoteLookups.h"
#include "client/ovRemotePaths.h"
#include "client/ovSortListView.h"
#include "dialogs/ovDialogs.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageFileList.h"

#include <QItemSelectionModel>

TPaneFolderSource::TPaneFolderSource(TfrmFTPTrakonMain &AForm)
    : FForm(AForm), FTab(AForm.RemoteExplorer()), FCurrentFolder(GetRelativeDirectory(AForm.RemoteExplorer().Dirs()->currentItem()))
{
}

TPaneFolderSource::~TPaneFolderSource()
{
    // Without a storage there is nothing to put back. The restored folder comes from the tree, so
    // with no node selected at the start it is "/".
    if (TCustomRemoteFileStorage *storage = FTab.Storage()) {
        storage->SetHostDirName(FCurrentFolder);
        storage->SetHostFileName(QString());
        storage->SetLocalFileName(QString());
    }
}

const QTreeWidget &TPaneFolderSource::FolderTree() const
{
    return *FForm.RemoteExplorer().Dirs();
}

bool TPaneFolderSource::Listed(const QTreeWidgetItem *ANode) const
{
    // ItemOf gives null for a null node, which therefore counts as not listed.
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    return item && item->Active();
}

QString TPaneFolderSource::PathOf(const QTreeWidgetItem *ANode) const
{
    return GetRelativeDirectory(ANode);
}

QStringList TPaneFolderSource::SelectedNames() const
{
    const TRemoteExplorerPage *page = FForm.RemoteExplorer().ActivePage();
    const std::vector<TRemoteFileRow> &rows = page->FileRows()->Rows();
    QStringList names;
    for (const QModelIndex &index : page->Files()->selectionModel()->selectedRows()) {
        // A selected row beyond the stored rows is skipped rather than read out of range.
        if (size_t(index.row()) < rows.size())
            names << rows[size_t(index.row())].Caption;
    }
    return names;
}

bool TPaneFolderSource::ListSubFolders(const QString &APath, QStringList &AFolders)
{
    if (!FTab.Valid())
        return false;
    // The listing is owned here and freed on return, so only names are copied out. AFolders is
    // appended to, and stays as it was on failure; a folder without subfolders still gives true.
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(FForm, APath);
    if (!listing)
        return false;
    TCustomRemoteFileList *entries = listing->SubItems();
    for (int i = 0; i < entries->Count(); ++i) {
        if (const TCustomRemoteFileListItem *entry = entries->Items(i); entry->IsFolder())
            AFolders << entry->FileName();
    }
    return true;
}

bool ExecuteMoveToFolder(TfrmFTPTrakonMain &AForm, bool AForFiles, QString &AToFolder)
{
    TPaneFolderSource source(AForm);
    return Dialogs().ExecuteMoveToFolder(source, AForFiles, AToFolder);
}
