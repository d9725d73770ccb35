// Construction of the main window.
#include "client/mainform/ovMainForm.h"

#include "client/mainform/ovDefaultShortcuts.h"
#include "client/mainform/ovDialogOwner.h"
#include "client/dragdrop/ovDragDrop.h"
#include "client/usermenus/ovFavoritesMenu.h"
#include "client/folders/ovFolderTransferCommands.h"
#include "client/mainform/ovHandOverCommands.h"
#include "client/events/ovKeepAlive.h"
#include "client/localops/ovLocalFileOperations.h"
#include "client/localops/ovLocalShellCommands.h"
#include "client/mainform/ovMainFormFactory.h"
#include "client/mainform/ovMainFormImages.h"
#include "client/mainform/ovMainMenuItems.h"
#include "client/mirror/ovMirror.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteFileListEvents.h"
#include "client/moves/ovRemoteMoveCommands.h"
#include "client/renaming/ovRemoteNameCommands.h"
#include "client/remoteops/ovRemoteObjectCommands.h"
#include "client/quickview/ovQuickView.h"
#include "client/events/ovStorageEvents.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/ui/ovOptionsPlacement.h"
#include "engine/ui/ovWaitOAuth.h"
#include "platform/messaging/MessageReceiver.h"

#include <QCoreApplication>
#include <QTabWidget>
#include <QTimer>

// The window is created without a parent, so its lifetime is in the caller's hands.
QMainWindow *CreateMainForm()
{
    return new TfrmFTPTrakonMain;
}

// Builds the window in dependent stages: widgets, language, shell and timers first, then the
// command objects that work on them, and at the end the stored placement and start-up state.
// AHooks must not be null, because Step already goes through it during construction.
TfrmFTPTrakonMain::TfrmFTPTrakonMain(std::unique_ptr<TMainFormHooks> AHooks)
    : FHooks(std::move(AHooks)),
      FLargeImages(std::make_unique<TImageList>()),
      FSmallImages(std::make_unique<TImageList>()),
      FReceiver(std::make_unique<TMessageReceiver>([this](const TMessage &AMessage) { return HandleMessage(AMessage); }))
{
    ProgramFolder = GetProgramFolder();
    // The first argument is the program's own name and is dropped.
    Parameters = QCoreApplication::arguments().mid(1);
    FOnStartupShellChangeNotifierLocked = true;
    CreateWidgets();
    CreateLang();
    CreateShell();
    CreateTimers();
    ConnectTransfers();
    FStorageEvents = new TStorageEvents(*this);
    // The timer is passed by reference, so CreateTimers must have run before this line.
    FKeepAlive = new TKeepAlive(*this, *timReanimate);
    new TRemoteBrowsing(*this);
    FRemoteFileListEvents = new TRemoteFileListEvents(*this);
    new TRemoteNameCommands(*this);
    new TRemoteObjectCommands(*this);
    new TFolderTransferCommands(*this);
    // The action is used without a test, so it has to exist under this name by now.
    connect(findChild<QAction *>(QStringLiteral("aSynchronize")), &QAction::triggered, this,
            [this] { SwallowExceptions([this] { aSynchronizeExecute(); }); });
    new TMirrorCommands(*this);
    new TRemoteMoveCommands(*this);
    CreateFavoritesCommands(*this);
    new TLocalFileOperations(*this);
    new TLocalShellCommands(*this);
    new THandOverCommands(*this);
    new TQuickViewCommands(*this);
    FDragDrop = new TDragDrop(*this);
    new TDialogOwner(*this);
    CreateTaskPlanner();
    CreateMainMenuItems(*this);
    // These two run after the command objects and menu items are made, so that Construct can give
    // shortcuts to actions that already exist.
    Loaded();
    Construct();
    // Automation's hidden windows are further instances: the first one made stays the main form.
    if (!MainForm())
        SetMainForm(this);
    // The storages ask their questions through the dialogs of the client.
    if (!UserPrompts())
        SetUserPrompts(&Dialogs());
    // A Dropbox site without a valid token is authorised in the browser while a wait window shows.
    static TWaitOAuthAuthorization browserAuthorization;
    // The object is static because its address is handed out beyond this window; it lives until
    // the program ends. Further windows find it registered and leave it alone.
    if (!DropBoxAuthorization())
        SetDropBoxAuthorization(&browserAuthorization);
}

void TfrmFTPTrakonMain::Step(TMainFormStep AStep)
{
    // The main form's steps pass through this one call, so the hooks given to the constructor
    // decide what each step does. Exceptions are not caught here; callers that must go on wrap the
    // call themselves.
    FHooks->Run(AStep, *this);
}

void TfrmFTPTrakonMain::Loaded()
{
    // A damaged registry never stops the start.
    SwallowExceptions([this] { LoadFormPlacement(QStringLiteral("Main"), this); });
    // This runs even when the placement could not be read, because the guard above covers only the
    // loading.
    Step(TMainFormStep::LogStyleColours);
}

void TfrmFTPTrakonMain::CreateTimers()
{
    // Intervals are in milliseconds and the window owns the timers. A timer started here fires
    // only once events are processed, so handlers may be connected later in the constructor.
    const auto timer = [this](int AInterval, bool AEnabled) {
        auto *result = new QTimer(this);
        result->setInterval(AInterval);
        if (AEnabled)
            result->start();
        return result;
    };
    timReanimate = timer(20000, true);
    // This is the one timer created stopped; it does nothing until other code starts it.
    timDisconnect = timer(200, false);
    timCheckPendingTaskTimer = timer(10000, true);
    timCheckTaskPlanner = timer(5000, true);
}

void TfrmFTPTrakonMain::Construct()
{
    // Both lock counters start at zero, meaning unlocked. Each lock call adds one and its partner
    // takes one away.
    FActionsDisableCount = 0;
    FSyncBrowsingLockCount = 0;
    Step(TMainFormStep::ToolbarColourDepth);
    Step(TMainFormStep::TransferViews);
    Step(TMainFormStep::ShellIcons);
    Step(TMainFormStep::MessageTexts);
    FRecordingStarted = false;
    Step(TMainFormStep::PipeClient);
    // The result of the guarded load is kept in FLoadedFiles, and a failure does not stop the
    // start: the menu is still built next.
    FLoadedFiles.CustomCommands = SwallowExceptions([this] { Step(TMainFormStep::LoadCustomCommands); });
    Step(TMainFormStep::CustomCommandsMenu);
    // The filters read from the registry do not survive the start.
    g_FilterLocal = TFilesFilter();
    g_FilterRemote = TFilesFilter();
    FTempFilter = TFilesFilter();
    Step(TMainFormStep::MessageTexts);
    SwallowExceptions([this] { Step(TMainFormStep::LoadServers); });
    FGlobalCancel = true;
    // The defaults come first so that loaded shortcuts can replace them. In the opposite order the
    // defaults would overwrite the user's own keys.
    SetDefaultShortcuts(*this);
    Step(TMainFormStep::LoadShortcuts);
    FLastPortsUsed.clear();
    // Tab 0 matches the page action that CreateCommands marks as checked.
    FTransferPages->setCurrentIndex(0);
    SwallowExceptions([this] { Step(TMainFormStep::LoadTranslationFile); });
    // The file names are appended directly, so the folder must come with its trailing separator.
    // ViewTaskLog sets the log path again before using it.
    TaskListFileName = GetTaskPlannerFolder() + QStringLiteral("tasklist.otl");
    TaskLogFileName = GetTaskPlannerFolder() + QStringLiteral("taskplanner.log");
}
