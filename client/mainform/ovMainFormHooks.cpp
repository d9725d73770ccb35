/*
 * Carries out the main window's life-cycle steps by passing each one to the pane, log, menu,
 * transfer or planner code that does the work. Run offers a step to the language code first and
 * then picks its case in a switch; the other methods pass on calls that need data or an answer.
 * The hooks keep no state of their own: what they work on comes in with the form or from global
 * functions. Since the methods declared in the header are virtual, a subclass can replace single
 * ones and leave the rest as they are here.
 */
#include "client/mainform/ovMainFormHooks.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/program/ovCommandLine.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/automation/ovAutomationServer.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/connect/ovConnect.h"
#include "client/layout/ovWindowLayout.h"
#include "client/log/ovLogArea.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovClipboardMonitor.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainFormLang.h"
#include "client/mainform/ovMainFormLogging.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListEvents.h"
#include "client/panes/ovSortListView.h"
#include "client/taskplanner/ovTaskPlannerPage.h"
#include "client/transfers/ovQueueCommands.h"
#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferMessages.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "client/usermenus/ovCustomCommandsMenu.h"
#include "client/usermenus/ovFavoritesMenu.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/options/ovActionsShortcuts.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "platform/core/Exception.h"

#include <QAction>
#include <QFileInfo>

void TMainFormHooks::Run(TMainFormStep AStep, TfrmFTPTrakonMain &AForm)
{
    // A step the language code has handled ends here. A case added below for such a step,
    // MessageTexts for instance, would never be reached.
    if (RunLanguageStep(AStep, AForm))
        return;
    switch (AStep) {
    // Both steps have the same effect, refreshing the log's colours; no image list is touched
    // here.
    case TMainFormStep::LogStyleColours:
    case TMainFormStep::UpdateImageLists:
        AForm.LogArea()->RefreshStyleColours();
        break;
    case TMainFormStep::EnterFolderTrees:
        AForm.LocalExplorer()->Entered(false);
        AForm.RemoteFileListEvents().Entered(false);
        break;
    case TMainFormStep::LogHighlighter:
        AForm.LogArea()->SetGeneralHighlighting(false);
        break;
    case TMainFormStep::ApplyLogHighlighter:
        // Follows the current option, so the same step turns highlighting on or off after the
        // option has changed. LogHighlighter above can only turn it off.
        AForm.LogArea()->SetGeneralHighlighting(g_HTMLHighlighting);
        break;
    case TMainFormStep::ApplyLogMode:
        AForm.LogArea()->ApplyLogMode();
        break;
    case TMainFormStep::LoadServers:
        // Two outcomes are reported differently: a non-empty text returned by LoadServers goes to
        // the log as a line, while an Exception becomes a warning box. In both cases Run returns
        // normally and the window's next step can follow.
        try {
            if (const QString skipped = TSiteStore::LoadServers(); !skipped.isEmpty())
                AForm.AddLogEvent(skipped);
        } catch (const Exception &e) { // a damaged sites file, moved aside: the user learns where
            Dialogs().MessageDlg(e.Message(), TMsgDlgType::mtWarning, mbOK, 0);
        }
        break;
    case TMainFormStep::LoadCustomCommands:
        // Without the file the container gets its default items. SaveCustomCommands below writes
        // to the same name, so a later start finds the file and takes the first branch.
        if (QFileInfo::exists(CustomCommandsFileName()))
            AForm.CCContainer().LoadFromFile(CustomCommandsFileName());
        else
            AForm.CCContainer().SetDefaultItems();
        break;
    case TMainFormStep::CustomCommandsMenu:
    // ResizeHandlers does nothing more than build this menu again, so BuildCustomCommandsMenu has
    // to cope with being run repeatedly on the same form.
    case TMainFormStep::ResizeHandlers:
        BuildCustomCommandsMenu(AForm);
        break;
    case TMainFormStep::FavoritesMenu:
        BuildFavoritesMenu(AForm);
        break;
    case TMainFormStep::SaveCustomCommands:
        AForm.CCContainer().SaveToFile(CustomCommandsFileName());
        break;
    case TMainFormStep::LoadShortcuts:
        LoadActionsShortcuts(QString(), ActionList(&AForm));
        break;
    case TMainFormStep::ToolbarColourDepth:
        AForm.SetToolbarImageColorDepth();
        break;
    case TMainFormStep::ToolbarImages:
        AForm.LoadToolbarImages();
        break;
    case TMainFormStep::Disconnect:
        // Triggering the action runs whatever is connected to it, the same way as choosing it in a
        // menu. If the form has no action of that name, the step does nothing.
        if (QAction *disconnect = AForm.findChild<QAction *>(QStringLiteral("aDisconnect")))
            disconnect->trigger();
        break;
    case TMainFormStep::ClearTransferStarted:
        AForm.Transfers().SetTransferStarted(false);
        break;
    case TMainFormStep::TakeDownConnectionTabs:
        AForm.RemoteExplorer().TakeDownConnectionTabs();
        break;
    case TMainFormStep::DetachRemoteTreeHandlers: {
        // The window goes: moves of a tree's current node, as its tabs are taken down, load nothing.
        QTabWidget *pages = AForm.RemoteExplorer().PageControl();
        for (int i = 0; i < pages->count(); ++i) {
            // The cast gives null for a tab whose widget is not a TRemoteExplorerPage, and such a
            // tab is passed over.
            if (auto *page = dynamic_cast<TRemoteExplorerPage *>(pages->widget(i)))
                page->Dirs()->DetachEvents();
        }
        break;
    }
    case TMainFormStep::RemoteViewStyle:
        AForm.RemoteExplorer().Files()->UpdateFileViewStyle();
        AForm.RemoteExplorer().BuildServerMenuItems();
        break;
    case TMainFormStep::LoadLayout:
        AForm.Layout().LoadWindowLayout();
        break;
    case TMainFormStep::ToolbarIconSize:
        AForm.ApplyToolbarIconSize();
        break;
    case TMainFormStep::HookClipboard:
        AForm.ClipboardMonitor().Hook();
        break;
    case TMainFormStep::SaveLayout:
        AForm.Layout().SaveWindowLayout();
        break;
    case TMainFormStep::UnhookClipboard:
        AForm.ClipboardMonitor().Unhook();
        break;
    case TMainFormStep::ConfigurationWizard:
        AForm.ExecuteConfigurationWizard();
        break;
    case TMainFormStep::RefreshActionStates:
        AForm.ActionStates().Refresh();
        break;
    case TMainFormStep::ConnectDialog:
        AForm.Connector().CreateNewConnection(nullptr);
        break;
    case TMainFormStep::ResetTransferSemaphores:
        TTransferScheduler::ResetTransferSemaphores();
        break;
    case TMainFormStep::ApplyTransferLimits:
        // Running workers keep the pools they took their tokens from until the list runs dry.
        if (RunningThreadCount() == 0) {
            // The order matters: the semaphores are reset before the scheduler pass, so the
            // transfers started by it work with the new limits. With even one thread running,
            // neither call is made.
            TTransferScheduler::ResetTransferSemaphores();
            AForm.Transfers().Scheduler().StartQueuedTransfers();
        }
        break;
    case TMainFormStep::TransferViews:
        AddQueueFileCommands(AForm);
        break;
    case TMainFormStep::LoadQueueFile:
        ::LoadQueueFile(AForm.Transfers());
        break;
    case TMainFormStep::SaveQueueFile:
        ::SaveQueueFile(AForm.Transfers());
        break;
    // Despite its name, this step shows the Task Planner; the pipe itself is made in
    // CreateTaskPlannerPipe.
    case TMainFormStep::ConnectPipe:
        ShowTaskPlanner(AForm);
        break;
    case TMainFormStep::UpdateTaskPlannerSettings:
        AForm.TaskPlannerPage()->Planner().UpdateTaskPlannerSettings();
        break;
    // Steps without a case, such as ShellIcons, PipeClient, FitToolbars and FreePanes, end here
    // without effect. A newly added step therefore does nothing, with no error, until it gets a
    // case here or in RunLanguageStep.
    default:
        break;
    }
}

void TMainFormHooks::SelectStartFolder(TfrmFTPTrakonMain &AForm, const QString &AFolder)
{
    AForm.LocalExplorer()->SelectStartFolder(AFolder);
}

QString TMainFormHooks::SelectedLocalFolder(TfrmFTPTrakonMain &AForm)
{
    return AForm.LocalExplorer()->SelectedFolderPath();
}

void TMainFormHooks::RunCommandLine(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    UploadFromCommandLine(AForm, APath);
}

bool TMainFormHooks::ConnectToProfileID(TfrmFTPTrakonMain &AForm, const QString &AServerID)
{
    // An unknown id returns false before the connector is touched. True means that the site was
    // found and handed to the connector, not that the connection stands.
    TRemoteServerInfo *site = TSiteStore::FindProfileByID(AServerID);
    if (!site)
        return false;
    AForm.Connector().ConnectToProfile(site);
    return true;
}

bool TMainFormHooks::RemoteConnected(TfrmFTPTrakonMain &AForm)
{
    // The argument is passed on unchanged and the pane alone decides; no connection state is kept
    // here.
    return AForm.RemoteExplorer().CorrectConnected(true);
}

QString TMainFormHooks::RemotePath(TfrmFTPTrakonMain &AForm)
{
    return AForm.RemoteExplorer().PathText();
}

void TMainFormHooks::GotoDirectory(TfrmFTPTrakonMain &AForm, const QString &AFolder)
{
    ::GotoDirectory(AForm, AFolder);
}

QList<TSavedConnection> TMainFormHooks::OpenConnections(TfrmFTPTrakonMain &AForm)
{
    const TRemoteExplorer &pane = AForm.RemoteExplorer();
    // Without multiple connections the list has exactly one entry, which may be null when
    // FileStorage() gives null. The loop below therefore tests each pointer before using it.
    const QList<TCustomRemoteFileStorage *> storages =
        pane.MultiConnections() ? pane.FileStorages() : QList<TCustomRemoteFileStorage *>{pane.FileStorage()};
    QList<TSavedConnection> connections;
    for (const TCustomRemoteFileStorage *storage : storages) {
        // A failing storage loses its line only.
        SwallowExceptions([&] {
            // The tests run from left to right, so ServerInfo is read only from a connected
            // storage. One without a site profile is left out, because the saved entry names its
            // site by ServerID. With three storages of which the second is disconnected, the
            // result holds the first and the third, in that order.
            if (storage && storage->Connected() && storage->ServerInfo())
                connections.append({storage->ServerInfo()->ServerID, storage->HostDirName()});
        });
    }
    return connections;
}

void TMainFormHooks::MakeConnect(TfrmFTPTrakonMain &AForm, const QString &AURL, bool ADownload)
{
    // The connector's call takes a task id; it starts at 0 here and is not read afterwards.
    quint32 taskID = 0;
    AForm.Connector().MakeConnect(AURL, taskID, ADownload, QString(), false);
}

void TMainFormHooks::LoadTransfers(TfrmFTPTrakonMain &AForm, const QString &AFileName)
{
    ::LoadTransfers(AForm, AFileName);
}

void TMainFormHooks::SaveTransferList(TfrmFTPTrakonMain &AForm, const QString &AFileName)
{
    ::SaveTransferList(AForm, AFileName);
}

bool TMainFormHooks::KeepTransfers(TfrmFTPTrakonMain &, const QString &AFileName,
                                   const QList<const TTaskInfo *> &AItems)
{
    // The form is not needed, as the items to write come as a parameter; the result of the write
    // goes straight back to the caller.
    return SaveTransferItems(AItems, AFileName);
}

void TMainFormHooks::AddTask(TfrmFTPTrakonMain &AForm, const QString &ARemoteURL, const QString &ALocalName,
                             const QString &ARemoteName, TTaskType ATaskType)
{
    AForm.TaskPlannerPage()->AddTask(ARemoteURL, ALocalName, ARemoteName, ATaskType);
}

std::unique_ptr<ITaskPlannerPipe> TMainFormHooks::CreateTaskPlannerPipe(TfrmFTPTrakonMain &)
{
    return CreateServicePipe();
}

TTaskServiceControl TMainFormHooks::TaskServiceControl(TfrmFTPTrakonMain &)
{
    return ServiceProgramControl();
}

qint64 TMainFormHooks::TransferMessage(TfrmFTPTrakonMain &AForm, const TMessage &AMessage)
{
    // The handler's result is returned unchanged, since it is the answer to the message.
    return AForm.Transfers().Messages().Handle(AMessage);
}

std::unique_ptr<IMainLogging> TMainFormHooks::CreateLogging(TfrmFTPTrakonMain &AForm)
{
    return std::make_unique<TLogging>(AForm);
}

bool TMainFormHooks::AutomationHoldsObjects()
{
    return AutomationObjectCount() > 0;
}

bool TMainFormHooks::HideThroughAutomation()
{
    // With no automation object in use there is nothing to hide, so the method returns false
    // before it makes a TOrvo_FTP_Automation of its own. That object is a temporary and lives only
    // for the SetVisible call.
    if (AutomationObjectCount() == 0)
        return false;
    TOrvo_FTP_Automation().SetVisible(QStringLiteral("0"), false);
    return true;
}

std::unique_ptr<TMainFormHooks> DefaultMainFormHooks()
{
    // Each call makes a new object that belongs to the caller. It has no data members, so several
    // windows could have their own without sharing anything.
    return std::make_unique<TMainFormHooks>();
}
