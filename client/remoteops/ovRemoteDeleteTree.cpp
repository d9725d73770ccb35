// The recursive folder delete and the single deletes it is made of (ovRemoteDelete.h).
#include "client/remoteops/ovRemoteDelete.h"

#include "client/mainform/ovMainForm.h"
#include "client/remoteops/ovRemoteDeleteSteps.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QCoreApplication>
#include <QPersistentModelIndex>

namespace {

// The names of the entries that go as files: files and links of every kind.
QStringList FileNames(TCustomRemoteFileListItem *AFolder)
{
    // Names are copied out as strings, so the caller can go on deleting without holding entry
    // pointers across requests. A null folder gives an empty list.
    QStringList names;
    if (!AFolder)
        return names;
    const TCustomRemoteFileList *entries = AFolder->SubItems();
    for (int i = 0; i < entries->Count(); ++i) {
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        if (!entry->IsFolder() || entry->IsLink())
            names << entry->FileName();
    }
    return names;
}

} // namespace

void LogDeletedFile(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    AForm.AddSimpleLogEvent(FormatText(MainText(QStringLiteral("IDS_116"), QStringLiteral("Deleted file %s")), {APath}));
}

void LogDeletedFolder(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    AForm.AddSimpleLogEvent(
        FormatText(MainText(QStringLiteral("IDS_220"), QStringLiteral("Deleted directory %s")), {APath}));
}

bool LoadListingIfNeeded(TfrmFTPTrakonMain &AForm, const QPersistentModelIndex &ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(tree->itemFromIndex(ANode));
    // A node without an entry, or one whose listing is loaded, needs no request and counts as
    // ready.
    if (!item || item->Active())
        return true;
    // Taken before the request, so that afterwards it can tell whether this tab is still the one
    // being worked on.
    const TActiveTab tab(pane);
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    storage->SetHostDirName(GetRelativeDirectory(tree->itemFromIndex(ANode)));
    const bool received = RequestDirectoryContent(AForm, storage);
    // The node may be gone after the wait, so the index is tested before it is turned back into an
    // item.
    if (!tab.Valid() || !ANode.isValid())
        return false;
    if (received)
        LoadDirectoryContent(AForm, tree->itemFromIndex(ANode));
    // A listing that was not received still gives true while tab and node remain; false speaks
    // only of their loss.
    return tab.Valid() && ANode.isValid();
}

bool DeleteOneFile(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &APath, bool ARecord)
{
    // No path: a name that a VMS server would read as more than a file name.
    if (APath.isEmpty())
        return false;
    // Recording comes before the request, so the script holds the command even when the server
    // refuses it. Without server information nothing is recorded.
    if (ARecord && AForm.RemoteExplorer().ServerInfo())
        TScriptWriter(&AForm).DeleteFile(APath);
    GeneratingListIncFiles();
    bool deleted = false;
    // If the storage throws, the assignment never happens and the initial false is what the caller
    // gets.
    SwallowExceptions([&] { deleted = AStorage.DeleteFile(APath); });
    if (deleted)
        LogDeletedFile(AForm, APath);
    return deleted;
}

bool RemoveOneFolder(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &APath, bool ARecord)
{
    if (ARecord && AForm.RemoteExplorer().ServerInfo())
        TScriptWriter(&AForm).DeleteFolder(APath);
    bool removed = false;
    SwallowExceptions([&] { removed = AStorage.RemoveDirectory(APath); });
    if (removed) {
        // Counted only after success, unlike DeleteOneFile, which counts each attempt.
        GeneratingListIncFolders();
        LogDeletedFolder(AForm, APath);
    }
    return removed;
}

void ForgetFolderNode(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    auto *tree = static_cast<TRemoteDirTree *>(ANode->treeWidget());
    QTreeWidgetItem *parent = ANode->parent();
    // The root node has no parent to be taken from or to receive the selection, so it stays.
    if (!parent)
        return;
    // No row and no selection may point into what goes.
    DropNodeListing(AForm, ANode);
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    for (const TRemoteFileRow &row : pane.ActivePage()->FileRows()->Rows()) {
        if (item && row.Entry == item) {
            // The caption is passed as a copy because the row it belongs to disappears during the
            // call. The loop must end right after, since the rows it iterates over have changed.
            RemoveFileRow(pane, QString(row.Caption));
            break;
        }
    }
    // From here to the end of the function the tree's events are detached, so moving the selection
    // and removing the node do not set off the usual handling.
    TTreeEventsDetached quiet(*tree);
    if (IsWithin(tree->currentItem(), ANode))
        tree->setCurrentItem(parent);
    // The links are undone in order: the node lets go of its entry, then the node is deleted, and
    // last the owning list deletes the entry. takeChild hands the node over to the caller, hence
    // the explicit delete.
    TRemoteDirTree::SetItemOf(ANode, nullptr);
    delete parent->takeChild(parent->indexOfChild(ANode));
    if (item && item->OwnerList()) {
        TCustomRemoteFileList *owner = item->OwnerList();
        owner->Delete(owner->IndexOf(item));
    }
}

// Works depth first. For /a holding the folder b and the file x, the call for b empties and
// removes /a/b, then /a/x is deleted, and /a goes last. With g_DelNonEmptyFolder off the content
// is left alone and only the removal of the folder is requested.
bool DeleteRemoteFolderTree(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!ANode || !ANode->parent() || !storage)
        return false;
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    // A persistent index turns invalid when its node is deleted, where an item pointer would
    // dangle. The item is therefore fetched anew from the index after each step that can wait, and
    // the path is read now, while the node surely exists.
    const QPersistentModelIndex index(tree->indexFromItem(ANode));
    const QString path = GetRelativeDirectory(ANode);
    const auto stopped = [&] { return GeneratingListCancelled || !tab.Valid() || !index.isValid(); };
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    if (item && item->IsLink()) {
        // A link goes as the one object it is; its target stays.
        const bool deleted = DeleteOneFile(AForm, *storage, path, true);
        if (deleted && !stopped())
            ForgetFolderNode(AForm, tree->itemFromIndex(index));
        return deleted;
    }
    if (g_DelNonEmptyFolder) {
        if (!LoadListingIfNeeded(AForm, index))
            return false;
        // Children first, from the last; links are never entered (they go with the files below).
        const QList<QPersistentModelIndex> children = WalkedChildren(tree->itemFromIndex(index));
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            // Lets a click on Cancel get through between children. The same events can close the
            // tab or rebuild the tree, so stopped() has to be asked afterwards.
            QCoreApplication::processEvents();
            if (stopped())
                return false;
            // The child's result is not looked at: one folder that cannot be removed does not keep
            // its siblings from being tried.
            if (children.at(i).isValid())
                DeleteRemoteFolderTree(AForm, tree->itemFromIndex(children.at(i)));
        }
        if (stopped())
            return false;
        const QString base = SelectedDirectoryPath(tree->itemFromIndex(index));
        const QStringList names = FileNames(TRemoteDirTree::ItemOf(tree->itemFromIndex(index)));
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            if (stopped())
                return false;
            // Files inside are deleted without being recorded; the script receives the folder
            // deletes, one for each level whose removal is requested.
            DeleteOneFile(AForm, *storage, RemoteFilePath(base, names.at(i)), false);
        }
    }
    if (stopped() || !RemoveOneFolder(AForm, *storage, path, true))
        return false;
    // The folder is gone on the server at this point, so the result is true even if the tab was
    // closed meanwhile; only the update of the tree is left out.
    if (!stopped())
        ForgetFolderNode(AForm, tree->itemFromIndex(index));
    return true;
}
