#include "client/panes/ovRemoteFileList.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainStatusText.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovFileListCompare.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSelectedRowRuns.h"
#include "client/panes/ovSortListView.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovFilesFilterMatch.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QComboBox>
#include <QHash>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QSet>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace {

// Holds the pane's refresh lock for a scope.
class TRefreshLock
{
public:
    explicit TRefreshLock(TRemoteExplorer &APane) : FPane(APane) { FPane.LockRefreshFiles(); }
    ~TRefreshLock() { FPane.UnlockRefreshFiles(); }
    TRefreshLock(const TRefreshLock &) = delete;
    TRefreshLock &operator=(const TRefreshLock &) = delete;

private:
    TRemoteExplorer &FPane;
};

// "Please wait..." in panel 1 of the main status bar and the progress of a rebuild in panel 2,
// both cleared when the object goes.
class TRebuildStatus
{
public:
    TRebuildStatus(TfrmFTPTrakonMain &AForm, bool AWaitText)
        : FWaitPanel(MainStatusPanel(AForm, 1)), FProgressPanel(MainStatusPanel(AForm, 2))
    {
        if (AWaitText && FWaitPanel)
            FWaitPanel->setText(MainText(QStringLiteral("IDS_1"), QStringLiteral("Please wait...")));
    }
    ~TRebuildStatus()
    {
        if (FWaitPanel)
            FWaitPanel->clear();
        if (FProgressPanel)
            FProgressPanel->clear();
    }
    TRebuildStatus(const TRebuildStatus &) = delete;
    TRebuildStatus &operator=(const TRebuildStatus &) = delete;

    /// The progress in tenths of a per cent; the panel changes only when the shown text does.
    void SetProgress(int APermille)
    {
        if (APermille == FPermille || !FProgressPanel)
            return;
        FPermille = APermille;
        FProgressPanel->setText(QString::number(APermille / 10.0, 'f', 1) + QStringLiteral(" %"));
    }

private:
    QPointer<QLabel> FWaitPanel;
    QPointer<QLabel> FProgressPanel;
    int FPermille = -1;
};

TListPlace RememberPlace(const TSortListView &AList, const TRemoteFileListModel &ARows)
{
    TListPlace place;
    const int count = ARows.rowCount();
    const int top = AList.TopIndex();
    if (top >= 0 && top < count)
        place.TopCaption = ARows.CaptionAt(top);
    const QModelIndex current = AList.currentIndex();
    if (current.isValid() && current.row() < count)
        place.CurrentCaption = ARows.CaptionAt(current.row());
    for (const TRowRun &run : SelectedRowRuns(*AList.selectionModel())) {
        for (int row = run.First; row <= run.Last && row < count; ++row)
            place.SelectedCaptions.insert(ARows.CaptionAt(row));
    }
    return place;
}

void RestorePlace(TSortListView &AList, const TRemoteFileListModel &ARows, const TListPlace &APlace)
{
    QItemSelection selection;
    const int count = ARows.rowCount();
    const int lastColumn = ARows.columnCount() - 1;
    // Selected rows that follow each other make one range: a range holds kept indexes, which the
    // model updates on every change, so a long folder selected whole must not make one per row.
    int runStart = -1;
    const auto endRun = [&](int AEnd) {
        if (runStart >= 0)
            selection.select(ARows.index(runStart, 0), ARows.index(AEnd, lastColumn));
        runStart = -1;
    };
    for (int row = 0; row < count; ++row) {
        const QString caption = ARows.CaptionAt(row);
        if (!APlace.SelectedCaptions.contains(caption))
            endRun(row - 1);
        else if (runStart < 0)
            runStart = row;
        if (!APlace.CurrentCaption.isEmpty() && caption == APlace.CurrentCaption)
            AList.selectionModel()->setCurrentIndex(ARows.index(row, 0), QItemSelectionModel::NoUpdate);
        if (!APlace.TopCaption.isEmpty() && caption == APlace.TopCaption)
            AList.ScrollItemToTop(row);
    }
    endRun(count - 1);
    AList.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool NodeInTree(QTreeWidget *ATree, const QTreeWidgetItem *ANode)
{
    for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
        if (*it == ANode)
            return true;
    }
    return false;
}

bool GeneratingListShown(const TRemoteDirTree &ATree)
{
    return GeneratingListWindow && GeneratingListWindow->isVisible() && ATree.property("Tag").toInt() == 0;
}

// The listing of the node asked for again and loaded into its item; the node's child nodes are
// made again from it. False when the tab, its tree or the connection went during the wait.
bool ReloadNode(TfrmFTPTrakonMain &AForm, const QPointer<TRemoteExplorerPage> &APage, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (!storage || !storage->Connected())
        return true;
    storage->SetHostDirName(SelectedDirectoryPath(ANode));
    const bool received = RequestDirectoryContent(AForm, storage);
    if (ApplicationClosing || !APage || pane.ActivePage() != APage || pane.FileStorage() != storage
        || !NodeInTree(APage->Dirs(), ANode))
        return false;
    if (!received)
        return true;
    TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    // The child nodes point at the entries the load replaces.
    qDeleteAll(ANode->takeChildren());
    LoadRequestedDirectoryContent(AForm, storage, item);
    TRemoteDirTree::AddFolderNodes(ANode, *item->SubItems());
    return true;
}

} // namespace

void RefreshFiles(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode, bool AForceRefresh)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QPointer<TRemoteExplorerPage> page = pane.ActivePage();
    TRemoteDirTree &tree = *page->Dirs();
    if (!ANode)
        ANode = tree.currentItem();
    if (!TRemoteDirTree::ItemOf(ANode) || pane.RefreshFilesLocked() || IsPreparingToDelete(pane) || ApplicationClosing
        || GeneratingListShown(tree))
        return;

    TRefreshLock lock(pane);
    TSortListView &list = *page->Files();
    TRemoteFileListModel &rows = *page->FileRows();
    const bool sameFolder = WithTrailing(page->PathComboBox()->currentText(), u'/') == SelectedDirectoryPath(ANode);
    TRebuildStatus status(AForm, !PreparingTransfer);
    const TListPlace place = RememberPlace(list, rows);
    status.SetProgress(0);
    const auto finish = [&] {
        // The node may have gone with its tab during a listing request.
        if (page && NodeInTree(page->Dirs(), ANode))
            ANode->setIcon(0, QIcon::fromTheme(QStringLiteral("folder")));
        if (page && pane.ActivePage() == page && pane.OnUpdateStatusBar)
            pane.OnUpdateStatusBar();
    };

    if (AForceRefresh && !ReloadNode(AForm, page, ANode)) {
        finish();
        return;
    }
    // The old rows go before the new ones are made: a long folder's rows are not held twice.
    rows.Clear();
    TCustomRemoteFileList *entries = TRemoteDirTree::ItemOf(ANode)->SubItems();
    const int count = entries->Count();
    std::vector<const TCustomRemoteFileListItem *> shown;
    shown.reserve(size_t(count));
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        status.SetProgress(int((qint64(i) + 1) * 1000 / count));
        if (ApplicationClosing) {
            stopped = true;
            break;
        }
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        if (FilterAccepts(g_FilterRemote, *entry))
            shown.push_back(entry);
    }
    // Sorted before they become rows: the sort's working room is given back before the view
    // lays out a row each.
    if (!stopped)
        SortRemoteRows(shown, list.SortParameter());
    rows.SetEntryRows(std::move(shown));
    if (!stopped) {
        list.DrawSort();
        if (sameFolder)
            RestorePlace(list, rows, place);
        else
            list.scrollToTop();
    }
    finish();
}

TDetachedFileRows DetachFileRows(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    TRemoteFileListModel &model = *page->FileRows();
    TDetachedFileRows detached;
    detached.Place = RememberPlace(*page->Files(), model);
    detached.Captions.reserve(qsizetype(model.Rows().size()));
    for (int row = 0; row < model.rowCount(); ++row)
        detached.Captions.append(model.CaptionAt(row));
    model.Clear();
    return detached;
}

void MergeFileRows(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem &AFolder, const TDetachedFileRows &ADetached)
{
    TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    TSortListView &list = *page->Files();
    TRemoteFileListModel &model = *page->FileRows();

    TCustomRemoteFileList *entries = AFolder.SubItems();
    const int count = entries->Count();
    QHash<QString, const TCustomRemoteFileListItem *> entryOfName;
    entryOfName.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        // The first of equal names wins, as a search from the top would find it.
        if (!entryOfName.contains(entry->FileName()))
            entryOfName.insert(entry->FileName(), entry);
    }
    std::vector<const TCustomRemoteFileListItem *> rows;
    rows.reserve(size_t(count));
    QSet<const TCustomRemoteFileListItem *> withRow;
    withRow.reserve(count);
    for (const QString &caption : ADetached.Captions) {
        const auto found = entryOfName.constFind(caption);
        if (found == entryOfName.constEnd())
            continue;
        rows.push_back(found.value());
        withRow.insert(found.value());
    }
    for (int i = 0; i < count; ++i) {
        const TCustomRemoteFileListItem *entry = entries->Items(i);
        if (!withRow.contains(entry))
            rows.push_back(entry);
    }
    SortRemoteRows(rows, list.SortParameter());
    model.SetEntryRows(std::move(rows));
    list.DrawSort();
    RestorePlace(list, model, ADetached.Place);
    // The count in the bar follows the rows the merge left.
    if (AForm.RemoteExplorer().OnUpdateStatusBar)
        AForm.RemoteExplorer().OnUpdateStatusBar();
}
