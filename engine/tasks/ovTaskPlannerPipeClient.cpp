#include "engine/tasks/ovTaskPlannerPipeClient.h"

#include "engine/tasks/ovTask.h"
#include "platform/service/PeerCredentials.h"
#include "platform/service/PipeConnection.h"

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
    Disconnect();
    // Task records name the user's site files: they go to nobody else.
    const QString path = TaskPlannerSocketPath();
    if (path.isEmpty() || !IsPrivateSocketFile(path))
        return false;
    auto *socket = new QLocalSocket;
    socket->connectToServer(path);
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
    if (!FConnection)
        return;
    FConnection->disconnect(this);
    FConnection->deleteLater();
    FConnection->Close();
    FConnection = nullptr;
}

bool TTaskPlannerPipeClient::Send(uint32_t command, uint32_t argument, const QByteArray &payload)
{
    try {
        return Connected() && FConnection->Send(TPipeMessage{command, argument, payload}.Encode());
    } catch (...) {
        return false;
    }
}

void TTaskPlannerPipeClient::Received(const QByteArray &AMessage)
{
    const std::optional<TPipeMessage> message = TPipeMessage::Decode(AMessage);
    if (!message)
        return;
    if (message->Command == cmdTaskData && !TaskRecordCarries(message->Payload, message->Argument))
        return;
    emit PipeMessage(message->Command, message->Argument, message->Payload);
}

void TTaskPlannerPipeClient::Closed()
{
    if (FConnection) {
        FConnection->deleteLater();
        FConnection = nullptr;
    }
    emit PipeDisconnect();
}
