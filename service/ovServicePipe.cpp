#include "service/ovServicePipe.h"

#include "engine/tasks/ovPipeMessage.h"
#include "service/ovServerModule.h"
#include "service/ovServiceTexts.h"

TServicePipe::TServicePipe(TDM &AModule) : FModule(AModule)
{
    FModule.OnTaskUpdated = [this](const std::shared_ptr<TOrvoFTPTask> &ATask) {
        Broadcast({cmdTaskData, ATask->TaskID, TaskToStream(*ATask)});
    };
    FModule.OnStateChanged = [this] { Broadcast({cmdTaskPlannerState, FModule.Active() ? 1u : 0u, {}}); };
    connect(&FServer, &TPipeServer::PipeConnect, this, [this] { FModule.PipeServerPipeConnect(); });
    connect(&FServer, &TPipeServer::PipeMessage, this,
            [this](TPipeConnection *, const QByteArray &AMessage) { Received(AMessage); });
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
    FModule.OnTaskUpdated = nullptr;
    FModule.OnStateChanged = nullptr;
}

bool TServicePipe::Listen(QString &AError)
{
    return FServer.Listen(TaskPlannerSocketPath(), AError);
}

void TServicePipe::Broadcast(const TPipeMessage &AMessage)
{
    try {
        const QByteArray bytes = AMessage.Encode();
        // A client dropped on the way leaves the ones below it in place.
        for (int i = FServer.Count() - 1; i >= 0; --i)
            if (i < FServer.Count())
                FServer.Client(i)->Send(bytes);
    } catch (...) {
    }
}

void TServicePipe::Received(const QByteArray &AMessage)
{
    if (const std::optional<TPipeMessage> message = TPipeMessage::Decode(AMessage))
        FModule.PipeServerPipeMessage(*message);
}
