// What the clients send over the socket. The clients learn the effects from the broadcasts that
// follow; only a task record's sender hears that it was stored.
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/core/AtomicFile.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

#include <algorithm>

void TDM::PipeServerPipeConnect()
{
    StateChanged();
}

std::optional<TPipeMessage> TDM::PipeServerPipeMessage(const TPipeMessage &AMessage)
{
    try {
        const std::shared_ptr<TOrvoFTPTask> task = FStorage->TaskList().FindByTaskID(AMessage.Argument);
        switch (AMessage.Command) {
        case cmdTaskData:
        case cmdNewTask: {
            TPipeMessage answer = ReceiveTaskData(AMessage);
            ListChangedByClient();
            return answer;
        }
        case cmdRunTask:
            // Paused or not; a task whose thread runs is not started twice.
            if (task)
                RunTask(task);
            break;
        case cmdStopTask:
            if (task && task->Status() == TTaskStatus::tsActive)
                task->Stop();
            break;
        case cmdDeleteTask:
            // The next pass frees it.
            if (task) {
                task->TaskServiceMarkedToDelete = true;
                ListChangedByClient();
                SaveTaskFile();
                FSeams.Runner->Terminate(*task);
            }
            break;
        case cmdPauseTaskPlanner:
        case cmdContinueTaskPlanner:
            FActive = AMessage.Command == cmdContinueTaskPlanner;
            StateChanged();
            break;
        case cmdTaskPlannerSettings:
            ReceiveSettings(AMessage.Payload);
            break;
        default:
            break;
        }
    } catch (...) {
        if (AMessage.Command == cmdTaskData || AMessage.Command == cmdNewTask)
            return TPipeMessage{cmdTaskRefused, AMessage.Argument, {}};
    }
    return std::nullopt;
}

quint32 TDM::HighestTaskID() const
{
    quint32 highest = FStorage->LastUsedID;
    const TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i)
        highest = std::max(highest, list.Items(i)->TaskID);
    for (const auto &task : FDraining)
        highest = std::max(highest, task->TaskID);
    return highest;
}

TPipeMessage TDM::ReceiveTaskData(const TPipeMessage &AMessage)
{
    const TPipeMessage refused{cmdTaskRefused, AMessage.Argument, {}};
    // A record under another id than the header's would overwrite that other task.
    const std::shared_ptr<TOrvoFTPTask> record = ReadTaskRecord(AMessage.Payload);
    if (!record || record->TaskID != AMessage.Argument)
        return refused;
    TOrvoFTPTaskList &list = FStorage->TaskList();
    std::shared_ptr<TOrvoFTPTask> task = list.FindByTaskID(AMessage.Argument);
    // Clients number their new tasks from their own copies of the list: a new task takes an id
    // never given out, so that it never replaces another client's task, and a change or a delete
    // of an id reaches no other task than the one its client saw.
    const bool added = AMessage.Command == cmdNewTask || !task;
    if (added) {
        const quint32 highest = HighestTaskID();
        if (AMessage.Command == cmdNewTask && record->TaskID <= highest)
            record->TaskID = highest + 1;
        list.AddItem();
        task = list.Shared(list.Count() - 1);
        FStorage->LastUsedID = std::max(highest, record->TaskID);
    }
    // A running thread keeps the settings it started with; it writes the status and results,
    // hence the task's lock.
    task->AssignFrom(*record);
    const bool stored = SaveTaskFile();
    const bool disabled = task->Status() == TTaskStatus::tsDisabled;
    if (disabled) {
        try {
            FSeams.Runner->Terminate(*task);
        } catch (...) {
        }
    }
    // The other clients learn of a new task here, not at its first run.
    if (added || disabled)
        TaskUpdated(task);
    if (!stored)
        return refused;
    return {cmdTaskStored, task->TaskID,
            AMessage.Command == cmdNewTask ? ProposedTaskIDPayload(AMessage.Argument) : QByteArray()};
}

void TDM::ReceiveSettings(const QByteArray &AText)
{
    // A text that does not read (a damaged password above all) would stop every later start:
    // the file is replaced only by one that reads.
    TTaskPlannerSettings settings;
    QString error;
    if (!ReadTaskPlannerSettingsText(AText, settings, error)
        || !WriteFileAtomically(TaskPlannerIniFile, AText, true, &error)) {
        LogWrite(Text(ServiceText::SettingsRejected, {error}));
        return;
    }
    ApplyTaskPlannerSettings(settings);
}
