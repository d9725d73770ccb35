#pragma once
// The service's socket (TaskPlannerSocketPath): it hands the clients' valid messages to the data
// module and sends the module's broadcasts to every client, from the last one to the first.
// A client that fails a send (gone, or too far behind in reading) is dropped; the others still
// get the message. The sender of a task record is answered once the task is in the task file, or
// told that it was refused, and every client is told when the task list is the one of a backup.
// What the socket refuses or cannot accept goes to the log.
#include "platform/service/PipeServer.h"

class TDM;
class TPipeMessage;

class TServicePipe : public QObject
{
public:
    /// Becomes the module's broadcaster until it goes.
    explicit TServicePipe(TDM &AModule);
    ~TServicePipe() override;

    /// False with the reason in AError.
    bool Listen(QString &AError);
    int ClientCount() const { return FServer.Count(); }

private:
    void Broadcast(const TPipeMessage &AMessage);
    TPipeMessage RestoredMessage() const;
    void Received(TPipeConnection *AClient, const QByteArray &AMessage);

    TDM &FModule;
    TPipeServer FServer;
};
