// "Delete by mask..." and its walk (ovRemoteDelete.h).
#include "client/remoteops/ovRemoteDelete.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/remoteops/ovRemoteDeleteSteps.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFilterModel.h"
#include "engine/panes/ovFilesFilterMatch.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>

namespace {

// The tree's look and place while a walk selects its folders one after the other. The tab, and
// its tree, may go during the walk.
class TTreeKept
{
public:
    explicit TTreeKept(TRemoteDirTree &ATree)
        : FTree(&ATree), FSelected(ATree.indexFromItem(ATree.currentItem())), FTop(ATree.verticalScrollBar()->value())
    {
        FTree->setUpdatesEnabled(false);
    }
    ~TTreeKept()
    {
        // The pointer clears itself when the tree is destroyed during the walk.
        if (!FTree)
            return;
        // Painting comes back first, outside the guarded part, so a failing selection cannot leave
        // the tree frozen. The rest is guarded because an exception leaving a destructor would end
        // the program.
        FTree->setUpdatesEnabled(true);
        SwallowExceptions([this] {
            if (FSelected.isValid() && !ApplicationClosing)
                FTree->setCurrentItem(FTree->itemFromIndex(FSelected));
            // The scroll position comes last, since selecting an item may scroll it into view.
            FTree->verticalScrollBar()->setValue(FTop);
        });
    }
    TTreeKept(const TTreeKept &) = delete;
    TTreeKept &operator=(const TTreeKept &) = delete;

private:
    QPointer<TRemoteDirTree> FTree;
    QPersistentModelIndex FSelected;
    int FTop;
};

// Drops the file entry AName from the cached listing of ANode (and the row showing it).
void ForgetFileEntry(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, const QString &AName)
{
    TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(ANode);
    if (!folder)
        return;
    TCustomRemoteFileList *entries = folder->SubItems();
    const int index = entries->IndexOf(AName);
    // A folder that bears the same name keeps its entry.
    if (index < 0 || entries->Items(index)->IsFolder())
        return;
    // Rows are matched by entry pointer, so the row must go before the entry is deleted below.
    // When the list shows another folder, no row matches and only the cache changes.
    for (const TRemoteFileRow &row : AForm.RemoteExplorer().ActivePage()->FileRows()->Rows()) {
        if (row.Entry == entries->Items(index)) {
            // The caption is copied because a reference would point into the row being removed.
            // The break that follows is needed as well: the removal changes the container this
            // loop runs over.
            RemoveFileRow(AForm.RemoteExplorer(), QString(row.Caption));
            break;
        }
    }
    entries->Delete(index);
}

// The matching files of the folder of ANode, its sub-folders' first when AWithSubFolders; the
// folder's content is listed afresh. Links to folders are never entered.
void DeleteMatchingFiles(TfrmFTPTrakonMain &AForm, const QPersistentModelIndex &ANode, bool AWithSubFolders)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    // Asked again after each step that may run a request, and before ANode is turned into an item,
    // since the cancel, the tab or the node may have changed meanwhile.
    const auto stopped = [&] { return GeneratingListCancelled || !tab.Valid() || !ANode.isValid(); };
    if (AWithSubFolders) {
        for (const QPersistentModelIndex &child : WalkedChildren(tree->itemFromIndex(ANode))) {
            if (stopped())
                return;
            // A child that went while its siblings were handled is skipped, and the walk goes on.
            if (child.isValid())
                DeleteMatchingFiles(AForm, child, true);
        }
    }
    if (stopped())
        return;
    const QString folder = SelectedDirectoryPath(tree->itemFromIndex(ANode));
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, folder);
    if (!listing)
        return;
    // This listing belongs to the function and is separate from the tree's cached one, so
    // ForgetFileEntry can delete from the cache without disturbing the loop.
    const TCustomRemoteFileList *entries = listing->SubItems();
    for (int i = entries->Count() - 1; i >= 0; --i) {
        if (stopped())
            return;
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        if (entry->IsFolder() || !FilterAccepts(DeleteByMaskFilter, *entry))
            continue;
        const QString name = entry->FileName();
        const QString path = RemoteFilePath(folder, name);
        // The order of the tests matters: the stop is checked after the request. A file deleted
        // just as the walk was cancelled is gone from the server but is neither counted nor
        // dropped from the cache, because its node may no longer exist.
        if (!path.isEmpty() && tab.Storage()->DeleteFile(path) && !stopped()) {
            GeneratingListIncFiles();
            ForgetFileEntry(AForm, tree->itemFromIndex(ANode), name);
        }
    }
}

// The walk of a delete by mask from AStart; a cancel while the subtree loads deletes nothing.
void DeleteFilesByMask(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *AStart, bool AWithSubFolders)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    // Declared outside the try block so that it is destroyed last: the tree gets its selection and
    // place back only after the marker, the walk window and the batch have ended.
    const TTreeKept kept(*tree);
    const QPersistentModelIndex start(tree->indexFromItem(AStart));
    try {
        const TTransferBatch batch(pane);
        const TWalkWindow walking(AForm);
        if (AWithSubFolders) {
            ExpandRemoteFolderTree(AForm, AStart);
            if (GeneratingListCancelled || !start.isValid())
                return;
        }
        const TTreeMarker marker(*tree, 100);
        DeleteMatchingFiles(AForm, start, AWithSubFolders);
    } catch (...) {
        // The exception stops here, so DeleteByMask still goes on to its refresh.
        if (AForm.isVisible())
            BringToFront(AForm);
    }
}

} // namespace

void DeleteByMask(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    QTreeWidgetItem *node = pane.Dirs()->currentItem();
    if (!node)
        return;
    // The dialog works on a copy, so cancelling it keeps the earlier criteria.
    TFilesFilter filter = DeleteByMaskFilter;
    if (!Dialogs().ExecuteFilterDialog(MainText(QStringLiteral("IDS_DeleteByMask"), QStringLiteral("Delete by mask...")),
                                       filter, TFilterKind::DeleteMask))
        return;
    // Only the masks, sizes and dates may decide: an inactive filter would pass every file.
    filter.Active = true;
    // DeleteMatchingFiles reads this global, so it must be set before the walk. It is set before
    // the question too, and a refusal there still keeps the new criteria for next time.
    DeleteByMaskFilter = filter;
    const QString question =
        filter.ShowFolders
            ? MainText(QStringLiteral("IDS_321"), QStringLiteral("This will delete all files matching the mask from the "
                                                                 "current directory and all sub-directories. Continue?"))
            : MainText(QStringLiteral("IDS_320"),
                       QStringLiteral("This will delete all files matching the mask from the current directory. Continue?"));
    // Only files are deleted, so the check box for non-empty directories is not offered.
    if (AskDelete(AForm, question, false) != mrYes)
        return;
    const TActiveTab tab(pane);
    // The current item is read afresh, as two dialogs have been open since the first look. The
    // index then tells after the walk whether the folder is still there.
    const QPersistentModelIndex selected(pane.Dirs()->indexFromItem(pane.Dirs()->currentItem()));
    DeleteFilesByMask(AForm, pane.Dirs()->itemFromIndex(selected), filter.ShowFolders);
    // Runs after a cancelled or failed walk as well, since some files may already have gone.
    if (tab.Valid() && selected.isValid())
        RefreshSmart(AForm, pane.Dirs()->itemFromIndex(selected));
}
