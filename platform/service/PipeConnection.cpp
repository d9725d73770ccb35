#include "platform/service/PipeConnection.h"

#include "platform/service/PipeFrameBudget.h"

#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

namespace {

constexpr int LengthSize = 4;

} // namespace

TPipeConnection::TPipeConnection(QLocalSocket *ASocket, QObject *AParent, std::shared_ptr<TPipeFrameBudget> ABudget)
    : QObject(AParent), FSocket(ASocket), FBudget(std::move(ABudget))
{
    FSocket->setParent(this);
    connect(FSocket, &QLocalSocket::readyRead, this, &TPipeConnection::ReadFrames);
    connect(FSocket, &QLocalSocket::disconnected, this, &TPipeConnection::Finish);
    connect(FSocket, &QLocalSocket::errorOccurred, this, [this](QLocalSocket::LocalSocketError AError) {
        if (AError != QLocalSocket::OperationError)
            Close();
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
    if (FClosed)
        return false;
    if (FSocket->bytesToWrite() + LengthSize + AMessage.size() > MaxPipeUnsent) {
        Close();
        return false;
    }
    char length[LengthSize];
    qToLittleEndian(static_cast<quint32>(AMessage.size()), length);
    if (FSocket->write(length, LengthSize) != LengthSize || FSocket->write(AMessage) != AMessage.size()) {
        Close();
        return false;
    }
    FSocket->flush();
    return !FClosed;
}

void TPipeConnection::Close()
{
    if (FClosed)
        return;
    FSocket->abort();
    Finish();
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
    // What is left is half a frame: it stays only while the budget holds it.
    if (FBudget && !FBudget->Hold(FDrawn, FReceived.size()))
        Close();
}
