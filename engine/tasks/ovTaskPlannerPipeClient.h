#pragma once
// The client's end of the Task Planner service's socket (TaskPlannerSocketPath): it connects
// only to a socket of this user whose peer runs as this user, sends whole messages and hands
// every valid message that arrives to the owner's thread.
//
//   TTaskPlannerPipeClient pipe;
//   connect(&pipe, &TTaskPlannerPipeClient::PipeMessage, ...);
//   if (pipe.Connect(2000))
//       pipe.Send(cmdRunTask, task.TaskID);
#include "engine/tasks/ovPipeMessage.h"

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
    /// Writes one whole message; true when written. For cmdPauseTaskPlanner,
    /// cmdContinueTaskPlanner and cmdTaskPlannerSettings pass PipeMessageMagic as argument.
    bool Send(uint32_t command, uint32_t argument, const QByteArray &payload = {});

signals:
    /// A valid message from the service: the magic in place and, for cmdTaskData, a task
    /// record that reads and carries the argument's TaskID.
    void PipeMessage(uint32_t command, uint32_t argument, const QByteArray &payload);
    /// The service closed the connection (or it broke).
    void PipeDisconnect();

private:
    void Received(const QByteArray &AMessage);
    void Closed();

    TPipeConnection *FConnection = nullptr;
};
