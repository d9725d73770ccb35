/*
 * Listens on a Unix socket file and keeps the connections of this user's processes. The notifier
 * starts Accept, which empties the queue of waiting connections and passes each to Admit. Admit
 * checks the user and both limits, wraps the descriptor in a TPipeConnection and passes its
 * messages on as PipeMessage; its Closed signal leads to Forget. FClients and FPeers describe the
 * same connections and must change together. When accepting fails, RetryLater silences the
 * notifier and a timer tries again.
 */
#include "platform/service/PipeServer.h"

#include "platform/service/PeerCredentials.h"
#include "platform/service/PipeFrameBudget.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a socket file already there may take to answer before it counts as stale.
constexpr int StaleProbeMs = 1000;
constexpr int FirstRetryMs = 100;
constexpr int LastRetryMs = 2000;
// Handles held open on /dev/null. RetryLater closes them, which gives the process some handles to
// work with while accepting is paused.
constexpr int ReservedHandles = 8;

bool someoneListens(const QString &APath)
{
    QLocalSocket probe;
    probe.connectToServer(APath);
    const bool answered = probe.waitForConnected(StaleProbeMs);
    probe.abort();
    return answered;
}

} // namespace

TPipeServer::TPipeServer(QObject *AParent)
    : QObject(AParent), FBudget(std::make_shared<TPipeFrameBudget>(PipeFrameAllowance, MaxPipeSharedFrames))
{
    FRetry.setSingleShot(true);
    connect(&FRetry, &QTimer::timeout, this, [this] {
        // Accepting goes on only once the whole reserve could be opened again; until then the
        // shortage counts as lasting and the delay grows.
        if (!Reserve()) {
            RetryLater(EMFILE);
            return;
        }
        FNotifier->setEnabled(true);
        Accept();
    });
}

TPipeServer::~TPipeServer()
{
    FRetry.stop();
    FNotifier.reset();
    Unreserve();
    if (FListener >= 0) {
        ::close(FListener);
        QFile::remove(FPath);
    }
    for (TPipeConnection *client : std::as_const(FClients)) {
        // No signal of the client may reach Forget from here, as it would change FClients during
        // the loop.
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
    const QByteArray native = QFile::encodeName(APath);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Equality is refused too, because the terminating zero needs the last byte.
    if (static_cast<size_t>(native.size()) >= sizeof(address.sun_path)) {
        AError = QStringLiteral("the socket's path is too long: ") + APath;
        return false;
    }
    std::memcpy(address.sun_path, native.constData(), static_cast<size_t>(native.size()));
    // exists() follows links and misses one whose target is gone, hence the second test. Whatever
    // holds the name must be removed, or bind fails.
    if (QFileInfo(APath).exists() || QFileInfo(APath).isSymLink()) {
        if (someoneListens(APath)) {
            AError = QStringLiteral("another process listens at ") + APath;
            return false;
        }
        QFile::remove(APath);
    }
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The folder is closed to others already; the socket is too, for the clients' check.
    if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::chmod(native.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(listener, SOMAXCONN) != 0) {
        // Read before close, which may overwrite errno.
        AError = qt_error_string(errno);
        if (listener >= 0)
            ::close(listener);
        return false;
    }
    FListener = listener;
    FPath = APath;
    FNotifier = std::make_unique<QSocketNotifier>(listener, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &TPipeServer::Accept);
    Reserve();
    return true;
}

void TPipeServer::Accept()
{
    // The loop runs until the non-blocking listener reports EAGAIN, which means that the queue is
    // empty.
    for (;;) {
        const int descriptor = ::accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            const int error = errno;
            // That one connection's trouble.
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK)
                RetryLater(error);
            return;
        }
        // A delay other than zero marks a failing spell. The first accepted connection ends it, so
        // AcceptFailing and AcceptResumed come once per spell.
        if (FRetryMs != 0) {
            FRetryMs = 0;
            emit AcceptResumed();
        }
        Admit(descriptor);
    }
}

void TPipeServer::RetryLater(int AError)
{
    Unreserve();
    // The waiting connection stays in the queue; the notifier would only fire again at once.
    FNotifier->setEnabled(false);
    if (FRetryMs == 0) {
        FRetryMs = FirstRetryMs;
        emit AcceptFailing(qt_error_string(AError));
    } else {
        // The delays run 100, 200, 400, 800, 1600 and then stay at 2000 ms.
        FRetryMs = std::min(FRetryMs * 2, LastRetryMs);
    }
    FRetry.start(FRetryMs);
}

// Fills up what is missing and does nothing when the reserve is full. After a failure the handles
// already opened stay in FReserve for Unreserve to close.
bool TPipeServer::Reserve()
{
    while (FReserve.size() < ReservedHandles) {
        const int handle = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            return false;
        FReserve.append(handle);
    }
    return true;
}

void TPipeServer::Unreserve()
{
    for (const int handle : std::as_const(FReserve))
        ::close(handle);
    FReserve.clear();
}

void TPipeServer::Admit(int ADescriptor)
{
    const std::optional<TPeerCredentials> peer = PeerCredentials(ADescriptor);
    if (!peer || peer->Uid != ::geteuid()) {
        ::close(ADescriptor);
        return;
    }
    auto ofProcess = ConnectionsOf(peer->Pid);
    if (ofProcess >= MaxPipeConnectionsPerProcess || Count() >= MaxPipeConnections) {
        // The closes that wait in the event queue free their places first.
        SettleClosed(Count() >= MaxPipeConnections ? 0 : peer->Pid);
        // Counted again because settling a closed peer runs Forget at once, through Closed.
        ofProcess = ConnectionsOf(peer->Pid);
    }
    if (ofProcess >= MaxPipeConnectionsPerProcess || Count() >= MaxPipeConnections) {
        ::close(ADescriptor);
        // Only the first refusal in a row is announced; the next admitted connection arms the
        // signal again. When both limits are reached, the one per process is named.
        if (!FRefusing) {
            FRefusing = true;
            const bool processCap = ofProcess >= MaxPipeConnectionsPerProcess;
            emit PeerRefused(peer->Pid, processCap, processCap ? MaxPipeConnectionsPerProcess : MaxPipeConnections);
        }
        return;
    }
    FRefusing = false;
    auto *socket = new QLocalSocket;
    // Until this succeeds the descriptor is still ours to close; afterwards it belongs to the
    // socket.
    if (!socket->setSocketDescriptor(ADescriptor)) {
        delete socket;
        ::close(ADescriptor);
        return;
    }
    auto *client = new TPipeConnection(socket, this, FBudget);
    // A connection that is closed from the start emits no Closed, so once listed it would hold its
    // place for good.
    if (!client->IsOpen()) {
        client->deleteLater();
        return;
    }
    // Listed and connected before PipeConnect is emitted, so that a receiver which closes the
    // client at once still gets it forgotten.
    FClients.append(client);
    FPeers.insert(client, peer->Pid);
    connect(client, &TPipeConnection::Message, this,
            [this, client](const QByteArray &AMessage) { emit PipeMessage(client, AMessage); });
    connect(client, &TPipeConnection::Closed, this, [this, client] { Forget(client); });
    emit PipeConnect(client);
}

qsizetype TPipeServer::ConnectionsOf(pid_t APid) const
{
    return std::count(FPeers.cbegin(), FPeers.cend(), APid);
}

// Zero for APid means the clients of every process, used when the total limit is reached.
void TPipeServer::SettleClosed(pid_t APid)
{
    // The list is a copy because settling removes entries from FPeers. The guarded pointers turn
    // null when a receiver frees a client meanwhile.
    QList<QPointer<TPipeConnection>> candidates;
    for (auto peer = FPeers.cbegin(); peer != FPeers.cend(); ++peer)
        if (APid == 0 || peer.value() == APid)
            candidates << peer.key();
    for (const QPointer<TPipeConnection> &client : std::as_const(candidates))
        if (client)
            client->SettleIfPeerGone();
}

void TPipeServer::Forget(TPipeConnection *AClient)
{
    FClients.removeOne(AClient);
    FPeers.remove(AClient);
    // Deleted later because this runs inside the client's own Closed signal, and its code
    // continues after the signal returns.
    AClient->deleteLater();
}
