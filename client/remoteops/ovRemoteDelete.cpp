// The delete question, the deletes of list rows and of the folders of the tree (ovRemoteDelete.h).
#include "client/remoteops/ovRemoteDelete.h"

#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/remoteops/ovRemoteDeleteSteps.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QHash>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include <algorithm>
#include <vector>

TFilesFilter DeleteByMaskFilter;

namespace {

// The counts of the panes with a delete running; GUI thread only.
QHash<const TRemoteExplorer *, int> &DeleteCounts()
{
    // A pane that is not in the map has no delete running; entries exist only while their count is
    // above 0.
    static QHash<const TRemoteExplorer *, int> counts;
    return counts;
}

// A selected row of the list as the deletes need it, kept by name: rows and entries may change
// while a request waits.
struct TSelectedRow
{
    QString Name;
    bool IsFolder = false; // a folder, not a link to one
};

// The selected rows of the shown list, from the last to the first.
std::vector<TSelectedRow> SelectedRows(TRemoteExplorer &APane)
{
    const TRemoteFileListModel &model = *APane.ActivePage()->FileRows();
    QModelIndexList selected = APane.Files()->selectionModel()->selectedRows();
    // The selection model returns the rows unsorted. Rows 2, 5 and 3 become 5, 3, 2, so removing
    // one does not shift those still to come.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &A, const QModelIndex &B) { return A.row() > B.row(); });
    std::vector<TSelectedRow> rows;
    for (const QModelIndex &index : selected) {
        // The selection may name a row the page no longer holds. The cast also turns a negative
        // row into a huge number, which is skipped the same way.
        if (size_t(index.row()) >= model.Rows().size())
            continue;
        const TRemoteFileRow &row = model.Rows()[size_t(index.row())];
        // A row without an entry counts as no folder, so DeleteRows sends it through the file
        // delete, as it does a link.
        rows.push_back({row.Caption, row.Entry && row.Entry->IsFolder() && !row.Entry->IsLink()});
    }
    return rows;
}

// Keeps the pane's delete count raised for the length of a block, so that it comes down again on a
// break or an exception too. It cannot be copied, because a second destructor would lower the
// count twice for one raise. The pane must outlive it.
class TDeleteRunning
{
public:
    explicit TDeleteRunning(TRemoteExplorer &APane) : FPane(APane) { PrepareToDeleteStart(FPane); }
    ~TDeleteRunning() { PrepareToDeleteEnd(FPane); }
    TDeleteRunning(const TDeleteRunning &) = delete;
    TDeleteRunning &operator=(const TDeleteRunning &) = delete;

private:
    TRemoteExplorer &FPane;
};

// The selected rows of the list: files one by one, then the folders without questions (a folder
// row is matched to its node by its exact name: on a server that tells "Foo" from "foo" the other
// one must stay); the shown folder is selected again.
void DeleteRows(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const std::vector<TSelectedRow> rows = SelectedRows(pane);
    if (rows.empty())
        return;
    pane.CheckConnection();
    const TActionsDisabled locked(AForm);
    const TActiveTab tab(pane);
    TRemoteDirTree *tree = pane.Dirs();
    // Requests run between here and the end, and the tree may change meanwhile. A persistent index
    // follows its node and turns invalid when the node goes, where an item pointer would dangle.
    const QPersistentModelIndex shown(tree->indexFromItem(tree->currentItem()));
    QList<QPersistentModelIndex> folders;
    {
        TSortListView *list = pane.Files();
        list->setUpdatesEnabled(false);
        for (const TSelectedRow &row : rows) {
            if (!tab.Valid() || !shown.isValid())
                break;
            // Files go at once while folders are only gathered: DeleteListFile builds its path
            // from the tree's current item, and the folder deletes move that item. With c.txt,
            // docs and a.txt selected, both files go first and docs last.
            if (!row.IsFolder) {
                DeleteListFile(AForm, row.Name);
                continue;
            }
            // A folder row with no matching node under the shown folder is left out.
            if (QTreeWidgetItem *node = FindTreeNode(tree->itemFromIndex(shown), row.Name))
                folders << QPersistentModelIndex(tree->indexFromItem(node));
        }
        if (tab.Valid())
            list->setUpdatesEnabled(true);
    }
    // The file deletes may have changed the tree, so item pointers are taken only now, from the
    // indexes that are still valid.
    QList<QTreeWidgetItem *> nodes;
    for (const QPersistentModelIndex &folder : folders) {
        if (folder.isValid())
            nodes << tree->itemFromIndex(folder);
    }
    // No question per folder: the "Delete" command has asked about the whole selection, and the
    // mirroring asks nothing.
    if (!nodes.isEmpty() && tab.Valid())
        DeleteFolderNodes(AForm, nodes, false);
    if (tab.Valid() && shown.isValid())
        tree->setCurrentItem(tree->itemFromIndex(shown));
}

} // namespace

// Starts and ends nest: after two starts and one end the count is 1 and IsPreparingToDelete still
// answers true.
void PrepareToDeleteStart(const TRemoteExplorer &APane)
{
    ++DeleteCounts()[&APane];
}

void PrepareToDeleteEnd(const TRemoteExplorer &APane)
{
    auto &counts = DeleteCounts();
    // An end without a start makes 0 into -1 here. Removing the entry at 0 or below keeps such a
    // debt from cancelling the next start, and leaves no key behind for a pane that may be
    // destroyed.
    if (--counts[&APane] <= 0)
        counts.remove(&APane);
}

bool IsPreparingToDelete(const TRemoteExplorer &APane)
{
    return DeleteCounts().contains(&APane);
}

void RemoveFileRow(TRemoteExplorer &APane, const QString &ACaption)
{
    APane.ActivePage()->FileRows()->RemoveRow(ACaption);
}

TModalResult AskDelete(TfrmFTPTrakonMain &AForm, const QString &AQuestion, bool ACheckBox)
{
    // The check box starts as the setting is and sets it.
    bool checked = g_DelNonEmptyFolder;
    const TModalResult answer = Dialogs().TaskDialog(
        AForm.TaskDialog().Caption, MainText("IDS_91A", "Delete from the Remote System."), AQuestion, TMsgDlgType::mtWarning,
        mbYes | mbCancel, ACheckBox ? MainText("IDS_78", "Delete non-empty directories") : QString(), checked,
        {{MainText("IDS_75", "Delete"), mrYes}, {MainText("IDS_RES_65355", "Cancel"), mrCancel}});
    // The value is stored whatever the answer was, not only after "Delete". Without the check box
    // the setting stays untouched.
    if (ACheckBox)
        g_DelNonEmptyFolder = checked;
    return answer;
}

// The rows read here serve only the question. DeleteSelectedObjects reads the selection again
// after RequestDirectoryContent, so what is deleted is what is selected then. A hidden window asks
// nothing.
void DeleteFile(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    QTreeWidgetItem *folder = pane.Dirs()->currentItem();
    const std::vector<TSelectedRow> rows = SelectedRows(pane);
    if (!folder || rows.empty())
        return;
    if (AForm.isVisible()) {
        const QString question =
            rows.size() == 1
                ? FormatText(MainText("IDS_70", "Do you really want to delete \"%s\" from the server?"), {rows.front().Name})
                : MainText("IDS_71", "Do you really want to delete the selected %d objects from the server?")
                      .replace(QLatin1String("%d"), QString::number(rows.size()));
        // The check box is offered only when a real folder is among the rows; a link to a folder
        // is removed as one object and needs no such choice.
        const bool folders = std::any_of(rows.begin(), rows.end(), [](const TSelectedRow &ARow) { return ARow.IsFolder; });
        if (AskDelete(AForm, question, folders) != mrYes)
            return;
    }
    pane.CheckConnection();
    const TActiveTab tab(pane);
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    // The current item is read again, since the pointer taken at the start is older than the
    // dialog and the connection check.
    storage->SetHostDirName(GetRelativeDirectory(pane.Dirs()->currentItem()));
    RequestDirectoryContent(AForm, storage);
    if (tab.Valid())
        DeleteSelectedObjects(AForm);
}

void DeleteSelectedObjects(TfrmFTPTrakonMain &AForm)
{
    DeleteRows(AForm);
}

void DeleteSelectedRemoteObjects(TfrmFTPTrakonMain &AForm)
{
    DeleteRows(AForm);
    // The storage is fetched after the deletes rather than before, as they may have left the pane
    // without one.
    if (TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage())
        storage->SetHostFileName(QString());
}

bool DeleteListFile(TfrmFTPTrakonMain &AForm, const QString &AName)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (AName.isEmpty() || !storage || !storage->Connected())
        return false;
    const TActiveTab tab(pane);
    const bool deleted =
        DeleteOneFile(AForm, *storage, RemoteFilePath(SelectedDirectoryPath(pane.Dirs()->currentItem()), AName), true);
    // When the tab went during the request, the row is left alone but the result still reports the
    // delete as done.
    if (deleted && tab.Valid())
        RemoveFileRow(pane, AName);
    return deleted;
}

void DeleteFolder(TfrmFTPTrakonMain &AForm, bool AAskConfirmation)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    // With nothing selected in the tree, the current folder is taken.
    QList<QTreeWidgetItem *> nodes = tree->selectedItems();
    if (nodes.isEmpty() && tree->currentItem())
        nodes << tree->currentItem();
    DeleteFolderNodes(AForm, nodes, AAskConfirmation);
}

void DeleteFolderNodes(TfrmFTPTrakonMain &AForm, const QList<QTreeWidgetItem *> &ANodes, bool AAskConfirmation)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    // The root cannot be deleted.
    if (!storage || !storage->Connected() || ANodes.isEmpty() || !ANodes.last()->parent())
        return;
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    // The last node alone decides which folder is selected and refreshed at the end. A root
    // elsewhere in the list passes the test above and is dropped by the loop below.
    const QPersistentModelIndex parent(tree->indexFromItem(ANodes.last()->parent()));
    QList<QPersistentModelIndex> nodes;
    for (QTreeWidgetItem *node : ANodes) {
        if (node->parent())
            nodes << QPersistentModelIndex(tree->indexFromItem(node));
    }
    {
        const TTransferBatch batch(pane);
        // The block ends before the refresh on purpose: while this count is above 0 the pane's
        // file list is not rebuilt.
        const TDeleteRunning deleting(pane);
        for (const QPersistentModelIndex &index : nodes) {
            if (!tab.Valid() || GeneratingListCancelled)
                break;
            if (!index.isValid())
                continue;
            if (AForm.isVisible() && AAskConfirmation) {
                const QString question = FormatText(
                    MainText("IDS_70", "Do you really want to delete \"%s\" from the server?"), {index.data().toString()});
                // Any answer but "Delete" ends the whole run, not just this folder; folders
                // already deleted stay deleted.
                if (AskDelete(AForm, question, true) != mrYes || !tab.Valid())
                    break;
                // The node may have gone while the question was open.
                if (!index.isValid())
                    continue;
            }
            // A link is not listed first, because it is removed as one object and its content does
            // not matter. A real folder that cannot be listed is skipped, not deleted.
            const TCustomRemoteFileListItem *listed = TRemoteDirTree::ItemOf(tree->itemFromIndex(index));
            // A folder never opened has no loaded listing to tell that it is empty.
            if (!(listed && listed->IsLink()) && !LoadListingIfNeeded(AForm, index)) {
                if (!tab.Valid())
                    break;
                continue;
            }
            // The listing may have replaced the node's data, so both pointers are fetched again
            // and the earlier one is not used further.
            QTreeWidgetItem *node = tree->itemFromIndex(index);
            TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(node);
            const bool isLink = item && item->IsLink();
            // Either sign is enough: an entry in the loaded listing or a child node in the tree.
            const bool nonEmpty = (item && item->SubItems()->Count() > 0) || node->childCount() > 0;
            if (!isLink && !nonEmpty) {
                // The node stays until the final refresh.
                RemoveOneFolder(AForm, *storage, GetRelativeDirectory(node), true);
                continue;
            }
            // AskDelete has already stored its check box, so a tick made for this folder counts
            // here. A refusal also drops the folders after it, even empty ones. With the window
            // hidden the setting is not consulted.
            if (!isLink && AForm.isVisible() && !g_DelNonEmptyFolder) {
                Dialogs().MessageDlg(MainText("IDS_110", "Non-empty directories may not be deleted."), TMsgDlgType::mtWarning,
                                     mbOK, 0);
                break;
            }
            const TWalkWindow walking(AForm);
            // The file list stays still while the "Generating list" window shows.
            const TTreeMarker marker(*tree, 0);
            // Links come here too, and DeleteRemoteFolderTree removes them as files. An exception
            // ends only this folder's delete; the loop goes on with the next one.
            if (!SwallowExceptions([&] { DeleteRemoteFolderTree(AForm, node); }))
                BringToFront(AForm);
        }
    }
    // This also runs after a break, so that folders removed before it leave the tree.
    if (tab.Valid() && parent.isValid()) {
        tree->setCurrentItem(tree->itemFromIndex(parent));
        RefreshSmart(AForm, tree->itemFromIndex(parent));
        // The walk moved the selection up without the path box.
        if (tab.Valid() && parent.isValid() && tree->currentItem() == tree->itemFromIndex(parent))
            UpdatePath(AForm, GetRelativeDirectory(tree->currentItem()));
    }
}
