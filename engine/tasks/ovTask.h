#pragma once
// Scheduled tasks of the Task Planner: the task, the list that hands out task ids, the storage
// that reads and writes the task file ("tasklist.otl") and the task record that travels over
// the service's pipe.
//
// Ownership: the list holds its tasks by shared pointer; a running task thread and every task
// message in flight hold the task too, so a task removed from the list lives until they let go.
//
// Locking: the fields a task thread writes while it runs (Status, LastStatus, LastResults,
// CurrentLog, the three counters, Thread) are reached through accessors that take the task's
// lock. Every other field belongs to the owner's thread.
//
// Files: this header, ovTask.cpp (task and list), ovTaskFile.cpp (task file and task record),
// ovTaskNextTime.cpp (the next run), ovTaskRun.cpp (validation, start and stop); the texts of
// results and logs are in ovTaskTexts.h, the task's thread in ovTaskThread.h.
#include "engine/ciphers/hashtools.h"
#include "engine/storage/ovRemoteFileStorageTypes.h"
#include "platform/core/DateTime.h"
#include "platform/streaming/PersistentClass.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

class TMessageReceiver;
class TOrvoFTPTaskStorage;
class TOrvoFTPTaskThread;

/// Scoped: the transfer items' state constants use some of the same names.
enum class TTaskStatus : quint8 { tsPending, tsCompleted, tsDisabled, tsActive, tsError, tsFailed, tsStopped };
enum TScheduleTask : quint8 { stOnce, stDaily, stWeekly, stMonthly, stCustom };
enum TSynchroOption : quint8 { soByName, soByDate, soBySize, soRecursive };
/// Bit n stands for option n.
using TSynchroOptions = quint8;
constexpr TSynchroOptions AllSynchroOptions = 0x0F;
constexpr bool HasSynchroOption(TSynchroOptions AOptions, TSynchroOption AOption)
{
    return (AOptions >> AOption) & 1;
}
enum TTaskSendMail : quint8 { smNever, smOnFailure, smAlways };
enum TNameCollision : quint8 { ncOverwrite, ncSkip, ncResume, ncUnique };

/// One scheduled transfer job. Made by TOrvoFTPTaskList::Add (or on its own for a temporary
/// copy); always held by std::shared_ptr.
class TOrvoFTPTask : public std::enable_shared_from_this<TOrvoFTPTask>
{
public:
    /// The initial values: StartDate today, EndDate tomorrow, RepeatUntil 18:00, MinutesInterval
    /// 10, SynchroOptions all four; everything else zero, empty or False.
    TOrvoFTPTask();
    ~TOrvoFTPTask();
    TOrvoFTPTask(const TOrvoFTPTask &) = delete;
    TOrvoFTPTask &operator=(const TOrvoFTPTask &) = delete;

    /// Copies every published property (the lists by content) into ADest; the mark to delete,
    /// the counters, the service's log note and the thread stay with each task.
    void AssignTo(TOrvoFTPTask &ADest) const;
    /// ASource.AssignTo(*this) under this task's lock, for a task whose thread may run.
    void AssignFrom(const TOrvoFTPTask &ASource);
    /// A task on its own holding what AssignTo copies, taken under this task's lock.
    std::shared_ptr<TOrvoFTPTask> Copy() const;

    // Published properties, in stream order.
    TDateTime NextTime = 0;
    quint32 TaskID = 0;
    QString ServerID;
    QString LocalName;  // several file names separated by ";"
    QString RemoteName; // relative to the site's folder
    TTaskType TaskType = ttGet;
    QString RemoteURL;
    TDateTime StartTime = 0;
    TDateTime LastTime = 0;
    QString Comments;
    bool DeleteCompleted = false;
    TTaskStatus Status() const;
    /// Keeps the old value in LastStatus.
    void SetStatus(TTaskStatus AValue);
    TTaskStatus LastStatus() const;
    void SetLastStatus(TTaskStatus AValue);
    TScheduleTask ScheduleTask = stOnce;
    qint32 DaysInterval = 0;
    qint32 WeeksInterval = 0;
    quint32 DaysOfTheWeek = 0; // bit d-1: ISO weekday d
    quint32 Months = 0;        // bit m-1: month m
    qint32 EveryDayOfMonth = 0;
    QStringList LastResults() const;
    void SetLastResults(const QStringList &AValue);
    QStringList CurrentLog() const;
    void SetCurrentLog(const QStringList &AValue);
    bool IsFolder = false;
    QString FileMask;
    TTaskSendMail SendEMail = smNever;
    TSynchroOptions SynchroOptions = AllSynchroOptions;
    TDateTime StartDate = 0;
    bool HasEndDate = false;
    TDateTime EndDate = 0;
    bool RepeatTask = false;
    quint32 MinutesInterval = 10;
    TDateTime RepeatUntil = 0;
    bool DeleteFileAfter = false;
    TNameCollision NameCollision = ncOverwrite;
    TEncryptionMethod EncMethod = TEncryptionMethod::tmNone;
    /// Plain in memory; enciphered in the task file and the task record.
    QString EncPassword;
    QString TaskFile; // sites file searched first for ServerID
    bool TaskServiceMarkedToDelete = false;

    // Not streamed.
    int FoldersCreated() const;
    int FilesCompleted() const;
    int FilesFailed() const;
    bool TaskServiceAddedToLogDeleteCompleted = false;
    /// Set when a run ended with an internal error; the service then reloads its task list.
    bool InternalErrorOccurred() const;
    /// The running thread, or null.
    std::shared_ptr<TOrvoFTPTaskThread> Thread() const;

    /// Next run (0 = none) as seen at ANow, a local wall-clock time.
    TDateTime CalculateNextTime(TDateTime ANow) const;
    TDateTime CalculateNextTime() const { return CalculateNextTime(Now()); }

    /// The local names of an upload or synchronisation exist; else the task fails with "Local
    /// name is invalid".
    bool ValidateTask();
    /// Finds the site (TaskFile, then the machine-wide sites file) and starts a thread that
    /// reports to AParentWnd. Raises Exception when the thread cannot be made (the text is also
    /// appended to CurrentLog).
    void Execute(TMessageReceiver *AParentWnd, void *AParentItem);
    /// Tells a running thread to end and writes the stopped result.
    void Stop();

    /// The declaration of the published properties.
    static const PersistentClass<TOrvoFTPTask> &Published();

private:
    friend class TOrvoFTPTaskThread;

    // The task thread's access (task lock taken inside).
    void ResetCounters();
    void AddFolderCreated();
    void AddFileCompleted();
    void AddFileFailed();
    void AppendLastResults(const QStringList &ALines);
    void AppendCurrentLog(const QString &ALine);
    void SetInternalError();
    void SetThread(std::shared_ptr<TOrvoFTPTaskThread> AThread);
    /// Lets the thread go when it is still the task's thread.
    void ClearThreadIf(const TOrvoFTPTaskThread *AThread);
    /// True when the task is stopped: tsStopped, or tsPending right after tsStopped.
    bool IsStoppedLocked() const;
    bool IsStopped() const;
    bool IsDisabledOrStopped() const;
    /// "Directories created: %d" and the other two counter lines.
    QStringList CounterLinesLocked() const;
    QStringList CounterLines() const;

    mutable std::recursive_mutex FLock;
    TTaskStatus FStatus = TTaskStatus::tsPending;
    TTaskStatus FLastStatus = TTaskStatus::tsPending;
    QStringList FLastResults;
    QStringList FCurrentLog;
    int FFoldersCreated = 0;
    int FFilesCompleted = 0;
    int FFilesFailed = 0;
    bool FInternalError = false;
    std::shared_ptr<TOrvoFTPTaskThread> FThread;
};

/// The tasks of one storage.
class TOrvoFTPTaskList
{
public:
    explicit TOrvoFTPTaskList(TOrvoFTPTaskStorage *AStorage);

    /// A new task with the id max(highest TaskID, storage's LastUsedID) + 1, which becomes the
    /// storage's LastUsedID.
    TOrvoFTPTask *Add();
    /// A new task without an id, as the stream reader adds them.
    TOrvoFTPTask *AddItem();
    /// The first task with that id, or null.
    std::shared_ptr<TOrvoFTPTask> FindByTaskID(quint32 ATaskID) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    TOrvoFTPTask *Items(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)).get(); }
    std::shared_ptr<TOrvoFTPTask> Shared(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    /// Assigns AValue into the task at that position.
    void SetItems(int AIndex, const TOrvoFTPTask &AValue) { AValue.AssignTo(*Items(AIndex)); }
    void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }
    void Clear() { FItems.clear(); }
    /// Pending tasks whose NextTime lies later on ANow's date.
    int TodayScheduled(TDateTime ANow) const;
    int TodayScheduled() const { return TodayScheduled(Now()); }
    TOrvoFTPTaskStorage *Storage() const { return FStorage; }

private:
    TOrvoFTPTaskStorage *FStorage;
    std::vector<std::shared_ptr<TOrvoFTPTask>> FItems;
};

/// The task list with its file.
class TOrvoFTPTaskStorage
{
public:
    TOrvoFTPTaskStorage();
    TOrvoFTPTaskStorage(const TOrvoFTPTaskStorage &) = delete;
    TOrvoFTPTaskStorage &operator=(const TOrvoFTPTaskStorage &) = delete;

    QString FileName; // kept with the storage; the operations do not read it
    quint32 LastUsedID = 0;
    TOrvoFTPTaskList &TaskList() { return FTaskList; }
    const TOrvoFTPTaskList &TaskList() const { return FTaskList; }

    /// Replaces the list by the file's tasks and copies the file to the ".bak" name (written
    /// atomically, mode 0600). False for a missing or unreadable file; the list may then hold
    /// what was read before the damage.
    bool LoadFromFile(const QString &AFileName);
    /// Writes the file atomically with mode 0600, making its folder; errors are swallowed.
    void SaveToFile(const QString &AFileName);
    /// Merges a file written by the other program (see ovTaskFile.cpp).
    bool RefreshList(const QString &AFileName);

    QByteArray SaveToBytes() const;
    /// False on damage.
    bool LoadFromBytes(const QByteArray &AData);

    static const PersistentClass<TOrvoFTPTaskStorage> &Published();

private:
    TOrvoFTPTaskList FTaskList;
};

/// One task as a task record: a storage stream holding a copy of ATask whose TaskFile is the
/// sender's personal sites file. Errors give an empty record.
QByteArray TaskToStream(const TOrvoFTPTask &ATask);
/// Reads a task record into ATask (its TaskID included); a damaged record or one without task
/// leaves ATask unchanged.
void TaskFromStream(const QByteArray &AStream, TOrvoFTPTask &ATask);
/// The task of a task record, on its own; null for a damaged record or one without task.
std::shared_ptr<TOrvoFTPTask> ReadTaskRecord(const QByteArray &AStream);
/// The record reads and its task has the id ATaskID (a record under another id would overwrite
/// another task).
bool TaskRecordCarries(const QByteArray &AStream, quint32 ATaskID);

/// The program-wide task storage of both programs.
TOrvoFTPTaskStorage &GlobalTaskStorage();
/// The service's log file; the main window sets it.
extern QString TaskPlannerLogFileName;
