/*
 * Drives a proxy handshake over the stream below and then steps aside. Start calls the subclass's
 * Begin, which sends through SendHandshake; LayerReadable collects reply bytes in FIn and hands
 * them to Parse until it calls Succeed or Fail. FState decides whether events and data are used
 * here or passed through.
 */
#include "platform/net/ProxyLayer.h"
#include "platform/net/WSocketErrors.h"


void TProxyLayer::Start()
{
    FState = TState::Negotiating;
    Begin();
    // The proxy may have answered already (bytes kept by a layer below).
    if (Negotiating() && Lower()->HasBufferedData())
        LayerReadable();
}

qint64 TProxyLayer::Read(char *data, qint64 maxLen, int &error)
{
    if (FState != TState::Done) {
        // "Nothing now" makes the user wait, so that it never takes handshake bytes for data.
        error = WSAEWOULDBLOCK;
        return -1;
    }
    return Lower()->Read(data, maxLen, error);
}

qint64 TProxyLayer::Write(const char *data, qint64 len, int &error)
{
    if (FState != TState::Done) {
        error = WSAENOTCONN;
        return -1;
    }
    return Lower()->Write(data, len, error);
}

bool TProxyLayer::HasBufferedData() const
{
    return FState == TState::Done && Lower()->HasBufferedData();
}

void TProxyLayer::LayerReadable()
{
    if (FState == TState::Done) {
        Upper()->LayerReadable();
        return;
    }
    char buffer[512];
    while (Negotiating()) {
        int error = 0;
        // The subclass must want at least 1 byte: a read of 0 would look like the end of the
        // stream.
        const qint64 wanted = qMin<qint64>(sizeof buffer, ReplyBytesWanted(FIn));
        const qint64 count = Lower()->Read(buffer, wanted, error);
        if (count > 0) {
            FIn.append(buffer, count);
            Parse(FIn);
            if (Negotiating() && FIn.size() > MaxReplySize)
                Fail(ProtocolError(), ErrorText(ProtocolError()));
        } else if (count == 0) {
            Fail(ClosedError(), ErrorText(ClosedError()));
        } else {
            if (error != WSAEWOULDBLOCK)
                Fail(error, WSocketErrorText(error));
            return;
        }
    }
}

void TProxyLayer::LayerWritable()
{
    if (FState == TState::Done)
        Upper()->LayerWritable();
    else if (Negotiating())
        FlushHandshake();
}

void TProxyLayer::LayerClosed(int error)
{
    if (FState == TState::Done)
        Upper()->LayerClosed(error);
    else if (Negotiating())
        Fail(error ? error : ClosedError(), error ? WSocketErrorText(error) : ErrorText(ClosedError()));
}

void TProxyLayer::SendHandshake(const QByteArray &bytes)
{
    FOut.append(bytes);
    FlushHandshake();
}

// If 4 of 10 bytes are taken, the other 6 stay in FOut and are offered again.
void TProxyLayer::FlushHandshake()
{
    while (!FOut.isEmpty()) {
        int error = 0;
        const qint64 count = Lower()->Write(FOut.constData(), FOut.size(), error);
        if (count < 0) {
            Fail(error, WSocketErrorText(error));
            return;
        }
        if (count == 0)
            return; // LayerWritable follows
        FOut.remove(0, count);
    }
}

void TProxyLayer::Succeed()
{
    // Set before the call up, since the user may read or write from inside LayerConnected.
    FState = TState::Done;
    Upper()->LayerConnected(0);
}

void TProxyLayer::Fail(int error, const QString &text)
{
    // Set first, so that a call back into the layer from the handler finds the handshake over.
    FState = TState::Failed;
    FIn.clear();
    FOut.clear();
    if (FOnError)
        FOnError(error, text);
    Upper()->LayerConnected(error);
}
