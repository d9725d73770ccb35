// The first show of the main window (again whenever automation shows it after hiding it).
#include "client/mainform/ovMainForm.h"

#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovMainUnit.h"
#include "engine/favorites/ovClasses.h"
#include "engine/globals/OrvoGlobalsTaskService.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "platform/messaging/MessageReceiver.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QShowEvent>

void TfrmFTPTrakonMain::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // A restore from the task bar is no new show.
    if (!AEvent->spontaneous())
        SwallowExceptions([this] { FormShow(); });
}

// The steps run in a fixed order, and files are read under SwallowExceptions, so one that cannot
// be read does not stop the rest of the start.
void TfrmFTPTrakonMain::FormShow()
{
    FShown = true;
    Step(TMainFormStep::ActiveLanguage);
    Step(TMainFormStep::ToolbarImages);
    // An unreadable favourites file is not loaded, and so never overwritten at the end.
    FLoadedFiles.Favorites = SwallowExceptions([] { Favorites()->LoadFromFile(GetFavoritesFileName()); });
    Step(TMainFormStep::FavoritesMenu);
    // Kept like the result for the favourites: whether the layout was loaded without an exception.
    FLoadedFiles.Layout = SwallowExceptions([this] { Step(TMainFormStep::LoadLayout); });
    Step(TMainFormStep::ToolbarIconSize);
    UpdateHelp();
    Step(TMainFormStep::SystemImages);
    Step(TMainFormStep::RemoteViewStyle);
    PlaySoundEvent(this, QStringLiteral("Orvo-FTP_StartUp"));
    // Posted, not called: HandleMessage runs DeferredStartup when the message arrives. A hidden
    // window never posts it and so gets no start-up dialogs from there.
    if (!IsHiddenMode())
        FReceiver->Post(TMessage(WM_DEFERRED_STARTUP));
    if (!g_HTMLHighlighting)
        Step(TMainFormStep::LogHighlighter);
    Step(TMainFormStep::EnterFolderTrees);
    FLoadedFiles.QueueFile = SwallowExceptions([this] { Step(TMainFormStep::LoadQueueFile); });
    Step(TMainFormStep::FitToolbars);
    Step(TMainFormStep::ResizeHandlers);
    FTaskServiceInstalled = IsTaskServiceInstalled();
    FTaskServiceStarted = IsTaskServiceRunning();
    Step(TMainFormStep::ConnectPipe);
    // Needs the answer asked for just above; without the service the whole menu is hidden.
    FTaskPlannerMenu->menuAction()->setVisible(FTaskServiceInstalled);
    SelectStartFolder();
    // Only the first parameter counts, and only if it names something that exists.
    if (!Parameters.isEmpty() && QFileInfo::exists(Parameters.first()))
        FHooks->RunCommandLine(*this, Parameters.first());
}

void TfrmFTPTrakonMain::SelectStartFolder()
{
    // A last folder that has gone, or is a file, is replaced by the home folder in the setting
    // itself, so later readers see the new value too.
    if (!QFileInfo(g_LastExpDir).isDir())
        g_LastExpDir = QDir::homePath();
    SwallowExceptions([this] { FHooks->SelectStartFolder(*this, g_LastExpDir); });
    // Reached even if selecting the folder failed, because the exception is swallowed; otherwise
    // the lock would stay on.
    FOnStartupShellChangeNotifierLocked = false;
}
