#include "client/browsing/ovRemoteNodeRefresh.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderOperations.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

std::unique_ptr<TCustomRemoteFileListItem> FindRemoteItem(TfrmFTPTrakonMain &AForm, const QString &AFolder,
                                                          const QString &AName)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, AFolder);
    if (!listing || !storage)
        return nullptr;
    TCustomRemoteFileList *entries = listing->SubItems();
    const int index = entries->IndexOf(AName);
    if (index < 0)
        return nullptr;
    std::unique_ptr<TCustomRemoteFileListItem> copy(storage->CreateRootFileListItem());
    copy->Assign(*entries->Items(index));
    return copy;
}

bool RemoteFolderIsEmpty(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    return IsRemoteFolderEmpty(AForm, APath);
}

QTreeWidgetItem *FindTreeNodeByPath(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    const QPointer<TRemoteDirTree> guarded(tree);
    tree->setUpdatesEnabled(false);
    QTreeWidgetItem *node = FindOrLoadNodeByPath(AForm, APath, Qt::CaseSensitive);
    // The look-up may have waited while the tab went.
    if (guarded)
        tree->setUpdatesEnabled(true);
    return node;
}

void RefreshRemoteNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    if (ANode)
        RefreshSmart(AForm, ANode);
}

void FillRemoteRow(TfrmFTPTrakonMain &AForm, int ARow, const TCustomRemoteFileListItem &AItem)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(pane.Dirs()->currentItem());
    TRemoteFileListModel &model = *pane.ActivePage()->FileRows();
    if (!storage || !folder || ARow < 0 || size_t(ARow) >= model.Rows().size())
        return;
    // The rows point into the shown folder's cached listing: the entry there takes the values,
    // so that the row never points at the caller's item.
    TCustomRemoteFileList *entries = folder->SubItems();
    const int index = entries->IndexOf(model.EntryAt(ARow));
    TCustomRemoteFileListItem *entry = index >= 0 ? entries->Items(index) : storage->CreateFileListItem(entries);
    entry->Assign(AItem);
    model.SetRow(ARow, {entry, entry->FileName()});
}
