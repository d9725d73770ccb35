/*
 * Connects the data module and the socket server in both directions. The module's callbacks become
 * broadcasts to the connected clients, while a client's message is decoded, handled by the module
 * and answered to its sender alone. The constructor sets up all these routes before Listen opens
 * the socket, so the first client already finds them in place.
 */
#include "service/ovServicePipe.h"

#include "engine/tasks/ovPipeMessage.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

#include <QPointer>

TServicePipe::TServicePipe(TDM &AModule) : FModule(AModule)
{
    FModule.OnTaskUpdated = [this](const std::shared_ptr<TOrvoFTPTask> &ATask) {
        Broadcast({cmdTaskData, ATask->TaskID, TaskToStream(*ATask)});
    };
    // The state travels in the message's number field, 1 for active and 0 for not, with an empty
    // payload.
    FModule.OnStateChanged = [this] { Broadcast({cmdTaskPlannerState, FModule.Active() ? 1u : 0u, {}}); };
    FModule.OnTaskListRestored = [this] { Broadcast(RestoredMessage()); };
    connect(&FServer, &TPipeServer::PipeConnect, this, [this](TPipeConnection *AClient) {
        FModule.PipeServerPipeConnect();
        // A list from a backup is told to every client that comes, as it is in the log.
        if (!FModule.TaskListNotice().isEmpty())
            AClient->Send(RestoredMessage().Encode());
    });
    connect(&FServer, &TPipeServer::PipeMessage, this, &TServicePipe::Received);
    connect(&FServer, &TPipeServer::AcceptFailing, this,
            [this](const QString &AReason) { FModule.LogWrite(Text(ServiceText::PipeAcceptFailing, {AReason})); });
    connect(&FServer, &TPipeServer::AcceptResumed, this,
            [this] { FModule.LogWrite(Text(ServiceText::PipeAcceptResumed)); });
    connect(&FServer, &TPipeServer::PeerRefused, this, [this](qint64 APid, bool AProcessCap, int ALimit) {
        FModule.LogWrite(Text(AProcessCap ? ServiceText::PipeProcessRefused : ServiceText::PipeAllRefused,
                              {QString::number(APid), QString::number(ALimit)}));
    });
}

TServicePipe::~TServicePipe()
{
    // The callbacks hold this object's address and the module may live longer, as it does in the
    // service's main function. Left in place, the next task update would call into a destroyed
    // object.
    FModule.OnTaskUpdated = nullptr;
    FModule.OnStateChanged = nullptr;
    FModule.OnTaskListRestored = nullptr;
}

bool TServicePipe::Listen(QString &AError)
{
    return FServer.Listen(TaskPlannerSocketPath(), AError);
}

TPipeMessage TServicePipe::RestoredMessage() const
{
    // The number is 0 because the notice concerns the whole list and not one task.
    return {cmdTaskListRestored, 0, FModule.TaskListNotice().toUtf8()};
}

void TServicePipe::Broadcast(const TPipeMessage &AMessage)
{
    try {
        // Encoded once for all clients. The count is read again at each step because a send can
        // shorten the list: if sending to index 2 of three clients drops two of them, index 1 is
        // skipped and index 0 is still served. An exception ends the broadcast here and does not
        // reach the module that called it.
        const QByteArray bytes = AMessage.Encode();
        // A client dropped on the way leaves the ones below it in place.
        for (int i = FServer.Count() - 1; i >= 0; --i)
            if (i < FServer.Count())
                FServer.Client(i)->Send(bytes);
    } catch (...) {
    }
}

void TServicePipe::Received(TPipeConnection *AClient, const QByteArray &AMessage)
{
    // A message that does not decode gets no answer and does not reach the module.
    const std::optional<TPipeMessage> message = TPipeMessage::Decode(AMessage);
    if (!message)
        return;
    // A client dropped while the message is handled is freed later: the pointer holds till then.
    const QPointer<TPipeConnection> sender(AClient);
    // Handling the message can trigger a broadcast that drops this very sender, so the pointer is
    // tested after the call and not before.
    const std::optional<TPipeMessage> answer = FModule.PipeServerPipeMessage(*message);
    if (answer && sender)
        sender->Send(answer->Encode());
}
