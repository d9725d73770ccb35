/*
 * Walks the remote tree by selecting folders one by one and comparing what the pane then shows.
 * RunRemoteSearch prepares the results window, picks the starting folders and runs a TRemoteSearch
 * on each; CompareFolder adds the hits to the window, whose running flag also serves to cancel the
 * walk. Selecting, listing and adding hits can all let the user act, so tree positions are held as
 * persistent indexes and the window, tab and connection are tested again after such steps.
 */
#include "client/search/ovRemoteSearch.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/layout/ovPaintThrottle.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/renaming/ovRemoteRename.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFoundFiles.h"
#include "dialogs/fileops/ovRemoteWalks.h"
#include "engine/globals/OrvoGlobalsMasks.h"
#include "engine/globals/ovServices.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

#include <vector>

QPointer<TfrmFoundFiles> FoundFilesWindow;

namespace {

// What the results window asks of the main window: "Go to directory" and "Show file".
class TSearchWalks : public QObject, public IRemoteWalks
{
public:
    explicit TSearchWalks(TfrmFTPTrakonMain &AForm) : FForm(&AForm) {}

    void AbortWalks() override
    {
        // Clearing the flag is all a cancel does: the walk notices at its next Going() and returns
        // by itself.
        if (FoundFilesWindow)
            FoundFilesWindow->SetRunning(false);
    }
    void EndBatch() override {}
    void GotoRemoteDirectory(const QString &AFolder) override
    {
        if (FForm)
            SwallowExceptions([&] { GotoDirectory(*FForm, AFolder); });
    }
    void ShowRemoteFile(const QString &AFolder, const QString &AName) override
    {
        if (FForm)
            SwallowExceptions([&] {
                // The row is selected only if the folder was reached; otherwise the name would be
                // looked for in the list of some other folder.
                if (GotoDirectory(*FForm, AFolder))
                    SelectRemoteRow(FForm->RemoteExplorer(), AName);
            });
    }

private:
    QPointer<TfrmFTPTrakonMain> FForm;
};

// Holds the request by reference, so the request must outlive the search. The tab is the one
// active at construction.
class TRemoteSearch
{
public:
    TRemoteSearch(TfrmFTPTrakonMain &AForm, const TFindFileRequest &ARequest)
        : FForm(AForm), FRequest(ARequest), FTab(AForm.RemoteExplorer())
    {
    }

    /// ANode, and with ARecurse every folder below it, depth first: per folder its matching
    /// sub-folders, then its matching files, then the hits below it.
    void SearchRemoteNode(QTreeWidgetItem *ANode, bool ARecurse);

private:
    // The window is tested first because closing it sets the pointer to null, and the other tests
    // may not be reached then.
    bool Going() const
    {
        return FoundFilesWindow && FoundFilesWindow->Running() && FTab.Valid()
               && FForm.RemoteExplorer().CorrectConnected(false);
    }
    // Uses the window without a null test, so Going() must have just returned true, as in the loop
    // condition below.
    bool Stopped() const { return FRequest.StopOnFirstHit && FoundFilesWindow->lvFiles->topLevelItemCount() > 0; }
    bool Matches(const QString &AName) const { return MatchesWildcard(AName, FRequest.Mask, !FRequest.CaseSensitive); }
    /// Compares the folder's sub-folders and files; False when the search ends.
    bool CompareFolder(QTreeWidgetItem *ANode);

    TfrmFTPTrakonMain &FForm;
    const TFindFileRequest &FRequest;
    const TActiveTab FTab;
};

void TRemoteSearch::SearchRemoteNode(QTreeWidgetItem *ANode, bool ARecurse)
{
    TRemoteDirTree *tree = FForm.RemoteExplorer().Dirs();
    // A stack of folders still to visit, used instead of recursion. An index turns invalid when
    // its folder leaves the tree, where a plain item pointer would dangle.
    std::vector<QPersistentModelIndex> pending{tree->indexFromItem(ANode)};
    while (!pending.empty() && Going() && !Stopped()) {
        const QPersistentModelIndex index = pending.back();
        pending.pop_back();
        if (!index.isValid())
            continue;
        tree->setCurrentItem(tree->itemFromIndex(index));
        // Selecting listed the folder and let the user act.
        if (!Going() || !index.isValid())
            return;
        // A batch keeps the list as it was: the folder's rows are shown here.
        RefreshFiles(FForm, tree->itemFromIndex(index), false);
        if (!Going() || !index.isValid() || !CompareFolder(tree->itemFromIndex(index)))
            return;
        // Counting the hits let the user act.
        if (!ARecurse || !index.isValid())
            return;
        const QList<QPersistentModelIndex> children = WalkedChildren(tree->itemFromIndex(index));
        // Pushed in reverse, so that the first child is taken next: children A, B and C go on as
        // C, B, A, then A and all below it are finished before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

// Expects ANode to be selected with its rows loaded, since the files come from the active page and
// not from the node. The caller must also have checked Going(), as the first hit is added without
// another test.
bool TRemoteSearch::CompareFolder(QTreeWidgetItem *ANode)
{
    // The hits are taken first: counting them lets the user act, which may change the pane.
    const QString path = GetRelativeDirectory(ANode);
    QStringList folders;
    for (int i = 0; i < ANode->childCount(); ++i) {
        if (Matches(ANode->child(i)->text(0)))
            folders << GetRelativeDirectory(ANode->child(i));
    }
    QStringList files;
    if (!FRequest.DirectoryNamesOnly) {
        for (const TRemoteFileRow &row : FForm.RemoteExplorer().ActivePage()->FileRows()->Rows()) {
            // Folders are skipped here because the tree's children have already supplied them;
            // rows without an entry are skipped too.
            if (row.Entry && !row.Entry->IsFolder() && Matches(row.Caption))
                files << row.Caption;
        }
    }
    for (const QString &folder : folders) {
        // A folder hit is its full path with an empty file name; a file hit below is the searched
        // folder's path and the name.
        FoundFilesWindow->AddRow(folder, QString());
        FoundFilesWindow->IncFolders();
        // With StopOnFirstHit the first row ends the search: of two matching sub-folders only one
        // is added, and the files are not reached.
        if (!Going() || FRequest.StopOnFirstHit)
            return false;
    }
    for (const QString &file : files) {
        FoundFilesWindow->AddRow(path, file);
        FoundFilesWindow->IncFiles();
        if (!Going() || FRequest.StopOnFirstHit)
            return false;
    }
    return true;
}

} // namespace

void FindFileExecute(TfrmFTPTrakonMain &AForm)
{
    // Constructed before the dialog and held until the function returns, so it spans both the
    // question and the search.
    const TTransferBatch batch(AForm.RemoteExplorer());
    TFindFileRequest request;
    if (Dialogs().FindFileDialog(request))
        RunRemoteSearch(AForm, request);
}

void RunRemoteSearch(TfrmFTPTrakonMain &AForm, const TFindFileRequest &ARequest)
{
    if (ARequest.Mask.trimmed().isEmpty())
        return;
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    const QPersistentModelIndex remembered(tree->indexFromItem(tree->currentItem()));
    // Scope 2 starts at the top of the tree, other values at the selected folder. Further down,
    // scope 1 alone keeps the search from entering sub-folders.
    QTreeWidgetItem *start = ARequest.Scope == 2 ? tree->topLevelItem(0) : tree->currentItem();
    if (!FoundFilesWindow) {
        auto *walks = new TSearchWalks(AForm);
        FoundFilesWindow = new TfrmFoundFiles(walks);
        // The window needs the object in its constructor, so the parent can be set only
        // afterwards. From then on the window deletes it.
        walks->setParent(FoundFilesWindow);
    }
    // Has to be set before the walk, since Going() is false while the window is not running. A
    // window left from an earlier search is reused and emptied.
    FoundFilesWindow->SetRunning(true);
    FoundFilesWindow->Clear();
    FoundFilesWindow->show();
    // The root of a VMS server's tree is no folder: the search starts at each top folder.
    const QList<QPersistentModelIndex> starts =
        start && pane.IsVMS() && !start->parent() ? WalkedChildren(start)
                                                  : QList<QPersistentModelIndex>{tree->indexFromItem(start)};
    if (start) {
        const TPaintThrottle paints(AForm);
        const TPaintThrottle hitPaints(*FoundFilesWindow);
        for (const QPersistentModelIndex &index : starts) {
            // Every start gets a new TRemoteSearch that takes the active tab afresh, so the tab of
            // the whole run is checked here. After a first hit with StopOnFirstHit, the remaining
            // starts end at once because the window already has a row.
            if (index.isValid() && tab.Valid())
                TRemoteSearch(AForm, ARequest).SearchRemoteNode(tree->itemFromIndex(index), ARequest.Scope != 1);
        }
    }
    // Null when the user closed the window during the search; then no message is shown either.
    if (TfrmFoundFiles *window = FoundFilesWindow) {
        if (window->lvFiles->topLevelItemCount() > 0) {
            window->SetRunning(false);
        } else {
            FoundFilesWindow = nullptr;
            delete window;
            Dialogs().MessageDlg(MainText(QStringLiteral("IDS_158"), QStringLiteral("No files/directories found")),
                                 TMsgDlgType::mtInformation, mbOK, 0);
        }
    }
    // The index is invalid if nothing was selected at the start or the folder has since left the
    // tree; the selection then stays where the walk ended.
    if (tab.Valid() && remembered.isValid())
        tree->setCurrentItem(tree->itemFromIndex(remembered));
}
