#pragma once
// TWSocket: the TCP socket under the FTP engine's control and data connections. A non-blocking
// POSIX socket driven by the event loop of the thread that created it; every event is delivered
// on that thread, never from inside the call that caused it (Send, Connect) unless stated.
//
// Events (std::function members, the socket first):
//  - OnDnsLookupDone(error): a DnsLookup ended; DnsResult/DnsResultList hold the addresses.
//  - OnSessionConnected(error): Connect ended, after the proxy handshake when a proxy is set.
//    After a failure the socket is closed again; no OnSessionClosed follows.
//  - OnDataAvailable(error): bytes (or the end of the stream) can be read. The handler pulls
//    what it wants with Receive; unread bytes raise the event again. A handler that calls no
//    Receive at all gets no further event until it does.
//  - OnDataSent(error): the send buffer has been handed to the system completely.
//  - OnSessionClosed(error): the connection has ended: the peer closed it (0), it failed (the
//    error), or Close/Abort was called (0; delivered from inside that call).
//  - OnSessionAvailable(error): a listening socket has a connection waiting; call Accept.
//  - OnBgException: an exception escaped an event handler; CanClose (true at first) aborts the
//    socket after the handler.
//  - OnSocksError / OnHttpTunnelError: a proxy handshake failed, with the text for the error;
//    OnSessionConnected(error) follows.
//
// Never delete a socket inside one of its own events: use deleteLater().
//
// Layers: PushLayer puts a layer (TLS) between the connection and the socket's user; the proxy
// layer that Connect makes sits under it. Layers belong to one connection: Close and Abort drop
// them.
#include "platform/core/Exception.h"
#include "platform/net/BandwidthThrottle.h"
#include "platform/net/HttpTunnelLayer.h"
#include "platform/net/NativeSocket.h"
#include "platform/net/SocketLayer.h"
#include "platform/net/SocksLayer.h"
#include "platform/net/WSocketErrors.h"

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

enum TSocketState { wsClosed, wsDnsLookup, wsConnecting, wsSocksConnected, wsConnected, wsListening };
enum TSocketFamily { sfAny, sfIPv4, sfIPv6 };
enum TSocketLingerOnOff { wsLingerOff, wsLingerOn, wsLingerNoSet };
enum TSocketKeepAliveOnOff { wsKeepAliveOff, wsKeepAliveOnCustom, wsKeepAliveOnSystem };
enum TSocksAuthentication { socksNoAuthentication, socksAuthenticateUsercode };

// A socket operation refused at once (wrong state, bad port, a listen that failed).
class ESocketException : public Exception
{
public:
    ESocketException(const QString &message, int errorCode) : Exception(message), FErrorCode(errorCode) {}
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

class TWSocket : public QObject, private TSocketLayerEvents
{
public:
    using TSocketEvent = std::function<void(TWSocket *Sender, int ErrCode)>;
    using TBgExceptionEvent = std::function<void(TWSocket *Sender, const std::exception &E, bool &CanClose)>;
    using TProxyErrorEvent = std::function<void(TWSocket *Sender, int ErrCode, const QString &Msg)>;

    explicit TWSocket(QObject *parent = nullptr);
    // Closes without raising events.
    ~TWSocket() override;

    TSocketEvent OnDnsLookupDone;
    TSocketEvent OnSessionConnected;
    TSocketEvent OnDataAvailable;
    TSocketEvent OnDataSent;
    TSocketEvent OnSessionClosed;
    TSocketEvent OnSessionAvailable;
    TBgExceptionEvent OnBgException;
    TProxyErrorEvent OnSocksError;
    TProxyErrorEvent OnHttpTunnelError;

    // --- Where to connect (or, for Listen, the local address and port) ---
    const QString &Addr() const { return FAddr; }
    void SetAddr(const QString &value) { FAddr = value.trimmed(); }
    // A number or a service name ("ftp").
    const QString &Port() const { return FPort; }
    void SetPort(const QString &value) { FPort = value.trimmed(); }
    // Local addresses to bind an outgoing connection to, by the family of the destination;
    // "0.0.0.0" and "::" (the defaults) leave the choice to the system.
    const QString &LocalAddr() const { return FLocalAddr; }
    void SetLocalAddr(const QString &value) { FLocalAddr = value.trimmed(); }
    const QString &LocalAddr6() const { return FLocalAddr6; }
    void SetLocalAddr6(const QString &value) { FLocalAddr6 = value.trimmed(); }
    const QString &LocalPort() const { return FLocalPort; }
    void SetLocalPort(const QString &value) { FLocalPort = value.trimmed(); }
    // Which addresses a lookup keeps.
    TSocketFamily SocketFamily() const { return FSocketFamily; }
    void SetSocketFamily(TSocketFamily value) { FSocketFamily = value; }
    TSocketErrs SocketErrs() const { return FSocketErrs; }
    void SetSocketErrs(TSocketErrs value) { FSocketErrs = value; }

    // --- SOCKS: used when SocksServer is set. Level "4", "4A" or "5". ---
    const QString &SocksServer() const { return FSocksServer; }
    void SetSocksServer(const QString &value) { FSocksServer = value.trimmed(); }
    const QString &SocksPort() const { return FSocksPort; }
    void SetSocksPort(const QString &value) { FSocksPort = value.trimmed(); }
    const QString &SocksLevel() const { return FSocksLevel; }
    // Anything but "4", "4A" or "5" is refused with ESocketException.
    void SetSocksLevel(const QString &value);
    TSocksAuthentication SocksAuthentication() const { return FSocksAuthentication; }
    void SetSocksAuthentication(TSocksAuthentication value) { FSocksAuthentication = value; }
    const QString &SocksUsercode() const { return FSocksUsercode; }
    void SetSocksUsercode(const QString &value) { FSocksUsercode = value; }
    const QString &SocksPassword() const { return FSocksPassword; }
    void SetSocksPassword(const QString &value) { FSocksPassword = value; }

    // --- HTTP CONNECT tunnel: used when HttpTunnelServer is set (and no SOCKS server). ---
    const QString &HttpTunnelServer() const { return FHttpTunnelServer; }
    void SetHttpTunnelServer(const QString &value) { FHttpTunnelServer = value.trimmed(); }
    const QString &HttpTunnelPort() const { return FHttpTunnelPort; }
    void SetHttpTunnelPort(const QString &value) { FHttpTunnelPort = value.trimmed(); }
    THttpTunnelAuthType HttpTunnelAuthType() const { return FHttpTunnelAuthType; }
    void SetHttpTunnelAuthType(THttpTunnelAuthType value) { FHttpTunnelAuthType = value; }
    const QString &HttpTunnelUsercode() const { return FHttpTunnelUsercode; }
    void SetHttpTunnelUsercode(const QString &value) { FHttpTunnelUsercode = value; }
    const QString &HttpTunnelPassword() const { return FHttpTunnelPassword; }
    void SetHttpTunnelPassword(const QString &value) { FHttpTunnelPassword = value; }

    // --- Socket options: applied at connect, at once when the socket is open ---
    TSocketLingerOnOff LingerOnOff() const { return FLingerOnOff; }
    void SetLingerOnOff(TSocketLingerOnOff value) { FLingerOnOff = value; }
    int LingerTimeout() const { return FLingerTimeout; }
    void SetLingerTimeout(int seconds) { FLingerTimeout = seconds; }
    // Applies LingerOnOff and LingerTimeout to the open socket now.
    void SetLingerOption();
    TSocketKeepAliveOnOff KeepAliveOnOff() const { return FKeepAliveOnOff; }
    void SetKeepAliveOnOff(TSocketKeepAliveOnOff value);
    int KeepAliveTime() const { return FKeepAliveTime; }
    void SetKeepAliveTime(int ms);
    int KeepAliveInterval() const { return FKeepAliveInterval; }
    void SetKeepAliveInterval(int ms);
    // The system's buffer sizes of the open socket (what was asked for before it opened).
    // Set: exactly this size, the system no longer grows the buffer. Raise: at least this size,
    // the system's own growth kept where it reaches that far (NativeSocket::RaiseBufferSize).
    int SocketRcvBufSize() const;
    void SetSocketRcvBufSize(int size);
    void RaiseSocketRcvBufSize(int size);
    int SocketSndBufSize() const;
    void SetSocketSndBufSize(int size);
    void RaiseSocketSndBufSize(int size);
    // Bytes per second over the sampling window (ms); a limit of 0 turns throttling off.
    qint64 BandwidthLimit() const { return FBandwidthLimit; }
    void SetBandwidthLimit(qint64 bytesPerSecond);
    qint64 BandwidthSampling() const { return FBandwidthSampling; }
    void SetBandwidthSampling(qint64 ms);

    // --- Name lookup ---
    // Looks the name up asynchronously; OnDnsLookupDone follows (11001 when nothing of the
    // requested family came back). A running lookup is cancelled first.
    void DnsLookup(const QString &hostName);
    void CancelDnsLookup();
    QString DnsResult() const { return FDnsResultList.value(0); }
    const QStringList &DnsResultList() const { return FDnsResultList; }

    // --- Connections ---
    // Connects to Addr:Port (through the proxy when one is set). Throws ESocketException for a
    // socket that is not closed, an empty address or a bad port; every other failure comes as
    // OnSessionConnected(error).
    void Connect();
    // Listens on Addr (empty: all IPv4 addresses) and Port ("0": any free port). Throws
    // ESocketException with the error number (WSAEADDRINUSE ...) when it cannot.
    void Listen();
    // Takes the waiting connection of a listening socket: its handle, or InvalidHandle with
    // LastError set.
    NativeSocket::THandle Accept();
    // Makes this closed socket the owner of an accepted connection (connected at once, no
    // OnSessionConnected).
    void Dup(NativeSocket::THandle handle);
    // Hands the connected (non-blocking) handle to the caller, who owns it from then on, and
    // leaves this socket closed without an event; InvalidHandle when not connected. Bytes not
    // read yet stay in the connection; bytes given to Send and not sent yet are dropped. Call it
    // from OnSessionConnected: later, the socket may already have read what the peer sent.
    NativeSocket::THandle TakeHandle();
    // Sends what it can of the buffer, then closes.
    void Close();
    // Drops the connection at once with a reset; unsent bytes are lost.
    void Abort();
    // how: 0 receiving, 1 sending (after the send buffer has drained), 2 both (at once).
    int ShutDown(int how);

    // Appends to the send buffer and sends what the system takes now. Answers len, or -1 with
    // LastError when the socket is not connected or the connection has failed.
    qint64 Send(const void *data, qint64 len);
    qint64 SendStr(const QByteArray &bytes) { return Send(bytes.constData(), bytes.size()); }
    // Reads at most len bytes: the count, 0 at the end of the stream, or -1 with LastError
    // (WSAEWOULDBLOCK: nothing now).
    qint64 Receive(void *buffer, qint64 len);
    // Everything readable now.
    QByteArray ReceiveStr();
    // Bytes given to Send that the system has not taken yet.
    qint64 BufferedByteCount() const { return FSendBuffer.size() - FSendOffset; }
    // Bytes sent that have not reached the peer yet: those still buffered here and those the
    // system holds unacknowledged.
    qint64 UndeliveredByteCount() const;
    int LastError() const { return FLastError; }
    void ClearLastError() { FLastError = 0; }
    TSocketState State() const { return FState; }

    QString GetPeerAddr() const;
    quint16 GetPeerPort() const;
    // The local address and port of the open socket.
    QString GetXAddr() const;
    quint16 GetXPort() const;
    // The address the socket connected to (the proxy's when one is used).
    const QString &AddrResolvedStr() const { return FAddrResolved; }

    // Lets the events of this thread run (for callers that wait by pumping).
    void ProcessMessages();

    // --- Layers ---
    // Puts a layer on top. On a connected socket the layer starts at once; otherwise it starts
    // when the connection (and its proxy handshake) is made.
    void PushLayer(std::unique_ptr<TSocketLayer> layer);
    // Takes the top layer off (its bytes in flight are its own business).
    std::unique_ptr<TSocketLayer> PopLayer();
    TSocketLayer *TopLayer() const { return FLayers.empty() ? nullptr : FLayers.back().get(); }

protected:
    // Runs an event handler with the socket as sender. False when the socket was destroyed
    // inside it.
    template <class Event, class... Args>
    bool Fire(const Event &event, Args &&...args)
    {
        if (!event)
            return true;
        QPointer<TWSocket> alive(this);
        try {
            event(this, std::forward<Args>(args)...);
        } catch (const std::exception &e) {
            return alive && HandleException(e);
        } catch (...) {
            return alive && HandleException(Exception(QStringLiteral("Unknown exception")));
        }
        return !alive.isNull();
    }

private:
    class TNativeStream : public TSocketStream
    {
    public:
        explicit TNativeStream(TWSocket &owner) : FOwner(owner) {}
        qint64 Read(char *data, qint64 maxLen, int &error) override;
        qint64 Write(const char *data, qint64 len, int &error) override;
        int ShutdownSend() override;

    private:
        TWSocket &FOwner;
    };

    // TSocketLayerEvents: from the top of the stack.
    void LayerConnected(int error) override;
    void LayerReadable() override;
    void LayerWritable() override;
    void LayerClosed(int error) override;

    void StartConnect(quint16 targetPort, quint16 proxyPort);
    void ResolveThen(const QString &name, TSocketFamily family, std::function<void(const QHostAddress &)> next);
    void ConnectTo(const QHostAddress &address, quint16 port);
    void ConnectFailed(int error);
    void OpenHandle(NativeSocket::THandle handle, TSocketState state);
    void ApplyOptions();
    void NativeReadable();
    void NativeWritable();
    void HandleReadable();
    void TryToSend();
    // Hands bytes to the stream until it takes no more; how many it took, -1 on a failure
    // (the socket then closes).
    qint64 WriteOut(const char *data, qint64 len);
    void SendBufferEmptied();
    void CloseWithError(int error);
    void ReleaseHandle();
    void FreeDeadLayers();
    void Rewire();
    TSocketStream *Top();
    TSocketLayerEvents *NativeUpper();
    void UpdateNotifiers();
    // Runs work on a later turn of the event loop unless the socket was closed in between.
    void PostInSession(std::function<void()> work);
    void PostReadable();
    void PostDataSent();
    void PostClose(int error);
    void Throttled();
    void ThrottleEnded();
    bool HandleException(const std::exception &e);
    QString ErrorText(int error) const { return WSocketErrorText(error, FSocketErrs); }

    QString FAddr;
    QString FPort = QStringLiteral("0");
    QString FLocalAddr = QStringLiteral("0.0.0.0");
    QString FLocalAddr6 = QStringLiteral("::");
    QString FLocalPort = QStringLiteral("0");
    TSocketFamily FSocketFamily = sfIPv4;
    TSocketErrs FSocketErrs = wsErrTech;
    QString FSocksServer, FSocksPort, FSocksLevel = QStringLiteral("5"), FSocksUsercode, FSocksPassword;
    TSocksAuthentication FSocksAuthentication = socksNoAuthentication;
    QString FHttpTunnelServer, FHttpTunnelPort, FHttpTunnelUsercode, FHttpTunnelPassword;
    THttpTunnelAuthType FHttpTunnelAuthType = htatNone;
    TSocketLingerOnOff FLingerOnOff = wsLingerNoSet;
    int FLingerTimeout = 0;
    TSocketKeepAliveOnOff FKeepAliveOnOff = wsKeepAliveOnSystem;
    int FKeepAliveTime = 0;
    int FKeepAliveInterval = 0;
    struct TBufferRequest
    {
        int Size = 0; // 0: the system's choice
        bool Exact = false;
    };
    void RequestBuffer(bool receive, TBufferRequest request);
    void ApplyBuffer(bool receive) const;
    TBufferRequest FRcvBuf, FSndBuf;
    qint64 FBandwidthLimit = 0;
    qint64 FBandwidthSampling = 1000;

    TSocketState FState = wsClosed;
    NativeSocket::THandle FHandle = NativeSocket::InvalidHandle;
    QSocketNotifier *FReadNotifier = nullptr;
    QSocketNotifier *FWriteNotifier = nullptr;
    TNativeStream FNative{*this};
    std::unique_ptr<TProxyLayer> FProxyLayer;
    std::vector<std::unique_ptr<TSocketLayer>> FLayers;
    // Layers taken off while one of them may still be on the stack, bottom first; freed later,
    // top first.
    std::vector<std::unique_ptr<TSocketLayer>> FDeadLayers;

    int FLookupId = -1;
    // A lookup of an address answered from the event loop; the serial tells a later one apart.
    quint64 FLiteralLookups = 0;
    bool FLiteralLookupPending = false;
    int FConnectLookupId = -1;
    QStringList FDnsResultList;
    QString FAddrResolved;

    QByteArray FSendBuffer;
    qsizetype FSendOffset = 0;
    int FLastError = 0;
    quint64 FSession = 0;           // changes on every close, so stale posted events are dropped
    bool FNativeWantsWrite = false; // a native write was short: tell the layers when writable
    bool FInReadHandler = false;
    bool FReadAgain = false;        // readable again while the handler was running
    bool FReceiveCalled = false;
    int FReadFailure = -1;          // seen by Receive in the handler: 0 end of stream, else error
    bool FReadHeld = false;         // the handler left bytes unread: wait for its Receive
    bool FAcceptHeld = false;
    bool FReadPosted = false;
    bool FDataSentPosted = false;
    bool FDataSentDue = false;      // bytes were given to Send since the last OnDataSent
    bool FShutdownPending = false;
    bool FThrottled = false;
    TBandwidthThrottle FThrottle;
    QTimer FThrottleTimer;
};
