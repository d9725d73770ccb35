// The folder tree's events and the opening of file-list entries (ovRemoteBrowsing.h).
#include "client/browsing/ovRemoteBrowsing.h"

#include "client/browsing/ovChangedDirectories.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovSyncBrowsing.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainStatusText.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/quickview/ovQuickView.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTabWidget>

namespace {

// The page control stays disabled while the object lives.
class TPageControlDisabled
{
public:
    explicit TPageControlDisabled(TRemoteExplorer &APane) : FPageControl(APane.PageControl())
    {
        FPageControl->setEnabled(false);
    }
    ~TPageControlDisabled()
    {
        // The control may have been destroyed while a listing waited; the guarded pointer is then
        // null. Otherwise it is enabled without regard to its state before.
        if (FPageControl)
            FPageControl->setEnabled(true);
    }
    // A copy would enable the control at its own end, while the first object still needs it
    // disabled.
    TPageControlDisabled(const TPageControlDisabled &) = delete;
    TPageControlDisabled &operator=(const TPageControlDisabled &) = delete;

private:
    QPointer<QTabWidget> FPageControl;
};

// Lists an unloaded folder before the tree moves to it.
bool ListBeforeChange(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QPointer<TRemoteDirTree> tree(pane.Dirs());
    // Disabling the page control takes the keyboard focus from the tree inside it, so the focus is
    // noted here and given back at the end.
    const bool hadFocus = tree->hasFocus();
    bool allowed = false;
    {
        // This block ends before the focus is restored: a disabled widget cannot take the focus.
        const TPageControlDisabled disabled(pane);
        if (!PreparingTransfer)
            SetMainStatusText(AForm, 1, MainText(QStringLiteral("IDS_1"), QStringLiteral("Please wait...")));
        AForm.DisableActions();
        // An exception leaves allowed false and still reaches EnableActions below.
        SwallowExceptions([&] {
            pane.ActivePage()->FileRows()->Clear();
            TCustomRemoteFileStorage *storage = pane.FileStorage();
            // The request goes to the folder the storage names, so the folder is set first. Only
            // the server's answer is fetched here; RemoteDirsChange turns it into entries and
            // nodes after the selection has moved.
            storage->SetHostDirName(GetRelativeDirectory(ANode));
            const TActiveTab tab(pane);
            // The order matters: Valid is asked last, after the request has run the window's
            // events and the user may have changed or closed the tab.
            allowed = pane.CorrectConnected() && RequestDirectoryContent(AForm, storage) && tab.Valid();
        });
        SetMainStatusText(AForm, 1, QString());
        AForm.EnableActions();
    }
    if (hadFocus && tree)
        tree->setFocus();
    return allowed;
}

} // namespace

// Decides whether the selection may move to ANode: false keeps the old node. A folder not listed
// yet is requested from the server first, so that a failed request leaves the tree where it was.
// With no node, no working connection or a closing program, the move is allowed without a listing.
bool RemoteDirsChanging(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    // ListBeforeChange disables the actions while it waits, so another selection made during that
    // wait is refused here.
    if (pane.RefreshFilesLocked() || AForm.AreActionsDisabled())
        return false;
    if (!ANode || ApplicationClosing)
        return true;
    // An offline storage gets its chance to reconnect before the connection is tested below.
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    if (storage && storage->IsOffline && pane.Dirs()->topLevelItemCount() > 0 && pane.OnReconnectStorage)
        pane.OnReconnectStorage();
    if (!pane.CorrectConnected())
        return true;
    // The root of a VMS server's tree is no folder.
    if (pane.IsVMS() && !ANode->parent())
        return false;
    // The wait for the server can drop the node; the persistent index then turns invalid, while
    // the plain pointer would dangle.
    const QPersistentModelIndex node(pane.Dirs()->indexFromItem(ANode));
    if (!node.isValid())
        return false;
    if (!PreparingTransfer)
        IsDirectoryMarkedChanged(pane.FileStorage(), ANode, true);
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
    // An active entry already has its listing, so no request is needed.
    if (item && item->Active())
        return true;
    return ListBeforeChange(AForm, ANode) && node.isValid();
}

// Fills the pane after the selection has moved. An active entry is shown from memory; for another
// one LoadDirectoryContent takes over the answer that RemoteDirsChanging requested, so the two
// must run in this order.
void RemoteDirsChange(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *ANode)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const TPageControlDisabled disabled(pane);
    const TActiveTab tab(pane);
    if (ANode && pane.CorrectConnected() && !ApplicationClosing) {
        const QPersistentModelIndex node(pane.Dirs()->indexFromItem(ANode));
        const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode);
        if (item && item->Active())
            RefreshFiles(AForm, ANode, false);
        else
            LoadDirectoryContent(AForm, ANode);
        // Loading waited for the server.
        if (!tab.Valid() || !node.isValid())
            return;
        ANode = pane.Dirs()->itemFromIndex(node);
        // While a transfer is being prepared the walk selects folder after folder; expanding them
        // and recording their paths would disturb the view and the history.
        if (!PreparingTransfer) {
            ANode->setExpanded(true);
            UpdatePath(AForm, GetRelativeDirectory(ANode));
        }
    }
    // The lock keeps a folder change caused by FollowRemoteFolder from starting it again.
    // Exceptions are swallowed so that the unlock is always reached.
    if (!AForm.IsSyncBrowsingLocked()) {
        AForm.LockSyncBrowsing();
        SwallowExceptions([&] { FollowRemoteFolder(AForm); });
        AForm.UnlockSyncBrowsing();
    }
    // Following the folder can run for a while, so the tab is checked once more before its status
    // is shown.
    if (tab.Valid() && pane.OnUpdateStatusBar)
        SwallowExceptions(pane.OnUpdateStatusBar);
}

// The first matching case wins: folders, then links, then the double-click setting, where 0
// downloads into the local pane's folder and 1 opens the quick view. Device files match neither
// setting, and other values do nothing.
void OpenFileListEntry(TfrmFTPTrakonMain &AForm, TCustomRemoteFileListItem *AItem)
{
    if (!AItem)
        return;
    // A null node makes GotoDirectory look for the entry below the selected node.
    if (AItem->ItemType() == ditDirectory)
        GotoDirectory(AForm, nullptr, AItem);
    else if (AItem->IsLink())
        GotoLink(AForm, AItem);
    else if (g_DoubleClickAction == 0 && !AItem->IsDeviceFile())
        DownloadRemoteDirectoryContent(AForm, SelectedDirectoryPath(AForm.RemoteExplorer().Dirs()->currentItem()),
                                       AForm.LocalExplorer() ? AForm.LocalExplorer()->SelectedFolderPath() : QString(),
                                       {AItem->FileName()});
    else if (g_DoubleClickAction == 1 && !AItem->IsDeviceFile())
        aQuickViewExecute(AForm, TQuickViewAction::QuickView);
}
