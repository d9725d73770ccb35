#pragma once
// The main window: it owns the client's user interface and its long-lived models. Automation
// sessions are further, hidden instances, so nothing here is global.
//
// Files: this header, ovMainFormCreate.cpp (construction), ovMainFormShow.cpp (first show),
// ovMainFormStartup.cpp (deferred start-up), ovMainFormClose.cpp (close check and close),
// ovMainFormDestroy.cpp (destruction), ovMainFormWorkers.cpp (the messages of its receiver),
// ovMainFormServices.cpp (the service interfaces), ovMainFormActionLock.cpp (action lock),
// ovMainFormWidgets.cpp (menus, bars and areas), ovMainFormLang.cpp (translated texts),
// ovSavedConnections.h ("connections.txt"), ovMainFormShell.cpp (layout, action states,
// clipboard, toolbar images), ovMainFormCommands.cpp (the window commands) and
// ovMainFormRecording.cpp (the script recorder), ovMainFormTransfers.cpp (the window's side of the
// transfers: their commands, timer and action states), ovServerToServer.cpp (server-to-server copy),
// ovFolderSynchronization.cpp (synchronisation).
//
// The transfers themselves (transfer list and queue, item maker, scheduler, workers and their
// messages) live in the TTransfers the window owns (ovTransfers.h); the window passes on to it the
// worker messages that reach its receiver (ovMainFormWorkers.cpp).
#include "engine/ui/ovFormLangBinding.h"
#include "engine/ui/ovOptionsPlacement.h"
#include "client/mainform/ovMainFormHooks.h"
#include "client/mainform/ovSharedTaskDialog.h"
#include "engine/globals/OrvoGlobalsFilesFilter.h"
#include "engine/customcommands/ovCustomCommands.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "engine/globals/ovServices.h"
#include "engine/tasks/ovTask.h"
#include "platform/core/DateTime.h"

#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QUrl;
class TActionStateRefresher;
class TClipboardMonitor;
class TConnector;
class TRemoteFileListEvents;
class TDragDrop;
class TWindowLayout;
class QTabWidget;
class QTimer;
class TFileListCommands;
class TSortListView;
class TLocalExplorer;
class TLogArea;
class TMessageReceiver;
class TRemoteExplorer;
class TStorageEvents;
class TKeepAlive;
class TTransferCommands;
class TTransfers;
class TTaskPlannerPage;
struct TTransferViewNode;

class TfrmFTPTrakonMain : public QMainWindow,
                          public IMainTranslations,
                          public IMainRecording,
                          public IMainRemoteFileStorageEvents,
                          public IMainImages,
                          public IMainLogging
{
public:
    explicit TfrmFTPTrakonMain(std::unique_ptr<TMainFormHooks> AHooks = DefaultMainFormHooks());
    ~TfrmFTPTrakonMain() override;

    // --- Action lock ---
    /// Nests; disables the lock-controlled actions.
    void DisableActions();
    /// The last one enables them again, lets pending messages run and refreshes action states.
    void EnableActions();
    bool AreActionsDisabled() const { return FActionsDisableCount > 0; }
    int ActionsDisableCount() const { return FActionsDisableCount; }
    /// The actions the lock controls.
    const QList<QAction *> &LockedActions() const { return FLockedActions; }
    void LockSyncBrowsing();
    void UnlockSyncBrowsing();
    bool IsSyncBrowsingLocked() const { return FSyncBrowsingLockCount > 0; }
    int SyncBrowsingLockCount() const { return FSyncBrowsingLockCount; }

    // --- Worker threads ---
    /// The receiver of the worker threads' messages; it outlives the window until the last
    /// worker that reports to it has ended.
    TMessageReceiver *WorkerReceiver() const { return FReceiver.get(); }

    // --- Models ---
    QStringList &LastPortsUsed() { return FLastPortsUsed; }
    TFilesFilter &TempFilter() { return FTempFilter; }
    bool GlobalCancel() const { return FGlobalCancel; }
    bool OnStartupShellChangeNotifierLocked() const { return FOnStartupShellChangeNotifierLocked; }
    bool RunningFromScript = false;
    bool TaskServiceInstalled() const { return FTaskServiceInstalled; }
    bool TaskServiceStarted() const { return FTaskServiceStarted; }
    /// The transfer list and queue pages.
    QTabWidget *TransferPages() const { return FTransferPages; }
    QMenu *TaskPlannerMenu() const { return FTaskPlannerMenu; }

    /// The log object, made on first use; null while the window has none.
    IMainLogging *Logging();
    /// The protocol log and the simple log.
    TLogArea *LogArea() const { return FLogArea; }
    /// The local pane.
    TLocalExplorer *LocalExplorer() const { return FLocalExplorer; }
    /// Set from the start of the destructor.
    bool Destroying() const { return FDestroying; }
    /// The remote pane.
    TRemoteExplorer &RemoteExplorer() const { return *FRemoteExplorer; }
    void SetGlobalCancel(bool AValue) { FGlobalCancel = AValue; }
    /// The keep-alive timer of idle connections.
    QTimer *ReanimateTimer() const { return timReanimate; }
    /// The user's custom commands ("custcom.cfg").
    TCustomCommandsContainer &CCContainer() { return FCCContainer; }
    /// Never started; its "Tag" property is 2006 while a connect procedure runs.
    QTimer *DisconnectTimer() const { return timDisconnect; }
    /// The disconnect timer's "Tag" while a connection is being made.
    static constexpr int ConnectingTag = 2006;
    /// The connect procedures and their entry points.
    TConnector &Connector() const { return *FConnector; }
    /// The window's part in the remote pane's trees and lists.
    TRemoteFileListEvents &RemoteFileListEvents() const { return *FRemoteFileListEvents; }

    // --- Layout, action states, clipboard, toolbar images and commands ---
    TWindowLayout &Layout() const { return *FLayout; }
    TActionStateRefresher &ActionStates() const { return *FActionStates; }
    TClipboardMonitor &ClipboardMonitor() const { return *FClipboardMonitor; }
    TSharedTaskDialog &TaskDialog() { return FTaskDialog; }
    TImageList *MediumImages() const { return FMediumImages.get(); }
    /// The bits per pixel of the three lists, from the screen's.
    void SetToolbarImageColorDepth();
    void LoadToolbarImages();
    /// The toolbar images for g_IconSize.
    TImageList *GetImageList() const;
    void ApplyToolbarIconSize();
    /// The Preferences command and what follows its OK.
    void ExecutePreferences();
    /// The configuration wizard and what follows its Finish.
    void ExecuteConfigurationWizard();
    /// Opens a file or address with the desktop's viewer (tests record instead).
    std::function<bool(const QUrl &)> OpenUrl;

    /// The program folder, where the updater would lie (tests point it elsewhere).
    QString ProgramFolder;
    /// The command-line parameters (without the program).
    QStringList Parameters;

    // --- Translated texts ---
    /// Publishes the message texts of the active language for code without a form.
    void UpdateStrings();
    /// After every switch of the language: the message texts, the panes' texts, the help file.
    void LangChangeLanguage();
    /// Loads the translation file beside the executable (named like it, ".sib") when there is one.
    void LoadTranslationFile();

    // --- IMainTranslations ---
    TTranslations *Lang() const override;
    TLangDispatcher *LangDispatcher() const override;
    // --- IMainRecording ---
    QStringList *RecordingScript() override { return &FRecordingScript; }
    bool RecordingStarted() const override { return FRecordingStarted; }
    /// Start begins a new script; Stop asks for its file and saves it (ovMainFormRecording.cpp).
    void SetRecordingStarted(bool AValue) override;
    // --- IMainRemoteFileStorageEvents: the storage-event handlers, set by the remote pane ---
    TFtpDisplay StorageDisplay() const override { return OnStorageDisplay; }
    THostFingerprintEvent StorageHostFingerprint() const override { return OnStorageHostFingerprint; }
    TFtpProgress64 StorageProgress() const override { return OnStorageProgress; }
    TORequestDone StorageRequestDone() const override { return OnStorageRequestDone; }
    TSessionClosed StorageSessionClosed() const override { return OnStorageSessionClosed; }
    TSessionConnected StorageSessionConnected() const override { return OnStorageSessionConnected; }
    TSslVerifyPeerEvent StorageSslVerifyPeer() const override { return OnStorageSslVerifyPeer; }
    TFtpDisplay OnStorageDisplay;
    THostFingerprintEvent OnStorageHostFingerprint;
    TFtpProgress64 OnStorageProgress;
    TORequestDone OnStorageRequestDone;
    TSessionClosed OnStorageSessionClosed;
    TSessionConnected OnStorageSessionConnected;
    TSslVerifyPeerEvent OnStorageSslVerifyPeer;
    // --- IMainImages ---
    TImageList *LargeImages() const override { return FLargeImages.get(); }
    TImageList *SmallImages() const override { return FSmallImages.get(); }
    // --- IMainLogging, delegated to Logging() ---
    void AddLogEvent(TCustomRemoteFileStorage *AStorage, const QString &AText) override;
    void AddLogEvent(const QString &AText) override;
    void AddSimpleLogEvent(const QString &AText) override;

    // --- Storage events and keep-alive (ovStorageEvents.h, ovKeepAlive.h) ---
    TStorageEvents &StorageEvents() const { return *FStorageEvents; }
    TKeepAlive &KeepAlive() const { return *FKeepAlive; }
    /// The view-style and sort commands of both file lists.
    TFileListCommands *FileListCommands() const { return FFileListCommands; }
    /// Drag and drop between the views of both panes.
    TDragDrop &DragDrop() const { return *FDragDrop; }

    // --- Transfer list and queue (ovTransfers.h, ovMainFormTransfers.cpp) ---
    /// The transfer list and queue, the item maker, the scheduler, the workers and their messages.
    TTransfers &Transfers() const { return *FTransfers; }
    TTransferCommands &TransferCommands() const { return *FTransferCommands; }
    /// Sets the transfer type of the current pane's storage and sends it to the server at once.
    void SetType(bool ABinary);

    // --- Server-to-server copy (ovServerToServer.cpp) ---
    /// Copies the selected files of a connection tab's file list (not its folders, device files
    /// or links) into ATargetFolder of the tab holding ATargetList, one transfer item each; the
    /// folders end in "/". A copy between tabs of different protocols is refused with a message.
    void StartServerToServerCopy(TSortListView *ASourceList, TSortListView *ATargetList, const QString &ATargetFolder,
                                 const QString &ASourceFolder);
    /// One copy item on the transfer list: a download from the From server into a private
    /// temporary folder, then an upload to the To server. Protocol, TLS settings, key and site
    /// come from ASourceStorage; the upload logs in with ATargetStorage's SFTP key when one is
    /// given. TaskID gets the item's id, 0 when no item was made.
    void ServerToServer(const QString &FromServer, const QString &FromUser, const QString &FromPassword,
                        const QString &FromPort, TOFtpConnectionType FromProxyType, const QString &FromProxyUser,
                        const QString &FromProxyPassword, const QString &FromProxy, const QString &FromProxyPort,
                        const QString &FromFile, const QString &ToServer, const QString &ToUser,
                        const QString &ToPassword, const QString &ToPort, const QString &ToFile, bool APassive,
                        TDateTime AFileDate, qint64 AFileSize, bool AResume, quint32 &TaskID,
                        const TCustomRemoteFileStorage &ASourceStorage,
                        const TCustomRemoteFileStorage *ATargetStorage = nullptr);

    // --- Folder synchronisation (ovFolderSynchronization.cpp) ---
    /// Synchronises the local tree's selected folder with the remote tree's. An interactive run
    /// asks for the rules, asks before the lists are gathered and shows the preview; an
    /// automation run (AAutomation) does none of it and leaves its results below.
    void aSynchronizeExecute(bool AAutomation = false);
    /// The rules of the next run; the rules dialog edits them, the automation sets them.
    TSynchroOptions SynchroOptions = AllSynchroOptions;
    /// The transfer items the current run queued; emptied when a run fails.
    QList<TTransferViewNode *> AddedTasks;
    /// The last run's task id of its transfers (0 when an interactive run queued none) and the
    /// number of transfers its comparison left.
    quint32 SynchroTaskID = 0;
    int SynchroCount = 0;

    // --- Task Planner page (ovMainFormTaskPlanner.cpp) ---
    TTaskPlannerPage *TaskPlannerPage() const { return FTaskPlannerPage; }
    /// After the page started or stopped the service.
    void SetTaskServiceStarted(bool AValue) { FTaskServiceStarted = AValue; }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    // Which files this window loaded: only those it saves again.
    struct TLoadedFiles
    {
        bool Favorites = false;
        bool Layout = false; // the layout and the placement
        bool QueueFile = false;
        bool CustomCommands = false;
    };

    void Construct();
    void Loaded();
    void CreateWidgets();
    void CreateShell();
    void AddActionStateSource();
    void CreateCommands();
    void CreateLocalPaneCommands();
    void CreateCustomCommandActions();
    void SetIconSize(int AIconSize);
    /// The restart question after the multiple-connections setting changed.
    void AskRestartWhenModeChanged(bool AMultiConnectionsBefore);
    /// Opens the user guide at the topic's section (its start for topic 0) in the desktop's browser.
    void ShowHelp(int ATopic);
    /// The updater beside the program, empty when there is none.
    QString UpdaterProgram() const;
    void SearchForUpdates();
    /// The help file of the language, and the Help menu's items shown only where they open something.
    void UpdateHelp();
    void ViewTaskLog();
    /// The address of a support item (1 e-mail, 3 knowledge base, 4 FAQ); empty when none is set.
    QString SupportAddress(int ATag) const;
    void OpenSupportItem(int ATag);
    void CreateLockedActions();
    void CreateTimers();
    void CreateLang();
    void FormShow();
    void SelectStartFolder();
    void DeferredStartup();
    void CheckForUpdates();
    void ReopenConnections();
    bool FormCloseQuery();
    /// False when the window stays (automation clients hold objects).
    bool FormClose();
    void Destroy();
    qint64 HandleMessage(const TMessage &AMessage);
    void Step(TMainFormStep AStep);
    void CreateRecordingCommands();
    /// False when the script was not saved and the recording stays open.
    bool SaveRecording();
    void RunScript();
    void ConnectTransfers();
    void CreateTaskPlanner();

    std::unique_ptr<TMainFormHooks> FHooks;
    std::unique_ptr<TFormLangBinding> FLang;
    int FActionsDisableCount = 0;
    bool FOnStartupShellChangeNotifierLocked = true;
    int FSyncBrowsingLockCount = 0;
    bool FGlobalCancel = false;
    bool FRecordingStarted = false;
    QStringList FRecordingScript;
    bool FTaskServiceInstalled = false;
    bool FTaskServiceStarted = false;
    std::unique_ptr<IMainLogging> FLogging;
    TFilesFilter FTempFilter;
    QStringList FLastPortsUsed;
    std::unique_ptr<TImageList> FLargeImages;
    std::unique_ptr<TImageList> FSmallImages;
    std::unique_ptr<TImageList> FMediumImages;
    TWindowLayout *FLayout = nullptr;
    TActionStateRefresher *FActionStates = nullptr;
    TClipboardMonitor *FClipboardMonitor = nullptr;
    TSharedTaskDialog FTaskDialog;
    TLoadedFiles FLoadedFiles;
    // Only a shown window can have had its user change the custom commands.
    bool FShown = false;
    bool FDestroying = false;
    // Taken while the window closes, still shown: the placement the next start restores.
    std::optional<TFormPlacement> FClosingPlacement;

    std::unique_ptr<TMessageReceiver> FReceiver;

    QList<QAction *> FLockedActions;
    QTabWidget *FTransferPages = nullptr;
    TLogArea *FLogArea = nullptr;
    TLocalExplorer *FLocalExplorer = nullptr;
    QMenu *FTaskPlannerMenu = nullptr;
    TFileListCommands *FFileListCommands = nullptr;
    QTimer *timReanimate = nullptr;
    QTimer *timDisconnect = nullptr;
    QTimer *timCheckPendingTaskTimer = nullptr;
    QTimer *timCheckTaskPlanner = nullptr;
    std::unique_ptr<TRemoteExplorer> FRemoteExplorer;
    TCustomCommandsContainer FCCContainer;
    TStorageEvents *FStorageEvents = nullptr; // children of the window
    TKeepAlive *FKeepAlive = nullptr;
    TConnector *FConnector = nullptr;
    TRemoteFileListEvents *FRemoteFileListEvents = nullptr;
    TDragDrop *FDragDrop = nullptr; // a child of the remote pane
    std::unique_ptr<TTransfers> FTransfers;
    TTransferCommands *FTransferCommands = nullptr; // a child of the window
    TTaskPlannerPage *FTaskPlannerPage = nullptr; // a child of the transfer pages
};

/// Runs AStep and discards any exception, as the main window does with every exception that
/// would reach the event loop; false when one was discarded.
template <class F>
bool SwallowExceptions(F &&AStep) noexcept
{
    try {
        AStep();
        return true;
    } catch (...) {
        return false;
    }
}
