// The path box, the history of the active tab and the browsing commands (ovRemoteBrowsing.h).
#include "client/browsing/ovRemoteBrowsing.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/mainform/ovWindowRoutines.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServers.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"

#include <QComboBox>

// Brings the path box, the history of the active tab and its menus in line with APath.
// RemoteDirsChange, LoadDirectoryContent and GotoDirectory call it once the tree stands on the
// folder; it moves no node itself.
void UpdatePath(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.PathComboBox()->setEditText(APath);
    TNavigator &navigator = pane.Navigator();
    // An empty location means that no path is recorded yet: the first one goes through Reset
    // before SetLocation.
    if (navigator.Location().isEmpty())
        navigator.Reset(APath);
    navigator.SetLocation(APath);
    UpdateNavigatorMenus(AForm);
    // Typed paths are walked from the tree's root node, so the box is usable only while the tree
    // has one.
    pane.PathComboBox()->setEnabled(pane.Dirs()->topLevelItemCount() > 0);
    AForm.ActionStates().Schedule();
}

void UpdateNavigatorMenus(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    // The menu entries hand their step count to NavigateGoBack, which fills both menus again after
    // the move. The callbacks hold the form by reference, so it must outlive the buttons' menus.
    FillHistoryMenu(pane.BackButton(), pane.Navigator(), true, [&AForm](int ASteps) { NavigateGoBack(AForm, ASteps); });
    FillHistoryMenu(pane.ForwardButton(), pane.Navigator(), false,
                    [&AForm](int ASteps) { NavigateGoForward(AForm, ASteps); });
}

void NavigateGoBack(TfrmFTPTrakonMain &AForm, int ASteps)
{
    AForm.RemoteExplorer().Navigator().GoBack(ASteps);
    UpdateNavigatorMenus(AForm);
}

void NavigateGoForward(TfrmFTPTrakonMain &AForm, int ASteps)
{
    AForm.RemoteExplorer().Navigator().GoForward(ASteps);
    UpdateNavigatorMenus(AForm);
}

// Going up only selects the parent node; the tree's events then load it and update the path. The
// root has no parent, so there the selection stays.
void NavigateGoUp(TfrmFTPTrakonMain &AForm)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    if (QTreeWidgetItem *node = tree->currentItem(); node && node->parent())
        tree->setCurrentItem(node->parent());
    UpdateNavigatorMenus(AForm);
}

void PathBoxEntered(TfrmFTPTrakonMain &AForm)
{
    QComboBox *box = AForm.RemoteExplorer().PathComboBox();
    // The text is copied before the walk because UpdatePath can overwrite the box on the way. With
    // /a/b typed and only /a present, the tree moves to /a, the box shows that folder, and the
    // false result keeps /a/b out of the history.
    const QString path = box->currentText();
    if (GotoDirectory(AForm, path))
        AddPathToHistory(box, path);
}

void GoToFolder(TfrmFTPTrakonMain &AForm)
{
    QString path;
    if (!Dialogs().InputQuery(MainText(QStringLiteral("IDS_2"), QStringLiteral("Go to directory")),
                              MainText(QStringLiteral("IDS_3"), QStringLiteral("Which directory do you want to go to?")),
                              path)
        || path.isEmpty())
        return;
    // The result is not used: unlike a path typed into the box, this one is not added to the box's
    // history.
    GotoDirectory(AForm, path);
}

void SetDirDefault(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteServerInfo *site = pane.ServerInfo();
    const TCustomRemoteFileStorage *storage = pane.FileStorage();
    // The folder is stored only for a connected tab with a selected node; otherwise the site's
    // entry stays as it was.
    if (!site || !storage || !storage->Connected() || !pane.Dirs()->currentItem())
        return;
    site->HostDirName = pane.PathText();
    TfrmFTPServers::SaveServers();
}

void RefreshSelected(TfrmFTPTrakonMain &AForm)
{
    if (!ApplicationClosing)
        RefreshSmart(AForm);
}
