#pragma once
// TSslWSocket: a TWSocket that can run TLS (client side) over its connection, for the FTP
// engine's control and data connections.
//
// - Implicit TLS / data connections: StartSslHandshake before Connect; the handshake runs as
//   soon as the TCP connection (and any proxy handshake) is made, and OnSessionConnected comes
//   only after it: OnSslHandshakeDone(0) then OnSessionConnected(0), or
//   OnSslHandshakeDone(error) then OnSessionConnected(error).
// - On an open connection (AUTH TLS, implicit TLS started from OnSessionConnected, an accepted
//   active-mode data connection): StartSslHandshake starts at once; a failure then ends with
//   OnSslHandshakeDone(error) and OnSessionClosed(error). Bytes given to Send meanwhile wait.
//
// Events (the socket first; all on the socket's thread):
//  - OnSslVerifyPeer(Ok, Cert): a full handshake reached the certificate check. Ok starts at 1
//    when OpenSSL verified the certificate (system CA store, the context's CA file, the server
//    name), else 0; Cert.VerifyResult() says why. The handshake goes on only when the handler
//    leaves Ok non-zero. Without a handler only verified certificates pass. A resumed session
//    skips the check: it was accepted on the connection that made it.
//  - OnSslHandshakeDone(ErrCode, PeerCert, Disconnect): the handshake ended; SslHandshakeMessage
//    says how. After a success the handler may set Disconnect: the connection then ends with
//    TlsErrHandshakeFailed before any of the user's bytes went out.
//  - OnSslShutdownComplete(ErrCode): the two-way close started by SslShutdown ended; after 0
//    the connection carries plain text, starting with what the server sent behind its
//    close-notify.
//
// Error numbers of TLS (WSocketErrors.h): TlsErrHandshakeFailed, TlsErrTruncated (the peer ended
// the TCP connection without a close-notify: what was received may be cut short; it comes as
// OnSessionClosed(TlsErrTruncated) after every byte received before it), TlsErrProtocol.
#include "platform/net/TlsLayer.h"
#include "platform/net/TlsSessionCache.h"
#include "platform/net/WSocket.h"

class TlsContext;

class TSslWSocket : public TWSocket, private TTlsLayerEvents
{
public:
    using TSslVerifyPeerEvent = std::function<void(TSslWSocket *Sender, int &Ok, const TlsCertificateInfo &Cert)>;
    using TSslHandshakeDoneEvent =
        std::function<void(TSslWSocket *Sender, int ErrCode, const TlsCertificateInfo &PeerCert, bool &Disconnect)>;
    using TSslShutdownCompleteEvent = std::function<void(TSslWSocket *Sender, int ErrCode)>;

    explicit TSslWSocket(QObject *parent = nullptr);

    TSslVerifyPeerEvent OnSslVerifyPeer;
    TSslHandshakeDoneEvent OnSslHandshakeDone;
    TSslShutdownCompleteEvent OnSslShutdownComplete;

    // --- Settings, taken when StartSslHandshake runs ---
    // The site's TLS settings, shared by its control and data connections.
    const std::shared_ptr<TlsContext> &SslContext() const { return FSslContext; }
    void SetSslContext(std::shared_ptr<TlsContext> context) { FSslContext = std::move(context); }
    // The name the certificate must match (DNS name or IP address), also sent as SNI for a
    // name. Empty: no host check.
    const QString &SslServerName() const { return FSslServerName; }
    void SetSslServerName(const QString &value) { FSslServerName = value.trimmed(); }
    // The control connection's session store: a control connection stores its sessions
    // (TlsCacheUse::StoreNew), its data connections resume the newest (TlsCacheUse::Resume).
    // Null: no sessions are kept or resumed.
    const std::shared_ptr<TlsSessionCache> &SslSessionCache() const { return FSslSessionCache; }
    TlsCacheUse SslCacheUse() const { return FSslCacheUse; }
    void SetSslSessionCache(std::shared_ptr<TlsSessionCache> cache, TlsCacheUse use)
    {
        FSslSessionCache = std::move(cache);
        FSslCacheUse = use;
    }

    // --- TLS on the connection ---
    // Puts TLS on the connection (see above). Throws ETlsError with the reason when TLS cannot
    // start (no context, a client certificate or key that does not load, a bad server name),
    // and ESocketException when TLS already runs on the connection.
    void StartSslHandshake();
    // Ends TLS on the connection and goes on in plain text (CCC): sends the close-notify and
    // waits for the server's. OnSslShutdownComplete follows (WSAENOTCONN when no TLS runs).
    void SslShutdown();

    // TLS carries the connection (from StartSslHandshake until the connection ends or a CCC
    // went through).
    bool SslInUse() const;
    // The state of the latest TLS session of this socket; it stays readable after the
    // connection has ended. TlsState::Idle when TLS never started.
    TlsState SslState() const;
    // "TLSv1.3, TLS_AES_256_GCM_SHA384, session reused", or the reason of the failure.
    QString SslHandshakeMessage() const;
    TlsCertificateInfo SslPeerCert() const;
    QString SslVersion() const;
    QString SslCipher() const;
    bool SslSessionReused() const;
    // The connection ended without the peer's close-notify after the handshake.
    bool SslTruncated() const;

private:
    void TlsVerifyPeer(int &ok, const TlsCertificateInfo &certificate) override;
    void TlsHandshakeDone(int error, const TlsCertificateInfo &certificate, bool &disconnect) override;
    void TlsShutdownDone(int error) override;
    // The TLS layer of the current connection, when it is still on the stack.
    TTlsLayer *ActiveLayer() const;

    // Runs one of the TLS events with this socket as sender; false when the socket was
    // destroyed inside it.
    template <class Event, class... Args>
    bool FireSsl(const Event &event, Args &...args)
    {
        if (!event)
            return true;
        return Fire(std::function<void(TWSocket *)>([&](TWSocket *) { event(this, args...); }));
    }

    std::shared_ptr<TlsContext> FSslContext;
    QString FSslServerName;
    std::shared_ptr<TlsSessionCache> FSslSessionCache;
    TlsCacheUse FSslCacheUse = TlsCacheUse::StoreNew;
    std::shared_ptr<TlsSession> FTlsSession;
    TTlsLayer *FTlsLayer = nullptr;
};
