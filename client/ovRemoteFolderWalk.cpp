/*
 * Visits the remote folders below a node so that their listings enter the tree. Instead of
 * recursing, it keeps a stack of folders still to visit: selecting a node lists it, and the
 * children that appear are pushed. ReadAllDirectories wraps a walk from the root with the progress
 * window, a disabled form and the return to the earlier selection. Events run during the waits, so
 * cancelling, the tab and the node are checked again after a selection.
 */
#include "client/ovRemoteFolderWalk.h"

#include "client/ovMainForm.h"
#include "client/ovMainUnit.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteListing.h"
#include "client/ovTransferBatch.h"
#include "dialogs/ovDirDownSplash.h"
#include "engine/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>

#include <vector>

namespace {

// The form stays disabled while the object lives (the walk's own window stays usable).
class TFormDisabled
{
public:
    explicit TFormDisabled(TfrmFTPTrakonMain &AForm) : FForm(AForm) { FForm.setEnabled(false); }
    ~TFormDisabled() { FForm.setEnabled(true); }
    TFormDisabled(const TFormDisabled &) = delete;
    TFormDisabled &operator=(const TFormDisabled &) = delete;

private:
    TfrmFTPTrakonMain &FForm;
};

void BringToFront(TfrmFTPTrakonMain &AForm)
{
    AForm.raise();
    AForm.activateWindow();
}

} // namespace

void ExpandRemoteFolderTree(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    if (!ANode)
        return;
    const TActiveTab tab(AForm.RemoteExplorer());
    // Persistent indexes turn invalid when their node is removed, where plain node pointers would
    // dangle.
    std::vector<QPersistentModelIndex> pending{tree->indexFromItem(ANode)};
    while (!pending.empty() && !GeneratingListCancelled && tab.Valid()) {
        const QPersistentModelIndex index = pending.back();
        pending.pop_back();
        if (!index.isValid())
            continue;
        GeneratingListIncFolders();
        tree->setCurrentItem(tree->itemFromIndex(index));
        // Selecting listed the folder and let the user act.
        if (GeneratingListCancelled || !tab.Valid() || !index.isValid())
            return;
        PushWalkedChildren(tree->itemFromIndex(index), pending);
    }
}

void PushWalkedChildren(const QTreeWidgetItem *ANode, std::vector<QPersistentModelIndex> &APending)
{
    QTreeWidget *tree = ANode->treeWidget();
    // Pushed last to first because the walk pops from the back: children a, b, c go in as c, b, a
    // and are visited as a, b, c, each with its subtree before the next.
    for (int i = ANode->childCount() - 1; i >= 0; --i) {
        const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode->child(i));
        // Links are left out, since one that leads back to a folder above would keep the walk
        // going round.
        if (item && !item->IsLink())
            APending.push_back(tree->indexFromItem(ANode->child(i)));
    }
}

void ReadAllDirectories(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!pane.CorrectConnected())
        return;
    TRemoteDirTree *tree = pane.Dirs();
    const TActiveTab tab(pane);
    QPersistentModelIndex remembered;
    try {
        const TTransferBatch batch(pane);
        remembered = tree->indexFromItem(tree->currentItem());
        if (GeneratingListWindow && AForm.isVisible())
            GeneratingListWindow->show();
        {
            // The inner block ends the disabling before the old selection is restored. If the walk
            // throws, the form is likewise enabled before the handler brings it to the front.
            const TFormDisabled disabled(AForm);
            // A window of its own, so it can stay enabled under the disabled form: its Cancel
            // must work.
            if (GeneratingListWindow)
                GeneratingListWindow->setEnabled(true);
            ExpandRemoteFolderTree(AForm, tree->topLevelItem(0));
            if (GeneratingListCancelled)
                BringToFront(AForm);
            if (GeneratingListWindow)
                GeneratingListWindow->hide();
        }
        // Selecting would list a folder again, so it is skipped while closing, after a tab change
        // or when the remembered node is gone.
        if (!ApplicationClosing && tab.Valid() && remembered.isValid())
            tree->setCurrentItem(tree->itemFromIndex(remembered));
    } catch (...) {
        BringToFront(AForm);
    }
}
