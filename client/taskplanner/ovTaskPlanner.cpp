/*
 * Keeps the page's task list in step with the service over a pipe and carries out the user's
 * actions on tasks. FStorage holds the tasks, FModel rows that name them by id. Changes go out
 * through SendTaskCommand, and broadcasts come in through PipeMessage, which may add, change or
 * free tasks even while a dialog is open; code that spans a dialog therefore holds shared pointers
 * or ids and looks tasks up again. A new task passes NewListTask, AskNewTask and KeepNewTask in
 * that order and gets its row in the last.
 */
#include "client/taskplanner/ovTaskPlanner.h"

#include "client/mainform/ovSharedTaskDialog.h"
#include "engine/ui/ovPasswordPrompt.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/tasks/ovPipeMessage.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/globals/ovServices.h"
#include "engine/options/ovTaskPlannerSettings.h"
#include "engine/globals/ovTempFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr int ConnectWaitMs = 2000;
// TDateTime counts in days, so an hour is 1/24.
constexpr TDateTime OneHour = 1.0 / 24;

void CouldNotCreateTask()
{
    Dialogs().MessageDlg(MainText(QStringLiteral("IDS_168"), QStringLiteral("Could not create task.")),
                         TMsgDlgType::mtWarning, mbOK, 0);
}

// The rows from the last one up.
QList<int> Descending(QList<int> ARows)
{
    std::sort(ARows.begin(), ARows.end(), std::greater<int>());
    return ARows;
}

QList<int> Ascending(QList<int> ARows)
{
    std::sort(ARows.begin(), ARows.end());
    return ARows;
}

// A record that tells a client of a finished one-off task it was asked to forget.
bool RemovedAfterCompletion(const TOrvoFTPTask &ATask)
{
    // A repeating task whose next time is above 1 does not count as finished, so it stays although
    // its last run is completed.
    return ATask.ScheduleTask == stOnce && ATask.Status() == TTaskStatus::tsCompleted && ATask.DeleteCompleted
           && !(ATask.RepeatTask && ATask.NextTime > 1);
}

} // namespace

TTaskPlanner::TTaskPlanner(TOrvoFTPTaskStorage &AStorage, ITaskPlannerPipe &APipe, TTaskServiceControl AService)
    : FStorage(AStorage), FPipe(APipe), FService(std::move(AService))
{
}

void TTaskPlanner::ConnectTaskPlanner()
{
    // Running is set anew only when a connection has to be made; the list is read again in either
    // case.
    if (!FPipe.Connected())
        Running = FPipe.Connect(ConnectWaitMs);
    RestoreTaskList();
}

void TTaskPlanner::CheckConnection()
{
    if (!FPipe.Connected())
        Running = FPipe.Connect(ConnectWaitMs);
}

void TTaskPlanner::RestoreTaskList()
{
    // Cleared even when the service is not running, so the page then shows no tasks. Tasks that
    // someone still holds by a shared pointer live on outside the list.
    FStorage.TaskList().Clear();
    std::vector<TTaskRow> rows;
    if (Running) {
        FStorage.LoadFromFile(TaskListFileName);
        const TDateTime now = Now();
        TOrvoFTPTaskList &list = FStorage.TaskList();
        rows.reserve(size_t(list.Count()));
        for (int i = 0; i < list.Count(); ++i) {
            // A task marked for deletion stays in the list but gets no row, so FindRow may give -1
            // for a task the list still has.
            if (!list.Items(i)->TaskServiceMarkedToDelete)
                rows.push_back(FillTaskRow(*list.Items(i), now));
        }
    }
    FModel.SetRows(std::move(rows));
}

TOrvoFTPTask *TTaskPlanner::TaskOfRow(int ARow) const
{
    if (ARow < 0 || ARow >= FModel.rowCount())
        return nullptr;
    // The pointer is borrowed from the list: it is good until the task is freed or the list read
    // again, so it must not be kept across a dialog.
    return FStorage.TaskList().FindByTaskID(FModel.Row(ARow).TaskID).get();
}

void TTaskPlanner::UpdateTaskListItem(int ARow)
{
    if (TOrvoFTPTask *task = TaskOfRow(ARow))
        FModel.UpdateRow(ARow, FillTaskRow(*task, Now()));
}

int TTaskPlanner::AppendTaskRow(TOrvoFTPTask &ATask)
{
    return FModel.AppendRow(FillTaskRow(ATask, Now()));
}

QList<TTaskStatus> TTaskPlanner::Statuses(const QList<int> &ARows) const
{
    QList<TTaskStatus> result;
    for (int row : ARows) {
        // Rows without a task are left out, so the result can be shorter than ARows.
        if (const TOrvoFTPTask *task = TaskOfRow(row))
            result << task->Status();
    }
    return result;
}

bool TTaskPlanner::SendTaskCommand(uint32_t ACommand, const TOrvoFTPTask &ATask)
{
    try {
        // Only cmdTaskData carries the whole record; the other commands send the task's id alone.
        // A failure of either kind comes back as False, so callers need not catch.
        return FPipe.Send(ACommand, ATask.TaskID, ACommand == cmdTaskData ? TaskToStream(ATask) : QByteArray());
    } catch (...) {
        return false;
    }
}

bool TTaskPlanner::SendTaskData(const TOrvoFTPTask &ATask)
{
    return SendTaskCommand(cmdTaskData, ATask);
}

bool TTaskPlanner::SendRunTask(const TOrvoFTPTask &ATask)
{
    return SendTaskCommand(cmdRunTask, ATask);
}

bool TTaskPlanner::SendStopTask(const TOrvoFTPTask &ATask)
{
    return SendTaskCommand(cmdStopTask, ATask);
}

bool TTaskPlanner::SendDeleteTask(const TOrvoFTPTask &ATask)
{
    return SendTaskCommand(cmdDeleteTask, ATask);
}

void TTaskPlanner::DisableTask(TOrvoFTPTask &ATask)
{
    // Set before the sending, because the service gets the status as part of the whole record.
    ATask.SetStatus(TTaskStatus::tsDisabled);
    SendTaskData(ATask);
}

void TTaskPlanner::PauseTaskPlanner()
{
    // A failed send leaves Paused false here and true in ContinueTaskPlanner; the service's own
    // cmdTaskPlannerState message sets it as well.
    Paused = FPipe.Send(cmdPauseTaskPlanner, PipeMessageMagic, QByteArray());
}

void TTaskPlanner::ContinueTaskPlanner()
{
    Paused = !FPipe.Send(cmdContinueTaskPlanner, PipeMessageMagic, QByteArray());
}

void TTaskPlanner::UpdateTaskPlannerSettings()
{
    // The file holds the enciphered SMTP password: it lives only while the text is read.
    const QString temp = CreateTempFileName();
    if (temp.isEmpty())
        return;
    const QString saved = TaskPlannerIniFile;
    QByteArray text;
    bool read = false;
    try {
        // SaveTaskPlannerSettings writes to the file this global names, so it is pointed at the
        // temporary file for the call. An exception is caught below rather than passed on, so that
        // the name is put back and the file removed in every case.
        TaskPlannerIniFile = temp;
        SaveTaskPlannerSettings();
        QFile file(temp);
        read = file.open(QIODevice::ReadOnly);
        if (read)
            text = file.readAll();
    } catch (...) {
        read = false;
    }
    TaskPlannerIniFile = saved;
    QFile::remove(temp);
    if (read)
        FPipe.Send(cmdTaskPlannerSettings, PipeMessageMagic, text);
}

void TTaskPlanner::PipeMessage(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload)
{
    // A message that throws while being handled is dropped; nothing leaves the handler.
    try {
        if (ACommand == cmdTaskPlannerState) {
            Paused = AArgument == 0;
            return;
        }
        if (ACommand == cmdTaskListRestored) {
            TaskListNotice = QString::fromUtf8(APayload);
            return;
        }
        if (ACommand != cmdTaskData)
            return;
        // A record naming another task than the header would overwrite that one.
        const std::shared_ptr<TOrvoFTPTask> received = ReadTaskRecord(APayload);
        if (!received || received->TaskID != AArgument)
            return;
        const std::shared_ptr<TOrvoFTPTask> task = FStorage.TaskList().FindByTaskID(AArgument);
        // Another client's task under the id proposed for the task being made here: that one
        // moves on to a free id.
        if (task && task == FDraft) {
            // If the highest id known is 7 and the message brings 7, the draft moves to 8.
            // LastUsedID follows, so that the next proposal does not hit the same id.
            FDraft->TaskID = std::max(HighestTaskID(), AArgument) + 1;
            FStorage.LastUsedID = FDraft->TaskID;
        }
        // In the draft's case the variable still points to the draft, which has another id by now,
        // so the received record is added as a task of its own.
        if (!task || task == FDraft) {
            AddAnnouncedTask(*received);
            return;
        }
        // Copied into the object in the list instead of replacing it, so shared pointers held
        // during a dialog still point to the listed task.
        task->AssignFrom(*received);
        const int row = FModel.FindRow(AArgument);
        if (row < 0)
            return;
        if (RemovedAfterCompletion(*task)) {
            FModel.RemoveRow(row);
            FreeTask(AArgument);
        } else {
            UpdateTaskListItem(row);
        }
    } catch (...) {
    }
}

void TTaskPlanner::AddAnnouncedTask(const TOrvoFTPTask &ATask)
{
    // A task on its way out gets no row.
    if (RemovedAfterCompletion(ATask))
        return;
    TOrvoFTPTask *task = FStorage.TaskList().AddItem();
    // The copy brings the announced id along, so none is proposed here as NewListTask does.
    ATask.AssignTo(*task);
    AppendTaskRow(*task);
}

void TTaskPlanner::PipeDisconnect()
{
    Running = false;
    TaskListNotice.clear();
}

quint32 TTaskPlanner::HighestTaskID() const
{
    // Starts from LastUsedID, so an id stays taken even if its task has left the list.
    quint32 highest = FStorage.LastUsedID;
    const TOrvoFTPTaskList &list = FStorage.TaskList();
    for (int i = 0; i < list.Count(); ++i)
        highest = std::max(highest, list.Items(i)->TaskID);
    return highest;
}

TOrvoFTPTask *TTaskPlanner::NewListTask()
{
    return FStorage.TaskList().Add();
}

void TTaskPlanner::FreeTask(quint32 ATaskID)
{
    TOrvoFTPTaskList &list = FStorage.TaskList();
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.Items(i)->TaskID == ATaskID) {
            // Drops the list's share only: a task held elsewhere, as in AskNewTask, lives on.
            list.Delete(i);
            return;
        }
    }
}

TOrvoFTPTask *TTaskPlanner::AskNewTask(TOrvoFTPTask *ATask, const std::function<bool(TOrvoFTPTask *)> &AAsk)
{
    // Held across the question: a re-read of the list meanwhile (after a service start) frees it.
    const std::shared_ptr<TOrvoFTPTask> held = ATask->shared_from_this();
    // Lets PipeMessage recognise the task in question while the dialog is open and move it to
    // another id on a clash.
    FDraft = held;
    const bool confirmed = AAsk(ATask);
    FDraft.reset();
    // Compares the object, not just the id: after a re-read the list may hold another task under
    // the same id, which must not be freed or taken for the draft.
    const bool listed = FStorage.TaskList().FindByTaskID(held->TaskID) == held;
    if (!confirmed) {
        if (listed)
            FreeTask(held->TaskID);
        return nullptr;
    }
    if (listed)
        return ATask;
    // The list was read again during the question, so the confirmed task is put back as a copy.
    // Callers must go on with the returned pointer, not with the one they passed.
    TOrvoFTPTask *again = FStorage.TaskList().AddItem();
    held->AssignTo(*again);
    return again;
}

int TTaskPlanner::KeepNewTask(TOrvoFTPTask *ATask, bool AWarn)
{
    uint32_t stored = 0;
    try {
        // Stays 0 when the sending throws, which is handled below like a refusal.
        stored = FPipe.SendNewTask(ATask->TaskID, TaskToStream(*ATask));
    } catch (...) {
    }
    // Another client may have given its task the id this one proposed.
    if (stored != 0) {
        ATask->TaskID = stored;
        return AppendTaskRow(*ATask);
    }
    const quint32 id = ATask->TaskID;
    // ATask may be gone after this, which is why its id was copied first.
    FreeTask(id);
    if (AWarn)
        CouldNotCreateTask();
    return -1;
}

int TTaskPlanner::NewTask(const QString &ASitePath)
{
    TOrvoFTPTask *task = NewListTask();
    task->TaskType = TTaskType(DefaultTaskType);
    // Proposes a start one hour from now, which the wizard can still change.
    task->StartTime = Now() + OneHour;
    task->DeleteCompleted = DefaultDeleteCompleted;
    task->ScheduleTask = TScheduleTask(DefaultSchedule);
    task->RemoteURL = ASitePath;
    ServerIDFromPath(ASitePath, task->ServerID);
    task = AskNewTask(task, [](TOrvoFTPTask *ATask) { return Dialogs().ExecuteTaskWizard(ATask); });
    return task ? KeepNewTask(task, true) : -1;
}

void TTaskPlanner::TaskProperties(const QList<int> &ARows)
{
    // Held, not borrowed: a broadcast during the dialog may free a task, or the list be re-read.
    std::vector<std::shared_ptr<TOrvoFTPTask>> held;
    QList<TOrvoFTPTask *> tasks;
    for (int row : Ascending(ARows)) {
        if (TOrvoFTPTask *task = TaskOfRow(row)) {
            held.push_back(task->shared_from_this());
            tasks << task;
        }
    }
    if (tasks.isEmpty() || !Dialogs().ExecuteTaskProperties(tasks))
        return;
    for (const auto &edited : held) {
        const std::shared_ptr<TOrvoFTPTask> task = FStorage.TaskList().FindByTaskID(edited->TaskID);
        // A task gone meanwhile is not sent back to life.
        if (!task)
            continue;
        // Usually the list still holds the edited object itself. After a re-read it holds another
        // one under the same id, and the edits are carried over to it.
        if (task != edited)
            task->AssignFrom(*edited);
        // The row shows the edits only once they were sent; a task without a row gives -1, which
        // UpdateTaskListItem ignores.
        if (SendTaskData(*task))
            UpdateTaskListItem(FModel.FindRow(task->TaskID));
    }
}

int TTaskPlanner::DuplicateTask(int ARow, const std::function<void()> &AOnCopyMade)
{
    const TOrvoFTPTask *source = TaskOfRow(ARow);
    if (!source)
        return -1;
    TOrvoFTPTask *copy = NewListTask();
    // Kept aside because AssignTo copies the source's id too.
    const quint32 id = copy->TaskID;
    source->AssignTo(*copy);
    // The copy starts as a new task: no run, result or service mark of the original comes along.
    copy->TaskID = id;
    copy->SetStatus(TTaskStatus::tsPending);
    copy->SetLastStatus(TTaskStatus::tsPending);
    copy->SetLastResults({});
    copy->SetCurrentLog({});
    copy->LastTime = 0;
    copy->TaskServiceMarkedToDelete = false;
    copy->TaskServiceAddedToLogDeleteCompleted = false;
    // Noted now, since the source may be freed during the callback or the dialog and must not be
    // read after them.
    const quint32 sourceID = source->TaskID;
    if (AOnCopyMade)
        AOnCopyMade();
    copy = AskNewTask(copy, [](TOrvoFTPTask *ATask) { return Dialogs().ExecuteTaskProperties({ATask}); });
    // The source's row may have moved during the dialog.
    return copy ? KeepNewTask(copy, false) : FModel.FindRow(sourceID);
}

TTaskDeleteAnswer TTaskPlanner::ConfirmTaskDelete(const QString &ALocalName, const QString &ARemoteName, bool AMany)
{
    TSharedTaskDialog dialog;
    dialog.Title = MainText(QStringLiteral("sConfirmDelete1"), QStringLiteral("The following task is not completed: "));
    dialog.Text = FormatText(MainText(QStringLiteral("sConfirmDelete2"),
                                      QStringLiteral("Local name: %s\nRemote name: %s\n\n"
                                                     "Are you sure you want delete this task?")),
                             {ALocalName, ARemoteName});
    dialog.DlgType = TMsgDlgType::mtWarning;
    dialog.Buttons = AMany ? mbYes | mbNo | mbYesToAll | mbCancel : mbYes | mbCancel;
    dialog.CustomButtons << TTaskDialogButton{MainText("IDS_75", "Delete"), mrYes};
    if (AMany)
        dialog.CustomButtons << TTaskDialogButton{MainText("IDS_RES_65312", "No"), mrNo}
                             << TTaskDialogButton{MainText("strDeleteAll", "Delete All"), mrYesToAll};
    dialog.CustomButtons << TTaskDialogButton{MainText("IDS_RES_65355", "Cancel"), mrCancel};
    switch (dialog.Execute()) {
    case mrYes:
        return TTaskDeleteAnswer::Delete;
    case mrNo:
        return TTaskDeleteAnswer::No;
    case mrYesToAll:
        return TTaskDeleteAnswer::DeleteAll;
    // Closing the dialog without a button counts as Cancel too, so nothing is deleted by accident
    // of the answer.
    default:
        return TTaskDeleteAnswer::Cancel;
    }
}

void TTaskPlanner::DeleteTasks(const QList<int> &ARows)
{
    // Ids, not rows: a broadcast during the question may remove rows above.
    QList<quint32> ids;
    for (int row : Descending(ARows)) {
        if (const TOrvoFTPTask *task = TaskOfRow(row))
            ids << task->TaskID;
    }
    const auto find = [this](quint32 AId) { return FStorage.TaskList().FindByTaskID(AId); };
    bool deleteAll = false;
    for (int i = 0; i < ids.size(); ++i) {
        // Looked up when its turn comes, since a broadcast during an earlier question may have
        // freed it.
        std::shared_ptr<TOrvoFTPTask> task = find(ids[i]);
        if (!task)
            continue;
        if (task->Status() != TTaskStatus::tsCompleted && !deleteAll) {
            const TTaskDeleteAnswer answer = ConfirmTaskDelete(task->LocalName, task->RemoteName, ids.size() > 1);
            // Looked up again because the question let broadcasts in; the task is left alone if it
            // is gone.
            task = find(ids[i]);
            if (answer == TTaskDeleteAnswer::Cancel)
                return;
            if (answer == TTaskDeleteAnswer::No || !task)
                continue;
            if (answer == TTaskDeleteAnswer::Delete)
                DisableTask(*task);
            if (answer == TTaskDeleteAnswer::DeleteAll) {
                deleteAll = true;
                // Disables this task and those still to come: with five ids and the answer given
                // at index 1, those at 1 to 4. The loop then asks no more and sends the delete
                // commands one by one.
                for (int j = i; j < ids.size(); ++j) {
                    if (const std::shared_ptr<TOrvoFTPTask> above = find(ids[j]))
                        DisableTask(*above);
                }
            }
        }
        // Only the row goes, and only if the command was sent. The task itself stays in the list,
        // where a later record for it finds no row and changes nothing on the page.
        if (SendDeleteTask(*task)) {
            if (const int row = FModel.FindRow(ids[i]); row >= 0)
                FModel.RemoveRow(row);
        }
    }
}

void TTaskPlanner::RunTasks(const QList<int> &ARows)
{
    for (int row : Descending(ARows)) {
        if (const TOrvoFTPTask *task = TaskOfRow(row))
            SendRunTask(*task);
    }
}

void TTaskPlanner::StopTasks(const QList<int> &ARows)
{
    for (int row : Descending(ARows)) {
        const TOrvoFTPTask *task = TaskOfRow(row);
        // Tasks that are not active are skipped, so a mixed selection can be stopped as a whole.
        if (task && task->Status() == TTaskStatus::tsActive)
            SendStopTask(*task);
    }
}

void TTaskPlanner::DisableTasks(const QList<int> &ARows)
{
    for (int row : Ascending(ARows)) {
        if (TOrvoFTPTask *task = TaskOfRow(row))
            DisableTask(*task);
    }
}

void TTaskPlanner::StartService(const std::function<void()> &AAfter)
{
    ChangeService(true, AAfter);
}

void TTaskPlanner::StopService(const std::function<void()> &AAfter)
{
    ChangeService(false, AAfter);
}

void TTaskPlanner::ChangeService(bool AStart, const std::function<void()> &AAfter)
{
    // One change at a time: a request made during another is dropped, and its AAfter is not
    // called.
    if (ServiceChanging)
        return;
    ServiceChanging = true;
    auto done = [this, AStart, AAfter](bool AReached) {
        ServiceChanging = false;
        ServiceStarted = FService.Running();
        // After a stop Running follows the service directly; after a start ConnectTaskPlanner sets
        // it when it has to connect.
        if (!AStart)
            Running = ServiceStarted;
        // Reads the list again as well, so tasks held only by the list are freed here.
        ConnectTaskPlanner();
        if (AAfter)
            AAfter();
        // The question comes last: nothing of the planner is used after it.
        if (!AReached)
            Dialogs().MessageDlg(AStart ? MainText(QStringLiteral("strTaskServiceNotStarted"),
                                                   QStringLiteral("The Task Planner service could not be started."))
                                        : MainText(QStringLiteral("strTaskServiceNotStopped"),
                                                   QStringLiteral("The Task Planner service could not be stopped.")),
                                 TMsgDlgType::mtError, mbOK, 0);
    };
    try {
        (AStart ? FService.Start : FService.Stop)(FServiceWaits, std::move(done));
    } catch (...) {
        // When the call throws, done may not have run; with the flag left set, every later start
        // or stop would be refused.
        ServiceChanging = false;
        throw;
    }
}

int TTaskPlanner::AddTask(const QString &ARemoteURL, const QString &ALocalName, const QString &ARemoteName,
                          TTaskType AType)
{
    TOrvoFTPTask *task = NewListTask();
    task->LocalName = ALocalName;
    task->RemoteURL = ARemoteURL;
    task->RemoteName = ARemoteName;
    task->TaskType = AType;
    switch (AType) {
    case ttGet:
        // A remote folder is told by its slash: "docs/" is one, "a.zip" is a file. For an upload
        // the local disk is asked instead, and a synchronisation works on folders only.
        task->IsFolder = ARemoteName.endsWith(u'/');
        break;
    case ttPut:
        task->IsFolder = QFileInfo(ALocalName).isDir();
        break;
    case ttSynchronize:
        task->IsFolder = true;
        break;
    }
    task->StartTime = Now() + OneHour;
    ServerIDFromPath(ARemoteURL, task->ServerID);
    task = AskNewTask(task, [](TOrvoFTPTask *ATask) { return Dialogs().ExecuteTaskProperties({ATask}); });
    return task ? KeepNewTask(task, true) : -1;
}
