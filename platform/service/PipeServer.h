#pragma once
// The listening end of a message socket (PipeConnection.h) for the processes of this user alone:
// a connection whose peer runs as another user is closed before anything of it is read.
#include "platform/service/PipeConnection.h"

#include <QList>
#include <QLocalServer>

class TPipeServer : public QObject
{
    Q_OBJECT
public:
    explicit TPipeServer(QObject *AParent = nullptr);
    ~TPipeServer() override;

    /// Listens at APath (a socket closed to group and others). A socket file already there is
    /// replaced only when nothing answers on it. False with the reason in AError.
    bool Listen(const QString &APath, QString &AError);
    bool IsListening() const { return FServer.isListening(); }

    /// The open connections, in the order they came.
    int Count() const { return static_cast<int>(FClients.size()); }
    TPipeConnection *Client(int AIndex) const { return FClients.at(AIndex); }

signals:
    void PipeConnect(TPipeConnection *AClient);
    void PipeMessage(TPipeConnection *AClient, const QByteArray &AMessage);

private:
    void Accept();
    void Forget(TPipeConnection *AClient);

    QLocalServer FServer;
    QList<TPipeConnection *> FClients;
};
