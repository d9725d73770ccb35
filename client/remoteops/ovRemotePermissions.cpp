/*
 * Shows the properties of remote objects and changes the mode of files chosen by mask. For the
 * mask command the dialog's answers become a TPermissionsByMask, ApplyPermissionsByMask first
 * expands the subtree, and TPermissionsWalk then goes through it, sending the requests. The walk
 * selects each folder in the tree and reads its files from the rows of the list, so tree and list
 * move along with it. Events are processed between requests, so cancellation, the tab and the
 * current node are checked again and again.
 */
#include "client/remoteops/ovRemotePermissions.h"

#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovRemObjPropsModel.h"
#include "dialogs/fileops/ovSetAttrByMask.h"
#include "engine/globals/OrvoGlobalsMasks.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/storage/ovPermissionValue.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include <algorithm>

namespace {

// One run of the walk over the active tab.
class TPermissionsWalk
{
public:
    TPermissionsWalk(TfrmFTPTrakonMain &AForm, const TPermissionsByMask &ARun)
        : FForm(AForm), FRun(ARun), FTab(AForm.RemoteExplorer()), FTree(AForm.RemoteExplorer().Dirs())
    {
        // One attribute set is filled here and sent with every request of the run.
        FAttributes.Permissions = ARun.Value;
    }

    /// Sets the folder's files (and below it what the run asks for); the folder itself stays.
    void SetPermissionsInFolder(const QPersistentModelIndex &ANode);
    bool Changed() const { return FChanged; }

private:
    // Asked after each processing of events or change of selection, since either can cancel the
    // run, close the tab or remove the node.
    bool Stopped(const QPersistentModelIndex &ANode) const
    {
        return GeneratingListCancelled || !FTab.Valid() || !ANode.isValid();
    }
    // The result is not looked at: the server's reply is in the protocol log. Storages without
    // permissions fail every request.
    void ChangeMode(const QString &APath)
    {
        TCustomRemoteFileStorage *storage = FTab.Storage();
        if (!storage)
            return;
        // chmod receives only the attributes, so the target path has to be set on the storage
        // first.
        storage->SetHostFileName(APath);
        storage->chmod(FAttributes);
    }

    TfrmFTPTrakonMain &FForm;
    // Held by reference: the settings passed to the constructor must outlive the walk.
    const TPermissionsByMask &FRun;
    const TActiveTab FTab;
    TRemoteDirTree *FTree;
    TRemoteAttributes FAttributes;
    bool FChanged = false;
};

// Sub-folders are finished before the folder's own files. With IncludeFolders a sub-folder gets
// its mode just before the walk goes down into it, while the start folder is never sent a request.
void TPermissionsWalk::SetPermissionsInFolder(const QPersistentModelIndex &ANode)
{
    if (FRun.SubFolders) {
        const QList<QPersistentModelIndex> children = WalkedChildren(FTree->itemFromIndex(ANode));
        for (qsizetype i = children.size() - 1; i >= 0; --i) {
            QCoreApplication::processEvents();
            if (Stopped(ANode))
                return;
            // A child that vanished during an earlier request is passed over, and its siblings are
            // still handled.
            if (!children.at(i).isValid())
                continue;
            if (FRun.IncludeFolders)
                ChangeMode(GetRelativeDirectory(FTree->itemFromIndex(children.at(i))));
            SetPermissionsInFolder(children.at(i));
            QCoreApplication::processEvents();
            if (Stopped(ANode))
                return;
        }
    }
    // The files are the rows the list shows for the folder.
    QTreeWidgetItem *node = FTree->itemFromIndex(ANode);
    // Selecting the node that is already current emits no change signal and would leave the rows
    // as they are, so in that case the list is refreshed directly.
    if (FTree->currentItem() == node)
        RefreshFiles(FForm, node, false);
    else
        FTree->setCurrentItem(node);
    if (Stopped(ANode))
        return;
    // The captions are copied first because the event processing in the loop below may rebuild the
    // rows.
    QStringList files;
    for (const TRemoteFileRow &row : FForm.RemoteExplorer().ActivePage()->FileRows()->Rows()) {
        if (row.Entry && !row.Entry->IsFolder() && !row.Entry->IsLink())
            files << row.Caption;
    }
    // The name is appended to this path directly, so the path has to bring its own separator.
    const QString folder = SelectedDirectoryPath(FTree->itemFromIndex(ANode));
    for (const QString &file : files) {
        QCoreApplication::processEvents();
        if (Stopped(ANode))
            return;
        if (!MatchesMaskList(file, FRun.Mask))
            continue;
        ChangeMode(folder + file);
        FChanged = true;
        GeneratingListIncFiles();
    }
}

// The rows selected in the list, in list order.
QList<const TFTPFileListItem *> SelectedEntries(TRemoteExplorer &APane)
{
    // The selection model promises no order, so the rows are sorted: 7, 2, 5 become 2, 5, 7.
    QModelIndexList selected = APane.Files()->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &A, const QModelIndex &B) { return A.row() < B.row(); });
    QList<const TFTPFileListItem *> entries;
    for (const QModelIndex &index : selected) {
        // The cast leaves out rows that have no entry or one of another storage kind.
        if (const auto *entry = dynamic_cast<const TFTPFileListItem *>(APane.ActivePage()->FileRows()->EntryAt(index.row())))
            entries << entry;
    }
    return entries;
}

} // namespace

void aPropertiesExecute(TfrmFTPTrakonMain &AForm)
{
    aPropertiesExecute(AForm, AForm.RemoteExplorer().Files()->hasFocus());
}

void aPropertiesExecute(TfrmFTPTrakonMain &AForm, bool AOnList)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.CheckConnection();
    TRemoteDirTree *tree = pane.Dirs();
    QTreeWidgetItem *node = tree->currentItem();
    const bool listFocused = AOnList;
    if (!TRemoteDirTree::ItemOf(node))
        return;
    TRemoteObjectsSelection selection;
    selection.Storage = pane.FileStorage();
    selection.Folder = dynamic_cast<const TFTPFileListItem *>(TRemoteDirTree::ItemOf(node));
    selection.Recording = &AForm;
    selection.Log = &AForm;
    // For the list, the path is the current folder and Entries holds its rows. For the tree,
    // Entries stays empty and the path is that of the parent, since the folder itself is the
    // object; the root, having no parent, uses "/".
    if (listFocused) {
        selection.FolderPath = SelectedDirectoryPath(node);
        selection.Entries = SelectedEntries(pane);
    } else {
        selection.FolderPath = node->parent() ? SelectedDirectoryPath(node->parent()) : QStringLiteral("/");
    }
    const TActiveTab tab(pane);
    if (!Dialogs().ExecuteRemoteObjectProperties(selection) || !tab.Valid())
        return;
    // The folder's own line is in its parent's listing, so the parent is selected and refreshed.
    // That can replace the nodes, which is why the folder is remembered by name and looked up
    // again afterwards.
    const QString name = listFocused ? QString() : node->text(0);
    if (!listFocused && tree->currentItem() && tree->currentItem()->parent())
        tree->setCurrentItem(tree->currentItem()->parent());
    RefreshSelected(AForm);
    if (!listFocused && tab.Valid()) {
        if (QTreeWidgetItem *again = FindTreeNode(tree->currentItem(), name))
            tree->setCurrentItem(again);
    }
}

void aPropertiesByMaskExecute(TfrmFTPTrakonMain &AForm)
{
    TSetAttrByMaskChoice choice;
    if (!Dialogs().ExecuteSetAttrByMask(choice))
        return;
    TPermissionsByMask run;
    run.Mask = choice.Mask;
    run.SubFolders = choice.SubFolders;
    run.IncludeFolders = choice.IncludeFolders;
    run.Value = choice.Value;
    SwallowExceptions([&] { ApplyPermissionsByMask(AForm, AForm.RemoteExplorer().Dirs()->currentItem(), run); });
    AForm.AddSimpleLogEvent(FormatText(
        MainText(QStringLiteral("IDS_328"), QStringLiteral("Attributes changed with file mask %s")), {choice.Mask}));
}

void ApplyPermissionsByMask(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *AStart, const TPermissionsByMask &ARun)
{
    // A value that is no mode sends nothing at all.
    if (!AStart || !IsPermissionValue(ARun.Value))
        return;
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    // Expanding the tree can replace or remove nodes, so the start is kept as a persistent index
    // and AStart is not used after the expansion.
    const QPersistentModelIndex start(tree->indexFromItem(AStart));
    const TActiveTab tab(pane);
    bool changed = false;
    try {
        // The batch and the walk window live only inside the try block, so both have ended before
        // the refresh below.
        const TTransferBatch batch(pane);
        const TWalkWindow walking(AForm);
        // The walk visits the children found in the tree, so the sub-folders must be loaded before
        // it starts.
        ExpandRemoteFolderTree(AForm, AStart);
        // No request to change a mode has been sent yet, so the function leaves without a refresh.
        if (GeneratingListCancelled || !tab.Valid() || !start.isValid())
            return;
        const TTreeMarker marker(*tree, 100);
        TPermissionsWalk walk(AForm, ARun);
        walk.SetPermissionsInFolder(start);
        changed = walk.Changed();
    } catch (...) {
        // An exception ends the whole walk and goes no further than this.
        if (AForm.isVisible())
            BringToFront(AForm);
    }
    if (changed && tab.Valid())
        RefreshSelected(AForm);
}
