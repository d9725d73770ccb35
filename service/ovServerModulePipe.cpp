// What the clients send over the socket. The clients learn the effects from the broadcasts that
// follow; only a task record's sender hears that it was stored.
#include "engine/options/ovTaskPlannerSettings.h"
#include "platform/core/AtomicFile.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

void TDM::PipeServerPipeConnect()
{
    StateChanged();
}

bool TDM::PipeServerPipeMessage(const TPipeMessage &AMessage)
{
    try {
        const std::shared_ptr<TOrvoFTPTask> task = FStorage->TaskList().FindByTaskID(AMessage.Argument);
        switch (AMessage.Command) {
        case cmdTaskData: {
            const bool stored = ReceiveTaskData(AMessage);
            ListChangedByClient();
            return stored;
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
    }
    return false;
}

bool TDM::ReceiveTaskData(const TPipeMessage &AMessage)
{
    // A record under another id than the header's would overwrite that other task.
    const std::shared_ptr<TOrvoFTPTask> record = ReadTaskRecord(AMessage.Payload);
    if (!record || record->TaskID != AMessage.Argument)
        return false;
    TOrvoFTPTaskList &list = FStorage->TaskList();
    std::shared_ptr<TOrvoFTPTask> task = list.FindByTaskID(AMessage.Argument);
    const bool added = !task;
    if (added) {
        list.AddItem();
        task = list.Shared(list.Count() - 1);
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
    return stored;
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
