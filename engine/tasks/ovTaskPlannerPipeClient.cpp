/*
 * Exchanges messages with the service over one local socket and turns the service's later answer
 * about a stored task into a blocking call. A task record is written, then AwaitStored pumps the
 * connection until Received finds the matching answer, the connection ends or the deadline passes.
 * During that wait Received and Closed park other events in FHeld and FDisconnectHeld, and a
 * queued Release emits them later. Sending needs a successful Connect first, and Disconnect
 * discards whatever is still held.
 */
#include "engine/tasks/ovTaskPlannerPipeClient.h"

#include "engine/tasks/ovTask.h"
#include "platform/service/PeerCredentials.h"
#include "platform/service/PipeConnection.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

TTaskPlannerPipeClient::TTaskPlannerPipeClient(QObject *parent) : QObject(parent) {}

TTaskPlannerPipeClient::~TTaskPlannerPipeClient()
{
    Disconnect();
}

bool TTaskPlannerPipeClient::Connect(int waitMs)
{
    if (Connected())
        return true;
    // A connection object that is no longer open may remain, along with held events; both must go
    // before a new socket takes over.
    Disconnect();
    // Task records name the user's site files: they go to nobody else.
    const QString path = TaskPlannerSocketPath();
    if (path.isEmpty() || !IsPrivateSocketFile(path))
        return false;
    auto *socket = new QLocalSocket;
    socket->connectToServer(path);
    // The file check covers the path only, so the peer's user is checked on the connected
    // descriptor before any message is written.
    if (!socket->waitForConnected(waitMs) || !PeerIsThisUser(socket->socketDescriptor())) {
        socket->abort();
        delete socket;
        return false;
    }
    FConnection = new TPipeConnection(socket, this);
    connect(FConnection, &TPipeConnection::Message, this, &TTaskPlannerPipeClient::Received);
    connect(FConnection, &TPipeConnection::Closed, this, &TTaskPlannerPipeClient::Closed);
    return FConnection->IsOpen();
}

bool TTaskPlannerPipeClient::Connected() const
{
    return FConnection && FConnection->IsOpen();
}

void TTaskPlannerPipeClient::Disconnect()
{
    FHeld.clear();
    FDisconnectHeld = false;
    if (!FConnection)
        return;
    // Signals are cut before Close, so that closing cannot reach Closed and raise PipeDisconnect.
    // Deletion is deferred because a caller such as AwaitStored may still be inside this object.
    FConnection->disconnect(this);
    FConnection->deleteLater();
    FConnection->Close();
    FConnection = nullptr;
}

bool TTaskPlannerPipeClient::Send(uint32_t command, uint32_t argument, const QByteArray &payload)
{
    if (command == cmdNewTask)
        return SendNewTask(argument, payload) != 0;
    try {
        if (!Connected() || !FConnection->Send(TPipeMessage{command, argument, payload}.Encode()))
            return false;
        // A sender that ends right after a written record would otherwise report a task that
        // the service may never have read.
        return command != cmdTaskData || AwaitStored(command, argument) != 0;
    } catch (...) {
        return false;
    }
}

uint32_t TTaskPlannerPipeClient::SendNewTask(uint32_t proposedID, const QByteArray &record)
{
    try {
        if (!Connected() || !FConnection->Send(TPipeMessage{cmdNewTask, proposedID, record}.Encode()))
            return 0;
        return AwaitStored(cmdNewTask, proposedID);
    } catch (...) {
        return 0;
    }
}

uint32_t TTaskPlannerPipeClient::AwaitStored(uint32_t ACommand, uint32_t ATaskID)
{
    FAwaiting = true;
    FAwaitedCommand = ACommand;
    FAwaited = ATaskID;
    FAnswered = false;
    // Starts at 0, so a refusal, a lost connection and a timeout all return 0.
    FStoredID = 0;
    const QDeadlineTimer deadline(StoredWaitMs);
    // Connected is asked again each turn: a handler that runs inside WaitForMessages may have set
    // FConnection to null.
    while (!FAnswered && Connected() && !deadline.hasExpired())
        FConnection->WaitForMessages(static_cast<int>(deadline.remainingTime()));
    FAwaiting = false;
    ReleaseLater();
    return FStoredID;
}

// With 7 proposed and 9 assigned, the stored answer has 9 as argument and 7 in its payload: it
// matches on 7, and Received keeps 9.
bool TTaskPlannerPipeClient::Answers(const TPipeMessage &AMessage) const
{
    if (!FAwaiting || FAnswered)
        return false;
    // A new task may be stored under another id than the one proposed: its answer names both.
    if (AMessage.Command == cmdTaskStored && FAwaitedCommand == cmdNewTask)
        return ProposedTaskIDOf(AMessage.Payload) == FAwaited;
    // A stored answer with a payload belongs to a new task, so it must not confirm a record that
    // happens to have the same id.
    return AMessage.Argument == FAwaited && (AMessage.Command == cmdTaskRefused || AMessage.Payload.isEmpty());
}

void TTaskPlannerPipeClient::ReleaseLater()
{
    if (!FHeld.isEmpty() || FDisconnectHeld)
        QMetaObject::invokeMethod(this, &TTaskPlannerPipeClient::Release, Qt::QueuedConnection);
}

void TTaskPlannerPipeClient::Release()
{
    // A handler may send a task again: the rest waits for the end of that wait.
    while (!FHeld.isEmpty() && !FAwaiting) {
        // Taken off the list before the emit, so that a handler which re-enters this class cannot
        // get the same message twice.
        const TPipeMessage message = FHeld.takeFirst();
        emit PipeMessage(message.Command, message.Argument, message.Payload);
    }
    if (FDisconnectHeld && FHeld.isEmpty() && !FAwaiting) {
        FDisconnectHeld = false;
        emit PipeDisconnect();
    }
}

void TTaskPlannerPipeClient::Received(const QByteArray &AMessage)
{
    const std::optional<TPipeMessage> message = TPipeMessage::Decode(AMessage);
    if (!message)
        return;
    if (message->Command == cmdTaskData && !TaskRecordCarries(message->Payload, message->Argument))
        return;
    if (message->Command == cmdTaskStored || message->Command == cmdTaskRefused) {
        if (Answers(*message)) {
            FAnswered = true;
            FStoredID = message->Command == cmdTaskStored ? message->Argument : 0;
        }
        // An answer that matches no wait, such as one arriving after the deadline, ends here and
        // is not emitted.
        return;
    }
    if (Holding()) {
        FHeld.append(*message);
        return;
    }
    emit PipeMessage(message->Command, message->Argument, message->Payload);
}

void TTaskPlannerPipeClient::Closed()
{
    if (FConnection) {
        // Deletion is deferred because this slot runs inside a signal of the connection itself.
        FConnection->deleteLater();
        FConnection = nullptr;
    }
    if (Holding()) {
        FDisconnectHeld = true;
        return;
    }
    emit PipeDisconnect();
}
