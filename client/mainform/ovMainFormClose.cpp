// The close check with its prompt about unfinished transfers, and the close.
#include "client/mainform/ovMainForm.h"

#include "client/connect/ovSavedConnections.h"
#include "client/events/ovSoundEvents.h"
#include "client/mainform/ovMainFormHooks.h"
#include "client/mainform/ovMainUnit.h"
#include "client/taskplanner/ovTaskPlannerAdd.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferMessages.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovDataFolders.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovLoadedParts.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferTexts.h"
#include "platform/messaging/WorkerThread.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTabWidget>

namespace {

bool IsUnfinished(const TTaskInfo &AItem)
{
    switch (AItem.TaskState()) {
    case TTaskInfo::tsPending:
    case TTaskInfo::tsUploading:
    case TTaskInfo::tsRetrying:
    case TTaskInfo::tsDownloading:
        return true;
    default:
        return false;
    }
}

// Lets the workers' end messages run while any worker lives, for at most AMaxMs.
void WaitForWorkers(int AMaxMs)
{
    QElapsedTimer waited;
    waited.start();
    while (RunningThreadCount() > 0 && waited.elapsed() < AMaxMs)
        TWorkerThread::PumpMessages(static_cast<int>(qMax<qint64>(1, AMaxMs - waited.elapsed())));
}

// Each task takes the site of its own transfer. A transfer without a saved site (a Quick Connect)
// cannot be a task: it is kept in a transfer list that the next start offers, and named.
// The items are looked up again: the workers' end messages may have removed some.
void AddCancelledToTaskPlanner(TfrmFTPTrakonMain &AForm, TMainFormHooks &AHooks, const TTaskInfoItems &AItems,
                               const QSet<quint32> &ACancelled)
{
    QList<const TTaskInfo *> withoutSite;
    for (int i = 0; i < AItems.Count(); ++i) {
        const TTaskInfo *item = AItems.Items(i);
        if (!ACancelled.contains(item->TaskID))
            continue;
        const TTransferTask task = TaskOfTransfer(*item);
        if (task.SitePath.isEmpty())
            withoutSite << item;
        else
            AHooks.AddTask(AForm, task.SitePath, item->LocalFile, task.RemoteName, item->TaskType);
    }
    const QString kept = GetUserDataFolder() + QStringLiteral("orvoftp_kept.otf");
    if (withoutSite.isEmpty() || !AHooks.KeepTransfers(AForm, kept, withoutSite))
        return;
    g_TasksFile = kept;
    QStringList names;
    for (const TTaskInfo *item : withoutSite)
        names << TransferSourceName(*item);
    Dialogs().MessageDlg(FormatText(MainText(QStringLiteral("strsKeptWithoutSite"),
                                             QStringLiteral("These transfers have no saved site, so the Task Planner "
                                                            "cannot run them:\n%s\nThey are kept in \"%s\" and "
                                                            "offered at the next start.")),
                                    {names.join(u'\n'), kept}),
                         TMsgDlgType::mtInformation, mbOK, 0);
}

} // namespace

void TfrmFTPTrakonMain::closeEvent(QCloseEvent *AEvent)
{
    bool canClose = true;
    bool goes = true;
    SwallowExceptions([&] { canClose = FormCloseQuery(); });
    if (canClose)
        SwallowExceptions([&] { goes = FormClose(); });
    if (canClose && goes) {
        FClosingPlacement = FormPlacement(this);
        AEvent->accept();
    } else {
        AEvent->ignore();
    }
}

bool TfrmFTPTrakonMain::FormCloseQuery()
{
    if (FHooks->AutomationHoldsObjects() && !RunningFromScript) {
        // Automation clients keep the program: the window hides instead of closing.
        Step(TMainFormStep::StopAutomationUi);
        FRecordingStarted = false;
        if (!FHooks->HideThroughAutomation())
            return true;
        if (FHooks->RemoteConnected(*this))
            Step(TMainFormStep::Disconnect);
        FTransferPages->setCurrentIndex(0);
        return false;
    }
    Step(TMainFormStep::StopAutomationUi);
    TTaskInfoItems &items = FTransfers->TaskContainer()->TaskInfoItems();
    bool unfinished = false;
    for (int i = 0; i < items.Count() && !unfinished; ++i)
        unfinished = IsUnfinished(*items.Items(i));
    QCoreApplication::processEvents();
    if (unfinished) {
        const TClosePromptResult prompt = Dialogs().ClosePrompt(FTaskServiceInstalled);
        if (prompt.Answer == mrCancel)
            return false;
        Step(TMainFormStep::ClearTransferStarted);
        // Split downloads keep their parts' file for the list saved now.
        SetKeepPartsForSavedList(prompt.Answer == mrOk);
        QSet<quint32> cancelled;
        for (int i = 0; i < items.Count(); ++i) {
            TTaskInfo *item = items.Items(i);
            if (IsUnfinished(*item)) {
                item->SetTaskState(TTaskInfo::tsCancelled);
                cancelled.insert(item->TaskID);
            }
        }
        WaitForWorkers(3000);
        SetKeepPartsForSavedList(false);
        // Completed items still waiting to leave are not saved to run again.
        FTransfers->Messages().SweepCompletedRows();
        if (prompt.Answer == mrOk) {
            FHooks->SaveTransferList(*this, prompt.FileName);
            if (prompt.LoadAtNextStartup)
                g_TasksFile = prompt.FileName;
        } else if (prompt.Answer == TModalResult(14)) {
            AddCancelledToTaskPlanner(*this, *FHooks, items, cancelled);
        }
    }
    FRecordingStarted = false;
    return true;
}

bool TfrmFTPTrakonMain::FormClose()
{
    // Every step on its own: a failing one does not keep the others from running.
    SwallowExceptions([this] { PlaySoundEvent(this, QStringLiteral("Orvo-FTP_Exit")); });
    ApplicationClosing = true;
    GeneratingListCancelled = true;
    const bool goes = !FHooks->AutomationHoldsObjects() || RunningFromScript;
    if (goes)
        SwallowExceptions([this] { Step(TMainFormStep::DetachRemoteTreeHandlers); });
    SwallowExceptions([this] {
        const QString folder = FHooks->SelectedLocalFolder(*this);
        if (!folder.isEmpty())
            g_LastExpDir = folder;
    });
    if (g_StartMode == 1 && !IsHiddenMode())
        SwallowExceptions([this] { WriteSavedConnections(SavedConnectionsFileName(), FHooks->OpenConnections(*this)); });
    SwallowExceptions([this] { Step(TMainFormStep::TakeDownConnectionTabs); });
    return goes;
}
