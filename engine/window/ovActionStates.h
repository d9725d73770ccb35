#pragma once
// When each command of the main window is enabled and which menu items show: one rule table,
// evaluated as a whole over a snapshot of the window's state. The evaluation keeps nothing: the
// same snapshot always gives the same states.
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"
#include "engine/tasks/ovTask.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

/// The focused control of the window, as far as the rules ask for it.
enum class TActiveControl { Other, LocalTree, LocalList, RemoteTree, RemoteList, TransferView };

/// Which half of a pane the user entered last.
enum class TPanePart { Tree, List };

struct TLocalEntryState
{
    QString Name;
    bool IsFile = true;
};

struct TRemoteEntryState
{
    bool IsFolder = false;
    bool IsDeviceFile = false;
};

/// What the rules read of the window; each pane and view fills its part.
struct TActionStateSnapshot
{
    // States the rules read but do not set.
    bool ConnectEnabled = false;   // aConnect
    bool CancelEnabled = false;    // aCancel
    bool ReloginVisible = true;    // aRelogin
    bool ActionsDisabled = false;  // the action lock is held
    bool UseMultiConnections = false;

    // Remote pane.
    bool RemoteConnected = false;  // a usable connection, offline-marked storages allowed
    TRemoteConnectionProtocol Protocol;
    TPanePart RemotePart = TPanePart::Tree;
    bool RemoteTreeSelected = false;
    bool RemoteTreeSelectedHasParent = false;
    int RemoteTreeSelectedCount = 0;
    QList<TRemoteEntryState> RemoteSelection;
    bool HasSiteProfile = false;
    int RemotePageCount = 1;

    // Local pane.
    QString SelectedLocalFolder;
    TPanePart LocalPart = TPanePart::Tree;
    bool LocalTreeSelected = false;
    bool LocalTreeSelectedHasParent = false;
    QList<TLocalEntryState> LocalSelection;
    bool LocalEditing = false;     // a caption is being edited

    TActiveControl ActiveControl = TActiveControl::Other;
    bool ClipboardHasFiles = false;

    // Transfer area.
    int TransferEntries = 0;
    int TransferPage = 0;          // 0 transfer list, 1 queue, 2 Task Planner
    int QueueEntries = 0;
    int QueueSelected = 0;

    bool Recording = false;

    // Task Planner.
    bool TaskPlannerConnected = false;
    bool TaskPlannerPaused = false;
    QList<TTaskStatus> SelectedTasks;
};

/// The outcome: enabled states of actions and visibility of menu items, by object name.
struct TActionStates
{
    QHash<QString, bool> Enabled;
    QHash<QString, bool> Visible;
};

/// Evaluates the rules in order over ASnapshot; names not in AExisting (actions and menu items
/// that do not exist in this window) are skipped.
TActionStates RefreshActionStates(const TActionStateSnapshot &ASnapshot, const QSet<QString> &AExisting);

/// True when every name ends in ".enc" or ".pgp", compared without regard to case; false for none.
bool AllAreEncryptedFiles(const QList<TLocalEntryState> &AEntries);
