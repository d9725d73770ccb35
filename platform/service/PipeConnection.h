#pragma once
// One end of a message socket: every message travels as a frame, a 4-byte little-endian length
// and that many bytes, so that one send arrives as one message on a stream.
//
// Every whole frame that a peer sent before it closed is handled, also when a write to it fails
// first (a failed write would make the socket drop what it had not read).
//
// Limits: a frame announced longer than MaxPipeFrameSize closes the connection (half a frame is
// only kept, never waited for, so a slow peer blocks nobody); a send that would leave more than
// MaxPipeUnsent bytes unsent, because the peer stopped reading, closes it too. A connection
// given a frame budget (PipeFrameBudget.h) is closed as well when its half frame does not fit it.
#include <QByteArray>
#include <QObject>

#include <memory>

class QLocalSocket;
class TPipeFrameBudget;

constexpr qint64 MaxPipeFrameSize = 16 * 1024 * 1024;
constexpr qint64 MaxPipeUnsent = 64 * 1024 * 1024;

class TPipeConnection : public QObject
{
    Q_OBJECT
public:
    /// Takes over the connected ASocket; its half frames draw on ABudget when one is given.
    explicit TPipeConnection(QLocalSocket *ASocket, QObject *AParent = nullptr,
                             std::shared_ptr<TPipeFrameBudget> ABudget = nullptr);
    ~TPipeConnection() override;

    bool IsOpen() const { return !FClosed; }
    /// Queues AMessage as one frame and starts writing it; false when the connection is closed
    /// or has just been closed for the unsent limit.
    bool Send(const QByteArray &AMessage);
    /// Closes at once; Closed follows unless it came already.
    void Close();
    /// A peer that has closed: what it sent is handed on now, its whole frames as Message, then
    /// Closed; nothing for a peer still there. A receiver may free the connection meanwhile.
    void SettleIfPeerGone();
    /// Blocks up to AMs for the peer's bytes (writing what is unsent meanwhile) and hands on the
    /// whole frames among them as Message, the end as Closed; false when nothing came.
    bool WaitForMessages(int AMs);

signals:
    /// One whole frame's bytes, on the connection's thread.
    void Message(const QByteArray &AMessage);
    /// Raised once, when either side closed; every whole frame the peer sent before it closed
    /// has come as Message first.
    void Closed();

private:
    void ReadFrames();
    /// The peer closed or broke the connection: the whole frames it sent before are handled,
    /// then the connection closes.
    void PeerClosed();
    /// Moves what the peer sent and nobody read yet into FReceived, noting a peer that has
    /// gone; ReadFrames follows from the event loop.
    void TakePending();
    bool HoldsWholeFrame() const;
    /// Writes as much of AFrame as the system takes at once, past the socket's buffer: the count
    /// written, or -1 when the peer has gone.
    qint64 SendDirectly(const QByteArray &AFrame);
    void Finish();

    QLocalSocket *FSocket;
    std::shared_ptr<TPipeFrameBudget> FBudget;
    qint64 FDrawn = 0; // what FReceived draws on FBudget
    QByteArray FReceived;
    bool FClosed = false;
    bool FReading = false;
    bool FPeerGone = false;
};
