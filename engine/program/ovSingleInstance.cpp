/*
 * Lets one client run per folder and has later starts call it to the front. The start that wins
 * TInstanceLock::Acquire goes on to TInstanceServer::Listen; one that loses uses
 * ActivateRunningInstance. Each connection carries one request line and at most one answer line,
 * then the server ends it.
 */
#include "engine/program/ovSingleInstance.h"

#include "platform/messaging/MessageReceiver.h"
#include "platform/service/PeerCredentials.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString LockFileName = QStringLiteral("instance.lock");
const QString SocketName = QStringLiteral("instance.sock");
const QByteArray ActivateRequest = QByteArrayLiteral("activate\n");
const QByteArray DoneAnswer = QByteArrayLiteral("done\n");
// Longer lines are no request of ours.
constexpr qint64 MaxRequestLength = 64;
// Between connection attempts while the first instance is still starting.
constexpr int RetryPauseMs = 20;

} // namespace

TInstanceLock::~TInstanceLock()
{
    // Closing the descriptor gives up the lock; the file stays for the next start.
    if (FFd >= 0)
        ::close(FFd);
}

bool TInstanceLock::Acquire(const QString &AFolder)
{
    const QByteArray path = QFile::encodeName(AFolder + LockFileName);
    // O_CLOEXEC matters for the lock: a started program that inherited the descriptor would keep
    // the lock held after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // A lock held from an earlier call is let go once the new one is taken.
    if (FFd >= 0)
        ::close(FFd);
    FFd = fd;
    return true;
}

TInstanceServer::TInstanceServer(TMessageReceiver &ATarget, QObject *AParent) : QObject(AParent), FTarget(ATarget)
{
    FServer.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&FServer, &QLocalServer::newConnection, this, &TInstanceServer::Accept);
}

bool TInstanceServer::Listen(const QString &AFolder)
{
    const QString path = AFolder + SocketName;
    // What is there was left by an instance that ended; the lock says none runs now.
    QLocalServer::removeServer(path);
    return FServer.listen(path);
}

void TInstanceServer::Accept()
{
    // One signal may stand for several waiting connections, so all are fetched.
    while (QLocalSocket *socket = FServer.nextPendingConnection()) {
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            // Its disconnected signal is not connected yet, so the socket must be deleted by hand.
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces; up to 64 bytes without a line end are left to wait
            // for the rest.
            if (!socket->canReadLine()) {
                if (socket->bytesAvailable() > MaxRequestLength)
                    socket->abort();
                return;
            }
            const QByteArray request = socket->readLine(MaxRequestLength + 1);
            if (request == ActivateRequest) {
                // Sent before the answer is written, so "done" does not go out ahead of the
                // activation.
                FTarget.Send(TMessage(WM_ACTIVATE_RUNNING_INSTANCE));
                socket->write(DoneAnswer);
            }
            socket->disconnectFromServer();
        });
    }
}

bool ActivateRunningInstance(const QString &AFolder, int ATimeoutMs)
{
    const QDeadlineTimer deadline(ATimeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(AFolder + SocketName);
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        // A connection to a missing socket fails at once, so without the pause this loop would
        // spin until the deadline.
        QThread::msleep(RetryPauseMs);
    }
    socket.write(ActivateRequest);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    }
    // An answer other than "done" counts as failure, like a timeout.
    return socket.readLine(MaxRequestLength + 1) == DoneAnswer;
}
