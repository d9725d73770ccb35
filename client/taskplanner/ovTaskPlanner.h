#pragma once
// The client's side of the Task Planner: the connection state, the client's copy of the task
// list and the rows that show it, and every command of the Task Planner page. The client never
// runs a task and never writes the task file; each change goes to the service over the pipe, and
// the service's answers refresh the rows.
//
// No widgets here: the page (ovTaskPlannerPage.h) hands in the selected rows and shows the rows
// of Model(); the pipe and the service control are seams, so that tests feed messages and
// capture what is sent.
#include "client/taskplanner/ovTaskListModel.h"
#include "engine/tasks/ovTask.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <cstdint>
#include <functional>

/// The pipe to the service.
class ITaskPlannerPipe
{
public:
    virtual ~ITaskPlannerPipe() = default;
    virtual bool Connect(int AWaitMs) = 0;
    virtual bool Connected() const = 0;
    /// True when the message was written.
    virtual bool Send(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload) = 0;
    /// Sends a task made in this client under the id it proposes; the id the service stored it
    /// under, 0 when it was not stored.
    virtual uint32_t SendNewTask(uint32_t AProposedID, const QByteArray &ARecord) = 0;
    /// Where the service's messages and the end of the connection go, on the main thread.
    virtual void Listen(std::function<void(uint32_t, uint32_t, const QByteArray &)> AOnMessage,
                        std::function<void()> AOnDisconnect) = 0;
};

/// Start, stop and query of the service program.
struct TTaskServiceControl
{
    /// Asks for the start (stop) without waiting. ADone gets true once the service runs (has
    /// stopped), false when it did not get there, on the event loop or at once; never once
    /// AContext is gone. May raise Exception before it returns.
    using TChange = std::function<void(QObject &AContext, std::function<void(bool)> ADone)>;

    std::function<bool()> Running;
    TChange Start;
    TChange Stop;
};

/// The answers of the delete question.
enum class TTaskDeleteAnswer { Delete, No, DeleteAll, Cancel };

class TTaskPlanner
{
public:
    TTaskPlanner(TOrvoFTPTaskStorage &AStorage, ITaskPlannerPipe &APipe, TTaskServiceControl AService);

    TTaskListModel &Model() { return FModel; }
    const TTaskListModel &Model() const { return FModel; }
    TOrvoFTPTaskStorage &Storage() { return FStorage; }

    bool ServiceInstalled = false;
    bool ServiceStarted = false;
    bool Running = false; // the pipe is connected
    bool Paused = false;  // the service's scheduler is paused
    bool ServiceChanging = false; // a start or stop of the service is under way
    /// What the service said of a task list it loaded from a backup; empty otherwise.
    QString TaskListNotice;

    /// Connects when not connected, then re-reads the list.
    void ConnectTaskPlanner();
    /// The timer's check: connects when not connected; the list stays as it is.
    void CheckConnection();
    /// Re-reads the task file into the client's list and the rows; empty when not connected.
    void RestoreTaskList();
    /// Fills the row from its task; nothing when the task is gone.
    void UpdateTaskListItem(int ARow);

    /// True when the message was written.
    bool SendTaskData(const TOrvoFTPTask &ATask);
    bool SendRunTask(const TOrvoFTPTask &ATask);
    bool SendStopTask(const TOrvoFTPTask &ATask);
    bool SendDeleteTask(const TOrvoFTPTask &ATask);
    /// Status tsDisabled (the old one kept as LastStatus), then sent.
    void DisableTask(TOrvoFTPTask &ATask);
    void PauseTaskPlanner();
    void ContinueTaskPlanner();
    /// Sends the Task Planner settings as a settings file; errors are swallowed.
    void UpdateTaskPlannerSettings();

    /// A message of the service.
    void PipeMessage(uint32_t ACommand, uint32_t AArgument, const QByteArray &APayload);
    void PipeDisconnect();

    /// The task of a row, or null.
    TOrvoFTPTask *TaskOfRow(int ARow) const;
    /// The statuses of the rows' tasks.
    QList<TTaskStatus> Statuses(const QList<int> &ARows) const;

    // The commands; ARows are row indexes in list order. Each returns the row to select, -1 for
    // none.
    /// ASitePath: the site of the remote pane, empty without one.
    int NewTask(const QString &ASitePath);
    void TaskProperties(const QList<int> &ARows);
    /// AOnCopyMade runs before Task Properties opens on the copy (the page clears its selection).
    int DuplicateTask(int ARow, const std::function<void()> &AOnCopyMade = {});
    void DeleteTasks(const QList<int> &ARows);
    void RunTasks(const QList<int> &ARows);
    void StopTasks(const QList<int> &ARows);
    void DisableTasks(const QList<int> &ARows);
    /// Starts or stops the service without waiting for it; once it got there or gave up, connects
    /// again, calls AAfter and says when it did not get there. Nothing while a change is under
    /// way; the service's exception goes on to the caller.
    void StartService(const std::function<void()> &AAfter = {});
    void StopService(const std::function<void()> &AAfter = {});
    /// One task through Task Properties; the user, password and proxy of the caller are not
    /// needed. The row made, or -1.
    int AddTask(const QString &ARemoteURL, const QString &ALocalName, const QString &ARemoteName, TTaskType AType);

    /// The delete question for one task; AMany offers No and Delete All too.
    static TTaskDeleteAnswer ConfirmTaskDelete(const QString &ALocalName, const QString &ARemoteName, bool AMany);

private:
    TOrvoFTPTask *NewListTask();
    /// The highest id of the client's list and of its storage's LastUsedID.
    quint32 HighestTaskID() const;
    void FreeTask(quint32 ATaskID);
    /// A task another client made, as the service announced it: added with its row.
    void AddAnnouncedTask(const TOrvoFTPTask &ATask);
    /// Asks about a task made in the client; the task to keep (back in the list when the list was
    /// re-read meanwhile), or null when the question was declined (the task freed).
    TOrvoFTPTask *AskNewTask(TOrvoFTPTask *ATask, const std::function<bool(TOrvoFTPTask *)> &AAsk);
    /// Sends a task made in the client and shows it under the id the service gave it, or frees it
    /// with the warning.
    int KeepNewTask(TOrvoFTPTask *ATask, bool AWarn);
    bool SendTaskCommand(uint32_t ACommand, const TOrvoFTPTask &ATask);
    void ChangeService(bool AStart, const std::function<void()> &AAfter);
    int AppendTaskRow(TOrvoFTPTask &ATask);

    TOrvoFTPTaskStorage &FStorage;
    ITaskPlannerPipe &FPipe;
    TTaskServiceControl FService;
    QObject FServiceWaits; // the context of a start's or stop's waits: they end with the planner
    TTaskListModel FModel;
    /// The task made here while the user is asked about it; its id is only proposed.
    std::shared_ptr<TOrvoFTPTask> FDraft;
};
