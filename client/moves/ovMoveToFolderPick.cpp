/*
 * Lets the target-folder dialog read the active remote tab and list further folders while it is
 * open. The source object remembers the tree's current folder when it is built, each listing goes
 * to the server through the tab's storage, and the destructor puts the storage back. It therefore
 * has to live exactly as long as the dialog runs, which the function at the end ensures by keeping
 * it on the stack.
 */
#include "client/moves/ovMoveToFolderPick.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QItemSelectionModel>

TPaneFolderSource::TPaneFolderSource(TfrmFTPTrakonMain &AForm)
    : FForm(AForm), FTab(AForm.RemoteExplorer()), FCurrentFolder(GetRelativeDirectory(AForm.RemoteExplorer().Dirs()->currentItem()))
{
}

// The storage is fetched again here because the tab may have gone while the dialog was open; then
// there is nothing to put back.
TPaneFolderSource::~TPaneFolderSource()
{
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
    // The rows are taken once, and a selected index beyond them is passed over instead of being
    // read out of range.
    const TRemoteFileListModel::TRows rows = page->FileRows()->Rows();
    QStringList names;
    for (const QModelIndex &index : page->Files()->selectionModel()->selectedRows()) {
        if (size_t(index.row()) < rows.size())
            names << rows[size_t(index.row())].Caption;
    }
    return names;
}

bool TPaneFolderSource::ListSubFolders(const QString &APath, QStringList &AFolders)
{
    // The tab is checked before the pane is asked to list. A failed listing gives False as well,
    // so True with no names added means a folder without subfolders.
    if (!FTab.Valid())
        return false;
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(FForm, APath);
    if (!listing)
        return false;
    TCustomRemoteFileList *entries = listing->SubItems();
    // Names are appended to what AFolders already holds. Links are not told apart here, so a link
    // that counts as a folder is offered too.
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
