#include "platform/service/PipeConnection.h"

#include "platform/service/PipeFrameBudget.h"

#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include <cerrno>
#include <sys/socket.h>

namespace {

constexpr int LengthSize = 4;

} // namespace

TPipeConnection::TPipeConnection(QLocalSocket *ASocket, QObject *AParent, std::shared_ptr<TPipeFrameBudget> ABudget)
    : QObject(AParent), FSocket(ASocket), FBudget(std::move(ABudget))
{
    FSocket->setParent(this);
    connect(FSocket, &QLocalSocket::readyRead, this, &TPipeConnection::ReadFrames);
    connect(FSocket, &QLocalSocket::disconnected, this, &TPipeConnection::PeerClosed);
    // A wait of ours that ran out is no fault of the connection.
    connect(FSocket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError AError) {
        if (AError != QLocalSocket::OperationError && AError != QLocalSocket::SocketTimeoutError)
            PeerClosed();
    });
    if (FSocket->state() != QLocalSocket::ConnectedState)
        FClosed = true;
    else if (FSocket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &TPipeConnection::ReadFrames, Qt::QueuedConnection);
}

TPipeConnection::~TPipeConnection()
{
    // The socket goes with us; nobody is told any more.
    FSocket->disconnect(this);
    FSocket->abort();
    if (FBudget)
        FBudget->Release(FDrawn);
}

bool TPipeConnection::Send(const QByteArray &AMessage)
{
    if (FClosed || FPeerGone)
        return false;
    // A write to a peer that has gone makes the socket drop at once what it had not read: that
    // is taken first, and a peer seen gone gets nothing.
    TakePending();
    if (FPeerGone) {
        // Its handle goes at once; what it sent is taken already.
        FSocket->abort();
        return false;
    }
    if (FSocket->bytesToWrite() + LengthSize + AMessage.size() > MaxPipeUnsent) {
        Close();
        return false;
    }
    QByteArray frame(LengthSize, Qt::Uninitialized);
    qToLittleEndian(static_cast<quint32>(AMessage.size()), frame.data());
    frame += AMessage;
    const qint64 sent = SendDirectly(frame);
    if (sent < 0) {
        // The peer left after the look above; what it sent before is still to be read.
        FPeerGone = true;
        TakePending();
        FSocket->abort();
        return false;
    }
    if (sent < frame.size()) {
        if (FSocket->write(frame.constData() + sent, frame.size() - sent) != frame.size() - sent) {
            Close();
            return false;
        }
        FSocket->flush();
    }
    return !FClosed && !FPeerGone;
}

qint64 TPipeConnection::SendDirectly(const QByteArray &AFrame)
{
    // Only where nothing waits in the socket's own buffer, so that the order stays. The socket
    // that meets a peer gone while it writes drops what it had not read yet; written here, that
    // is read first.
    const qintptr descriptor = FSocket->socketDescriptor();
    if (descriptor < 0 || FSocket->bytesToWrite() > 0)
        return 0;
    qint64 sent = 0;
    while (sent < AFrame.size()) {
        const ssize_t count = ::send(static_cast<int>(descriptor), AFrame.constData() + sent,
                                     static_cast<size_t>(AFrame.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (count > 0)
            sent += count;
        else if (count == 0 || errno == EAGAIN || errno == EWOULDBLOCK)
            break; // the rest goes through the socket's buffer
        else if (errno != EINTR)
            return -1;
    }
    return sent;
}

void TPipeConnection::Close()
{
    if (FClosed)
        return;
    FSocket->abort();
    Finish();
}

bool TPipeConnection::WaitForMessages(int AMs)
{
    return !FClosed && !FPeerGone && FSocket->waitForReadyRead(AMs);
}

void TPipeConnection::SettleIfPeerGone()
{
    if (FClosed || FReading)
        return;
    if (!FPeerGone)
        TakePending();
    if (!FClosed && FPeerGone)
        ReadFrames();
}

void TPipeConnection::PeerClosed()
{
    if (FClosed || FPeerGone)
        return;
    FPeerGone = true;
    TakePending();
}

void TPipeConnection::TakePending()
{
    // What the socket has read, then what the system holds yet, in the order they came.
    const qsizetype before = FReceived.size();
    if (FSocket->bytesAvailable() > 0)
        FReceived.append(FSocket->readAll());
    const qintptr descriptor = FSocket->socketDescriptor();
    char buffer[65536];
    while (descriptor >= 0) {
        const ssize_t got = ::recv(static_cast<int>(descriptor), buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got > 0) {
            FReceived.append(buffer, got);
        } else if (got == 0 || errno == ECONNRESET) {
            // A peer that closed with our messages unread resets instead of ending.
            FPeerGone = true;
            break;
        } else if (errno != EINTR) {
            break;
        }
    }
    // A peer gone with no whole frame left closes at once, so that its place is free again.
    if (FPeerGone && !FReading && !HoldsWholeFrame()) {
        Finish();
        return;
    }
    // Handled from the event loop: this may run inside a receiver's send.
    if (FReceived.size() > before || FPeerGone)
        QMetaObject::invokeMethod(this, &TPipeConnection::ReadFrames, Qt::QueuedConnection);
}

bool TPipeConnection::HoldsWholeFrame() const
{
    return FReceived.size() >= LengthSize
           && FReceived.size() - LengthSize >= static_cast<qsizetype>(qFromLittleEndian<quint32>(FReceived.constData()));
}

void TPipeConnection::Finish()
{
    if (FClosed)
        return;
    FClosed = true;
    FReceived.clear();
    if (FBudget)
        FBudget->Release(FDrawn);
    emit Closed();
}

void TPipeConnection::ReadFrames()
{
    if (FClosed)
        return;
    if (!FPeerGone)
        FReceived.append(FSocket->readAll());
    // A receiver that waits in an event loop brings us back here: the outer call goes on with
    // what arrived meanwhile.
    if (FReading)
        return;
    FReading = true;
    const QPointer<TPipeConnection> alive(this);
    qsizetype offset = 0;
    while (FReceived.size() - offset >= LengthSize) {
        const quint32 length = qFromLittleEndian<quint32>(FReceived.constData() + offset);
        if (length > MaxPipeFrameSize) {
            FReading = false;
            Close();
            return;
        }
        if (FReceived.size() - offset - LengthSize < static_cast<qsizetype>(length))
            break;
        const QByteArray message = FReceived.mid(offset + LengthSize, length);
        offset += LengthSize + length;
        emit Message(message);
        // A receiver may have closed or freed us.
        if (!alive)
            return;
        if (FClosed) {
            FReading = false;
            return;
        }
    }
    FReceived.remove(0, offset);
    FReading = false;
    if (FPeerGone) {
        Finish();
        return;
    }
    // What is left is half a frame: it stays only while the budget holds it.
    if (FBudget && !FBudget->Hold(FDrawn, FReceived.size()))
        Close();
}
