/*
 * Drives a TCP connection or listener from the Qt event loop, with optional protocol layers
 * stacked between the system's socket and the user's events. Incoming data climbs from the read
 * notifier through the layers to HandleReadable, which fires OnDataAvailable so that the handler
 * calls Receive; outgoing data goes down from Top() to the native stream, and what is not taken
 * waits in FSendBuffer. ReleaseHandle is the common end of a connection: it clears the state and
 * raises FSession, which voids the work posted for the old one. User handlers may close the
 * socket, so the code checks FState again after firing.
 */
#include "platform/net/WSocket.h"

#include <QCoreApplication>
#include <QHostInfo>

namespace {

// Size of the stack buffer that HandleReadable uses to discard data and ReceiveStr to collect it.
constexpr qint64 DiscardChunk = 16384;
// The front of the send buffer is dropped once this much of it has been sent.
constexpr qsizetype CompactThreshold = 1 << 20;

// Keeps the resolver's order. When error comes back as 0 the list has at least one address, which
// is why ResolveThen can take the first one without a check.
QList<QHostAddress> FilterAddresses(const QHostInfo &info, TSocketFamily family, int &error)
{
    QList<QHostAddress> result;
    error = WSocketErrorFromLookup(info.error());
    if (error)
        return result;
    for (const QHostAddress &address : info.addresses()) {
        if ((family == sfIPv4 && address.protocol() != QAbstractSocket::IPv4Protocol)
            || (family == sfIPv6 && address.protocol() != QAbstractSocket::IPv6Protocol))
            continue;
        result.append(address);
    }
    // A name without any address is as unknown as a name the servers deny; a name with
    // addresses of the other family only has "no data of the requested type".
    if (result.isEmpty())
        error = info.addresses().isEmpty() ? WSAHOST_NOT_FOUND : WSANO_DATA;
    return result;
}

// A null address counts as "any": that is what an empty local address text turns into, and
// ConnectTo then leaves the choice to the system.
bool IsAnyAddress(const QHostAddress &address)
{
    return address.isNull() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6
        || address == QHostAddress::Any;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The native stream at the bottom of the layers

qint64 TWSocket::TNativeStream::Read(char *data, qint64 maxLen, int &error)
{
    return NativeSocket::Receive(FOwner.FHandle, data, maxLen, error);
}

// Turns "would block" into a short count with error 0, so the side above sees -1 only for a real
// failure. If 60 of 100 bytes are taken, it returns 60 and switches the write notifier on;
// NativeWritable then has the rest sent. If none are taken, it returns 0 in the same way.
qint64 TWSocket::TNativeStream::Write(const char *data, qint64 len, int &error)
{
    const qint64 count = NativeSocket::Send(FOwner.FHandle, data, len, error);
    if (count < 0 && error != WSAEWOULDBLOCK)
        return -1;
    if (count < len) {
        // Tell the upper side once the system takes more.
        FOwner.FNativeWantsWrite = true;
        FOwner.UpdateNotifiers();
    }
    error = 0;
    return qMax<qint64>(0, count);
}

int TWSocket::TNativeStream::ShutdownSend()
{
    return NativeSocket::Shutdown(FOwner.FHandle, 1);
}

// ---------------------------------------------------------------------------------------------
// Life

TWSocket::TWSocket(QObject *parent) : QObject(parent)
{
    FThrottleTimer.setSingleShot(true);
    connect(&FThrottleTimer, &QTimer::timeout, this, [this] { ThrottleEnded(); });
}

TWSocket::~TWSocket()
{
    // ReleaseHandle moves the layers to FDeadLayers and posts their release, but a call posted to
    // this object is dropped once it is destroyed. They are therefore freed here directly.
    CancelDnsLookup();
    ReleaseHandle();
    FreeDeadLayers();
}

void TWSocket::SetSocksLevel(const QString &value)
{
    // Stored trimmed and in upper case, because StartConnect compares the exact spelling: " 4a "
    // is kept as "4A". A refused value leaves the previous level in place.
    const QString level = value.trimmed().toUpper();
    if (level != QLatin1String("4") && level != QLatin1String("4A") && level != QLatin1String("5"))
        throw ESocketException(QStringLiteral("Invalid SOCKS level '%1'").arg(value), WSAEINVAL);
    FSocksLevel = level;
}

// ---------------------------------------------------------------------------------------------
// Options

void TWSocket::SetLingerOption()
{
    if (FHandle != NativeSocket::InvalidHandle && FLingerOnOff != wsLingerNoSet)
        NativeSocket::SetLinger(FHandle, FLingerOnOff == wsLingerOn, FLingerTimeout);
}

void TWSocket::SetKeepAliveOnOff(TSocketKeepAliveOnOff value)
{
    FKeepAliveOnOff = value;
    ApplyOptions();
}

void TWSocket::SetKeepAliveTime(int ms)
{
    FKeepAliveTime = ms;
    ApplyOptions();
}

void TWSocket::SetKeepAliveInterval(int ms)
{
    FKeepAliveInterval = ms;
    ApplyOptions();
}

int TWSocket::SocketRcvBufSize() const
{
    return FHandle != NativeSocket::InvalidHandle ? NativeSocket::BufferSize(FHandle, true) : FRcvBuf.Size;
}

void TWSocket::SetSocketRcvBufSize(int size)
{
    RequestBuffer(true, {size, true});
}

void TWSocket::RaiseSocketRcvBufSize(int size)
{
    RequestBuffer(true, {size, false});
}

qint64 TWSocket::UndeliveredByteCount() const
{
    const qint64 queued = FHandle != NativeSocket::InvalidHandle ? NativeSocket::UnackedBytes(FHandle) : 0;
    return BufferedByteCount() + queued;
}

int TWSocket::SocketSndBufSize() const
{
    return FHandle != NativeSocket::InvalidHandle ? NativeSocket::BufferSize(FHandle, false) : FSndBuf.Size;
}

void TWSocket::SetSocketSndBufSize(int size)
{
    RequestBuffer(false, {size, true});
}

void TWSocket::RaiseSocketSndBufSize(int size)
{
    RequestBuffer(false, {size, false});
}

void TWSocket::RequestBuffer(bool receive, TBufferRequest request)
{
    (receive ? FRcvBuf : FSndBuf) = request;
    // Without a handle the request just waits in its field; ApplyOptions puts it on the next
    // connection's handle.
    if (FHandle != NativeSocket::InvalidHandle)
        ApplyBuffer(receive);
}

void TWSocket::ApplyBuffer(bool receive) const
{
    const TBufferRequest &request = receive ? FRcvBuf : FSndBuf;
    // A size of 0 or less means nothing was asked for and leaves the system's own buffer size
    // alone.
    if (request.Size <= 0)
        return;
    if (request.Exact)
        NativeSocket::SetBufferSize(FHandle, receive, request.Size);
    else
        NativeSocket::RaiseBufferSize(FHandle, receive, request.Size);
}

void TWSocket::SetBandwidthLimit(qint64 bytesPerSecond)
{
    FBandwidthLimit = qMax<qint64>(0, bytesPerSecond);
    FThrottle.Configure(FBandwidthLimit, FBandwidthSampling);
    // Removing the limit during a pause ends the pause now instead of at the timer's end. Changing
    // to another limit leaves a running pause as it is.
    if (FThrottled && FBandwidthLimit == 0) {
        FThrottleTimer.stop();
        ThrottleEnded();
    }
}

void TWSocket::SetBandwidthSampling(qint64 ms)
{
    FBandwidthSampling = ms > 0 ? ms : 1000;
    FThrottle.Configure(FBandwidthLimit, FBandwidthSampling);
}

void TWSocket::ApplyOptions()
{
    // Called from the keep-alive setters at any time, so a closed socket is a normal case. The
    // values stay in their fields until ConnectTo or Dup has a handle and calls this again.
    if (FHandle == NativeSocket::InvalidHandle || FState == wsListening)
        return;
    SetLingerOption();
    NativeSocket::SetKeepAlive(FHandle, FKeepAliveOnOff != wsKeepAliveOff,
                               FKeepAliveOnOff == wsKeepAliveOnCustom ? FKeepAliveTime : 0, FKeepAliveInterval);
    ApplyBuffer(true);
    ApplyBuffer(false);
}

// ---------------------------------------------------------------------------------------------
// Name lookup

void TWSocket::DnsLookup(const QString &hostName)
{
    CancelDnsLookup();
    FDnsResultList.clear();
    const auto done = [this](const QHostInfo &info) {
        // Cleared before the event is fired, so that the handler can start another lookup and the
        // new id is not overwritten.
        FLookupId = -1;
        int error = 0;
        for (const QHostAddress &address : FilterAddresses(info, FSocketFamily, error))
            FDnsResultList.append(address.toString());
        Fire(OnDnsLookupDone, error);
    };
    const QString name = hostName.trimmed();
    QHostAddress literal;
    if (!literal.setAddress(name)) {
        FLookupId = QHostInfo::lookupHost(name, this, done);
        return;
    }
    // An address is its own result: the resolver's thread and its reverse lookup would cost more
    // than the login. It still answers from the event loop, as a lookup does.
    QHostInfo info;
    info.setAddresses({literal});
    const quint64 serial = ++FLiteralLookups;
    FLiteralLookupPending = true;
    QMetaObject::invokeMethod(
        this,
        [this, done, info, serial] {
            if (serial != FLiteralLookups || !FLiteralLookupPending)
                return;
            FLiteralLookupPending = false;
            // Takes the same way as a resolver's answer, family filter included: an IPv6 address
            // with sfIPv4 set ends in WSANO_DATA.
            done(info);
        },
        Qt::QueuedConnection);
}

void TWSocket::CancelDnsLookup()
{
    if (FLookupId >= 0)
        QHostInfo::abortHostLookup(FLookupId);
    FLookupId = -1;
    FLiteralLookupPending = false;
}

// ---------------------------------------------------------------------------------------------
// Connecting

void TWSocket::Connect()
{
    // The checks come before any change of state, so a throw leaves the socket closed and ready
    // for another Connect. Port 0 is refused for the destination and the proxy, but accepted as
    // the local port, where it leaves the choice to the system.
    if (FState != wsClosed)
        throw ESocketException(QStringLiteral("Connect: socket is already in use"), WSAEISCONN);
    if (FAddr.isEmpty())
        throw ESocketException(QStringLiteral("Connect: no destination address"), WSAEDESTADDRREQ);
    quint16 targetPort = 0, proxyPort = 0, localPort = 0;
    if (!NativeSocket::PortOfService(FPort, targetPort) || targetPort == 0)
        throw ESocketException(QStringLiteral("Connect: invalid port '%1'").arg(FPort), WSAEINVAL);
    if (!NativeSocket::PortOfService(FLocalPort, localPort))
        throw ESocketException(QStringLiteral("Connect: invalid local port '%1'").arg(FLocalPort), WSAEINVAL);
    // SOCKS wins when both kinds of proxy are set; StartConnect tests them in the same order.
    const QString &proxyPortText = !FSocksServer.isEmpty() ? FSocksPort : FHttpTunnelPort;
    if ((!FSocksServer.isEmpty() || !FHttpTunnelServer.isEmpty())
        && (!NativeSocket::PortOfService(proxyPortText, proxyPort) || proxyPort == 0))
        throw ESocketException(QStringLiteral("Connect: invalid proxy port '%1'").arg(proxyPortText), WSAEINVAL);
    // Set even when the address needs no lookup, because ConnectTo goes on only from this state.
    // Closing the socket meanwhile changes it, and a late answer then does nothing.
    FState = wsDnsLookup;
    FLastError = 0;
    StartConnect(targetPort, proxyPort);
}

void TWSocket::StartConnect(quint16 targetPort, quint16 proxyPort)
{
    // With a proxy there are two destinations: the proxy layer is given the real one, while the
    // socket connects to the proxy. For host.example port 21 through a SOCKS 5 server on port
    // 1080, the layer gets the name and 21, and ConnectTo gets the server's address and 1080.
    if (!FSocksServer.isEmpty()) {
        const TSocksVersion version = FSocksLevel == QLatin1String("4") ? TSocksVersion::Socks4
            : FSocksLevel == QLatin1String("4A")                      ? TSocksVersion::Socks4A
                                                                       : TSocksVersion::Socks5;
        const bool authenticate = FSocksAuthentication == socksAuthenticateUsercode;
        auto viaProxy = [this, version, targetPort, proxyPort, authenticate](const QString &target) {
            FProxyLayer = std::make_unique<TSocksLayer>(version, target, targetPort,
                                                        authenticate ? FSocksUsercode : QString(),
                                                        authenticate ? FSocksPassword : QString());
            FProxyLayer->SetErrorHandler([this](int error, const QString &text) {
                // Posted without PostInSession on purpose of order: a failed handshake also
                // releases the handle, which raises FSession, and an event tied to the old session
                // would then be dropped.
                QMetaObject::invokeMethod(this, [this, error, text] { Fire(OnSocksError, error, text); },
                                          Qt::QueuedConnection);
            });
            Rewire();
            ResolveThen(FSocksServer, FSocketFamily,
                        [this, proxyPort](const QHostAddress &address) { ConnectTo(address, proxyPort); });
        };
        // SOCKS 4 carries an IPv4 address only: look the destination up here.
        if (version == TSocksVersion::Socks4)
            ResolveThen(FAddr, sfIPv4, [viaProxy](const QHostAddress &address) { viaProxy(address.toString()); });
        else
            viaProxy(FAddr);
        return;
    }
    if (!FHttpTunnelServer.isEmpty()) {
        FProxyLayer = std::make_unique<THttpTunnelLayer>(FAddr, targetPort, FHttpTunnelAuthType,
                                                         FHttpTunnelUsercode, FHttpTunnelPassword);
        FProxyLayer->SetErrorHandler([this](int error, const QString &text) {
            QMetaObject::invokeMethod(this, [this, error, text] { Fire(OnHttpTunnelError, error, text); },
                                      Qt::QueuedConnection);
        });
        // The proxy layer goes below layers that were pushed before Connect, so the whole stack is
        // linked again before anything can arrive.
        Rewire();
        ResolveThen(FHttpTunnelServer, FSocketFamily,
                    [this, proxyPort](const QHostAddress &address) { ConnectTo(address, proxyPort); });
        return;
    }
    ResolveThen(FAddr, FSocketFamily, [this, targetPort](const QHostAddress &address) { ConnectTo(address, targetPort); });
}

void TWSocket::ResolveThen(const QString &name, TSocketFamily family, std::function<void(const QHostAddress &)> next)
{
    QHostAddress literal;
    if (literal.setAddress(name)) {
        // Runs next at once, still inside Connect. No user event comes out of that call, because
        // ConnectFailed posts its event.
        next(literal);
        return;
    }
    FConnectLookupId = QHostInfo::lookupHost(name, this, [this, family, next](const QHostInfo &info) {
        FConnectLookupId = -1;
        if (FState != wsDnsLookup)
            return;
        int error = 0;
        const QList<QHostAddress> addresses = FilterAddresses(info, family, error);
        if (error)
            ConnectFailed(error);
        else
            next(addresses.first());
    });
}

void TWSocket::ConnectTo(const QHostAddress &address, quint16 port)
{
    if (FState != wsDnsLookup)
        return;
    // With a proxy this is the proxy's address, not the destination's.
    FAddrResolved = address.toString();
    NativeSocket::THandle handle = NativeSocket::InvalidHandle;
    if (const int error = NativeSocket::Create(address.protocol(), handle)) {
        ConnectFailed(error);
        return;
    }
    // From here on the handle belongs to the socket, so that the steps below work on FHandle and
    // ConnectFailed closes it if one of them fails.
    OpenHandle(handle, wsConnecting);
    // Before the connect, because TCP settles its window scaling in the opening packets, based on
    // the receive buffer of that moment.
    ApplyOptions();
    const bool ipv6 = address.protocol() == QAbstractSocket::IPv6Protocol;
    const QHostAddress local(ipv6 ? FLocalAddr6 : FLocalAddr);
    quint16 localPort = 0;
    NativeSocket::PortOfService(FLocalPort, localPort);
    if (!IsAnyAddress(local) || localPort != 0) {
        // A local port without an address still needs a bind. With FLocalPort "20" and no local
        // address, the socket is bound to port 20 on the any-address of the destination's family,
        // since the two families cannot be mixed.
        const QHostAddress bindAddress = IsAnyAddress(local)
            ? QHostAddress(ipv6 ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4) : local;
        if (const int error = NativeSocket::Bind(FHandle, bindAddress, localPort)) {
            ConnectFailed(error);
            return;
        }
    }
    const int error = NativeSocket::Connect(FHandle, address, port);
    // Made at once or in progress: the write notifier tells the outcome either way.
    if (error && error != WSAEINPROGRESS)
        ConnectFailed(error);
}

void TWSocket::ConnectFailed(int error)
{
    // Must come before the post: it raises FSession, and PostInSession ties the event to the
    // number it finds. In the other order the failure would not be reported.
    ReleaseHandle();
    FLastError = error;
    PostInSession([this, error] {
        // Starting a new Connect does not raise FSession, so the state is tested too. A failure
        // whose event is still waiting when the next attempt starts is not taken for the result of
        // that attempt.
        if (FState == wsClosed)
            Fire(OnSessionConnected, error);
    });
}

void TWSocket::OpenHandle(NativeSocket::THandle handle, TSocketState state)
{
    FHandle = handle;
    FState = state;
    FReadNotifier = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    FWriteNotifier = new QSocketNotifier(handle, QSocketNotifier::Write, this);
    connect(FReadNotifier, &QSocketNotifier::activated, this, [this] { NativeReadable(); });
    connect(FWriteNotifier, &QSocketNotifier::activated, this, [this] { NativeWritable(); });
    // New notifiers start out enabled. The one the state does not need is turned off before the
    // event loop runs; a connected socket is writable nearly all the time and would otherwise keep
    // firing.
    UpdateNotifiers();
}

// ---------------------------------------------------------------------------------------------
// Listening

void TWSocket::Listen()
{
    if (FState != wsClosed)
        throw ESocketException(QStringLiteral("Listen: socket is already in use"), WSAEISCONN);
    quint16 port = 0;
    if (!NativeSocket::PortOfService(FPort, port))
        throw ESocketException(QStringLiteral("Listen: invalid port '%1'").arg(FPort), WSAEINVAL);
    QHostAddress address(QHostAddress::AnyIPv4);
    if (!FAddr.isEmpty() && !address.setAddress(FAddr))
        throw ESocketException(QStringLiteral("Listen: invalid address '%1'").arg(FAddr), WSAEINVAL);
    // Kept in a local variable until create, bind and listen have all worked. A failure then needs
    // one Close, the socket stays in wsClosed, and the caller learns of it by the exception
    // instead of an event.
    NativeSocket::THandle handle = NativeSocket::InvalidHandle;
    int error = NativeSocket::Create(address.protocol(), handle);
    if (!error)
        error = NativeSocket::Bind(handle, address, port);
    if (!error)
        error = NativeSocket::Listen(handle, 5);
    if (error) {
        NativeSocket::Close(handle);
        FLastError = error;
        throw ESocketException(ErrorText(error), error);
    }
    OpenHandle(handle, wsListening);
}

NativeSocket::THandle TWSocket::Accept()
{
    if (FState != wsListening) {
        FLastError = WSAEINVAL;
        return NativeSocket::InvalidHandle;
    }
    // Lifts the hold NativeReadable set, whether or not the accept below succeeds, so that the
    // next waiting connection is announced. The returned handle is the caller's to close or to
    // pass to another socket's Dup.
    FAcceptHeld = false;
    UpdateNotifiers();
    NativeSocket::THandle client = NativeSocket::InvalidHandle;
    FLastError = NativeSocket::Accept(FHandle, client);
    return client;
}

void TWSocket::Dup(NativeSocket::THandle handle)
{
    if (FState != wsClosed)
        throw ESocketException(QStringLiteral("Dup: socket is already in use"), WSAEISCONN);
    if (handle == NativeSocket::InvalidHandle)
        throw ESocketException(QStringLiteral("Dup: invalid handle"), WSAENOTSOCK);
    // Takes over the handle, which ReleaseHandle closes later. The socket is connected at once and
    // OnSessionConnected is not fired; a layer pushed after this is started by PushLayer.
    OpenHandle(handle, wsConnected);
    ApplyOptions();
    FAddrResolved = GetPeerAddr();
}

// ---------------------------------------------------------------------------------------------
// Closing

NativeSocket::THandle TWSocket::TakeHandle()
{
    if (FState != wsConnected)
        return NativeSocket::InvalidHandle;
    const NativeSocket::THandle handle = FHandle;
    // Emptied before ReleaseHandle so that it does not close the handle, which is now the
    // caller's. The rest of the clean-up is the usual one: unsent bytes and layers are dropped,
    // and OnSessionClosed is not fired.
    FHandle = NativeSocket::InvalidHandle;
    ReleaseHandle();
    return handle;
}

void TWSocket::Close()
{
    CancelDnsLookup();
    // One last attempt. What the stream does not take now is dropped by ReleaseHandle.
    if (FState == wsConnected)
        TryToSend();
    CloseWithError(0);
}

void TWSocket::Abort()
{
    CancelDnsLookup();
    if (FHandle != NativeSocket::InvalidHandle && FState != wsListening)
        NativeSocket::SetLinger(FHandle, true, 0); // close with a reset
    CloseWithError(0);
}

int TWSocket::ShutDown(int how)
{
    if (FHandle == NativeSocket::InvalidHandle || FState == wsListening)
        return WSAENOTCONN;
    if (how == 1) {
        // The buffered bytes go first; the socket shuts down once they are sent.
        if (BufferedByteCount() > 0) {
            // SendBufferEmptied carries this out. With 500 bytes waiting, the call returns 0 now,
            // and the send side is shut once those bytes are with the stream.
            FShutdownPending = true;
            return 0;
        }
        // Asks the top of the stack, so the request passes through the layers; the other values of
        // how go straight to the handle.
        return Top()->ShutdownSend();
    }
    if (how == 2) {
        // Nothing can be sent any more.
        FSendBuffer.clear();
        FSendOffset = 0;
        FShutdownPending = false;
    }
    return NativeSocket::Shutdown(FHandle, how);
}

void TWSocket::CloseWithError(int error)
{
    if (FState == wsClosed)
        return;
    // Read before ReleaseHandle, which sets wsClosed. An attempt that is still looking up or
    // connecting counts as a session, so closing it fires OnSessionClosed although
    // OnSessionConnected was not fired; closing a listener fires nothing.
    const bool hadSession = FState != wsListening;
    ReleaseHandle();
    if (hadSession)
        Fire(OnSessionClosed, error);
}

// Brings the socket back to wsClosed from any state without firing an event, and may run when
// there is no handle. FInReadHandler is left alone, because the handler that led here may still be
// running; HandleReadable clears it after the return.
void TWSocket::ReleaseHandle()
{
    if (FConnectLookupId >= 0)
        QHostInfo::abortHostLookup(FConnectLookupId);
    FConnectLookupId = -1;
    for (QSocketNotifier *notifier : {FReadNotifier, FWriteNotifier}) {
        if (!notifier)
            continue;
        // Switched off before the handle is closed. The system may give the same number to the
        // next socket, and a live notifier would report that one's events here.
        notifier->setEnabled(false);
        notifier->disconnect(this);
        // It may be the sender of the event we are in.
        notifier->deleteLater();
    }
    FReadNotifier = FWriteNotifier = nullptr;
    NativeSocket::Close(FHandle);
    FHandle = NativeSocket::InvalidHandle;
    FState = wsClosed;
    // Work posted through PostInSession before this point compares its stored number with this one
    // and does nothing.
    ++FSession;
    // A layer may be running the call that closed us: free the layers later.
    if (FProxyLayer) {
        FProxyLayer->Detach();
        FDeadLayers.push_back(std::move(FProxyLayer));
    }
    // Stored behind the proxy layer from bottom to top, the order FreeDeadLayers relies on when it
    // takes them from the back.
    for (auto &layer : FLayers) {
        layer->Detach();
        FDeadLayers.push_back(std::move(layer));
    }
    FLayers.clear();
    if (!FDeadLayers.empty())
        QMetaObject::invokeMethod(this, [this] { FreeDeadLayers(); }, Qt::QueuedConnection);
    FSendBuffer.clear();
    FSendOffset = 0;
    FNativeWantsWrite = FReadHeld = FAcceptHeld = FShutdownPending = FThrottled = false;
    // The posted calls that would clear these flags no longer run after the change of FSession.
    // Left set, they would stop PostReadable and PostDataSent from posting anything for the next
    // connection.
    FReadPosted = FDataSentPosted = FDataSentDue = false;
    FThrottleTimer.stop();
    FThrottle.Configure(FBandwidthLimit, FBandwidthSampling);
}

void TWSocket::FreeDeadLayers()
{
    // Top first: no layer outlives the one it sits on.
    while (!FDeadLayers.empty())
        FDeadLayers.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Events from the system

void TWSocket::UpdateNotifiers()
{
    // Works out both notifiers from the state and the flags, so whoever changes one of them calls
    // this afterwards. During the lookup and after closing there are no notifiers.
    if (!FReadNotifier)
        return;
    bool read = false, write = false;
    switch (FState) {
    case wsConnecting:
        write = true;
        break;
    case wsSocksConnected:
        // During a layer's handshake reading stays on, since neither the bandwidth limit nor a
        // held read applies to it.
        read = true;
        write = FNativeWantsWrite;
        break;
    case wsConnected:
        // The notifier stays on while the handler runs (switching it costs system calls per
        // block); only a handler that pumps the event loop turns it off until it returns.
        read = !FThrottled && !FReadHeld && !(FInReadHandler && FReadAgain);
        // Asked for only after a short write; with nothing to send, a writable socket would fire
        // without pause.
        write = FNativeWantsWrite;
        break;
    case wsListening:
        read = !FAcceptHeld;
        break;
    default:
        break;
    }
    if (FReadNotifier->isEnabled() != read)
        FReadNotifier->setEnabled(read);
    if (FWriteNotifier->isEnabled() != write)
        FWriteNotifier->setEnabled(write);
}

void TWSocket::NativeReadable()
{
    if (FState == wsListening) {
        if (!OnSessionAvailable) {
            // Nobody takes connections: refuse them rather than let them pile up.
            NativeSocket::THandle client = Accept();
            NativeSocket::Close(client);
            return;
        }
        // Until the handler accepts, the waiting connection is not announced again.
        FAcceptHeld = true;
        UpdateNotifiers();
        Fire(OnSessionAvailable, 0);
        return;
    }
    if (FInReadHandler && FState == wsConnected) {
        // The read handler pumps the event loop: the layers hear of it once it has returned.
        FReadAgain = true;
        UpdateNotifiers();
        return;
    }
    // The lowest layer hears of it first and reads from the native stream. Without layers this is
    // the socket's own LayerReadable.
    NativeUpper()->LayerReadable();
}

void TWSocket::NativeWritable()
{
    if (FState == wsConnecting) {
        // A connecting socket becomes writable when the attempt has ended, well or badly; the
        // result has to be asked for.
        if (const int error = NativeSocket::ConnectResult(FHandle)) {
            ConnectFailed(error);
            return;
        }
        // Connected; a proxy or another layer may still have its handshake to run.
        if (FProxyLayer || !FLayers.empty())
            FState = wsSocksConnected;
        // With layers the state goes from wsConnecting to wsSocksConnected, and reading starts
        // here for their handshake. Without them it is still wsConnecting, and LayerConnected
        // below makes it wsConnected.
        UpdateNotifiers();
        NativeUpper()->LayerConnected(0);
        return;
    }
    // Cleared before the upper side writes, because a short write sets it again. Cleared
    // afterwards, that new request would be lost and the remaining bytes would wait for good.
    FNativeWantsWrite = false;
    UpdateNotifiers();
    NativeUpper()->LayerWritable();
}

// ---------------------------------------------------------------------------------------------
// Events from the top layer (or from the native stream when there is none)

void TWSocket::LayerConnected(int error)
{
    if (FState == wsConnecting || FState == wsSocksConnected) {
        if (error) {
            ConnectFailed(error);
            return;
        }
        FState = wsConnected;
        UpdateNotifiers();
        // On false the members are not touched any more: the socket may have been deleted.
        if (!Fire(OnSessionConnected, 0))
            return;
        // Bytes that came in along with the end of a handshake already sit in a layer. The read
        // notifier watches the system's socket alone and would not announce them.
        if (FState == wsConnected && Top()->HasBufferedData())
            PostReadable();
        return;
    }
    // A layer started on an open connection (TLS) failed its handshake.
    if (FState == wsConnected && error)
        CloseWithError(error);
}

void TWSocket::LayerReadable()
{
    HandleReadable();
}

void TWSocket::LayerWritable()
{
    TryToSend();
}

void TWSocket::LayerClosed(int error)
{
    CloseWithError(error);
}

// ---------------------------------------------------------------------------------------------
// Receiving

void TWSocket::HandleReadable()
{
    // While throttled, the data stays where it is; ThrottleEnded switches reading on again and
    // posts a read if a layer holds bytes.
    if (FState != wsConnected || FThrottled)
        return;
    if (FInReadHandler) {
        // The handler pumps the event loop: tell it again once it has returned.
        FReadAgain = true;
        UpdateNotifiers();
        return;
    }
    if (!OnDataAvailable) {
        // Nobody reads: drop what comes so that the end of the stream is seen.
        char buffer[DiscardChunk];
        for (;;) {
            int error = 0;
            const qint64 count = Top()->Read(buffer, sizeof buffer, error);
            if (count > 0)
                continue;
            // 0 is the orderly end of the stream. "Would block" means that everything received so
            // far is dropped, and the connection stays open.
            if (count == 0 || error != WSAEWOULDBLOCK)
                CloseWithError(count == 0 ? 0 : error);
            return;
        }
    }
    FInReadHandler = true;
    FReadAgain = false;
    FReceiveCalled = false;
    // -1 stands for "no failure", since 0 is a result of its own here: the orderly end of the
    // stream.
    FReadFailure = -1;
    UpdateNotifiers();
    if (!Fire(OnDataAvailable, 0))
        return;
    FInReadHandler = false;
    if (FState != wsConnected)
        return;
    // Receive noted the end or an error while the handler ran. Closing now keeps OnSessionClosed
    // from being fired inside OnDataAvailable.
    if (FReadFailure >= 0) {
        CloseWithError(FReadFailure);
        return;
    }
    if (!FReceiveCalled) {
        // Unread bytes wait for the handler's Receive; but the end of the stream, with nothing
        // before it, closes the connection now.
        char probe;
        int error = 0;
        const qint64 count = Top()->HasBufferedData() ? 1 : NativeSocket::Receive(FHandle, &probe, 1, error, true);
        if (count == 0 || (count < 0 && error != WSAEWOULDBLOCK)) {
            CloseWithError(count == 0 ? 0 : error);
            return;
        }
        // With 500 bytes waiting and a handler that returned without reading, count is 1 and the
        // read notifier goes off until Receive is called; otherwise it would fire again at once,
        // over and over. With nothing waiting, count is -1 and the notifier stays on.
        FReadHeld = count > 0;
    } else if (FReadAgain || Top()->HasBufferedData()) {
        // The handler may have left bytes in a layer or missed a signal while it pumped events.
        // Posting gives it another turn through the event loop instead of a nested call.
        PostReadable();
    }
    UpdateNotifiers();
}

qint64 TWSocket::Receive(void *buffer, qint64 len)
{
    // Noted before any check, so that even a call that yields nothing tells HandleReadable the
    // handler did try to read.
    FReceiveCalled = true;
    if (FReadHeld) {
        FReadHeld = false;
        UpdateNotifiers();
    }
    if (FState != wsConnected) {
        FLastError = WSAENOTCONN;
        return -1;
    }
    if (len <= 0) {
        FLastError = 0;
        return 0;
    }
    const qint64 maxLen = FThrottle.Allowance(len);
    // The bandwidth budget is used up. The caller sees an ordinary "would block", and the pause
    // ends by timer. If the budget covers 4096 of 16384 bytes asked for, the read below is cut to
    // 4096 instead.
    if (maxLen == 0) {
        Throttled();
        FLastError = WSAEWOULDBLOCK;
        return -1;
    }
    int error = 0;
    const qint64 count = Top()->Read(static_cast<char *>(buffer), maxLen, error);
    if (count > 0) {
        FThrottle.Consumed(count);
        FLastError = 0;
        return count;
    }
    FLastError = count == 0 ? 0 : error;
    // The end of the stream or an error closes the connection, but not inside this call: a running
    // read handler has it done when it returns, and other callers get it posted.
    if (count == 0 || error != WSAEWOULDBLOCK) {
        if (FInReadHandler)
            FReadFailure = FLastError;
        else
            PostClose(FLastError);
    }
    return count;
}

QByteArray TWSocket::ReceiveStr()
{
    QByteArray result;
    char buffer[DiscardChunk];
    for (;;) {
        // Reads until nothing is left, the budget is spent, or the stream ends or fails. Bytes
        // read before that are returned in each case, and FLastError holds the reason for
        // stopping.
        const qint64 count = Receive(buffer, sizeof buffer);
        if (count <= 0)
            return result;
        result.append(buffer, count);
    }
}

void TWSocket::ThrottleEnded()
{
    // Cleared first, because UpdateNotifiers and TryToSend both do nothing useful while it is set.
    FThrottled = false;
    UpdateNotifiers();
    if (FState != wsConnected)
        return;
    TryToSend();
    // If TryToSend used up the budget again, the posted read finds FThrottled set and returns; the
    // next end of the pause posts a new one.
    if (FState == wsConnected && Top()->HasBufferedData())
        PostReadable();
}

void TWSocket::Throttled()
{
    // Receiving and sending draw on the same FThrottle, so whichever uses up the budget pauses
    // both directions, and one timer ends the pause for both.
    FThrottled = true;
    UpdateNotifiers();
    if (!FThrottleTimer.isActive())
        FThrottleTimer.start(FThrottle.WaitMs());
}

// ---------------------------------------------------------------------------------------------
// Sending

qint64 TWSocket::Send(const void *data, qint64 len)
{
    if (FState != wsConnected) {
        FLastError = WSAENOTCONN;
        return -1;
    }
    if (len <= 0)
        return 0;
    const char *bytes = static_cast<const char *>(data);
    // Set before any byte goes out, since SendBufferEmptied may run within this call and posts
    // OnDataSent only when this is set.
    FDataSentDue = true;
    // TryToSend returns nothing, so the last line tells its failure from success by this field. An
    // older error must not be left in it.
    FLastError = 0;
    qint64 taken = 0;
    const bool direct = BufferedByteCount() == 0 && !FThrottled;
    if (direct) {
        // Nothing waits before these bytes: the stream takes what it can straight from the
        // caller's buffer, and only the rest is copied.
        taken = WriteOut(bytes, len);
        if (taken < 0)
            return -1;
        if (taken == len) {
            SendBufferEmptied();
            return len;
        }
    }
    // If 600 of 1000 bytes went out directly, the other 400 are copied and the caller is told
    // 1000: bytes taken into the buffer count as sent. When older bytes are waiting, the whole
    // block goes behind them to keep the order.
    FSendBuffer.append(bytes + taken, len - taken);
    // After a direct write the stream or the budget has just refused more, and the write notifier
    // or the timer resumes the sending.
    if (!direct)
        TryToSend();
    return FLastError && FLastError != WSAEWOULDBLOCK ? -1 : len;
}

void TWSocket::TryToSend()
{
    if (FState != wsConnected || FThrottled)
        return;
    const qint64 pending = BufferedByteCount();
    if (pending > 0) {
        const qint64 written = WriteOut(FSendBuffer.constData() + FSendOffset, pending);
        if (written < 0)
            return;
        FSendOffset += written;
        if (written < pending) {
            // Moving the rest forward is put off until at least as much has been sent as remains.
            // A 3 MiB buffer is not compacted at 1 MiB sent but at 1.5 MiB, so a removal does not
            // move more bytes than it drops.
            if (FSendOffset >= CompactThreshold && FSendOffset * 2 >= FSendBuffer.size()) {
                FSendBuffer.remove(0, FSendOffset);
                FSendOffset = 0;
            }
            return; // the stream tells when it takes more
        }
    }
    SendBufferEmptied();
}

qint64 TWSocket::WriteOut(const char *data, qint64 len)
{
    qint64 done = 0;
    while (done < len) {
        // The budget may allow less than what is left. Of 50000 bytes with 16000 allowed, the
        // first round writes 16000; if the next allowance is 0, the pause starts and 16000 is
        // returned.
        const qint64 chunk = FThrottle.Allowance(len - done);
        if (chunk == 0) {
            Throttled();
            break;
        }
        int error = 0;
        const qint64 count = Top()->Write(data + done, chunk, error);
        if (count < 0) {
            FLastError = error;
            // The connection is lost, so what is queued is dropped too. The closing is posted, so
            // Send returns its -1 before OnSessionClosed is fired.
            FSendBuffer.clear();
            FSendOffset = 0;
            PostClose(error);
            return -1;
        }
        done += count;
        FThrottle.Consumed(count);
        // A short count means that the stream is full; trying again now would gain nothing.
        if (count < chunk)
            break;
    }
    return done;
}

void TWSocket::SendBufferEmptied()
{
    FSendBuffer.clear();
    FSendOffset = 0;
    // The send side is shut here and not earlier, because bytes still in the buffer could not
    // follow a shutdown.
    if (FShutdownPending) {
        FShutdownPending = false;
        Top()->ShutdownSend();
    }
    if (FDataSentDue)
        PostDataSent();
}

// ---------------------------------------------------------------------------------------------
// Deferred events: never raised from inside the call that caused them

void TWSocket::PostInSession(std::function<void()> work)
{
    // Taken when posting and compared when running. Work posted in session 7 does nothing if
    // ReleaseHandle has made it 8 by then, even if a new connection is already open. If the socket
    // is destroyed first, Qt drops the call.
    const quint64 session = FSession;
    QMetaObject::invokeMethod(
        this,
        [this, session, work = std::move(work)] {
            if (FSession == session)
                work();
        },
        Qt::QueuedConnection);
}

void TWSocket::PostReadable()
{
    if (FReadPosted)
        return;
    FReadPosted = true;
    PostInSession([this] {
        // Cleared before the read, which may need to post the next one.
        FReadPosted = false;
        HandleReadable();
    });
}

void TWSocket::PostDataSent()
{
    if (FDataSentPosted)
        return;
    FDataSentPosted = true;
    PostInSession([this] {
        FDataSentPosted = false;
        // Things may have changed since the post. If a later Send left bytes in the buffer, this
        // event is skipped and the next emptying posts it again. Several Sends that go out before
        // the event loop runs share one OnDataSent.
        if (FState != wsConnected || BufferedByteCount() > 0 || !FDataSentDue)
            return;
        // Cleared before firing, because a handler that calls Send for its next block sets it
        // again.
        FDataSentDue = false;
        Fire(OnDataSent, 0);
    });
}

void TWSocket::PostClose(int error)
{
    // If two failures are posted, the first one closes the connection and raises FSession, so the
    // second does nothing.
    PostInSession([this, error] { CloseWithError(error); });
}

bool TWSocket::HandleException(const std::exception &e)
{
    // Both the handler below and the OnSessionClosed that Abort fires may delete the socket, so it
    // is watched across both calls. The result is false when the socket is gone, and the caller
    // must then leave it alone.
    QPointer<TWSocket> alive(this);
    // Starts as true, so an exception aborts the connection when there is no handler to decide
    // otherwise.
    bool canClose = true;
    if (OnBgException) {
        try {
            OnBgException(this, e, canClose);
        } catch (...) {
            // A failing exception handler must not take the event loop down.
        }
    }
    if (!alive)
        return false;
    if (canClose)
        Abort();
    return !alive.isNull();
}

// ---------------------------------------------------------------------------------------------
// Addresses, layers

namespace {

// One end of a connection; null address and port 0 when the socket has none.
struct TEndpoint
{
    QHostAddress Address;
    quint16 Port = 0;
};

TEndpoint endpointOf(NativeSocket::THandle handle, bool peer)
{
    TEndpoint end;
    if (handle == NativeSocket::InvalidHandle)
        return end;
    const int error = peer ? NativeSocket::PeerAddress(handle, end.Address, end.Port)
                           : NativeSocket::LocalAddress(handle, end.Address, end.Port);
    // On failure a fresh value is returned, so that a half-filled address or port does not get
    // out.
    return error ? TEndpoint() : end;
}

} // namespace

QString TWSocket::GetPeerAddr() const
{
    // Asks the handle itself, so through a proxy this is the proxy's address. The text is empty
    // when there is no peer.
    const TEndpoint end = endpointOf(FHandle, true);
    return end.Address.isNull() ? QString() : end.Address.toString();
}

quint16 TWSocket::GetPeerPort() const
{
    return endpointOf(FHandle, true).Port;
}

QString TWSocket::GetXAddr() const
{
    const TEndpoint end = endpointOf(FHandle, false);
    return end.Address.isNull() ? QString() : end.Address.toString();
}

quint16 TWSocket::GetXPort() const
{
    return endpointOf(FHandle, false).Port;
}

void TWSocket::ProcessMessages()
{
    // Other events of this socket may run in here, closing included, so the caller must check the
    // state afterwards. Called from the read handler, it leads to the FReadAgain path of
    // NativeReadable.
    QCoreApplication::processEvents();
}

void TWSocket::PushLayer(std::unique_ptr<TSocketLayer> layer)
{
    TSocketLayer *added = layer.get();
    FLayers.push_back(std::move(layer));
    // Linked before Start, because the layer needs its neighbours as soon as it begins to talk. On
    // a socket that is not connected yet it is linked but not started here.
    Rewire();
    if (FState == wsConnected)
        added->Start();
}

std::unique_ptr<TSocketLayer> TWSocket::PopLayer()
{
    if (FLayers.empty())
        return nullptr;
    std::unique_ptr<TSocketLayer> layer = std::move(FLayers.back());
    FLayers.pop_back();
    // Unlinked before the rest is joined up again. The caller owns the returned layer; the proxy
    // layer is not in FLayers and stays in place.
    layer->Detach();
    Rewire();
    return layer;
}

void TWSocket::Rewire()
{
    std::vector<TSocketLayer *> stack;
    if (FProxyLayer)
        stack.push_back(FProxyLayer.get());
    for (const auto &layer : FLayers)
        stack.push_back(layer.get());
    // With a proxy layer and two pushed layers, the proxy layer reads from FNative and reports to
    // the first pushed layer, that one reads from the proxy layer and reports to the second, and
    // the second reports to this socket.
    for (size_t i = 0; i < stack.size(); ++i)
        stack[i]->Attach(i == 0 ? static_cast<TSocketStream *>(&FNative) : stack[i - 1],
                         i + 1 < stack.size() ? static_cast<TSocketLayerEvents *>(stack[i + 1]) : this);
}

// Where reads and writes enter the stack, while NativeUpper is where the system's events enter it.
// With a proxy and one pushed layer, this gives the pushed layer and NativeUpper gives the proxy
// layer.
TSocketStream *TWSocket::Top()
{
    if (!FLayers.empty())
        return FLayers.back().get();
    if (FProxyLayer)
        return FProxyLayer.get();
    return &FNative;
}

TSocketLayerEvents *TWSocket::NativeUpper()
{
    if (FProxyLayer)
        return FProxyLayer.get();
    if (!FLayers.empty())
        return FLayers.front().get();
    return this;
}
