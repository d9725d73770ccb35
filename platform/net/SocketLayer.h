#pragma once
// The seam between a raw connection and the user of a TWSocket. A layer sits between the two
// and may transform the byte stream (TLS) or run a handshake before passing it through
// (SOCKS, HTTP tunnel). Layers stack: the socket's native stream at the bottom, then the proxy
// layer, then layers pushed by the user (TLS); the socket's user reads and writes the top.
//
// Contract of a stream (TSocketStream):
//  - Read answers the count read, 0 at the end of the stream, or -1 with an error number;
//    WSAEWOULDBLOCK means "nothing now": the stream then calls LayerReadable on its upper side
//    when there is more (or the end, or an error).
//  - Write answers the count taken (it may take less than offered, also 0) or -1 with an error;
//    a stream that took less than offered calls LayerWritable on its upper side once it can
//    take more.
//  - HasBufferedData tells that the stream holds bytes already read from below, so the upper
//    side must read again even though the native socket will not signal it.
//
// Contract of events (TSocketLayerEvents), all delivered on the socket's thread:
//  - LayerConnected(0) once the stream below is ready for user data (after a handshake);
//    LayerConnected(error) when it failed: the socket then closes;
//  - LayerReadable / LayerWritable as above;
//  - LayerClosed(error) when the stream below has gone.
//
// Order of the end:
//  - Ending the sending direction (TWSocket::ShutDown(1)) runs top first, once the socket's own
//    send buffer is empty: each layer sends down what it still holds (TLS adds its close-notify)
//    and then calls ShutdownSend on the stream below, so the native socket's write side closes
//    last. The read side stays open; the peer's end comes up from the bottom as the end of the
//    stream. ShutDown(0) and ShutDown(2) act on the native socket alone.
//  - A close (Close, Abort, an error) closes the native socket first and detaches every layer;
//    the layers are destroyed top first on a later turn of the event loop, or with the socket.
#include <QtGlobal>

class TSocketLayerEvents
{
public:
    virtual ~TSocketLayerEvents() = default;
    virtual void LayerConnected(int error) = 0;
    virtual void LayerReadable() = 0;
    virtual void LayerWritable() = 0;
    virtual void LayerClosed(int error) = 0;
};

class TSocketStream
{
public:
    virtual ~TSocketStream() = default;
    virtual qint64 Read(char *data, qint64 maxLen, int &error) = 0;
    virtual qint64 Write(const char *data, qint64 len, int &error) = 0;
    // Ends the sending direction once everything taken by Write has gone down.
    virtual int ShutdownSend() = 0;
    virtual bool HasBufferedData() const { return false; }
};

// A layer passes everything through until it overrides it. The socket wires it (Attach)
// when it is pushed; the layer must not be used on its own before that. When the socket drops
// it (a close, PopLayer) it is detached: the socket may already carry another connection, so a
// layer whose call up the stack came back detached must leave Lower() and Upper() alone.
class TSocketLayer : public TSocketStream, public TSocketLayerEvents
{
public:
    void Attach(TSocketStream *lower, TSocketLayerEvents *upper)
    {
        FLower = lower;
        FUpper = upper;
        FDetached = false;
    }
    void Detach() { FDetached = true; }
    bool IsDetached() const { return FDetached; }

    // The stream below is connected: begin the handshake, or report connected at once.
    virtual void Start() { Upper()->LayerConnected(0); }

    qint64 Read(char *data, qint64 maxLen, int &error) override { return Lower()->Read(data, maxLen, error); }
    qint64 Write(const char *data, qint64 len, int &error) override { return Lower()->Write(data, len, error); }
    int ShutdownSend() override { return Lower()->ShutdownSend(); }

    void LayerConnected(int error) override
    {
        if (error)
            Upper()->LayerConnected(error);
        else
            Start();
    }
    void LayerReadable() override { Upper()->LayerReadable(); }
    void LayerWritable() override { Upper()->LayerWritable(); }
    void LayerClosed(int error) override { Upper()->LayerClosed(error); }

protected:
    TSocketStream *Lower() const { return FLower; }
    TSocketLayerEvents *Upper() const { return FUpper; }

private:
    TSocketStream *FLower = nullptr;
    TSocketLayerEvents *FUpper = nullptr;
    bool FDetached = false;
};
