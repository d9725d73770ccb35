#pragma once
// The listening end of a message socket (PipeConnection.h) for the processes of this user alone:
// a connection whose peer runs as another user is closed before anything of it is read.
//
// It keeps listening whatever its peers do: when accepting fails (out of file handles, most
// often) it says so once, waits and tries again, from 100 ms doubling up to 2 s, with the socket
// file left in place. A few handles are held in reserve and given up while accepting fails, so
// that the rest of the program has some to go on with; accepting resumes once they are back. A process may hold MaxPipeConnectionsPerProcess connections and all of them
// together MaxPipeConnections (the peers are all this user's); a connection over either cap is
// closed at once, once the connections whose peers closed meanwhile have been handled (a process
// that connects, sends and closes in a row holds one connection, however quickly it goes). Half frames draw on a frame budget of the server (PipeFrameBudget.h).
#include "platform/service/PipeConnection.h"

#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <sys/types.h>

class TPipeFrameBudget;

/// A client needs one connection, two while it reconnects.
constexpr int MaxPipeConnectionsPerProcess = 64;
/// Half of a usual table of 1,024 file handles: the rest stays for the tasks' files and sockets.
constexpr int MaxPipeConnections = 512;
/// What a half frame may hold of its own: any command and a usual task record.
constexpr qint64 PipeFrameAllowance = 64 * 1024;
/// What the half frames beyond their allowance may hold together: room for two of the largest.
constexpr qint64 MaxPipeSharedFrames = 2 * MaxPipeFrameSize;

class TPipeServer : public QObject
{
    Q_OBJECT
public:
    explicit TPipeServer(QObject *AParent = nullptr);
    ~TPipeServer() override;

    /// Listens at APath (a socket closed to group and others). A socket file already there is
    /// replaced only when nothing answers on it. False with the reason in AError.
    bool Listen(const QString &APath, QString &AError);
    bool IsListening() const { return FListener >= 0; }

    /// The open connections, in the order they came.
    int Count() const { return static_cast<int>(FClients.size()); }
    TPipeConnection *Client(int AIndex) const { return FClients.at(AIndex); }

signals:
    void PipeConnect(TPipeConnection *AClient);
    void PipeMessage(TPipeConnection *AClient, const QByteArray &AMessage);
    /// Accepting failed for AReason; the server tries again. Once until a connection is accepted.
    void AcceptFailing(const QString &AReason);
    /// A connection was accepted again after AcceptFailing.
    void AcceptResumed();
    /// A connection of process APid was closed for a cap: AProcessCap when that process holds
    /// ALimit connections, else all connections together do. Once until one is admitted again.
    void PeerRefused(qint64 APid, bool AProcessCap, int ALimit);

private:
    void Accept();
    void RetryLater(int AError);
    void Admit(int ADescriptor);
    void Forget(TPipeConnection *AClient);
    /// Handles the ends of the connections of process APid (of all for 0) whose peers closed.
    void SettleClosed(pid_t APid);
    qsizetype ConnectionsOf(pid_t APid) const;
    /// Fills the reserve of handles; false when they are not there.
    bool Reserve();
    void Unreserve();

    int FListener = -1;
    QString FPath;
    std::unique_ptr<QSocketNotifier> FNotifier;
    QTimer FRetry;
    int FRetryMs = 0; // 0 while accepting works
    QList<int> FReserve;
    bool FRefusing = false;
    std::shared_ptr<TPipeFrameBudget> FBudget;
    QList<TPipeConnection *> FClients;
    QHash<TPipeConnection *, pid_t> FPeers;
};
