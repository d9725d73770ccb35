// The remote pane's connection tabs: their lifecycle in both modes, the storage list, the focus
// memory, the connection checks and the binding of connections to reloaded sites.
#include "tests/client/panes/RemoteExplorerTesting.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovConnectionTabCaption.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/Exception.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives the remote pane of a main window through its calls and actions, and checks the tabs,
// storages and widgets it is left with. A test makes the window, opens connections with the
// fixture's Connect and AddSite, and keeps the storages to compare them with the pane's list. With
// several connections allowed, page 0 is the template and connection n sits on page n; otherwise
// the template page carries the only connection. Closed pages are deleted later through posted
// events, so this function delivers just those events where a test must see a page really gone.
void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Follows one connection from the template to its own tab and back. The template page is hidden
// while a connection tab exists and comes back when the last one closes, so the user never faces
// an empty row of tabs.
TEST_F(RemoteExplorerTest, ClosingTheOnlyTabShowsTheTemplateWithoutConnection)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    ASSERT_TRUE(pane.MultiConnections());
    EXPECT_EQ(pane.PageCaption(0), Q("(No connection)"));
    TCustomRemoteFileStorage *storage = Connect(AddSite(Q("Alpha")));
    EXPECT_TRUE(storage->Connected());
    EXPECT_EQ(pane.PageControl()->currentIndex(), 1);
    EXPECT_FALSE(pane.PageControl()->isTabVisible(0));
    EXPECT_EQ(pane.FileStorage(), storage);
    ExpectStoragesMatchTabs({storage});

    // A QPointer turns null when its object is destroyed, which tells a page that was only taken
    // out of the tabs from one that was deleted.
    QPointer<QWidget> page = pane.TabSheet();
    pane.Disconnect();
    EXPECT_FALSE(storage->Connected());
    EXPECT_EQ(pane.PageControl()->currentIndex(), 0);
    EXPECT_TRUE(pane.PageControl()->isTabVisible(0));
    EXPECT_EQ(pane.PageCaption(0), Q("(No connection)"));
    EXPECT_EQ(pane.FileStorage(), nullptr);
    ExpectStoragesMatchTabs({});
    // Whoever still holds the page sees it until the event loop runs; the storage lives on.
    EXPECT_NE(page, nullptr);
    RunDeferredDeletes();
    EXPECT_EQ(page, nullptr);
    // The window owns the storage, not the page. That is why the pointer may still be read after
    // its tab is closed and deleted.
    EXPECT_EQ(storage->parent(), Window.get());
}

TEST_F(RemoteExplorerTest, ClosingTabsKeepsTheIndexOrTakesTheNewLast)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TCustomRemoteFileStorage *alpha = Connect(AddSite(Q("Alpha")));
    TCustomRemoteFileStorage *beta = Connect(AddSite(Q("Beta")));
    TCustomRemoteFileStorage *gamma = Connect(AddSite(Q("Gamma")));
    TCustomRemoteFileStorage *delta = Connect(AddSite(Q("Delta")));
    ExpectStoragesMatchTabs({alpha, beta, gamma, delta});
    // Each step works on what the one before it left, so the order of the rows matters. Closing
    // page 2 of Alpha, Beta, Gamma, Delta removes Beta, and Gamma becomes page 2.
    const struct
    {
        int Close;
        int ActiveAfter;
        QList<TCustomRemoteFileStorage *> Left;
    } steps[] = {
        {2, 2, {alpha, gamma, delta}}, // a middle tab: the next one moves into its place
        {3, 2, {alpha, gamma}},        // the last tab: the new last one
        {1, 1, {gamma}},
        {1, 0, {}},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Close);
        pane.PageControl()->setCurrentIndex(step.Close);
        pane.Disconnect();
        EXPECT_EQ(pane.PageControl()->currentIndex(), step.ActiveAfter);
        ExpectStoragesMatchTabs(step.Left);
        // Page 0 is the template and has no storage, so page n belongs to entry n - 1 of the list:
        // after the first step page 2 is Left[1], Gamma.
        EXPECT_EQ(pane.FileStorage(), step.Left.isEmpty() ? nullptr : step.Left[step.ActiveAfter - 1]);
    }
}

// A cancel picks the next tab by another rule than a disconnect. With Alpha, Beta and Gamma open,
// cancelling page 1 ends on page 2, the last one left, where a disconnect would stay on page 1.
TEST_F(RemoteExplorerTest, CancellingAConnectRemovesItsTab)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TCustomRemoteFileStorage *alpha = Connect(AddSite(Q("Alpha")));
    TCustomRemoteFileStorage *beta = Connect(AddSite(Q("Beta")));
    TCustomRemoteFileStorage *gamma = Connect(AddSite(Q("Gamma")));
    QAction *cancel = Window->findChild<QAction *>(Q("aCancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled()) << "enabled only while a connect runs";
    const struct
    {
        int Cancel;
        int ActiveAfter;
        QList<TCustomRemoteFileStorage *> Left;
    } steps[] = {
        {1, 2, {beta, gamma}}, // index 1 while others remain: the last tab, not the template
        {2, 1, {beta}},        // else the tab before it
        {1, 0, {}},            // the only tab: the template
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.Cancel);
        pane.PageControl()->setCurrentIndex(step.Cancel);
        // No connect runs here; the started flag and the enabled action put the window in the
        // state of one under way. All three are set again in every round, because the cancel
        // before it left the global flag set, the started flag cleared and the action disabled.
        Window->SetGlobalCancel(false);
        pane.SetConnectStarted(true);
        cancel->setEnabled(true);
        cancel->trigger();
        EXPECT_TRUE(Window->GlobalCancel());
        EXPECT_FALSE(cancel->isEnabled());
        EXPECT_FALSE(pane.ConnectStarted());
        EXPECT_EQ(pane.PageControl()->currentIndex(), step.ActiveAfter);
        ExpectStoragesMatchTabs(step.Left);
    }
    EXPECT_EQ(pane.PageCaption(0), Q("(No connection)"));
    EXPECT_TRUE(pane.PageControl()->isTabVisible(0));
    for (TCustomRemoteFileStorage *storage : {alpha, beta, gamma})
        EXPECT_EQ(storage->parent(), Window.get());
}

// Two ways lead to a single connection: the setting is off, or the start is hidden. The second
// case leaves the setting on, which shows that a hidden start overrules it.
TEST_F(RemoteExplorerTest, SingleConnectionRulesForTheSettingOffOrAHiddenStart)
{
    const struct
    {
        bool UseMultiConnections;
        bool Hidden; // started with "/ns"
    } cases[] = {{false, false}, {true, true}};
    for (const auto &mode : cases) {
        SCOPED_TRACE(mode.Hidden);
        // The pane takes its mode when the window is made, so the last round's window goes first
        // and both switches are set before the next one is built.
        Window.reset();
        g_UseMultiConnections = mode.UseMultiConnections;
        SetHiddenMode(mode.Hidden);
        MakeWindow();
        TRemoteExplorer &pane = Window->RemoteExplorer();
        EXPECT_FALSE(pane.MultiConnections());
        TRemoteServerInfo *site = AddSite(Q("Solo"));
        TCustomRemoteFileStorage *storage = Connect(site);
        EXPECT_EQ(pane.PageControl()->count(), 1);
        EXPECT_EQ(pane.FileStorage(), storage);
        // The list of storages is kept for connection tabs only. Here the one storage is reached
        // through FileStorage(), and the template page doubles as its page.
        EXPECT_TRUE(pane.FileStorages().isEmpty());
        EXPECT_EQ(pane.ActivePage(), pane.TemplatePage());
        EXPECT_TRUE(pane.PageCaption(0).startsWith(Q("Solo (ftp://127.0.0.1")));
        // A disconnect empties the page and its history.
        new QTreeWidgetItem(pane.Dirs(), {Q("/")});
        // Nothing was listed, so the parts are filled by hand. Without this the checks after the
        // disconnect would pass on a page that was empty all along.
        pane.PathComboBox()->setEnabled(true);
        pane.PathComboBox()->setEditText(Q("/pub/"));
        pane.BackButton()->setEnabled(true);
        pane.Navigator().SetLocation(Q("/"));
        // Two locations are needed: the first records nothing, the second puts "/" on the back
        // list. Only then does a count of 0 after the disconnect show that the history was
        // cleared.
        pane.Navigator().SetLocation(Q("/pub/"));
        pane.ActivePage()->FileRows()->SetRows({{nullptr, Q("a.txt")}});
        pane.Disconnect();
        EXPECT_FALSE(storage->Connected());
        EXPECT_EQ(pane.PageControl()->count(), 1);
        EXPECT_EQ(pane.PageCaption(0), Q("(No connection)"));
        EXPECT_EQ(pane.Dirs()->topLevelItemCount(), 0);
        EXPECT_EQ(pane.ActivePage()->FileRows()->rowCount(), 0);
        EXPECT_TRUE(pane.PathText().isEmpty());
        EXPECT_FALSE(pane.PathComboBox()->isEnabled());
        EXPECT_FALSE(pane.BackButton()->isEnabled());
        EXPECT_EQ(pane.Navigator().BackCount(), 0);
    }
}

TEST_F(RemoteExplorerTest, TheModeOfTheStartHoldsForTheWholeRun)
{
    MakeWindow();
    // Changed after the window was made, so it must have no effect on this pane: two connections
    // still get a tab each, which makes three pages with the template.
    g_UseMultiConnections = false;
    TRemoteExplorer &pane = Window->RemoteExplorer();
    EXPECT_TRUE(pane.MultiConnections());
    Connect(AddSite(Q("Alpha")));
    Connect(AddSite(Q("Beta")));
    EXPECT_EQ(pane.PageControl()->count(), 3);
}

// Asks the pane for its parts before a tab exists, while a tab has no storage yet, and once it has
// one. Most parts switch with the active page, but the history and its buttons wait for the
// storage.
TEST_F(RemoteExplorerTest, TheActiveTabResolvesEveryPart)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    const TRemoteExplorerPage *templatePage = pane.TemplatePage();
    EXPECT_EQ(pane.Dirs(), templatePage->Dirs());
    EXPECT_EQ(&pane.Navigator(), &pane.Navigator());
    // The history the pane uses while no connection tab has a storage, kept to compare with later.
    TNavigator *own = &pane.Navigator();

    TRemoteExplorerPage *tab = pane.CreateConnectionTab();
    EXPECT_EQ(pane.PageCaption(1), Q("Connecting..."));
    EXPECT_EQ(pane.ActivePage(), tab);
    // Until its storage is in the list the tab uses the pane's history and buttons.
    EXPECT_EQ(&pane.Navigator(), own);
    EXPECT_EQ(pane.BackButton(), templatePage->BackButton());
    // Setting the storage enters it in the pane's list, and from here on the tab's own history and
    // buttons answer.
    pane.SetFileStorage(pane.CreateFileStorage(AddSite(Q("Alpha"))));
    EXPECT_EQ(&pane.Navigator(), tab->Navigator());
    EXPECT_EQ(tab->Navigator()->BackObj, tab->BackButton());
    EXPECT_EQ(tab->Navigator()->ForwardObj, tab->ForwardButton());
    // The parts are of different widget classes; held as QObject pointers they can all be compared
    // in one loop.
    const std::pair<const QObject *, const QObject *> parts[] = {
        {pane.Dirs(), tab->Dirs()},
        {pane.Files(), tab->Files()},
        {pane.Splitter(), tab->Splitter()},
        {pane.StatusBar(), tab->StatusBar()},
        {pane.ToolBar(), tab->ToolBar()},
        {pane.PathComboBox(), tab->PathComboBox()},
        {pane.UpButton(), tab->UpButton()},
        {pane.BackButton(), tab->BackButton()},
        {pane.ForwardButton(), tab->ForwardButton()},
        {pane.TabSheet(), tab}};
    for (const auto &[part, expected] : parts)
        EXPECT_EQ(part, expected);
    EXPECT_EQ(tab->UpButton()->defaultAction(), Window->findChild<QAction *>(Q("actRemoteExplorerUp")));
    EXPECT_EQ(tab->StatusPanels().size(), 7);

    // Selected entries come from the tree node and the selected row.
    EXPECT_EQ(pane.SelectedDirectory(), nullptr);
    EXPECT_EQ(pane.SelectedFile(), nullptr);
    TCustomRemoteFileStorage *storage = pane.FileStorage();
    std::unique_ptr<TCustomRemoteFileListItem> root(storage->CreateRootFileListItem());
    TCustomRemoteFileListItem *entry = root->SubItems()->Add();
    auto *node = new QTreeWidgetItem(tab->Dirs());
    // The node takes the plain pointer before the tree takes over ownership. After the move below,
    // root is null and could no longer be used for this.
    TRemoteDirTree::SetItemOf(node, root.get());
    tab->Dirs()->SetRootItem(std::move(root));
    tab->Dirs()->setCurrentItem(node);
    EXPECT_EQ(pane.SelectedDirectory(), tab->Dirs()->RootItem());
    // The entry belongs to the root, which the tree owns by now, so the row only points at it and
    // is valid as long as that tree content stays.
    tab->FileRows()->SetRows({{entry, Q("a.txt")}});
    tab->Files()->setCurrentIndex(tab->FileRows()->index(0, 0));
    EXPECT_EQ(pane.SelectedFile(), entry);

    // Another tab built like the template keeps the template's list arrangement.
    pane.TemplatePage()->Files()->setColumnWidth(0, 230);
    pane.TemplatePage()->Files()->SortColumn = 2;
    TRemoteExplorerPage *second = pane.CreateConnectionTab();
    EXPECT_EQ(second->Files()->columnWidth(0), 230);
    EXPECT_EQ(second->Files()->columnWidth(1), 75);
    EXPECT_EQ(second->Files()->SortColumn, 2);
    // A tab made at run time carries no object name, so a search of the window by name cannot
    // return it.
    EXPECT_TRUE(second->objectName().isEmpty());
}

TEST_F(RemoteExplorerTest, EachTabRemembersItsFocusedControl)
{
    MakeWindow();
    ShowWindow();
    // A widget reports the focus only in an active window, and activation arrives as an event, so
    // the events are processed before any focus is checked.
    Window->activateWindow();
    QApplication::processEvents();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TRemoteExplorerPage *first = pane.CreateConnectionTab();
    EXPECT_EQ(pane.StoredFocus(first), first->Dirs());
    // A disabled widget does not take the focus, so the path box has to be enabled first.
    first->PathComboBox()->setEnabled(true);
    first->PathComboBox()->setFocus();
    // Making a tab also leaves the current one, and the pane stores the focus of the tab it
    // leaves: the path box for the first tab.
    TRemoteExplorerPage *second = pane.CreateConnectionTab();
    EXPECT_EQ(pane.StoredFocus(first), first->PathComboBox());
    second->Files()->setFocus();
    EXPECT_TRUE(second->Files()->hasFocus());

    const struct
    {
        TRemoteExplorerPage *Page;
        QWidget *Focused;
    } switches[] = {{first, first->PathComboBox()}, {second, second->Files()}, {first, first->PathComboBox()}};
    for (const auto &step : switches) {
        // Must come before the switch, while the focus is still in the tab being left. Changing
        // the page then gives the focus to the control stored for the new one.
        pane.RememberFocus();
        pane.PageControl()->setCurrentWidget(step.Page);
        EXPECT_TRUE(step.Focused->hasFocus()) << step.Focused->metaObject()->className();
    }
    // Focus outside the three controls stores none: the tree gets it back.
    Window->LocalExplorer()->Dirs()->setFocus();
    // The last switch ended on the first tab, so it is the first tab's memory that is overwritten
    // with none here.
    pane.RememberFocus();
    EXPECT_EQ(pane.StoredFocus(first), nullptr);
    pane.PageControl()->setCurrentWidget(second);
    pane.PageControl()->setCurrentWidget(first);
    EXPECT_TRUE(first->Dirs()->hasFocus());
}

// Walks one pane through the states the checks tell apart: no storage, connected without a folder,
// connected with one, offline, reconnected and cleared. CheckConnection throws EAbort where
// CorrectConnected would only return false.
TEST_F(RemoteExplorerTest, ConnectionChecksAndClearing)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    EXPECT_FALSE(pane.CorrectConnected(true));
    EXPECT_THROW(pane.CheckConnection(), EAbort);

    TCustomRemoteFileStorage *storage = Connect(AddSite(Q("Alpha")));
    EXPECT_EQ(pane.PageControl()->tabIcon(1).cacheKey() != 0, true);
    EXPECT_FALSE(pane.CorrectConnected()) << "no folder in the tree yet";
    // A connection counts as usable only with a node in the tree; this one is enough, whatever it
    // holds.
    auto *root = new QTreeWidgetItem(pane.Dirs(), {Q("/")});
    EXPECT_TRUE(pane.CorrectConnected());
    EXPECT_NO_THROW(pane.CheckConnection());

    storage->Disconnect();
    // Disconnected but marked offline: the plain check refuses this state, and the check called
    // with true accepts it.
    storage->IsOffline = true;
    EXPECT_FALSE(pane.CorrectConnected());
    EXPECT_TRUE(pane.CorrectConnected(true));
    int reconnects = 0;
    // CheckConnection calls this for an offline storage and then looks at the connection again.
    // This handler connects, so the call goes through; the later one only counts, so the call ends
    // in EAbort although the handler was asked.
    pane.OnReconnectStorage = [&] {
        ++reconnects;
        ASSERT_TRUE(storage->Connect());
    };
    EXPECT_NO_THROW(pane.CheckConnection());
    EXPECT_EQ(reconnects, 1);
    // Undoes the connect made by the first handler, so that the second one starts from the same
    // offline state.
    storage->Disconnect();
    storage->IsOffline = true;
    pane.OnReconnectStorage = [&] { ++reconnects; };
    EXPECT_THROW(pane.CheckConnection(), EAbort);
    EXPECT_EQ(reconnects, 2);

    // Clearing the tree frees its entries.
    pane.Dirs()->SetRootItem(std::unique_ptr<TCustomRemoteFileListItem>(storage->CreateRootFileListItem()));
    ASSERT_NE(root, nullptr);
    pane.ClearRemoteTree();
    EXPECT_EQ(pane.Dirs()->topLevelItemCount(), 0);
    EXPECT_EQ(pane.Dirs()->RootItem(), nullptr);
    // The storage is still offline, which passed with true above. What is missing now is a folder
    // in the tree, and that is needed in either case.
    EXPECT_FALSE(pane.CorrectConnected(true));
}

TEST_F(RemoteExplorerTest, ClosingTheWindowTakesDownTheConnectionTabs)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TCustomRemoteFileStorage *alpha = Connect(AddSite(Q("Alpha")));
    Connect(AddSite(Q("Beta")));
    // This is Beta's page, the active one; Alpha stands for a tab in the background. The step has
    // to take down both.
    QPointer<QWidget> tab = pane.TabSheet();
    new QTreeWidgetItem(pane.Dirs(), {Q("/")});
    // The window's own step of its close.
    TMainFormHooks().Run(TMainFormStep::TakeDownConnectionTabs, *Window);
    EXPECT_EQ(pane.PageControl()->count(), 1);
    EXPECT_EQ(pane.PageControl()->currentIndex(), 0);
    EXPECT_TRUE(pane.PageControl()->isTabVisible(0));
    EXPECT_TRUE(pane.FileStorages().isEmpty());
    EXPECT_EQ(pane.FileStorage(), nullptr);
    // Only the pages are gone at this point; the storage remains a child of the window.
    EXPECT_EQ(alpha->parent(), Window.get());
    RunDeferredDeletes();
    EXPECT_EQ(tab, nullptr);
}

// At the close the trees of every tab stop answering moves of their current node: nothing is
// listed for a node the window is taking down.
TEST_F(RemoteExplorerTest, ClosingTheWindowDetachesTheTreeHandlersOfEveryTab)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    Connect(AddSite(Q("Alpha")));
    Connect(AddSite(Q("Beta")));
    int changes = 0;
    std::vector<TRemoteDirTree *> trees;
    // Page 0 is included, so two connections give three trees: the template has a tree of its own
    // that must be detached as well.
    for (int i = 0; i < pane.PageControl()->count(); ++i) {
        auto *page = dynamic_cast<TRemoteExplorerPage *>(pane.PageControl()->widget(i));
        ASSERT_NE(page, nullptr);
        trees.push_back(page->Dirs());
        // Replaces the tree's handler with a counter, so that a call would be noticed without
        // anything being listed.
        page->Dirs()->OnChange = [&changes](QTreeWidgetItem *) { ++changes; };
    }
    ASSERT_EQ(trees.size(), 3u);
    TMainFormHooks().Run(TMainFormStep::DetachRemoteTreeHandlers, *Window);
    for (TRemoteDirTree *tree : trees) {
        EXPECT_TRUE(tree->EventsDetached());
        auto *node = new QTreeWidgetItem(tree, {Q("/")});
        // Making a new node current is the kind of move the handler answers to, so a count of 0 at
        // the end shows that every tree was detached.
        tree->setCurrentItem(node);
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(RemoteExplorerTest, DuplicateConnectsTheActiveSiteAgain)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    QList<TRemoteServerInfo *> asked;
    // Takes the place of the real connecting and only notes the site asked for.
    pane.OnCreateNewConnection = [&](TRemoteServerInfo *ASite) { asked << ASite; };
    QAction *duplicate = Window->findChild<QAction *>(Q("aDuplicate"));
    ASSERT_NE(duplicate, nullptr);
    duplicate->trigger();
    EXPECT_TRUE(asked.isEmpty()) << "no connection, nothing to duplicate";
    TRemoteServerInfo *site = AddSite(Q("Alpha"));
    Connect(site);
    // Enabled by the connection (the test's hooks report it).
    Log.Connected = true;
    Window->ActionStates().Refresh();
    EXPECT_TRUE(duplicate->isEnabled());
    duplicate->trigger();
    // A single entry, and the same site object rather than a copy: the earlier Connect did not
    // come through this handler.
    EXPECT_EQ(asked, QList<TRemoteServerInfo *>{site});
}

TEST_F(RemoteExplorerTest, TheDisconnectActionEndsOnlyAConnectedTab)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    QAction *disconnect = Window->findChild<QAction *>(Q("aDisconnect"));
    TCustomRemoteFileStorage *alpha = Connect(AddSite(Q("Alpha")));
    // Put together by hand and never connected, so this tab stays in the state of one still
    // connecting. It is also the active tab, the one the action looks at first.
    pane.CreateConnectionTab();
    pane.SetFileStorage(pane.CreateFileStorage(AddSite(Q("Beta"))));
    disconnect->trigger();
    EXPECT_EQ(pane.PageControl()->count(), 3) << "a tab still connecting stays";
    // Alpha's page. Its storage is connected, so the same action now closes it, which leaves the
    // template and the connecting tab.
    pane.PageControl()->setCurrentIndex(1);
    disconnect->trigger();
    EXPECT_FALSE(alpha->Connected());
    EXPECT_EQ(pane.PageControl()->count(), 2);
}

TEST_F(RemoteExplorerTest, AReloadOfTheSitesBindsEveryConnectionToTheNewEntries)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    TRemoteServerInfo *alphaSite = AddSite(Q("Alpha"));
    TRemoteServerInfo *betaSite = AddSite(Q("Beta"));
    // The IDs are copied before the reload, because it replaces the entries and the two site
    // pointers must not be used after it.
    const QString alphaID = alphaSite->ServerID, betaID = betaSite->ServerID;
    TCustomRemoteFileStorage *alpha = Connect(alphaSite);
    TCustomRemoteFileStorage *beta = Connect(betaSite);
    pane.Dirs()->SetRootItem(std::unique_ptr<TCustomRemoteFileListItem>(beta->CreateRootFileListItem()));
    // A folder with a file inside gives the tree entries at two levels below the root, so the
    // check after the reload reaches a nested entry and not just the root.
    TCustomRemoteFileListItem *folder = pane.Dirs()->RootItem()->SubItems()->Add();
    folder->SetItemType(ditDirectory);
    TCustomRemoteFileListItem *file = folder->SubItems()->Add();

    // Alpha stays under a new name, Beta is gone.
    TServers fresh;
    TRemoteServerInfo *alphaAgain = fresh.FTPServers().Add();
    // The ID is what ties the new entry to the old one. The profile name differs on purpose, to
    // show that the match does not depend on it.
    alphaAgain->ServerID = alphaID;
    alphaAgain->ProfileName = Q("AlphaAgain");
    alphaAgain->Hostname = VsftpdServer::Host();
    {
        // The reload object lives in its own block, so it is finished and destroyed before
        // anything is checked.
        TServersReload reload;
        reload.Replace(*PersonalServers(), fresh);
        reload.Finish();
    }
    ASSERT_EQ(PersonalServers()->FTPServers().Count(), 1);
    EXPECT_EQ(alpha->ServerInfo(), PersonalServers()->FindServerByID(alphaID));
    // Beta is no longer in the list, yet its open connection must keep an entry to work with, one
    // that has the old name, ID and port.
    ASSERT_NE(beta->ServerInfo(), nullptr);
    EXPECT_EQ(beta->ServerInfo()->ProfileName, Q("Beta"));
    EXPECT_EQ(beta->ServerInfo()->ServerID, betaID);
    EXPECT_EQ(beta->ServerInfo()->Port, QString::number(Server->Port()));
    EXPECT_EQ(PersonalServers()->FindServerByID(betaID), nullptr);
    EXPECT_EQ(pane.ServerInfo(), beta->ServerInfo());
    // Entries of the tree report a site too. The root and the nested file must name the very
    // object the storage is bound to, or they would point at an entry of the old list.
    EXPECT_EQ(pane.Dirs()->RootItem()->RemoteServerInfo(), beta->ServerInfo());
    EXPECT_EQ(file->RemoteServerInfo(), beta->ServerInfo());

    // Both connections go on: the captions come from the entries they are bound to now.
    pane.PageControl()->setCurrentIndex(1);
    pane.UpdateConnectionTabCaption(alpha);
    EXPECT_TRUE(pane.PageCaption(1).startsWith(Q("AlphaAgain (")));
    pane.PageControl()->setCurrentIndex(2);
    EXPECT_TRUE(beta->Connected());
    // Ends a connection whose site has left the list; the template and Alpha's tab remain.
    pane.Disconnect();
    EXPECT_EQ(pane.PageControl()->count(), 2);
    // The server menu shows the new list.
    QMenu *personal = pane.ServerListMenuItem()->actions().at(0)->menu();
    ASSERT_NE(personal, nullptr);
    ASSERT_EQ(personal->actions().size(), 1);
    EXPECT_EQ(personal->actions().at(0)->text(), Q("AlphaAgain"));
}

TEST_F(RemoteExplorerTest, TheServerMenuLeavesOutAHiddenCommonList)
{
    MakeWindow();
    TRemoteExplorer &pane = Window->RemoteExplorer();
    AddSite(Q("Alpha"));
    SharedServers()->FTPServers().Add()->ProfileName = Q("Shared");
    // Reads the menu anew at each call, so the same lambda serves before and after a rebuild.
    const auto captions = [&] {
        QStringList result;
        for (const QAction *item : pane.ServerListMenuItem()->actions())
            result << item->text();
        return result;
    };
    pane.BuildServerMenuItems();
    EXPECT_EQ(captions(), (QStringList{Q("My FTP Servers"), Q("Common FTP Servers")}));
    HideSharedServers();
    // Hiding the list is followed by a rebuild, and it is the rebuilt menu that is compared.
    pane.BuildServerMenuItems();
    EXPECT_EQ(captions(), QStringList{Q("My FTP Servers")});

    QList<TRemoteServerInfo *> asked;
    pane.OnCreateNewConnection = [&](TRemoteServerInfo *ASite) { asked << ASite; };
    // The first sub-menu is the personal list and its first item is Alpha. The item must hand over
    // the site object of that list, which is what connecting needs.
    pane.ServerListMenuItem()->actions().at(0)->menu()->actions().at(0)->trigger();
    EXPECT_EQ(asked, QList<TRemoteServerInfo *>{PersonalServers()->FTPServers().Items(0)});
}

TEST_F(RemoteExplorerTest, TheListsMenuNamesCommandsForFilesAndFoldersAlike)
{
    // The list's Delete and Rename act on the selected rows, folders as much as files.
    MakeWindow();
    const QMenu *popup = Window->findChild<QMenu *>(Q("pmRemoteFiles"));
    ASSERT_NE(popup, nullptr);
    QStringList captions;
    for (const QAction *action : popup->actions())
        captions << action->text();
    // The list is searched for whole captions, so "Delete file" would not pass as "Delete"; the
    // two checks for the longer names rule them out separately.
    EXPECT_TRUE(captions.contains(Q("Delete"))) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(Q("Rename"))) << captions.join(u'|').toStdString();
    EXPECT_FALSE(captions.contains(Q("Delete file")));
    EXPECT_FALSE(captions.contains(Q("Rename file")));
}
