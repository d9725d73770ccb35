#pragma once
// The client's end of the Task Planner service's socket (TaskPlannerSocketPath): it connects
// only to a socket of this user whose peer runs as this user, sends whole messages and hands
// every valid message that arrives to the owner's thread.
//
// A task record counts as sent once the service has answered that the task is in its task file:
// Send and SendNewTask wait for that answer (at most StoredWaitMs). What else arrives meanwhile, and the end of
// the connection, reach the owner afterwards from the event loop, in the order they came, so that
// no handler runs inside a Send.
//
//   TTaskPlannerPipeClient pipe;
//   connect(&pipe, &TTaskPlannerPipeClient::PipeMessage, ...);
//   if (pipe.Connect(2000))
//       pipe.Send(cmdRunTask, task.TaskID);
#include "engine/tasks/ovPipeMessage.h"

#include <QList>
#include <QObject>

class TPipeConnection;

class TTaskPlannerPipeClient : public QObject
{
    Q_OBJECT
public:
    explicit TTaskPlannerPipeClient(QObject *parent = nullptr);
    ~TTaskPlannerPipeClient() override;

    /// Connects within waitMs to the user's own service; true when connected already. False
    /// when it cannot: no service, a socket or folder that is not this user's alone, a peer of
    /// another user.
    bool Connect(int waitMs);
    bool Connected() const;
    /// Closes the connection; PipeDisconnect is not raised for it.
    void Disconnect();
    /// Writes one whole message; true when written, for cmdTaskData when the service stored the
    /// task. For cmdPauseTaskPlanner, cmdContinueTaskPlanner and cmdTaskPlannerSettings pass
    /// PipeMessageMagic as argument.
    bool Send(uint32_t command, uint32_t argument, const QByteArray &payload = {});
    /// Sends a task made in this client (cmdNewTask, its record under proposedID); the id the
    /// service stored it under, 0 when it was not stored.
    uint32_t SendNewTask(uint32_t proposedID, const QByteArray &record);

    static constexpr int StoredWaitMs = 5000;

signals:
    /// A valid message from the service: the magic in place and, for cmdTaskData, a task
    /// record that reads and carries the argument's TaskID.
    void PipeMessage(uint32_t command, uint32_t argument, const QByteArray &payload);
    /// The service closed the connection (or it broke).
    void PipeDisconnect();

private:
    void Received(const QByteArray &AMessage);
    void Closed();
    /// Waits for the service's answer to the task record just sent; the id the task is stored
    /// under, 0 when it was refused or no answer came.
    uint32_t AwaitStored(uint32_t ACommand, uint32_t ATaskID);
    /// The answer is the one awaited: of the same id, or of the same proposal for a new task.
    bool Answers(const TPipeMessage &AMessage) const;
    bool Holding() const { return FAwaiting || !FHeld.isEmpty() || FDisconnectHeld; }
    void ReleaseLater();
    /// Hands on what arrived during a wait.
    void Release();

    TPipeConnection *FConnection = nullptr;
    bool FAwaiting = false;
    uint32_t FAwaitedCommand = 0;
    uint32_t FAwaited = 0;
    bool FAnswered = false;
    uint32_t FStoredID = 0;
    QList<TPipeMessage> FHeld;
    bool FDisconnectHeld = false;
};
