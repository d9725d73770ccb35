// Switching between connection tabs (ovRemoteBrowsing.h).
#include "client/browsing/ovRemoteBrowsing.h"

#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QTabWidget>
#include <QTimer>

namespace {

// A connect is running while the disconnect timer's Tag property holds ConnectingTag; an unset
// property reads as 0.
bool ConnectRunning(const TfrmFTPTrakonMain &AForm)
{
    return AForm.DisconnectTimer()->property("Tag").toInt() == TfrmFTPTrakonMain::ConnectingTag;
}

} // namespace

// False refuses the switch. That happens while the pane's connection check fails, the history is
// locked or a connect is running, since each of these still works with the tab being left.
bool PageControlChanging(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!pane.CorrectConnected(true) || pane.Navigator().Locked() || ConnectRunning(AForm))
        return false;
    pane.RememberFocus();
    const TSortListView *files = pane.Files();
    TSortListView *templateFiles = pane.TemplatePage()->Files();
    // On the template page itself source and target are the same list, so there is nothing to
    // copy.
    if (files != templateFiles) {
        // Later tabs start with the widths of the tab left last.
        for (int column = 0; column < TRemoteFileListModel::ColumnCount; ++column)
            templateFiles->setColumnWidth(column, files->columnWidth(column));
    }
    return true;
}

void PageControlChanged(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    // A new tab becomes the active one after its connect chose the pane's site, and before it has
    // a storage: the site stays for it.
    const bool newTab = !storage && pane.PageControl()->currentIndex() > pane.FileStorages().size();
    // With two storages, index 3 without a storage counts as a new tab and keeps the chosen site.
    // Index 2 without a storage does not, and the site becomes null below.
    if (!ConnectRunning(AForm) && !newTab) {
        pane.SetServerInfo(storage ? storage->ServerInfo() : nullptr);
        // A storage that remembers no local folder leaves the local pane where it is.
        if (storage && AForm.LocalExplorer() && !storage->SelectedLocalFolder.isEmpty())
            AForm.LocalExplorer()->SetSelectedFolder(storage->SelectedLocalFolder);
        QTreeWidgetItem *node = storage ? pane.Dirs()->currentItem() : nullptr;
        // The rows are filled here only if RefreshMarkedFolder returns false for the node; no
        // server request is made by this branch itself.
        if (node && !RefreshMarkedFolder(AForm, node))
            RefreshFiles(AForm, node, false);
    }
    // These steps run for every switch, also during a connect, because the menus, the status bar
    // and the actions depend on the tab now shown.
    UpdateNavigatorMenus(AForm);
    if (pane.OnUpdateStatusBar)
        pane.OnUpdateStatusBar();
    AForm.ActionStates().Schedule();
}
