// The path box, the history of the active tab and the browsing commands (ovRemoteBrowsing.h).
#include "client/ovRemoteBrowsing.h"

#include "client/ovActionStateRefresher.h"
#include "client/ovMainForm.h"
#include "client/ovMainUnit.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemotePaths.h"
#include "client/ovRemoteRefresh.h"
#include "client/ovWindowRoutines.h"
#include "dialogs/ovDialogs.h"
#include "dialogs/ovServers.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovServices.h"

#include <QComboBox>

void UpdatePath(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    pane.PathComboBox()->setEditText(APath);
    TNavigator &navigator = pane.Navigator();
    // A navigator without a location is first reset to APath; SetLocation follows in both cases.
    // The menus are filled from the navigator, so they are rebuilt only after that.
    if (navigator.Location().isEmpty())
        navigator.Reset(APath);
    navigator.SetLocation(APath);
    UpdateNavigatorMenus(AForm);
    // The box can be used only while the tree has a root node.
    pane.PathComboBox()->setEnabled(pane.Dirs()->topLevelItemCount() > 0);
    AForm.ActionStates().Schedule();
}

// The menu entries call NavigateGoBack or NavigateGoForward with their step count, and these
// rebuild both menus after the move, so the menus follow the navigator's new position.
void UpdateNavigatorMenus(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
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

void NavigateGoUp(TfrmFTPTrakonMain &AForm)
{
    TRemoteDirTree *tree = AForm.RemoteExplorer().Dirs();
    // From "/a/b" this selects "/a"; at the root, or with nothing selected, the selection stays.
    // The change raises the tree's own signal, so it takes the same route as a click on the
    // parent.
    if (QTreeWidgetItem *node = tree->currentItem(); node && node->parent())
        tree->setCurrentItem(node->parent());
    UpdateNavigatorMenus(AForm);
}

void PathBoxEntered(TfrmFTPTrakonMain &AForm)
{
    QComboBox *box = AForm.RemoteExplorer().PathComboBox();
    // Copied before the jump, because browsing can rewrite the box through UpdatePath; the history
    // then gets the text as it was typed.
    const QString path = box->currentText();
    // Only a path that GotoDirectory accepts enters the box's history.
    if (GotoDirectory(AForm, path))
        AddPathToHistory(box, path);
}

void GoToFolder(TfrmFTPTrakonMain &AForm)
{
    QString path;
    // Cancelling and an empty answer both end here. Unlike the path box, this command adds nothing
    // to the box's history itself.
    if (!Dialogs().InputQuery(MainText(QStringLiteral("IDS_2"), QStringLiteral("Go to directory")),
                              MainText(QStringLiteral("IDS_3"), QStringLiteral("Which directory do you want to go to?")),
                              path)
        || path.isEmpty())
        return;
    GotoDirectory(AForm, path);
}

void SetDirDefault(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    TRemoteServerInfo *site = pane.ServerInfo();
    const TCustomRemoteFileStorage *storage = pane.FileStorage();
    // The site keeps its stored folder unless there is a live connection and a selected node to
    // take the path from.
    if (!site || !storage || !storage->Connected() || !pane.Dirs()->currentItem())
        return;
    // This changes the site's record in memory; SaveServers has to follow for the folder to be
    // kept.
    site->HostDirName = pane.PathText();
    TfrmFTPServers::SaveServers();
}

void RefreshSelected(TfrmFTPTrakonMain &AForm)
{
    if (!ApplicationClosing)
        RefreshSmart(AForm);
}
