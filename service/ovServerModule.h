#pragma once
// The data module of the Task Planner service: it owns the task list, the scheduler timer, the
// private receiver of the task threads' messages, the log and the report e-mails, and runs the
// start sequence when it is made and the end sequence when it goes. Everything here runs on
// the service's main thread.
//
// Life of a task: the list, a running thread and every message in flight share it. A task that
// leaves the list while its thread runs (marked to delete, deleted after completion, a reload)
// is told to end and kept among the draining tasks; its remaining messages are still logged
// but change nothing else, and a task of the same id does not start before that thread ended.
//
// Files: this header, ovServerModule.cpp (start, end, messages), ovServerModuleScheduler.cpp
// (the pass and its state table), ovServerModuleTaskFile.cpp (load and save of the task file),
// ovServerModuleReport.cpp (the report e-mail), ovServerModulePipe.cpp (what clients send).
#include "engine/tasks/ovPipeMessage.h"
#include "engine/tasks/ovTask.h"
#include "platform/core/DamagedFile.h"
#include "platform/core/DateTime.h"
#include "platform/messaging/MessageReceiver.h"
#include "service/ovReportMailer.h"
#include "service/ovServiceLog.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

/// How the module starts, watches and stops task threads.
class TTaskRunner
{
public:
    virtual ~TTaskRunner() = default;
    /// Starts the task's thread, which reports to AWindow; raises Exception when it cannot start.
    virtual void Execute(const std::shared_ptr<TOrvoFTPTask> &ATask, TMessageReceiver *AWindow) = 0;
    /// The task's thread lives.
    virtual bool Running(const TOrvoFTPTask &ATask) const = 0;
    /// Asks the task's thread to end; it does not wait.
    virtual void Terminate(const TOrvoFTPTask &ATask) = 0;
};

/// The real runner: TOrvoFTPTask::Execute and the task's own thread.
class TThreadTaskRunner : public TTaskRunner
{
public:
    void Execute(const std::shared_ptr<TOrvoFTPTask> &ATask, TMessageReceiver *AWindow) override;
    bool Running(const TOrvoFTPTask &ATask) const override;
    void Terminate(const TOrvoFTPTask &ATask) override;
};

/// What a test or a benchmark replaces; the defaults are the service's own.
struct TDMSeams
{
    std::function<TDateTime()> Now = [] { return ::Now(); };
    std::shared_ptr<TTaskRunner> Runner = std::make_shared<TThreadTaskRunner>();
    /// The scheduler timer runs; off, passes run only when MainTimerTimer is called.
    bool StartTimer = true;
    TReportMailerSeams Mail;
    /// The broadcast hook from the first moment (the start sequence already broadcasts).
    std::function<void(const std::shared_ptr<TOrvoFTPTask> &ATask)> OnTaskUpdated;
};

class TDM
{
public:
    /// The start sequence: settings, language, texts, log, task list, timer.
    explicit TDM(TDMSeams ASeams = {});
    /// The end sequence: threads told to end and waited for (at most 5 s), the runs they cut
    /// saved as interrupted, task file saved, "> Log Ended", settings written.
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    /// Broadcasts to the pipe's clients; the pipe server sets them.
    std::function<void(const std::shared_ptr<TOrvoFTPTask> &ATask)> OnTaskUpdated;
    std::function<void()> OnStateChanged;
    /// The task list was loaded from a backup (TaskListNotice says so).
    std::function<void()> OnTaskListRestored;
    void TaskUpdated(const std::shared_ptr<TOrvoFTPTask> &ATask);
    void StateChanged();

    // The socket's events (ovServicePipe.h hands them over).
    /// A client connected: every client hears the scheduler's state.
    void PipeServerPipeConnect();
    /// A valid message of a client; the answer to its sender, for a task record.
    std::optional<TPipeMessage> PipeServerPipeMessage(const TPipeMessage &AMessage);

    void LogWrite(const QString &AMsg);
    void Suspend() { FActive = false; }
    void Resume() { FActive = true; }
    bool Active() const { return FActive; }

    // The scheduler.
    void MainTimerTimer();
    void CheckAccessViolations();
    void LoadTaskList();
    void CheckPendingTasks();
    void RecalculateNextTimes();
    /// Starts the task now unless its thread (or an old thread of its id) still runs.
    void RunTask(const std::shared_ptr<TOrvoFTPTask> &ATask);
    /// False when the file was not written.
    bool SaveTaskFile();
    void SendReport(const TOrvoFTPTask &ATaskItem);

    TOrvoFTPTaskStorage &Storage() { return *FStorage; }
    TMessageReceiver *Window() const { return FWindow.get(); }
    bool ReinitializeTasks() const { return FReinitializeTasks; }
    const QString &TaskFileName() const { return FTaskFileName; }
    /// Set while the list is the one of a backup, the task file having been damaged: what the
    /// log says of it, for the clients.
    const QString &TaskListNotice() const { return FTaskListNotice; }
    /// How often the task file was written (tests and benchmarks count them).
    int TaskFileSaves() const { return FTaskFileSaves; }
    /// A task thread still ran when an end sequence gave up waiting for it: the process must
    /// end without its own teardown.
    static bool ThreadsOutlivedEnd();
    /// Report e-mails still being sent.
    int MailsInFlight() const { return FMailer.InFlight(); }

private:
    void DataModuleCreate();
    void DataModuleDestroy();
    qint64 TaskWindowProc(const TMessage &AMessage);
    void HandleTaskMessage(TMessageNumber ANumber, const std::shared_ptr<TOrvoFTPTask> &ATask);

    TDateTime ClockNow() const { return FSeams.Now(); }
    /// The task's thread, or an old thread of a task with its id, runs.
    bool TaskRunning(const TOrvoFTPTask &ATask) const;
    bool AnyThreadRunning() const;
    /// Takes the task out of the list; a running thread is told to end and the task drains.
    void FreeTask(int AIndex);
    void Drain(const std::shared_ptr<TOrvoFTPTask> &ATask);
    void PruneDraining();
    bool IsListed(const TOrvoFTPTask *ATask) const;
    /// The task's run was under way when the end sequence began.
    bool CutByEnd(const TOrvoFTPTask &ATask) const;
    /// A run that the end cut short: logged as such and saved to run again.
    void Interrupted(TOrvoFTPTask &ATask);
    /// Handles the task at AIndex; false when it left the list.
    bool CheckTask(int AIndex, TDateTime ANow);
    /// Logs what a scheduler pass caught, with the task it concerns when there is one.
    void LogPassFault(const TOrvoFTPTask *ATask, const QString &AFault);
    /// Logs a step of the wall clock since the last pass (set by hand, a resume from sleep).
    void NoteClockJump();
    /// A task record of cmdTaskData or cmdNewTask: the answer, stored or refused.
    TPipeMessage ReceiveTaskData(const TPipeMessage &AMessage);
    /// The highest id the service has given out: of the list, the draining tasks and LastUsedID.
    quint32 HighestTaskID() const;
    void ReceiveSettings(const QByteArray &AText);
    /// Loads the newest backup of the task file that reads; its name, or empty.
    QString LoadBackup();
    /// Moves a file that does not read aside (or leaves it in place when it cannot) and logs it.
    TKeptFile KeepAside(const QString &AFileName);
    /// The tasks in the list that are not marked to delete.
    int ListedTasks() const;
    /// A client changed the list: what it holds now may become the backup.
    void ListChangedByClient();
    /// A task that could not start ends as failed.
    void FailStart(const std::shared_ptr<TOrvoFTPTask> &ATask, const QString &AMessage);

    TDMSeams FSeams;
    bool FReinitializeTasks = false;
    bool FActive = false;
    bool FEnding = false;
    /// The receiver's way back to the module; cleared when a receiver outlives it.
    std::shared_ptr<TDM *> FWindowOwner = std::make_shared<TDM *>(this);
    std::unique_ptr<TMessageReceiver> FWindow;
    std::unique_ptr<TOrvoFTPTaskStorage> FStorage;
    std::vector<std::shared_ptr<TOrvoFTPTask>> FDraining;
    std::vector<std::shared_ptr<TOrvoFTPTask>> FCutByEnd;
    QTimer FMainTimer;
    // The wall clock (UTC) at the last pass and the steady time since then.
    TDateTime FLastPassClock = 0;
    QElapsedTimer FSinceLastPass;
    TServiceLog FLog;
    TReportMailer FMailer;
    QString FTaskFileName;
    int FTaskFileSaves = 0;
    // After a failed load: the damaged file could not be moved aside (never saved over), and
    // ".bck" keeps the last good version until a load succeeds again.
    bool FTaskFileHeld = false;
    bool FBackupHeld = false;
    QString FTaskListNotice;
    // The tasks in the task file as last loaded or written, and the fewest it may hold to become
    // the backup: what was loaded, or what the list held after a client's last change.
    int FFileTasks = 0;
    int FTaskFloor = 0;
};
