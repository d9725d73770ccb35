#pragma once
// The steps of the main window's life that belong to the panes, logs, layout, transfer lists,
// Task Planner, dialogs and automation. The window calls them at their place in its construction,
// first show, deferred start-up, close and destruction; each of those parts fills its steps in
// TMainFormHooks, and tests record the order through a subclass. A step's default does nothing.
#include "engine/storage/ovRemoteFileStorageTypes.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

class IMainLogging;
class ITaskPlannerPipe;
struct TTaskServiceControl;
class TTaskInfo;
class TfrmFTPTrakonMain;
struct TMessage;

/// The steps without data, in the order the window runs them.
enum class TMainFormStep {
    // Construction.
    LogStyleColours,        // after the placement is loaded
    ToolbarColourDepth,
    TransferViews,          // one pointer of node data per node, no nodes
    ShellIcons,
    MessageTexts,           // twice
    PipeClient,
    LoadCustomCommands,     // "custcom.cfg", else the default items
    CustomCommandsMenu,
    LoadServers,            // both site lists
    LoadShortcuts,
    LoadTranslationFile,
    // First show.
    ActiveLanguage,
    ToolbarImages,
    FavoritesMenu,
    LoadLayout,
    ToolbarIconSize,
    SystemImages,
    RemoteViewStyle,        // the file view style and the site menu
    LogHighlighter,         // only while HTML highlighting is off
    EnterFolderTrees,
    LoadQueueFile,
    FitToolbars,
    ResizeHandlers,         // with the custom-commands menu built again
    ConnectPipe,
    // Deferred start-up.
    ConfigurationWizard,
    HookClipboard,
    ConnectDialog,          // the Connect action
    // Close check and close.
    StopAutomationUi,
    ClearTransferStarted,
    Disconnect,
    DetachRemoteTreeHandlers,
    TakeDownConnectionTabs,
    // Destruction.
    SaveLayout,
    ResetTransferSemaphores,
    UnhookClipboard,
    SaveQueueFile,
    SaveCustomCommands,
    FreePanes,
    // Language change.
    ConnectedTabCaption,    // the template page's caption with the connected host
    StatusBars,             // both panes' status bars
    // Layout and the Preferences command.
    ApplyLogMode,               // before the layout is read
    ApplyLanguage,
    UpdateImageLists,           // the style colours of the logs
    ApplyLogHighlighter,        // follows g_HTMLHighlighting
    UpdateTaskPlannerSettings,  // over the pipe
    ApplyTransferLimits,        // with no transfer thread running: new semaphores, a scheduler pass
    // Action lock.
    RefreshActionStates,
};

/// An open connection of the remote pane as "connections.txt" keeps it.
struct TSavedConnection
{
    QString ServerID;
    QString Folder;
    bool operator==(const TSavedConnection &) const = default;
};

class TMainFormHooks
{
public:
    virtual ~TMainFormHooks() = default;

    virtual void Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm);

    // Local pane.
    /// Selects the start folder in the local tree (the pane's refresh is locked meanwhile).
    virtual void SelectStartFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder);
    /// The local tree's selected folder; empty when none is selected.
    virtual QString SelectedLocalFolder(TfrmFTPTrakonMain &AForm);
    /// Connects and uploads the file or folder named by the first command-line parameter.
    virtual void RunCommandLine(TfrmFTPTrakonMain &AForm, const QString &APath);

    // Remote pane and connections.
    /// Looks the site up by its id and connects to it; false when there is no such site.
    virtual bool ConnectToProfileID(TfrmFTPTrakonMain &AForm, const QString &AServerID);
    virtual bool RemoteConnected(TfrmFTPTrakonMain &AForm);
    virtual QString RemotePath(TfrmFTPTrakonMain &AForm);
    virtual void GotoDirectory(TfrmFTPTrakonMain &AForm, const QString &AFolder);
    /// The connected storages that have a site profile, in tab order (the single one without
    /// multiple connections).
    virtual QList<TSavedConnection> OpenConnections(TfrmFTPTrakonMain &AForm);
    /// Connects to an address the user accepted (the quick-connection question's answer).
    virtual void MakeConnect(TfrmFTPTrakonMain &AForm, const QString &AURL, bool ADownload);

    // Transfer lists and the Task Planner.
    virtual void LoadTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName);
    virtual void SaveTransferList(TfrmFTPTrakonMain &AForm, const QString &AFileName);
    /// Writes only these items as a transfer list; false when that failed (and was shown).
    virtual bool KeepTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName,
                               const QList<const TTaskInfo *> &AItems);
    virtual void AddTask(TfrmFTPTrakonMain &AForm, const QString &ARemoteURL, const QString &ALocalName,
                         const QString &ARemoteName, TTaskType ATaskType);
    /// The pipe to the Task Planner service and the control of the service program.
    virtual std::unique_ptr<ITaskPlannerPipe> CreateTaskPlannerPipe(TfrmFTPTrakonMain &AForm);
    virtual TTaskServiceControl TaskServiceControl(TfrmFTPTrakonMain &AForm);
    /// A message of a worker thread other than its end; the answer goes back to a sender.
    virtual qint64 TransferMessage(TfrmFTPTrakonMain &AForm, const TMessage &AMessage);

    // Logs.
    /// The log object of the window, made on first use (a TLogging); null while there is none.
    virtual std::unique_ptr<IMainLogging> CreateLogging(TfrmFTPTrakonMain &AForm);

    // Automation.
    /// Automation clients hold objects of the automation server.
    virtual bool AutomationHoldsObjects();
    /// Sets the running automation object's Visible for session "0" to False; false when it
    /// cannot be reached.
    virtual bool HideThroughAutomation();
};

/// The hooks a main window gets when none are given: the parts that exist so far.
std::unique_ptr<TMainFormHooks> DefaultMainFormHooks();
