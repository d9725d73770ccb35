// The drops on the four views and their menus of choices (ovDragDrop.h).
#include "client/dragdrop/ovDragDrop.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderTransferCommands.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"

#include <QAction>
#include <QFileSystemModel>
#include <QMenu>
#include <QTabWidget>

namespace {

// One menu: its object name and the object names of its actions in display order.
struct TDropMenuItems
{
    const char *Name;
    // The array behind each braced list lives as long as this member, so the table has to stay a
    // static one initialised in place.
    std::initializer_list<const char *> Actions; // null: a separator
};

// The menus of choices and the window's actions they offer.
const TDropMenuItems DropMenuItems[] = {
    {"popUploadFileRight",
     {"actRemoteExplorerUpload", "actRemoteExplorerUploadAs", "actRemoteExplorerUploadCompressed",
      "actRemoteExplorerMoveToRemote", "actRemoteExplorerUploadEncrypted", nullptr, "aUploadSchedule"}},
    {"pmUploadFolderRight",
     {"actRemoteExplorerUploadFolder", "actRemoteExplorerUploadFolderByMask", "actRemoteExplorerUploadFolderCompressed",
      nullptr, "aUploadSchedule"}},
    {"popDownloadFileRight",
     {"actRemoteExplorerDownload", "actRemoteExplorerDownloadDecompressed", "actRemoteExplorerDownloadDecrypted",
      "actRemoteExplorerMoveToLocal", nullptr, "actRemoteExplorerDownloadSchedule"}},
    {"pmDownloadFolderRight",
     {"actRemoteExplorerDownloadFolder", "actRemoteExplorerDownloadFolderByMask",
      "actRemoteExplorerDownloadFolderTo", nullptr, "actRemoteExplorerDownloadSchedule"}},
};

} // namespace

// Refills the menu at each call. The name must be one of the four the constructor creates, because
// the menu found is used without a null check.
QMenu *TDragDrop::DropMenu(const char *AName)
{
    const QString name = QLatin1String(AName);
    auto *menu = FForm.findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
    // Without this a second drop would list every entry twice. The actions belong to the window,
    // so clearing the menu does not delete them.
    menu->clear();
    for (const TDropMenuItems &items : DropMenuItems) {
        if (name != QLatin1String(items.Name))
            continue;
        for (const char *action : items.Actions) {
            // A null name is tested before the lookup. An action the window does not have is left
            // out without a message, so a misspelt name in the table shows only as a missing
            // entry.
            if (!action)
                menu->addSeparator();
            else if (auto *item = FForm.findChild<QAction *>(QLatin1String(action)))
                menu->addAction(item);
        }
    }
    return menu;
}

void TDragDrop::ShowDropMenu(const char *AName, QAbstractItemView *AView, const QPoint &APosition)
{
    // The position is relative to the viewport, so it is mapped from there; mapping from the view
    // would be off by its frame and header.
    ShowMenu(DropMenu(AName), AView->viewport()->mapToGlobal(APosition));
}

void TDragDrop::Drop(const TDragSource &ASource, TDragView ATarget, const QPoint &APosition)
{
    switch (ATarget) {
    case TDragView::RemoteList:
        DropOnRemoteList(ASource, APosition);
        break;
    case TDragView::RemoteTree:
        DropOnRemoteTree(ASource, APosition);
        break;
    case TDragView::LocalList:
        DropOnLocalList(ASource, APosition);
        break;
    case TDragView::LocalTree:
        DropOnLocalTree(ASource, APosition);
        break;
    }
}

// Uploads from the local views, moves rows of the same tab or copies rows from another tab. Paths
// that leave the switch by break start the queue at the end; those that return have opened a menu
// or done nothing.
void TDragDrop::DropOnRemoteList(const TDragSource &ASource, const QPoint &APosition)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (!pane.CorrectConnected())
        return;
    switch (ASource.View) {
    case TDragView::LocalList:
        // With the source still armed the user has yet to choose, so this returns without starting
        // the queue.
        if (Armed(View(TDragView::LocalList))) {
            ShowDropMenu("popUploadFileRight", pane.Files(), APosition);
            return;
        }
        UploadLocalDirectoryContent(FForm);
        break;
    case TDragView::LocalTree:
        if (Armed(View(TDragView::LocalTree))) {
            ShowDropMenu("pmUploadFolderRight", pane.Files(), APosition);
            return;
        }
        UploadTreeFolder(FForm, false, false, false);
        break;
    case TDragView::RemoteList:
        // The tab index in the drag tells a move on one server from a copy between two.
        if (ASource.Page == pane.PageControl()->currentIndex()) {
            if (!MoveOnServer(ASource, TDragView::RemoteList, APosition))
                return;
        } else {
            CopyBetweenTabs(ASource);
        }
        break;
    // A remote folder dropped on the file list is ignored, whichever tab it comes from.
    case TDragView::RemoteTree:
        return;
    }
    FForm.Transfers().Scheduler().StartQueuedTransfers();
}

// Like the drop on the list, but the node under the pointer is the target. When that node becomes
// the selected one differs by case, because some of the calls read the tree's selection.
void TDragDrop::DropOnRemoteTree(const TDragSource &ASource, const QPoint &APosition)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    if (!pane.CorrectConnected())
        return;
    TRemoteDirTree *tree = pane.Dirs();
    QTreeWidgetItem *node = tree->itemAt(APosition);
    // Also true for the local views, whose page is -1; only the remote cases read it.
    const bool fromOtherTab = ASource.Page != pane.PageControl()->currentIndex();
    switch (ASource.View) {
    case TDragView::LocalList:
    case TDragView::LocalTree: {
        if (!node)
            return;
        // The upload calls receive only the window and no target, so the folder under the pointer
        // is selected before them, and before the menu opens.
        tree->setCurrentItem(node);
        const bool list = ASource.View == TDragView::LocalList;
        if (Armed(View(ASource.View))) {
            ShowDropMenu(list ? "popUploadFileRight" : "pmUploadFolderRight", tree, APosition);
            return;
        }
        if (list)
            UploadLocalDirectoryContent(FForm);
        else
            UploadTreeFolder(FForm, false, false, false);
        break;
    }
    case TDragView::RemoteList:
        if (fromOtherTab) {
            if (!node)
                return;
            // CopyBetweenTabs takes the active tree's selected folder as its target, so this has
            // to come first.
            tree->setCurrentItem(node);
            CopyBetweenTabs(ASource);
        } else if (!MoveOnServer(ASource, TDragView::RemoteTree, APosition)) {
            // Within one tab the node is not selected beforehand: MoveOnServer finds it from the
            // position and still needs the old selection as the source of the move.
            return;
        }
        break;
    case TDragView::RemoteTree:
        // A folder dragged from another tab's tree is refused before MoveOnServer, which would
        // otherwise take the active tab's selected folder for the dragged one.
        if (fromOtherTab || !MoveOnServer(ASource, TDragView::RemoteTree, APosition))
            return;
        break;
    }
    FForm.Transfers().Scheduler().StartQueuedTransfers();
}

// Downloads the remote selection with no target passed; the drop position serves only to place the
// menu.
void TDragDrop::DropOnLocalList(const TDragSource &ASource, const QPoint &APosition)
{
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    const bool list = ASource.View == TDragView::RemoteList;
    // A drag from a local view ends here, before the connection is checked.
    if ((!list && ASource.View != TDragView::RemoteTree) || !pane.CorrectConnected())
        return;
    // The drag's own tab is asked, since each tab has views with a marker of their own.
    if (Armed(View(ASource.View, ASource.Page))) {
        ShowDropMenu(list ? "popDownloadFileRight" : "pmDownloadFolderRight", View(TDragView::LocalList), APosition);
        return;
    }
    if (list)
        DownloadRemoteDirectoryContent(FForm);
    else
        DownloadTreeFolder(FForm, false, false);
    FForm.Transfers().Scheduler().StartQueuedTransfers();
}

// Unlike a drop on the local list, an unarmed drop passes an explicit target folder and leaves the
// tree's selection alone; an armed one selects the folder and opens the menu.
void TDragDrop::DropOnLocalTree(const TDragSource &ASource, const QPoint &APosition)
{
    TLocalExplorer *local = FForm.LocalExplorer();
    QTreeView *tree = local->Dirs();
    const QModelIndex node = tree->indexAt(APosition);
    // Read before the branches because both the local and the remote sources use it.
    const bool armed = Armed(View(ASource.View, ASource.Page));
    if (ASource.View == TDragView::LocalList || ASource.View == TDragView::LocalTree) {
        // A local move by drag does nothing yet; an armed one selects the folder.
        if (armed && node.isValid())
            tree->setCurrentIndex(node);
        return;
    }
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    const bool list = ASource.View == TDragView::RemoteList;
    if (!pane.CorrectConnected() || !node.isValid())
        return;
    if (armed) {
        tree->setCurrentIndex(node);
        ShowDropMenu(list ? "popDownloadFileRight" : "pmDownloadFolderRight", tree, APosition);
        return;
    }
    // Into the folder under the pointer, not the selected one.
    const auto *model = qobject_cast<const QFileSystemModel *>(tree->model());
    // Only a file system model can turn the node into a path; with another model the drop ends
    // here.
    if (!model)
        return;
    const QString target = WithTrailing(model->filePath(node), u'/');
    if (list) {
        DownloadRemoteDirectoryContent(FForm, SelectedDirectoryPath(pane.Dirs()->currentItem()), target,
                                       SelectedRemoteNames(FForm));
    } else if (const QTreeWidgetItem *folder = pane.Dirs()->currentItem(); folder && folder->parent()) {
        // The selected folder is downloaded as one name of its parent: for /pub/docs the source is
        // /pub and the only name is docs. The top node has no parent and is passed over by the
        // condition above.
        DownloadRemoteDirectoryContent(FForm, SelectedDirectoryPath(folder->parent()), target, {folder->text(0)});
    }
}
