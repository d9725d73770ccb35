// Which drops the views accept, and the remote tree's scrolling during a drag (ovDragDrop.h).
#include "client/dragdrop/ovDragDrop.h"

#include "client/browsing/ovRemoteLookups.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTabWidget>

namespace {

// The height of the remote tree's bands at its top and bottom edge that scroll it during a drag.
constexpr int RemoteTreeScrollBand = 15;

bool RowSelected(const QAbstractItemView &AList, int ARow)
{
    return AList.selectionModel()->isRowSelected(ARow, QModelIndex());
}

/// The local path of a local tree node, without a trailing "/".
QString LocalNodePath(const QTreeView &ATree, const QModelIndex &AIndex)
{
    const auto *model = qobject_cast<const QFileSystemModel *>(ATree.model());
    return model && AIndex.isValid() ? model->filePath(AIndex) : QString();
}

/// APath is AFolder or lies below it.
bool PathWithin(const QString &APath, const QString &AFolder)
{
    // An empty folder contains nothing. Without this check the prefix would be "/", and every
    // absolute path would count as lying inside.
    if (AFolder.isEmpty())
        return false;
    // The closing "/" keeps siblings apart: "/a/bc" is not within "/a/b", although the text starts
    // the same. A root "/" is not doubled.
    const QString prefix = AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
    return APath == AFolder || APath.startsWith(prefix);
}

} // namespace

// Decides by target view first and then by where the drag began: a local view, another remote tab
// or the active tab. It changes nothing, so it can be asked again for each mouse position. An
// exception on the way counts as a refusal.
bool TDragDrop::Accepts(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition) const
{
    try {
        TRemoteExplorer &pane = FForm.RemoteExplorer();
        // Remote views exist once per tab, so the view alone does not tell whether the drag stays
        // inside one connection; the page index does.
        const bool fromActiveTab = ASource.Page == pane.PageControl()->currentIndex();
        const bool fromLocal = ASource.View == TDragView::LocalList || ASource.View == TDragView::LocalTree;
        const bool fromRemote = !fromLocal;
        const bool fromOtherTab = fromRemote && !fromActiveTab;
        switch (ATarget) {
        case TDragView::RemoteList: {
            if (!pane.CorrectConnected() || !g_EnabledDragDirs)
                return false;
            // Local files may go anywhere on the list, also onto empty space, so the position is
            // not looked at. For a drag within the list the position matters, and empty space is
            // refused.
            if (fromLocal)
                return true;
            if (fromOtherTab)
                return ASource.View == TDragView::RemoteList && g_UseMultiConnections;
            if (ASource.View != TDragView::RemoteList)
                return false;
            // Onto a folder row that is not one of the dragged rows.
            const TRemoteExplorerPage *page = pane.ActivePage();
            const QModelIndex index = page->Files()->indexAt(APosition);
            const TCustomRemoteFileListItem *entry = index.isValid() ? page->FileRows()->EntryAt(index.row()) : nullptr;
            return entry && entry->IsFolder() && !RowSelected(*page->Files(), index.row());
        }
        case TDragView::RemoteTree: {
            if (!pane.CorrectConnected() || !g_EnabledDragDirs)
                return false;
            const TRemoteExplorerPage *page = pane.ActivePage();
            const QTreeWidgetItem *node = page->Dirs()->itemAt(APosition);
            if (!node)
                return false;
            if (fromLocal)
                return true;
            if (fromOtherTab)
                return ASource.View == TDragView::RemoteList && g_UseMultiConnections;
            const QTreeWidgetItem *selected = page->Dirs()->currentItem();
            if (!selected)
                return false;
            // A folder cannot go onto itself or into its own subtree, and dropping it on its
            // present parent would move nothing. With "/a/b" dragged, "/a", "/a/b" and "/a/b/c"
            // are refused while "/d" is accepted.
            if (ASource.View == TDragView::RemoteTree)
                return node != selected && !IsWithin(node, selected) && node != selected->parent();
            // Rows of the list: not onto their own folder, nor onto or into a dragged folder.
            if (node == selected)
                return false;
            // The list shows the content of the current tree folder, so each dragged row is looked
            // up below that node. A row without a tree node, such as a file, cannot contain the
            // target and blocks nothing.
            const auto &rows = page->FileRows()->Rows();
            for (const QModelIndex &index : page->Files()->selectionModel()->selectedRows()) {
                if (size_t(index.row()) >= rows.size())
                    continue;
                const QTreeWidgetItem *dragged = FindTreeNode(selected, rows[size_t(index.row())].Caption);
                if (dragged && IsWithin(node, dragged))
                    return false;
            }
            return true;
        }
        case TDragView::LocalList: {
            // A drop from a remote tab needs only the connection; neither the position nor
            // g_EnabledDragDirs is asked.
            if (fromRemote)
                return pane.CorrectConnected();
            if (ASource.View != TDragView::LocalList)
                return false;
            const TLocalExplorer *local = FForm.LocalExplorer();
            const QModelIndex index = local->Files()->indexAt(APosition);
            const auto &rows = local->FileRows()->Rows();
            // The row is checked against the row list as well as the model's index, so that an
            // index past its end is refused and not read.
            return index.isValid() && size_t(index.row()) < rows.size() && rows[size_t(index.row())].IsFolder
                   && !RowSelected(*local->Files(), index.row());
        }
        case TDragView::LocalTree: {
            if (fromRemote)
                return pane.CorrectConnected();
            const TLocalExplorer *local = FForm.LocalExplorer();
            const QTreeView &tree = *local->Dirs();
            const QModelIndex node = tree.indexAt(APosition);
            const QModelIndex selected = tree.currentIndex();
            if (!node.isValid() || !selected.isValid())
                return false;
            const QString nodePath = LocalNodePath(tree, node);
            const QString selectedPath = LocalNodePath(tree, selected);
            // Same rule as in the remote tree, here with paths. PathWithin also covers the folder
            // itself: with "/home/a" dragged, "/home/a" and "/home/a/b" are refused, and so is its
            // parent "/home".
            if (ASource.View == TDragView::LocalTree)
                return !PathWithin(nodePath, selectedPath) && node != selected.parent();
            if (nodePath == selectedPath)
                return false;
            const auto &rows = local->FileRows()->Rows();
            for (const QModelIndex &index : local->Files()->selectionModel()->selectedRows()) {
                // Only dragged folders can contain the target. With "/home/me" selected and its
                // row "docs" dragged, the node "/home/me/docs/old" is refused, while
                // "/home/me/music" passes this row.
                if (size_t(index.row()) < rows.size() && rows[size_t(index.row())].IsFolder
                    && PathWithin(nodePath, selectedPath + u'/' + rows[size_t(index.row())].Name))
                    return false;
            }
            return true;
        }
        }
    } catch (...) {
    }
    return false;
}

// Moves the tree by one step per call, so continued scrolling needs repeated calls during the
// drag. In a view 200 pixels high, y from 0 to 14 scrolls up and y from 186 on scrolls down, since
// 200 - 186 = 14 is below 15. Where the bands overlap in a very low view, scrolling up wins.
void TDragDrop::ScrollRemoteTree(const QPoint &APosition) const
{
    const TRemoteDirTree *tree = FForm.RemoteExplorer().Dirs();
    QScrollBar *bar = tree->verticalScrollBar();
    if (APosition.y() < RemoteTreeScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (tree->viewport()->height() - APosition.y() < RemoteTreeScrollBand)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}
