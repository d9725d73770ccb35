// The rule table of the action states, a table of cases per group of rules, and how the window
// evaluates it: coalesced, before a context menu, with the menu showing only enabled items.
#include "client/mainform/ovActionStateRefresher.h"
#include "tests/client/MainFormTesting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace {

using TChange = std::function<void(TActionStateSnapshot &)>;

struct TCase
{
    const char *Name;    // what the case shows
    TChange Change;      // applied to the connected snapshot
    const char *Action;  // the action or menu item
    bool Expected;
};

// Connected by FTP, the Connect action enabled, Cancel disabled.
TActionStateSnapshot Connected()
{
    TActionStateSnapshot s;
    s.ConnectEnabled = true;
    s.RemoteConnected = true;
    s.SelectedLocalFolder = QStringLiteral("/home/user/");
    return s;
}

// Enabled state, or the visibility for the menu items the rules show and hide.
bool StateOf(const TActionStateSnapshot &ASnapshot, const QString &AName)
{
    const TActionStates states = RefreshActionStates(ASnapshot, {AName});
    return states.Enabled.contains(AName) ? states.Enabled.value(AName) : states.Visible.value(AName);
}

void Check(const std::vector<TCase> &ACases)
{
    for (const TCase &c : ACases) {
        SCOPED_TRACE(c.Name);
        TActionStateSnapshot snapshot = Connected();
        if (c.Change)
            c.Change(snapshot);
        EXPECT_EQ(StateOf(snapshot, QLatin1String(c.Action)), c.Expected) << c.Action;
    }
}

TLocalEntryState File(const char *AName)
{
    return {QLatin1String(AName), true};
}

TLocalEntryState Folder(const char *AName)
{
    return {QLatin1String(AName), false};
}

const TChange localList = [](TActionStateSnapshot &s) {
    s.LocalPart = TPanePart::List;
    s.LocalSelection = {File("a.txt")};
};

const TChange remoteList = [](TActionStateSnapshot &s) {
    s.RemotePart = TPanePart::List;
    s.RemoteSelection = {TRemoteEntryState{}};
};

const TChange remoteTree = [](TActionStateSnapshot &s) {
    s.RemotePart = TPanePart::Tree;
    s.RemoteTreeSelected = true;
    s.RemoteTreeSelectedHasParent = true;
    s.RemoteTreeSelectedCount = 1;
};

TChange Both(TChange AFirst, TChange ASecond)
{
    return [AFirst, ASecond](TActionStateSnapshot &s) {
        AFirst(s);
        ASecond(s);
    };
}

} // namespace

TEST(ActionStates, ConnectionRules)
{
    const auto notConnected = [](TActionStateSnapshot &s) { s.RemoteConnected = false; };
    const auto locked = [](TActionStateSnapshot &s) { s.ActionsDisabled = true; };
    const auto cancelling = [](TActionStateSnapshot &s) { s.CancelEnabled = true; };
    const auto protocol = [](TRemoteConnectionProtocol::TEnumeration p) {
        return [p](TActionStateSnapshot &s) { s.Protocol = p; };
    };
    Check({
        {"new tab follows Connect", nullptr, "aConnectNew", true},
        {"duplicate follows Connect", [](auto &s) { s.ConnectEnabled = false; }, "aDuplicate", false},
        {"duplicate when connected", nullptr, "aDuplicate", true},
        {"no duplicate without a connection", notConnected, "aDuplicate", false},
        {"connected", nullptr, "aDisconnect", true},
        {"not connected", notConnected, "aDisconnect", false},
        {"the action lock disconnects the rules", locked, "aDisconnect", false},
        {"the lock also disables what reads connected", locked, "aGoToFolder", false},
        {"Connect item hidden while connected", nullptr, "miConnect", false},
        {"Connect item shown when not connected", notConnected, "miConnect", true},
        {"Connect item hidden while cancelling", Both(notConnected, cancelling), "miConnect", false},
        {"Disconnect item shown while connected", nullptr, "miDisconnect", true},
        {"Disconnect item hidden while cancelling", cancelling, "miDisconnect", false},
        {"Duplicate item needs multiple connections", nullptr, "miDuplicate", false},
        {"Duplicate item with multiple connections", [](auto &s) { s.UseMultiConnections = true; }, "miDuplicate", true},
        {"Cancel item follows Cancel", cancelling, "miCancel", true},
        {"refresh when connected", nullptr, "actRemoteExplorerRefresh", true},
        {"custom command when not connected", notConnected, "aCustomCommand", false},
        {"custom-command menu follows its action", notConnected, "miCustom", false},
        {"local Up without parent", nullptr, "actLocalExplorerUp", false},
        {"local Up with parent", [](auto &s) { s.LocalTreeSelectedHasParent = true; }, "actLocalExplorerUp", true},
        {"remote Up with parent", remoteTree, "actRemoteExplorerUp", true},
        {"re-login over FTP", protocol(TRemoteConnectionProtocol::rcpFTP), "aRelogin", true},
        {"re-login over FTPS", protocol(TRemoteConnectionProtocol::rcpFTPS), "aRelogin", true},
        {"re-login over FTPES", protocol(TRemoteConnectionProtocol::rcpFTPES), "aRelogin", true},
        {"no re-login over SFTP", protocol(TRemoteConnectionProtocol::rcpSFTP), "aRelogin", false},
        {"no re-login over Dropbox", protocol(TRemoteConnectionProtocol::rcpDropbox), "aRelogin", false},
        {"no re-login while hidden", [](auto &s) { s.ReloginVisible = false; }, "aRelogin", false},
        {"synchronisation menu when connected", nullptr, "miSynchronization", true},
    });
}

TEST(ActionStates, UploadRules)
{
    const auto noFolder = [](TActionStateSnapshot &s) { s.SelectedLocalFolder.clear(); };
    const auto twoFiles = [](TActionStateSnapshot &s) {
        s.LocalPart = TPanePart::List;
        s.LocalSelection = {File("a"), File("b")};
    };
    const auto folderFirst = [](TActionStateSnapshot &s) {
        s.LocalPart = TPanePart::List;
        s.LocalSelection = {Folder("d"), File("b")};
    };
    const auto plannerOn = [](TActionStateSnapshot &s) { s.TaskPlannerConnected = true; };
    Check({
        {"upload a selected file", localList, "actRemoteExplorerUpload", true},
        {"upload item follows", localList, "miUploadfile", true},
        {"upload needs the list part", nullptr, "actRemoteExplorerUpload", false},
        {"upload needs a selection", [](auto &s) { s.LocalPart = TPanePart::List; }, "actRemoteExplorerUpload", false},
        {"upload as for one file", localList, "actRemoteExplorerUploadAs", true},
        {"upload as not for two", twoFiles, "actRemoteExplorerUploadAs", false},
        {"upload encrypted when the first is a file", twoFiles, "actRemoteExplorerUploadEncrypted", true},
        {"upload encrypted not when the first is a folder", folderFirst, "actRemoteExplorerUploadEncrypted", false},
        {"upload by mask follows encrypted", folderFirst, "actRemoteExplorerUploadByMask", false},
        {"move to remote follows upload", folderFirst, "actRemoteExplorerMoveToRemote", true},
        {"upload folder from the tree", nullptr, "actRemoteExplorerUploadFolder", true},
        {"no upload folder without a local folder", noFolder, "actRemoteExplorerUploadFolder", false},
        {"no mirror without a local folder", noFolder, "aMirrorOnRemote", false},
        {"no upload folder from the list", localList, "actRemoteExplorerUploadFolder", false},
        {"schedule upload of the folder", nullptr, "aUploadSchedule", true},
        {"schedule upload of files needs the Task Planner", localList, "aUploadSchedule", false},
        {"schedule upload of files", Both(localList, plannerOn), "aUploadSchedule", true},
    });
}

TEST(ActionStates, DownloadRules)
{
    const auto noFolder = [](TActionStateSnapshot &s) { s.SelectedLocalFolder.clear(); };
    const auto device = [](TActionStateSnapshot &s) {
        s.RemotePart = TPanePart::List;
        s.RemoteSelection = {TRemoteEntryState{false, true}};
    };
    const auto folder = [](TActionStateSnapshot &s) {
        s.RemotePart = TPanePart::List;
        s.RemoteSelection = {TRemoteEntryState{true, false}};
    };
    const auto fileAndFolder = [](TActionStateSnapshot &s) {
        s.RemotePart = TPanePart::List;
        s.RemoteSelection = {TRemoteEntryState{}, TRemoteEntryState{true, false}};
    };
    const auto plannerOn = [](TActionStateSnapshot &s) { s.TaskPlannerConnected = true; };
    Check({
        {"download a selected file", remoteList, "actRemoteExplorerDownload", true},
        {"no download without a local folder", Both(remoteList, noFolder), "actRemoteExplorerDownload", false},
        {"no download to without a local folder", Both(remoteList, noFolder), "actRemoteExplorerDownloadTo", false},
        {"no download of a device", device, "actRemoteExplorerDownload", false},
        {"download item follows", remoteList, "miDownloadfile", true},
        {"delete file follows download", folder, "actRemoteExplorerDeleteFile", true},
        {"download as without a connection", Both(remoteList, [](auto &s) { s.RemoteConnected = false; }),
         "actRemoteExplorerDownloadAs", true},
        {"no download as with a folder", fileAndFolder, "actRemoteExplorerDownloadAs", false},
        {"move to local a file", remoteList, "actRemoteExplorerMoveToLocal", true},
        {"no move to local of a folder", folder, "actRemoteExplorerMoveToLocal", false},
        {"folder content with a tree folder", remoteTree, "aDirContent", true},
        {"download folder from the tree", remoteTree, "actRemoteExplorerDownloadFolder", true},
        {"no download folder of the root", Both(remoteTree, [](auto &s) { s.RemoteTreeSelectedHasParent = false; }),
         "actRemoteExplorerDownloadFolder", false},
        {"synchronisation of the root", Both(remoteTree, [](auto &s) { s.RemoteTreeSelectedHasParent = false; }),
         "aSynchronize", true},
        {"no download folder without a local folder", Both(remoteTree, noFolder), "actRemoteExplorerDownloadFolder",
         false},
        {"no synchronisation without a local folder", Both(remoteTree, noFolder), "aSynchronize", false},
        {"no download folder from the list", Both(remoteTree, remoteList), "actRemoteExplorerDownloadFolder", false},
        {"schedule download of files", remoteList, "actRemoteExplorerDownloadSchedule", true},
        {"schedule download of a folder needs the Task Planner", remoteTree, "actRemoteExplorerDownloadSchedule", false},
        {"schedule download of a folder", Both(remoteTree, plannerOn), "actRemoteExplorerDownloadSchedule", true},
    });
}

TEST(ActionStates, RemoteObjectRules)
{
    const auto twoFolders = [](TActionStateSnapshot &s) {
        remoteTree(s);
        s.RemoteTreeSelectedCount = 2;
    };
    const auto focus = [](TActiveControl AControl) { return [AControl](TActionStateSnapshot &s) { s.ActiveControl = AControl; }; };
    Check({
        {"upload from clipboard with files", [](auto &s) { s.ClipboardHasFiles = true; },
         "actRemoteExplorerUploadFromClipboard", true},
        {"upload from clipboard without files", nullptr, "actRemoteExplorerUploadFromClipboard", false},
        {"delete folder below the root", remoteTree, "actRemoteExplorerDeleteFolder", true},
        {"no delete of the root", nullptr, "aMoveFldr", false},
        {"rename one folder", remoteTree, "actRemoteExplorerRenameFolder", true},
        {"no rename of two folders", twoFolders, "actRemoteExplorerRenameFolder", false},
        {"default folder needs a site profile", remoteTree, "aSetDirDefault", false},
        {"default folder of a site", Both(remoteTree, [](auto &s) { s.HasSiteProfile = true; }), "aSetDirDefault", true},
        {"rename one file", remoteList, "actRemoteExplorerRenameFile", true},
        {"copy URL without a connection", Both(remoteList, [](auto &s) { s.RemoteConnected = false; }), "aCopyURL", true},
        {"quick view of a file", remoteList, "aQuickView", true},
        {"no editing of a folder", [](auto &s) { s.RemoteSelection = {TRemoteEntryState{true, false}}; }, "miEdit", false},
        {"properties of the list", Both(remoteList, focus(TActiveControl::RemoteList)), "aProperties", true},
        {"properties of a tree folder", Both(remoteTree, focus(TActiveControl::RemoteTree)), "aProperties", true},
        {"no properties of the focused root", focus(TActiveControl::RemoteTree), "aProperties", false},
        {"no properties while another control has the focus", remoteList, "aProperties", false},
    });
}

TEST(ActionStates, LocalRules)
{
    const auto select = [](QList<TLocalEntryState> AEntries) {
        return [AEntries](TActionStateSnapshot &s) { s.LocalSelection = AEntries; };
    };
    const auto focus = [](TActiveControl AControl) { return [AControl](TActionStateSnapshot &s) { s.ActiveControl = AControl; }; };
    const auto editing = [](TActionStateSnapshot &s) { s.LocalEditing = true; };
    const auto treeFolder = [](TActionStateSnapshot &s) { s.LocalTreeSelected = true; };
    Check({
        {"rename one local entry", select({File("a")}), "actLocalExplorerRenameFile", true},
        {"no rename of two", select({File("a"), File("b")}), "actLocalExplorerRenameFile", false},
        {"delete a selection", select({File("a"), File("b")}), "actLocalExplorerDeleteFile", true},
        {"edit a single file", select({File("a")}), "Edit1", true},
        {"no editing of a folder", select({Folder("a")}), "aEditInternalLoc", false},
        {"local properties of the list", Both(select({File("a")}), focus(TActiveControl::LocalList)), "aLocProperties",
         true},
        {"no local properties while editing", Both(Both(select({File("a")}), focus(TActiveControl::LocalList)), editing),
         "aLocProperties", false},
        {"local properties of the tree", Both(treeFolder, focus(TActiveControl::LocalTree)), "aLocProperties", true},
        {"no local properties elsewhere", select({File("a")}), "aLocProperties", false},
        {"copy follows local properties", Both(treeFolder, focus(TActiveControl::LocalTree)), "aCopyLocalFile", true},
        {"new folder for the local list", [](auto &s) {
             s.RemoteConnected = false;
             s.ActiveControl = TActiveControl::LocalList;
         }, "actRemoteExplorerNewFolder", true},
        {"no new folder elsewhere", [](auto &s) { s.RemoteConnected = false; }, "actRemoteExplorerNewFolder", false},
        {"decrypt two capital .ENC files", select({File("a.ENC"), File("b.ENC")}), "aDecryptLocal", true},
        {"no encrypt of two .ENC files", select({File("a.ENC"), File("b.ENC")}), "aEncryptLocal", false},
        {"decrypt .pgp", select({File("a.pgp")}), "aDecryptLocal", true},
        {"no decrypt of .enc with .txt", select({File("a.enc"), File("b.txt")}), "aDecryptLocal", false},
        {"encrypt .enc with .txt, first a file", select({File("a.enc"), File("b.txt")}), "aEncryptLocal", true},
        {"no encrypt when the first is a folder", select({Folder("a"), File("b.txt")}), "aEncryptLocal", false},
        {"no decrypt without a selection", nullptr, "aDecryptLocal", false},
    });
}

TEST(ActionStates, TransferAndQueueRules)
{
    const auto queue = [](int APage) {
        return [APage](TActionStateSnapshot &s) {
            s.TransferPage = APage;
            s.QueueEntries = 3;
            s.QueueSelected = 1;
            s.TaskPlannerConnected = true;
        };
    };
    const auto focusedTransfers = [](TActionStateSnapshot &s) {
        s.TransferEntries = 2;
        s.ActiveControl = TActiveControl::TransferView;
    };
    Check({
        {"select all in the focused transfer view", focusedTransfers, "aSelectAll", true},
        {"no cancel all without the focus", [](auto &s) { s.TransferEntries = 2; }, "aCancelAllTransfers", false},
        {"queue delete on the queue page", queue(1), "aQueueDelete", true},
        {"no queue delete off the queue page", queue(0), "aQueueDelete", false},
        {"no queue activate off the queue page", queue(0), "aQueueActivate", false},
        {"no queue clear off the queue page", queue(0), "aQueueClear", false},
        {"no queue select all off the queue page", queue(0), "aQueueSelectAll", false},
        {"no queue menu off the queue page", queue(0), "miQueue", false},
        {"add to the Task Planner off the queue page", queue(0), "aQueueAddToTaskPlanner", true},
        {"queue clear on the queue page", queue(1), "aQueueClear", true},
        {"transfer menu with entries", [](auto &s) {
             s.RemoteConnected = false;
             s.TransferEntries = 1;
         }, "miTransferList", true},
        {"no transfer menu when empty and not connected", [](auto &s) { s.RemoteConnected = false; }, "miTransferList",
         false},
    });
}

TEST(ActionStates, RecorderAndTaskPlannerRules)
{
    const auto tasks = [](QList<TTaskStatus> AStatuses, bool APaused = false) {
        return [AStatuses, APaused](TActionStateSnapshot &s) {
            s.TaskPlannerConnected = true;
            s.TaskPlannerPaused = APaused;
            s.SelectedTasks = AStatuses;
        };
    };
    const auto multi = [](int APages) {
        return [APages](TActionStateSnapshot &s) {
            s.UseMultiConnections = true;
            s.RemotePageCount = APages;
        };
    };
    Check({
        {"record when not recording", nullptr, "aStartRecord", true},
        {"no script run while recording", [](auto &s) { s.Recording = true; }, "aRunScript", false},
        {"stop while recording", [](auto &s) { s.Recording = true; }, "aStopRecord", true},
        {"no new task without the Task Planner", nullptr, "aNewTask", false},
        {"new task", tasks({}), "aNewTask", true},
        {"no task properties without a selection", tasks({}), "aTaskProperties", false},
        {"run a selected task", tasks({TTaskStatus::tsPending}), "aRunTask", true},
        {"pause a running Task Planner", tasks({}), "aPauseTaskPlanner", true},
        {"continue a paused one", tasks({}, true), "aContinueTaskPlanner", true},
        {"no pause of a paused one", tasks({}, true), "aPauseTaskPlanner", false},
        {"stop an active task", tasks({TTaskStatus::tsCompleted, TTaskStatus::tsActive}), "aStopTask", true},
        {"no stop of pending tasks", tasks({TTaskStatus::tsPending}), "aStopTask", false},
        {"disable a failed task", tasks({TTaskStatus::tsFailed}), "aDisableTask", true},
        {"no disable of completed and disabled tasks", tasks({TTaskStatus::tsCompleted, TTaskStatus::tsDisabled}),
         "aDisableTask", false},
        {"layout default needs multiple connections", [](auto &s) { s.RemotePageCount = 3; },
         "actRemoteExplorerSaveLayoutAsDefault", false},
        {"layout default needs a second page", multi(1), "actRemoteExplorerResetLayoutToDefault", false},
        {"layout default with two pages", multi(2), "actRemoteExplorerSaveLayoutAsDefault", true},
    });
}

TEST(ActionStates, MissingActionsAreSkippedAndNothingIsKept)
{
    TActionStateSnapshot snapshot = Connected();
    localList(snapshot);
    // Upload As reads Upload's state although Upload is missing from this window.
    const TActionStates states = RefreshActionStates(snapshot, {QStringLiteral("actRemoteExplorerUploadAs")});
    EXPECT_EQ(states.Enabled.keys(), QList<QString>{QStringLiteral("actRemoteExplorerUploadAs")});
    EXPECT_TRUE(states.Enabled.value(QStringLiteral("actRemoteExplorerUploadAs")));
    EXPECT_TRUE(states.Visible.isEmpty());
    // The same snapshot gives the same states, whatever was evaluated in between.
    const QSet<QString> names = {QStringLiteral("aDisconnect"), QStringLiteral("miConnect"), QStringLiteral("aRelogin")};
    const TActionStates first = RefreshActionStates(snapshot, names);
    RefreshActionStates(TActionStateSnapshot(), names);
    const TActionStates second = RefreshActionStates(snapshot, names);
    EXPECT_EQ(first.Enabled, second.Enabled);
    EXPECT_EQ(first.Visible, second.Visible);
}

TEST_F(MainFormTest, ActionStatesAreWorkedOutOnceAfterSeveralChanges)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    int snapshots = 0;
    window.ActionStates().AddSource([&snapshots](TActionStateSnapshot &) { ++snapshots; });
    window.ActionStates().Schedule();
    window.ActionStates().Schedule();
    window.ActionStates().Schedule();
    EXPECT_EQ(snapshots, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshots, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(snapshots, 1);
}

TEST_F(MainFormTest, AContextMenuShowsOnlyItsEnabledItems)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    const auto action = [&window](const char *AName) { return window.findChild<QAction *>(QLatin1String(AName)); };
    QMenu menu;
    menu.addAction(action("aDisconnect"));
    menu.addSeparator();
    menu.addAction(action("aGoToFolder"));
    menu.addAction(action("aFindFile"));
    const auto shownItems = [&menu] {
        QStringList names;
        for (const QAction *item : menu.actions()) {
            if (!item->isSeparator())
                names << item->objectName();
        }
        return names;
    };

    Log.Connected = false;
    window.ActionStates().ShowOnlyEnabledItems(&menu);
    EXPECT_EQ(shownItems(), QStringList()) << "a menu whose items are all disabled shows none";
    Log.Connected = true;
    window.ActionStates().ShowOnlyEnabledItems(&menu);
    EXPECT_EQ(shownItems(), (QStringList{"aDisconnect", "aGoToFolder", "aFindFile"}));
    // The actions themselves stay visible for the other menus and bars.
    Log.Connected = false;
    window.ActionStates().ShowOnlyEnabledItems(&menu);
    EXPECT_TRUE(action("aDisconnect")->isVisible());
}

namespace {

QStringList VisibleItems(const QMenu &AMenu)
{
    QStringList names;
    for (const QAction *item : AMenu.actions()) {
        if (!item->isSeparator() && item->isVisible())
            names << item->objectName();
    }
    return names;
}

QMenu *MenuHolding(const TfrmFTPTrakonMain &AWindow, const char *AItem)
{
    const auto *item = AWindow.findChild<QAction *>(QLatin1String(AItem));
    for (QMenu *menu : AWindow.menuBar()->findChildren<QMenu *>()) {
        if (menu->actions().contains(item))
            return menu;
    }
    return nullptr;
}

} // namespace

// The File menu offers Connect, or New connection and Disconnect once connected; each item runs
// its command. The Transfer menu holds the synchronisation, transfer-list and queue submenus.
TEST_F(MainFormTest, TheMainMenuSwapsItsItemsByTheConnection)
{
    TfrmFTPTrakonMain &window = MakeWindow();
    QMenu *file = MenuHolding(window, "miConnect");
    ASSERT_NE(file, nullptr);
    const bool savedMulti = g_UseMultiConnections;
    const struct
    {
        bool Connected;
        bool Multi;
        QStringList Shown;
        QStringList Hidden;
    } cases[] = {
        {false, true, {"miConnect"}, {"miConnectNew", "miDisconnect", "miDuplicate", "miCancel"}},
        {true, false, {"miConnectNew", "miDisconnect"}, {"miConnect", "miDuplicate", "miCancel"}},
        {true, true, {"miConnectNew", "miDisconnect", "miDuplicate"}, {"miConnect", "miCancel"}},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(::testing::Message() << "connected " << test.Connected << ", multi " << test.Multi);
        Log.Connected = test.Connected;
        g_UseMultiConnections = test.Multi;
        window.ActionStates().Refresh();
        const QStringList shown = VisibleItems(*file);
        for (const QString &name : test.Shown)
            EXPECT_TRUE(shown.contains(name)) << name.toStdString();
        for (const QString &name : test.Hidden)
            EXPECT_FALSE(shown.contains(name)) << name.toStdString();
    }
    g_UseMultiConnections = savedMulti;
    EXPECT_FALSE(file->actions().contains(window.findChild<QAction *>(QStringLiteral("aConnect"))));

    int ran = 0;
    auto *command = window.findChild<QAction *>(QStringLiteral("aDisconnect"));
    QObject::connect(command, &QAction::triggered, [&ran] { ++ran; });
    window.findChild<QAction *>(QStringLiteral("miDisconnect"))->trigger();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(window.findChild<QAction *>(QStringLiteral("miDisconnect"))->text().section(u'\t', 0, 0), command->text());

    QMenu *transfer = window.findChild<QMenu *>(QStringLiteral("mnuTransfer"));
    ASSERT_NE(transfer, nullptr);
    const QStringList submenus = VisibleItems(*transfer);
    for (const char *name : {"miSynchronization", "miTransferList", "miQueue"})
        EXPECT_TRUE(submenus.contains(QLatin1String(name))) << name;
    const QMenu *synchronization = window.findChild<QAction *>(QStringLiteral("miSynchronization"))->menu();
    ASSERT_NE(synchronization, nullptr);
    EXPECT_EQ(VisibleItems(*synchronization), (QStringList{"aSynchronize", "aMirrorOnLocal", "aMirrorOnRemote"}));
}
