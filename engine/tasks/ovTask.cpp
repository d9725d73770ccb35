/*
 * Keeps the state of a scheduled task and the list that numbers the tasks. Copy and AssignFrom
 * both go through AssignTo while holding their own task's lock, and AssignTo calls accessors that
 * lock again, which is why FLock is recursive. SetStatus moves the previous status into
 * LastStatus, and the stopped checks read the two together. With a storage behind it, the list
 * gives out ids above LastUsedID, so the id of a deleted task does not come back.
 */
#include "engine/tasks/ovTask.h"

#include "engine/taskruns/ovTaskThread.h"
#include "engine/tasks/ovTaskTexts.h"

#include <algorithm>

TOrvoFTPTask::TOrvoFTPTask() : StartDate(Date()), EndDate(Date() + 1), RepeatUntil(EncodeTime(18, 0, 0, 0)) {}

TOrvoFTPTask::~TOrvoFTPTask() = default;

void TOrvoFTPTask::AssignFrom(const TOrvoFTPTask &ASource)
{
    // Only this task is locked for the whole copy; ASource is locked just inside its accessors, so
    // its plain fields must not change meanwhile.
    std::lock_guard lock(FLock);
    ASource.AssignTo(*this);
}

std::shared_ptr<TOrvoFTPTask> TOrvoFTPTask::Copy() const
{
    auto copy = std::make_shared<TOrvoFTPTask>();
    std::lock_guard lock(FLock);
    AssignTo(*copy);
    return copy;
}

void TOrvoFTPTask::AssignTo(TOrvoFTPTask &ADest) const
{
    // Copying a task onto itself would lose LastStatus: SetStatus would overwrite it before it is
    // read, so tsPending after tsStopped would no longer count as stopped.
    if (&ADest == this)
        return;
    ADest.NextTime = NextTime;
    ADest.TaskID = TaskID;
    ADest.ServerID = ServerID;
    ADest.LocalName = LocalName;
    ADest.RemoteName = RemoteName;
    ADest.TaskType = TaskType;
    ADest.RemoteURL = RemoteURL;
    ADest.StartTime = StartTime;
    ADest.LastTime = LastTime;
    ADest.Comments = Comments;
    ADest.DeleteCompleted = DeleteCompleted;
    // SetStatus puts ADest's old status into its LastStatus, so the source's LastStatus has to be
    // set after it.
    ADest.SetStatus(Status());
    ADest.SetLastStatus(LastStatus());
    ADest.ScheduleTask = ScheduleTask;
    ADest.DaysInterval = DaysInterval;
    ADest.WeeksInterval = WeeksInterval;
    ADest.DaysOfTheWeek = DaysOfTheWeek;
    ADest.Months = Months;
    ADest.EveryDayOfMonth = EveryDayOfMonth;
    ADest.SetLastResults(LastResults());
    ADest.SetCurrentLog(CurrentLog());
    ADest.IsFolder = IsFolder;
    ADest.FileMask = FileMask;
    ADest.SendEMail = SendEMail;
    ADest.SynchroOptions = SynchroOptions;
    ADest.StartDate = StartDate;
    ADest.HasEndDate = HasEndDate;
    ADest.EndDate = EndDate;
    ADest.RepeatTask = RepeatTask;
    ADest.MinutesInterval = MinutesInterval;
    ADest.RepeatUntil = RepeatUntil;
    ADest.DeleteFileAfter = DeleteFileAfter;
    ADest.NameCollision = NameCollision;
    ADest.EncMethod = EncMethod;
    ADest.EncPassword = EncPassword;
    ADest.TaskFile = TaskFile;
}

TTaskStatus TOrvoFTPTask::Status() const
{
    std::lock_guard lock(FLock);
    return FStatus;
}

void TOrvoFTPTask::SetStatus(TTaskStatus AValue)
{
    std::lock_guard lock(FLock);
    FLastStatus = FStatus;
    FStatus = AValue;
}

TTaskStatus TOrvoFTPTask::LastStatus() const
{
    std::lock_guard lock(FLock);
    return FLastStatus;
}

void TOrvoFTPTask::SetLastStatus(TTaskStatus AValue)
{
    std::lock_guard lock(FLock);
    FLastStatus = AValue;
}

QStringList TOrvoFTPTask::LastResults() const
{
    std::lock_guard lock(FLock);
    return FLastResults;
}

void TOrvoFTPTask::SetLastResults(const QStringList &AValue)
{
    std::lock_guard lock(FLock);
    FLastResults = AValue;
}

void TOrvoFTPTask::AppendLastResults(const QStringList &ALines)
{
    // Appending under one lock keeps lines that a separate LastResults and SetLastResults could
    // drop if another thread wrote in between.
    std::lock_guard lock(FLock);
    FLastResults.append(ALines);
}

QStringList TOrvoFTPTask::CurrentLog() const
{
    std::lock_guard lock(FLock);
    return FCurrentLog;
}

void TOrvoFTPTask::SetCurrentLog(const QStringList &AValue)
{
    std::lock_guard lock(FLock);
    FCurrentLog = AValue;
}

void TOrvoFTPTask::AppendCurrentLog(const QString &ALine)
{
    std::lock_guard lock(FLock);
    FCurrentLog.append(ALine);
}

int TOrvoFTPTask::FoldersCreated() const
{
    std::lock_guard lock(FLock);
    return FFoldersCreated;
}

int TOrvoFTPTask::FilesCompleted() const
{
    std::lock_guard lock(FLock);
    return FFilesCompleted;
}

int TOrvoFTPTask::FilesFailed() const
{
    std::lock_guard lock(FLock);
    return FFilesFailed;
}

void TOrvoFTPTask::ResetCounters()
{
    std::lock_guard lock(FLock);
    FFoldersCreated = FFilesCompleted = FFilesFailed = 0;
}

void TOrvoFTPTask::AddFolderCreated()
{
    std::lock_guard lock(FLock);
    ++FFoldersCreated;
}

void TOrvoFTPTask::AddFileCompleted()
{
    std::lock_guard lock(FLock);
    ++FFilesCompleted;
}

void TOrvoFTPTask::AddFileFailed()
{
    std::lock_guard lock(FLock);
    ++FFilesFailed;
}

bool TOrvoFTPTask::InternalErrorOccurred() const
{
    std::lock_guard lock(FLock);
    return FInternalError;
}

void TOrvoFTPTask::SetInternalError()
{
    std::lock_guard lock(FLock);
    FInternalError = true;
}

std::shared_ptr<TOrvoFTPTaskThread> TOrvoFTPTask::Thread() const
{
    // The caller gets a share of its own, so the thread object stays alive for it even when
    // SetThread replaces it.
    std::lock_guard lock(FLock);
    return FThread;
}

void TOrvoFTPTask::SetThread(std::shared_ptr<TOrvoFTPTaskThread> AThread)
{
    std::lock_guard lock(FLock);
    FThread = std::move(AThread);
}

bool TOrvoFTPTask::IsStoppedLocked() const
{
    // After SetStatus(tsStopped) and SetStatus(tsPending) the pair is pending with last stopped,
    // still a stop; a second SetStatus(tsPending) makes both pending and ends it.
    return FStatus == TTaskStatus::tsStopped
           || (FStatus == TTaskStatus::tsPending && FLastStatus == TTaskStatus::tsStopped);
}

bool TOrvoFTPTask::IsStopped() const
{
    std::lock_guard lock(FLock);
    return IsStoppedLocked();
}

bool TOrvoFTPTask::IsDisabledOrStopped() const
{
    std::lock_guard lock(FLock);
    return FStatus == TTaskStatus::tsDisabled || IsStoppedLocked();
}

QStringList TOrvoFTPTask::CounterLinesLocked() const
{
    // The caller holds FLock, so the three numbers belong to the same moment.
    return {TaskText(strsDirectoriesCreated, FFoldersCreated), TaskText(strsFilesTransferred, FFilesCompleted),
            TaskText(strsTransfersFailed, FFilesFailed)};
}

QStringList TOrvoFTPTask::CounterLines() const
{
    std::lock_guard lock(FLock);
    return CounterLinesLocked();
}

TOrvoFTPTaskList::TOrvoFTPTaskList(TOrvoFTPTaskStorage *AStorage) : FStorage(AStorage) {}

TOrvoFTPTask *TOrvoFTPTaskList::Add()
{
    // With LastUsedID 7 and a highest listed id of 5 the new task gets 8. Without a storage only
    // the listed tasks count, and an empty list starts at 1.
    quint32 highest = FStorage ? FStorage->LastUsedID : 0;
    for (const auto &task : FItems)
        highest = std::max(highest, task->TaskID);
    TOrvoFTPTask *task = AddItem();
    task->TaskID = highest + 1;
    if (FStorage)
        FStorage->LastUsedID = task->TaskID;
    return task;
}

TOrvoFTPTask *TOrvoFTPTaskList::AddItem()
{
    FItems.push_back(std::make_shared<TOrvoFTPTask>());
    // The list keeps ownership; the plain pointer is valid only while the list or another holder
    // keeps the task.
    return FItems.back().get();
}

std::shared_ptr<TOrvoFTPTask> TOrvoFTPTaskList::FindByTaskID(quint32 ATaskID) const
{
    for (const auto &task : FItems) {
        if (task->TaskID == ATaskID)
            return task;
    }
    return nullptr;
}

int TOrvoFTPTaskList::TodayScheduled(TDateTime ANow) const
{
    const TDateTime today = DateOf(ANow);
    // At 14:00 a pending task due at 18:00 counts; one due at 13:00, at exactly 14:00 or tomorrow
    // does not.
    return static_cast<int>(std::count_if(FItems.begin(), FItems.end(), [&](const auto &task) {
        return task->Status() == TTaskStatus::tsPending && DateOf(task->NextTime) == today && task->NextTime > ANow;
    }));
}
