#include "client/browsing/ovRemoteRefresh.h"

#include "client/browsing/ovChangedDirectories.h"
#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QSet>

#include <memory>

namespace {

// The fresh entries over the cached ones: gone names are deleted, kept ones assigned in place,
// new ones appended. Hashes keep a folder of 100,000 entries linear.
void MergeEntries(TCustomRemoteFileStorage &AStorage, TCustomRemoteFileList &ACached, const TCustomRemoteFileList &AFresh)
{
    QSet<QString> freshNames;
    freshNames.reserve(AFresh.Count());
    for (int i = 0; i < AFresh.Count(); ++i)
        freshNames.insert(AFresh.Items(i)->FileName());
    ACached.DeleteWhere([&](const TCustomRemoteFileListItem &AEntry) { return !freshNames.contains(AEntry.FileName()); });
    QHash<QString, TCustomRemoteFileListItem *> cached;
    cached.reserve(ACached.Count());
    for (int i = ACached.Count() - 1; i >= 0; --i)
        cached.insert(ACached.Items(i)->FileName(), ACached.Items(i));
    for (int i = 0; i < AFresh.Count(); ++i) {
        const TCustomRemoteFileListItem *fresh = AFresh.Items(i);
        TCustomRemoteFileListItem *entry = cached.value(fresh->FileName());
        if (!entry) {
            entry = AStorage.CreateFileListItem(&ACached);
            cached.insert(fresh->FileName(), entry);
        }
        entry->Assign(*fresh);
    }
}

// Child nodes follow the listing: nodes of names it lacks go before the merge frees their entries
// (a node reads its name from its entry). True when the selected node was among them.
bool DropGoneChildNodes(TRemoteDirTree &ATree, QTreeWidgetItem &ANode, const TCustomRemoteFileList &AFresh)
{
    bool selectionGone = false;
    TTreeEventsDetached quiet(ATree);
    QSet<QString> names;
    names.reserve(AFresh.Count());
    for (int i = 0; i < AFresh.Count(); ++i)
        names.insert(AFresh.Items(i)->FileName());
    for (int i = ANode.childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *child = ANode.child(i);
        if (!names.contains(child->text(0))) {
            selectionGone = selectionGone || IsWithin(ATree.currentItem(), child);
            TRemoteDirTree::SetItemOf(child, nullptr);
            delete ANode.takeChild(i);
        }
    }
    return selectionGone;
}

// New folders among the merged entries get nodes.
void AddNewChildNodes(TRemoteDirTree &ATree, QTreeWidgetItem &ANode, TCustomRemoteFileList &AEntries)
{
    TTreeEventsDetached quiet(ATree);
    QSet<QString> nodes;
    nodes.reserve(ANode.childCount());
    for (int i = 0; i < ANode.childCount(); ++i)
        nodes.insert(ANode.child(i)->text(0));
    for (int i = 0; i < AEntries.Count(); ++i) {
        TCustomRemoteFileListItem *entry = AEntries.Items(i);
        if (entry->IsFolder() && !nodes.contains(entry->FileName())) {
            TRemoteDirTree::NewNode(&ANode, entry->FileName(), entry);
            nodes.insert(entry->FileName());
        }
    }
    ANode.setExpanded(true);
    ANode.sortChildren(0, Qt::AscendingOrder);
}

} // namespace

void RefreshSmart(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    if (!ANode)
        ANode = tree->currentItem();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!ANode || !storage || !TRemoteDirTree::ItemOf(ANode))
        return;
    const TActiveTab tab(pane);
    const TActionsDisabled locked(AForm);
    const QString remembered = storage->HostDirName();
    const QString path = GetRelativeDirectory(ANode);
    const QPersistentModelIndex node(tree->indexFromItem(ANode));
    storage->SetHostDirName(path);
    bool listed = RequestDirectoryContent(AForm, storage);
    // The request waited: the tab, the tree or the node may be gone.
    if (!tab.Valid() || !node.isValid()) {
        if (tab.Storage())
            tab.Storage()->SetHostDirName(remembered);
        return;
    }
    ANode = tree->itemFromIndex(node);
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    const std::unique_ptr<TCustomRemoteFileListItem> fresh(storage->CreateRootFileListItem());
    // An unreadable listing is no reason to drop the cached entries.
    listed = listed && LoadRequestedDirectoryContent(AForm, storage, fresh.get());
    if (listed) {
        // The shown rows point at entries the merge frees: they leave the list first.
        const bool shown = ANode == tree->currentItem();
        const TDetachedFileRows detached = shown ? DetachFileRows(AForm) : TDetachedFileRows();
        tree->setUpdatesEnabled(false);
        const bool selectionGone = DropGoneChildNodes(*tree, *ANode, *fresh->SubItems());
        // The shown folder went with them: its rows point at entries the merge frees.
        if (selectionGone)
            pane.ActivePage()->FileRows()->Clear();
        MergeEntries(*storage, *item->SubItems(), *fresh->SubItems());
        AddNewChildNodes(*tree, *ANode, *item->SubItems());
        tree->setUpdatesEnabled(true);
        if (selectionGone) {
            // The shown folder went on the server: its parent takes its place.
            {
                TTreeEventsDetached quiet(*tree);
                tree->setCurrentItem(ANode);
            }
            RefreshFiles(AForm, ANode, false);
            UpdatePath(AForm, path);
        } else if (shown) {
            MergeFileRows(AForm, *item, detached);
        }
    }
    item->SetActive(true);
    storage->SetHostDirName(ANode == tree->currentItem() ? path : remembered);
}

bool RefreshNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    bool listed = false;
    SwallowExceptions([&] {
        TRemoteExplorer &pane = AForm.RemoteExplorer();
        TCustomRemoteFileStorage *storage = pane.FileStorage();
        if (!ANode || !storage)
            return;
        auto *tree = static_cast<TRemoteDirTree *>(ANode->treeWidget());
        DropNodeListing(AForm, ANode);
        const TActiveTab tab(pane);
        const QPersistentModelIndex node(tree->indexFromItem(ANode));
        if (!storage->Connected()) {
            if (!storage->Connect() || !tab.Valid() || !node.isValid())
                return;
        }
        storage->SetHostDirName(GetRelativeDirectory(ANode));
        storage->SetHostFileName(QString());
        storage->SetLocalFileName(QString());
        listed = RequestDirectoryContent(AForm, storage) && tab.Valid() && node.isValid()
                 && LoadDirectoryContent(AForm, tree->itemFromIndex(node));
    });
    return listed;
}

bool RefreshMarkedFolder(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!ANode || !IsDirectoryMarkedChanged(pane.FileStorage(), ANode, false))
        return false;
    // The shown rows point into the cache: they go first, since anything that lets events run
    // (the view's layout, a nested end of another worker) would read them.
    if (ANode == pane.Dirs()->currentItem())
        pane.ActivePage()->FileRows()->Clear();
    IsDirectoryMarkedChanged(pane.FileStorage(), ANode, true);
    RefreshFiles(AForm, ANode, false);
    RefreshSmart(AForm, ANode);
    return true;
}
