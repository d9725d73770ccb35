#pragma once
// One end of a message socket: every message travels as a frame, a 4-byte little-endian length
// and that many bytes, so that one send arrives as one message on a stream.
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

signals:
    /// One whole frame's bytes, on the connection's thread.
    void Message(const QByteArray &AMessage);
    /// Raised once, when either side closed.
    void Closed();

private:
    void ReadFrames();
    void Finish();

    QLocalSocket *FSocket;
    std::shared_ptr<TPipeFrameBudget> FBudget;
    qint64 FDrawn = 0; // what FReceived draws on FBudget
    QByteArray FReceived;
    bool FClosed = false;
    bool FReading = false;
};
