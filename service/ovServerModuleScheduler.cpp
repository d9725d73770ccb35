// The scheduler pass and its state table.
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/tasks/ovTaskTexts.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

#include <cmath>

namespace {

// One millisecond in days: closer times count as equal.
constexpr double kMillisecond = 1.0 / 86400000.0;

// A step of the wall clock larger than this against the steady clock between two passes is logged.
constexpr qint64 kClockJumpSeconds = 60;

// A planned time less than half a repeat interval from the last run has had its run: the run
// that came late for a time the clock jumped over stands for the time right after it.
bool hadItsRun(const TOrvoFTPTask &ATask)
{
    if (!ATask.RepeatTask || ATask.MinutesInterval == 0 || ATask.LastTime < 1)
        return false;
    return std::abs(ATask.NextTime - ATask.LastTime) * 86400.0 * 2 < ATask.MinutesInterval * 60.0;
}

bool isDue(const TOrvoFTPTask &ATask, TDateTime ANow)
{
    return ATask.NextTime > 1 && ATask.NextTime - ANow < kMillisecond && !hadItsRun(ATask);
}

QString signedDuration(qint64 ASeconds)
{
    const qint64 seconds = std::abs(ASeconds);
    return QStringLiteral("%1%2:%3:%4")
        .arg(ASeconds < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

/// The text of the exception being handled.
QString currentFault()
{
    try {
        throw;
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

bool hasText(const QStringList &ALines)
{
    for (const QString &line : ALines)
        for (const QChar c : line)
            if (c.unicode() > u' ')
                return true;
    return false;
}

} // namespace

void TDM::MainTimerTimer()
{
    FMainTimer.stop();
    try {
        NoteClockJump();
        if (FActive) {
            CheckAccessViolations();
            if (FReinitializeTasks) {
                FReinitializeTasks = false;
                LoadTaskList();
            }
            CheckPendingTasks();
            RecalculateNextTimes();
        }
    } catch (...) {
        LogPassFault(nullptr, currentFault());
    }
    // The next pass begins a full interval after this one ended.
    if (FSeams.StartTimer)
        FMainTimer.start();
}

void TDM::NoteClockJump()
{
    // In UTC: the change to or from summer time moves no task and is no jump.
    const TDateTime clock = LocalToUTC(ClockNow());
    if (FSinceLastPass.isValid()) {
        const double wallSeconds = (clock - FLastPassClock) * 86400.0;
        const qint64 jump = std::llround(wallSeconds - FSinceLastPass.elapsed() / 1000.0);
        if (std::abs(jump) > kClockJumpSeconds)
            LogWrite(Text(ServiceText::ClockJumped, {signedDuration(jump)}));
    }
    FLastPassClock = clock;
    FSinceLastPass.start();
}

void TDM::CheckAccessViolations()
{
    // Only the task thread's own signal of an internal error counts, never a server's words.
    const TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->InternalErrorOccurred()) {
            FReinitializeTasks = true;
            return;
        }
    }
}

void TDM::CheckPendingTasks()
{
    const TDateTime now = ClearMilliseconds(ClockNow());
    TOrvoFTPTaskList &list = FStorage->TaskList();

    bool freed = false;
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list.Items(i)->TaskServiceMarkedToDelete) {
            FreeTask(i);
            freed = true;
        }
    }
    if (freed)
        SaveTaskFile();

    // A task that raises is logged and the pass goes on with the next one.
    for (int i = 0; i < list.Count();) {
        const std::shared_ptr<TOrvoFTPTask> task = list.Shared(i);
        bool stays = true;
        try {
            stays = CheckTask(i, now);
        } catch (...) {
            LogPassFault(task.get(), currentFault());
            stays = i < list.Count() && list.Shared(i) == task;
        }
        if (stays)
            ++i;
    }
}

bool TDM::CheckTask(int AIndex, TDateTime ANow)
{
    TOrvoFTPTaskList &list = FStorage->TaskList();
    const std::shared_ptr<TOrvoFTPTask> task = list.Shared(AIndex);
    // A run that ended while the task stayed active; never a task whose thread still runs.
    if (task->Status() == TTaskStatus::tsActive && hasText(task->LastResults()) && !TaskRunning(*task)) {
        task->SetStatus(TTaskStatus::tsCompleted);
        TaskUpdated(task);
    }
    const TDateTime next = task->CalculateNextTime(ANow);
    const bool due = isDue(*task, ANow);
    switch (task->Status()) {
    case TTaskStatus::tsPending:
        // A task whose old thread still runs waits for it.
        if (!due || TaskRunning(*task))
            break;
        if (task->ValidateTask()) {
            task->SetStatus(TTaskStatus::tsActive);
            task->NextTime = task->CalculateNextTime(ANow);
            RunTask(task);
        } else {
            task->NextTime = task->CalculateNextTime(ANow);
        }
        break;
    case TTaskStatus::tsCompleted: {
        if (task->ScheduleTask != stOnce || (task->RepeatTask && task->NextTime > 1)) {
            task->SetStatus(TTaskStatus::tsPending);
            task->NextTime = task->CalculateNextTime(ANow);
            TaskUpdated(task);
            break;
        }
        // A one-off task run by hand before its time has had its one run: none is planned.
        const bool ranAhead = task->NextTime > 1;
        if (ranAhead)
            task->NextTime = next;
        if (task->DeleteCompleted && task->NextTime < 1) {
            if (!task->TaskServiceAddedToLogDeleteCompleted) {
                LogWrite(Text(ServiceText::TaskDeleted, {task->LocalName})
                             .replace(QLatin1String("%d"), QString::number(task->TaskID)));
                task->TaskServiceAddedToLogDeleteCompleted = true;
            }
            TaskUpdated(task);
            FreeTask(AIndex);
            SaveTaskFile();
            return false;
        }
        if (ranAhead) {
            TaskUpdated(task);
            SaveTaskFile();
        }
        break;
    }
    case TTaskStatus::tsDisabled:
    case TTaskStatus::tsActive:
        break;
    case TTaskStatus::tsStopped:
        if (next == 0) {
            task->SetStatus(TTaskStatus::tsStopped);
            task->NextTime = 0;
        } else {
            const TDateTime windowEnd = DateOf(ANow) + TimeOf(ClearMilliseconds(task->RepeatUntil));
            if (task->RepeatTask && ANow < windowEnd)
                task->SetStatus(TTaskStatus::tsPending);
            task->NextTime = next;
        }
        TaskUpdated(task);
        SaveTaskFile();
        break;
    case TTaskStatus::tsError:
    case TTaskStatus::tsFailed:
        if (task->ScheduleTask != stOnce) {
            if (!due || TaskRunning(*task))
                break;
            if (task->ValidateTask()) {
                task->SetStatus(TTaskStatus::tsActive);
                task->NextTime = next;
                RunTask(task);
            } else {
                task->NextTime = next;
            }
        } else if (task->NextTime > 1 && next > 1) {
            // Only a planned run to come makes it pending: the one that failed is not repeated.
            task->SetStatus(TTaskStatus::tsPending);
            task->NextTime = next;
            TaskUpdated(task);
            SaveTaskFile();
        }
        break;
    }
    return true;
}

void TDM::RecalculateNextTimes()
{
    const TDateTime now = ClockNow();
    TOrvoFTPTaskList &list = FStorage->TaskList();
    for (int i = list.Count() - 1; i >= 0; --i) {
        TOrvoFTPTask *task = list.Items(i);
        try {
            task->NextTime = task->CalculateNextTime(now);
        } catch (...) {
            LogPassFault(task, currentFault());
        }
    }
}

void TDM::LogPassFault(const TOrvoFTPTask *ATask, const QString &AFault)
{
    if (ATask)
        LogWrite(Text(ServiceText::TaskPassFault, {QString::number(ATask->TaskID), ATask->LocalName, AFault}));
    else
        LogWrite(Text(ServiceText::PassFault, {AFault}));
}

void TDM::RunTask(const std::shared_ptr<TOrvoFTPTask> &ATask)
{
    // One run per task: a second start while its thread lives does nothing.
    if (TaskRunning(*ATask))
        return;
    ATask->SetLastResults({});
    ATask->SetCurrentLog({});
    try {
        const TDateTime now = ClockNow();
        ATask->SetStatus(TTaskStatus::tsActive);
        ATask->LastTime = now;
        ATask->NextTime = ATask->CalculateNextTime(now);
        FSeams.Runner->Execute(ATask, FWindow.get());
        TaskUpdated(ATask);
    } catch (const std::exception &error) {
        FailStart(ATask, QString::fromUtf8(error.what()));
    }
    SaveTaskFile();
}

void TDM::FailStart(const std::shared_ptr<TOrvoFTPTask> &ATask, const QString &AMessage)
{
    ATask->SetStatus(TTaskStatus::tsFailed);
    ATask->SetLastResults({TaskText(strsStatusFailed, {AMessage}), TaskText(strsDirectoriesCreated, ATask->FoldersCreated()),
                           TaskText(strsFilesTransferred, ATask->FilesCompleted()),
                           TaskText(strsTransfersFailed, ATask->FilesFailed())});
    TaskUpdated(ATask);
}
