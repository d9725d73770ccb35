/*
 * Fetches remote folder listings and turns them into entries, tree nodes and file rows. The work
 * has two halves: RequestDirectoryContent gets the server's answer into the storage, and
 * LoadRequestedDirectoryContent reads that answer into an entry's sub-items, from which
 * LoadDirectoryContent makes the nodes. Nodes and rows refer to entries that a new load frees, so
 * they are removed before it. Both halves run the window's events, hence TActiveTab, guarded
 * pointers and persistent indexes are taken before a wait and checked after it.
 */
#include "client/browsing/ovRemoteListing.h"

#include "client/browsing/ovChangedDirectories.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainStatusText.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/storage/ovVMSPaths.h"

#include <QCoreApplication>
#include <QPersistentModelIndex>

#include <memory>

namespace {

// Both literals are read as Latin-1, so AEnglish must hold no other characters.
QString Text(const char *AId, const char *AEnglish, const QString &AArg)
{
    return FormatText(MainText(QLatin1String(AId), QLatin1String(AEnglish)), {AArg});
}

TCustomRemoteFileListItem *NewFolderItem(TCustomRemoteFileStorage &AStorage, TCustomRemoteFileListItem &AParent,
                                         const QString &AName)
{
    // The new entry goes into the parent's list and lives as long as that listing: reloading the
    // parent frees it.
    TCustomRemoteFileListItem *item = AStorage.CreateFileListItem(AParent.SubItems());
    item->SetFileName(AName);
    item->SetItemType(ditDirectory);
    return item;
}

// The root "/" and a node for every part of the storage's folder; the deepest one is selected.
// A VMS server's folder gives a first-level node of its top level in the bracket form.
QTreeWidgetItem *BuildPath(TRemoteDirTree &ATree, TCustomRemoteFileStorage &AStorage)
{
    // The tree owns the root entry; the entries of the deeper folders hang below it through their
    // parents' lists.
    ATree.SetRootItem(std::unique_ptr<TCustomRemoteFileListItem>(AStorage.CreateRootFileListItem()));
    TCustomRemoteFileListItem *item = ATree.RootItem();
    item->SetFileName(QStringLiteral("/"));
    item->SetItemType(ditDirectory);
    auto *node = new QTreeWidgetItem(&ATree, {QStringLiteral("/")});
    TRemoteDirTree::SetItemOf(node, item);
    // Set before the folder is split, because the flag decides how RemoteTreeParts cuts it. A VMS
    // server whose folder does not parse as a VMS folder gets an ordinary tree.
    ATree.SetVMS(AStorage.IsVMS() && ParseVMSFolder(AStorage.HostDirName()));
    // For /pub/docs this gives the nodes "/", pub and docs, each with an entry in the listing of
    // the one above.
    for (const QString &part : RemoteTreeParts(AStorage.HostDirName(), ATree.IsVMS())) {
        item = NewFolderItem(AStorage, *item, part);
        node->setExpanded(true);
        node = TRemoteDirTree::NewNode(node, part, item);
    }
    // The caller has detached the tree's events, so this selection does not start a load of its
    // own.
    ATree.setCurrentItem(node);
    return node;
}

// A node that lost its entry gets a new one in its parent's listing (the root item at the top).
TCustomRemoteFileListItem *ItemFor(TRemoteDirTree &ATree, TCustomRemoteFileStorage &AStorage, QTreeWidgetItem *ANode)
{
    // An entry that is still there is used again; DropNodeListing may have emptied the node before
    // this call.
    if (TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode))
        return item;
    TCustomRemoteFileListItem *parent = ANode->parent() ? TRemoteDirTree::ItemOf(ANode->parent()) : nullptr;
    TCustomRemoteFileListItem *item = nullptr;
    if (parent) {
        item = NewFolderItem(AStorage, *parent, ANode->text(0));
    } else {
        ATree.SetRootItem(std::unique_ptr<TCustomRemoteFileListItem>(AStorage.CreateRootFileListItem()));
        item = ATree.RootItem();
        item->SetFileName(ANode->text(0));
        item->SetItemType(ditDirectory);
    }
    TRemoteDirTree::SetItemOf(ANode, item);
    return item;
}

// The tree's updates are batched while the object lives.
class TUpdatesBatched
{
public:
    // The earlier state is kept, so that an inner object does not switch updates on while an outer
    // one still holds them off.
    explicit TUpdatesBatched(QWidget &AWidget) : FWidget(AWidget), FWasEnabled(AWidget.updatesEnabled())
    {
        FWidget.setUpdatesEnabled(false);
    }
    ~TUpdatesBatched() { FWidget.setUpdatesEnabled(FWasEnabled); }
    TUpdatesBatched(const TUpdatesBatched &) = delete;
    TUpdatesBatched &operator=(const TUpdatesBatched &) = delete;

private:
    // A plain reference: the widget must outlive the object.
    QWidget &FWidget;
    bool FWasEnabled;
};

} // namespace

// Notes the page and the storage shown at this moment, so the object has to be made before the
// wait it is meant to check.
TActiveTab::TActiveTab(TRemoteExplorer &APane)
    : FPane(APane), FPage(APane.ActivePage()), FStorage(APane.FileStorage()), FGuard(FStorage)
{
}

bool TActiveTab::Valid() const
{
    // The guard is tested besides the pointer because a new storage could get the address of a
    // deleted one. A tab that had no storage at the start is not valid either.
    return !ApplicationClosing && FPage && FGuard && FPane.ActivePage() == FPage && FPane.FileStorage() == FStorage;
}

// Returns true only when the complete answer for the storage's current folder has arrived; it
// creates no entries. Exceptions, a closing program and a lost connection all give false.
bool RequestDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage)
{
    bool result = false;
    const QPointer<TCustomRemoteFileStorage> storage(AStorage);
    SwallowExceptions([&] {
        if (!PreparingTransfer)
            SetMainStatusText(AForm, 1, MainText(QStringLiteral("IDS_0"), QStringLiteral("Listing directories")));
        TRemoteExplorer &pane = AForm.RemoteExplorer();
        // Only the pane's own storage reconnects through the pane, and only once its tree has
        // nodes; a first connect has none yet.
        if (AStorage->IsOffline && AStorage == pane.FileStorage() && pane.Dirs()->topLevelItemCount() > 0
            && pane.OnReconnectStorage)
            pane.OnReconnectStorage();
        // The guarded pointer is tested before AStorage is used, since a reconnect can delete the
        // storage.
        if (!storage || !AStorage->GotoHostDirectory())
            return;
        // Named once the server has said which folder it is (the first listing starts from none).
        AForm.AddSimpleLogEvent(Text("IDS_39", "Getting directory listing for %s...", AStorage->HostDirName()));
        // Shows the log line before the request. The events run here may close the program, delete
        // the storage or disconnect it, so all three are checked again, the pointer before its
        // use.
        QCoreApplication::processEvents();
        if (ApplicationClosing || !storage || !AStorage->Connected() || !AStorage->RequestDirectoryContent())
            return;
        QCoreApplication::processEvents();
        if (ApplicationClosing || !storage || !AStorage->Connected())
            return;
        if (!PreparingTransfer)
            SetMainStatusText(AForm, 1, QString());
        AForm.AddSimpleLogEvent(Text("IDS_40", "Received directory data for %s", AStorage->HostDirName()));
        result = true;
    });
    return result;
}

// Reads the answer already held by the storage into AItem, so RequestDirectoryContent must have
// succeeded before. A listing that cannot be read is logged and gives false.
bool LoadRequestedDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage *AStorage,
                                   TCustomRemoteFileListItem *AItem)
{
    // The load frees the folder's entries: the rows and the child nodes shown from them go first,
    // and a long folder's rows and nodes are not held beside its new listing.
    TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    QTreeWidgetItem *shown = page ? page->Dirs()->currentItem() : nullptr;
    // Only if the selected node shows this very entry do rows and nodes depend on it; a load for
    // another folder leaves the view alone.
    if (shown && TRemoteDirTree::ItemOf(shown) == AItem) {
        page->FileRows()->Clear();
        // Without this, removing the child nodes could raise selection events that start another
        // load in the middle of this one.
        TTreeEventsDetached quiet(*page->Dirs());
        qDeleteAll(shown->takeChildren());
    }
    try {
        AStorage->LoadRequestedDirectoryContent(AItem);
        return true;
    } catch (const std::exception &error) {
        // Entries read before the error are dropped, so the folder is left empty and not half
        // filled.
        AItem->SubItems()->Clear();
        AForm.AddLogEvent(AStorage, u'!' + MainText(QStringLiteral("IDS_49"), QStringLiteral("Error:")) + u' '
                                        + QString::fromUtf8(error.what()) + u'\n'
                                        + MainText(QStringLiteral("IDS_50"),
                                                   QStringLiteral("Please check whether correct server class is "
                                                                  "specified. If you are no sure use the \"Auto-Detect\" "
                                                                  "option.")));
        return false;
    }
}

// Lists any folder into AItem without moving the pane: the storage is pointed at AHostDirName for
// the request and the load, then set back to its former folder.
bool RequestAndLoadDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &AHostDirName, TCustomRemoteFileListItem *AItem)
{
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    if (!storage || !AItem)
        return false;
    const QPointer<TCustomRemoteFileStorage> guarded(storage);
    const QString previous = storage->HostDirName();
    storage->SetHostDirName(RemoteFolderPrefix(AHostDirName));
    // The storage may be deleted during the request, so it is checked again before the load uses
    // it.
    const bool result = RequestDirectoryContent(AForm, storage) && guarded
                        && LoadRequestedDirectoryContent(AForm, storage, AItem);
    // The former folder is put back after a failure too, as long as the storage still exists.
    if (guarded)
        storage->SetHostDirName(previous);
    return result;
}

// Uses the folder of the selected node, so AItem should be the entry for that node.
bool RequestAndLoadDirectoryContent(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem)
{
    return RequestAndLoadDirectoryContent(AForm, GetRelativeDirectory(AForm.RemoteExplorer().Dirs()->currentItem()), AItem);
}

// Empties ANode before its entries are freed. If the selection lies on ANode or below it, the
// selection moves up to ANode and the rows are cleared first. ANode must belong to a tree.
void DropNodeListing(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    auto *tree = static_cast<TRemoteDirTree *>(ANode->treeWidget());
    // A node of another tree has no rows in the pane, so only its child nodes go.
    if (tree == pane.Dirs()) {
        bool within = false;
        // Climbs from the selected node to the root. With /a/b/c selected and /a to be emptied, it
        // passes c and b and stops at a.
        for (const QTreeWidgetItem *node = tree->currentItem(); node && !within; node = node->parent())
            within = node == ANode;
        if (within) {
            TTreeEventsDetached quiet(*tree);
            // Done before the children are deleted, as Qt would otherwise choose a new current
            // node itself; the detached events keep this from loading the folder.
            tree->setCurrentItem(ANode);
            pane.ActivePage()->FileRows()->Clear();
        }
    }
    tree->EmptyNode(ANode);
}

// Puts the listing already requested into the tree, and for the pane's own tree into the rows, the
// path box and the status bar too. It does not ask the server. A null ANode means the selected
// node of the pane's tree, and an empty tree is first built down to the storage's folder.
bool LoadDirectoryContent(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!storage)
        return false;
    const TActiveTab tab(pane);
    auto *tree = ANode ? static_cast<TRemoteDirTree *>(ANode->treeWidget()) : pane.Dirs();
    // Folder trees other than the pane's share this load but not the steps for the pane's view at
    // the end.
    const bool paneTree = tree == pane.Dirs();
    QPersistentModelIndex node;
    bool loaded = false;
    {
        TTreeEventsDetached quiet(*tree);
        TUpdatesBatched batched(*tree);
        if (tree->topLevelItemCount() == 0)
            ANode = BuildPath(*tree, *storage);
        else if (!ANode)
            ANode = tree->currentItem();
        if (!ANode)
            return false;
        // The order is fixed: nodes and rows go first, then the node gets an entry if it has none,
        // then the load replaces that entry's listing.
        DropNodeListing(AForm, ANode);
        TCustomRemoteFileListItem *item = ItemFor(*tree, *storage, ANode);
        loaded = LoadRequestedDirectoryContent(AForm, storage, item);
        // Taken while the node is known to exist, because the events run next may delete it.
        node = tree->indexFromItem(ANode);
    }
    // Stands outside the block so that the tree's updates and events are on again while the window
    // handles its events.
    QCoreApplication::processEvents();
    // The wait may have closed the tab, emptied the tree or ended the connection.
    if (!tab.Valid() || !node.isValid())
        return false;
    ANode = tree->itemFromIndex(node);
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    {
        TTreeEventsDetached quiet(*tree);
        TUpdatesBatched batched(*tree);
        // The child nodes are added only after the wait, from the entry read anew from the node.
        TRemoteDirTree::AddFolderNodes(ANode, *item->SubItems());
    }
    if (!paneTree)
        return loaded;
    // Taken before RefreshFiles, so the path is at hand without using the node again.
    const QString path = GetRelativeDirectory(ANode);
    if (!PreparingTransfer) {
        ANode->setExpanded(true);
        RefreshFiles(AForm, ANode, false);
        // Refreshing the files may end the tab's validity, and the path must not go into another
        // tab's history.
        if (!tab.Valid())
            return false;
        UpdatePath(AForm, path);
        if (pane.OnUpdateStatusBar)
            pane.OnUpdateStatusBar();
    }
    // With the trailing "/": a sibling that only starts like this folder (/ab next to /a) keeps
    // its mark; the marks of the folders below go, their cached listings went with this load.
    UnmarkChangedDirectory(ChangedDirectoryKey(storage->HostName(), path));
    // False after an unreadable listing, although the node, now empty, and its path are shown all
    // the same.
    return loaded;
}
