// The drops that stay on the servers: moves inside the active tab's server and copies from
// another tab's server (ovDragDrop.h).
#include "client/dragdrop/ovDragDrop.h"

#include "client/browsing/ovRemoteNodeRefresh.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/moves/ovRemoteMoves.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QItemSelectionModel>
#include <QTabWidget>

#include <algorithm>

namespace {

/// The captions of the selected rows of the active list, in list order, and whether the first
/// of them is a folder.
QStringList DraggedRows(const TRemoteExplorerPage &APage, bool &AFirstIsFolder)
{
    QStringList names;
    AFirstIsFolder = false;
    const auto &rows = APage.FileRows()->Rows();
    QModelIndexList selected = APage.Files()->selectionModel()->selectedRows();
    // The selection model gives no promise of row order. Model indexes sort by row first, so the
    // names come out in list order and the first one is the topmost selected row.
    std::sort(selected.begin(), selected.end());
    for (const QModelIndex &index : selected) {
        // A selected row past the end of the rows is skipped; the cast turns a negative row into a
        // huge number, which fails the same test.
        if (size_t(index.row()) >= rows.size())
            continue;
        // The list is still empty only for the first row kept, so that row alone decides the flag.
        // A row without an entry counts as no folder.
        if (names.isEmpty())
            AFirstIsFolder = rows[size_t(index.row())].Entry && rows[size_t(index.row())].Entry->IsFolder();
        names << rows[size_t(index.row())].Caption;
    }
    return names;
}

} // namespace

// Works out a source folder, a target folder and the names to move, asks, moves, then refreshes
// both ends of the tree. It reads the active tab only, so callers must have ruled out a source
// from another tab.
bool TDragDrop::MoveOnServer(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    TRemoteExplorerPage &page = *pane.ActivePage();
    TRemoteDirTree *tree = page.Dirs();
    TModalResult answerFile = 0;
    TModalResult answerFolder = 0;

    if (ASource.View == TDragView::RemoteTree) {
        // The tree's selected folder onto another folder of the tree.
        QTreeWidgetItem *dragged = tree->currentItem();
        const QTreeWidgetItem *node = tree->itemAt(APosition);
        // The top node has no parent to move it out of, so it cannot be dragged; a drop on the
        // tree's empty space has no node.
        if (!dragged || !dragged->parent() || !node)
            return false;
        // The move takes a folder and names inside it, so the dragged folder becomes one name in
        // its parent: dragging /a/b onto /c gives the source /a/, the name b and the target /c/.
        const QString source = SelectedDirectoryPath(dragged->parent());
        const QString target = SelectedDirectoryPath(node);
        const QString name = dragged->text(0);
        // The move runs only after a confirmed question, and a False from either leaves before the
        // tree is touched.
        if (!ConfirmMove(FForm, source, target, 1, true, name)
            || !MoveDirectoryContent(FForm, source, target, {name}, answerFile, answerFolder))
            return false;
        {
            // The moved folder's node goes with the refresh of its old parent: nothing is shown
            // meanwhile.
            const TTreeEventsDetached detached(*tree);
            tree->setCurrentItem(nullptr);
        }
        RefreshRemoteNode(FForm, FindTreeNodeByPath(FForm, source));
        // Looked up by path after the refresh, since the item dragged earlier may no longer exist.
        // The path is joined without a separator, so it relies on the target ending in one. When
        // the target's branch does not show the folder, nothing is selected here.
        if (QTreeWidgetItem *moved = FindTreeNodeByPath(FForm, target + name))
            tree->setCurrentItem(moved);
        tree->setFocus();
        return true;
    }

    // Rows of the list onto a folder row of the list or a folder of the tree.
    bool firstIsFolder = false;
    const QStringList names = DraggedRows(page, firstIsFolder);
    // The rows belong to the folder selected in the tree, so its path is their source.
    const QString source = SelectedDirectoryPath(tree->currentItem());
    QString target;
    if (ATarget == TDragView::RemoteList) {
        const QModelIndex row = page.Files()->indexAt(APosition);
        const auto &rows = page.FileRows()->Rows();
        if (!row.isValid() || size_t(row.row()) >= rows.size())
            return false;
        // With the source /a/ and the row docs under the pointer, the target is /a/docs.
        target = source + rows[size_t(row.row())].Caption;
    } else if (const QTreeWidgetItem *node = tree->itemAt(APosition)) {
        target = SelectedDirectoryPath(node);
    }
    // A drop on the tree's empty space has left the target empty and ends here, as does a list
    // without selected rows; names.first() below needs at least one name.
    if (names.isEmpty() || source.isEmpty() || target.isEmpty())
        return false;
    if (!ConfirmMove(FForm, source, target, int(names.size()), firstIsFolder, names.first())
        || !MoveDirectoryContent(FForm, source, target, names, answerFile, answerFolder))
        return false;
    RefreshRemoteNode(FForm, FindTreeNodeByPath(FForm, target));
    if (ATarget == TDragView::RemoteTree) {
        // After a drop on the tree the source folder is selected again, if it is still found, and
        // refreshed so that the moved rows leave the list.
        if (QTreeWidgetItem *folder = FindTreeNodeByPath(FForm, source)) {
            tree->setCurrentItem(folder);
            RefreshRemoteNode(FForm, folder);
        }
        page.Files()->setFocus();
    } else {
        // After a drop on a row of the list the selected folder is the source itself, so
        // refreshing it is enough.
        RefreshRemoteNode(FForm, tree->currentItem());
    }
    return true;
}

// Copies nothing when the source index has no remote page or names the active tab, or when either
// tab has no folder path. The target is whatever the active tree has selected, so a caller
// dropping on a tree node must select that node first.
void TDragDrop::CopyBetweenTabs(const TDragSource &ASource)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    const auto *source = dynamic_cast<const TRemoteExplorerPage *>(pane.PageControl()->widget(ASource.Page));
    if (!source || source == pane.ActivePage())
        return;
    // Read from the source tab's own tree, not from the pane, whose tree is the active tab's.
    const QString sourceFolder = SelectedDirectoryPath(source->Dirs()->currentItem());
    const QString targetFolder = SelectedDirectoryPath(pane.Dirs()->currentItem());
    if (sourceFolder.isEmpty() || targetFolder.isEmpty())
        return;
    // The lists go source first, but the folders go target first; swapping the two strings would
    // still compile.
    FForm.StartServerToServerCopy(source->Files(), pane.Files(), targetFolder, sourceFolder);
}
