#include "platform/service/PipeServer.h"

#include "platform/service/PeerCredentials.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace {

// How long a socket file already there may take to answer before it counts as stale.
constexpr int StaleProbeMs = 1000;

bool someoneListens(const QString &APath)
{
    QLocalSocket probe;
    probe.connectToServer(APath);
    const bool answered = probe.waitForConnected(StaleProbeMs);
    probe.abort();
    return answered;
}

} // namespace

TPipeServer::TPipeServer(QObject *AParent) : QObject(AParent)
{
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, &TPipeServer::Accept);
}

TPipeServer::~TPipeServer()
{
    FServer.close();
    for (TPipeConnection *client : std::as_const(FClients)) {
        client->disconnect(this);
        delete client;
    }
}

bool TPipeServer::Listen(const QString &APath, QString &AError)
{
    if (APath.isEmpty()) {
        AError = QStringLiteral("no private runtime folder for the socket");
        return false;
    }
    if (QFileInfo(APath).exists() || QFileInfo(APath).isSymLink()) {
        if (someoneListens(APath)) {
            AError = QStringLiteral("another process listens at ") + APath;
            return false;
        }
        QLocalServer::removeServer(APath);
    }
    if (!FServer.listen(APath)) {
        AError = FServer.errorString();
        return false;
    }
    return true;
}

void TPipeServer::Accept()
{
    while (QLocalSocket *socket = FServer.nextPendingConnection()) {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *client = new TPipeConnection(socket, this);
        if (!client->IsOpen()) {
            client->deleteLater();
            continue;
        }
        FClients.append(client);
        connect(client, &TPipeConnection::Message, this,
                [this, client](const QByteArray &AMessage) { emit PipeMessage(client, AMessage); });
        connect(client, &TPipeConnection::Closed, this, [this, client] { Forget(client); });
        emit PipeConnect(client);
    }
}

void TPipeServer::Forget(TPipeConnection *AClient)
{
    FClients.removeOne(AClient);
    AClient->deleteLater();
}
