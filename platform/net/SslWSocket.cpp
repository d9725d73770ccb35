/*
 * Puts a client-side TLS layer on top of the socket's layer stack and passes that layer's
 * callbacks on as the socket's events. StartSslHandshake gives the layer to the stack and keeps
 * only a raw pointer to it, next to a shared hold on the session. Questions about the connection
 * read the session, so their answers outlast the layer; whether TLS runs now depends on the layer
 * still being on the stack.
 */
#include "platform/net/SslWSocket.h"

#include "platform/net/TlsContext.h"
#include "platform/net/TlsError.h"

TSslWSocket::TSslWSocket(QObject *parent) : TWSocket(parent) {}

void TSslWSocket::StartSslHandshake()
{
    if (SslInUse())
        throw ESocketException(QStringLiteral("TLS is already running on this connection"), WSAEISCONN);
    if (State() == wsListening)
        throw ESocketException(QStringLiteral("No TLS on a listening socket"), WSAEINVAL);
    if (!FSslContext)
        throw ETlsError(QStringLiteral("No TLS context"));
    auto session = std::make_shared<TlsSession>();
    session->StartClient(*FSslContext, FSslServerName, FSslSessionCache, FSslCacheUse);
    auto layer = std::make_unique<TTlsLayer>(session, static_cast<TTlsLayerEvents *>(this));
    // Members change only after StartClient has returned: when it throws, the earlier session
    // stays readable.
    FTlsSession = std::move(session);
    FTlsLayer = layer.get();
    PushLayer(std::move(layer));
}

void TSslWSocket::SslShutdown()
{
    // Run from the event loop, so that the outcome never comes from inside this call.
    const std::shared_ptr<TlsSession> session = FTlsSession;
    QMetaObject::invokeMethod(
        this,
        [this, session] {
            TTlsLayer *layer = ActiveLayer();
            if (!layer || FTlsSession != session || layer->IsPlain()) {
                int error = WSAENOTCONN;
                FireSsl(OnSslShutdownComplete, error);
                return;
            }
            layer->Shutdown();
        },
        Qt::QueuedConnection);
}

TTlsLayer *TSslWSocket::ActiveLayer() const
{
    // Nothing resets FTlsLayer when the stack drops the layer, so the pointer is compared here
    // before any use; reach the layer through this method.
    return FTlsLayer && TopLayer() == FTlsLayer ? FTlsLayer : nullptr;
}

bool TSslWSocket::SslInUse() const
{
    const TTlsLayer *layer = ActiveLayer();
    // A layer gone plain after SslShutdown counts as not in use, so a new handshake may start
    // above it.
    return layer && !layer->IsPlain();
}

TlsState TSslWSocket::SslState() const
{
    return FTlsSession ? FTlsSession->State() : TlsState::Idle;
}

QString TSslWSocket::SslHandshakeMessage() const
{
    return FTlsSession ? FTlsSession->HandshakeMessage() : QString();
}

TlsCertificateInfo TSslWSocket::SslPeerCert() const
{
    return FTlsSession ? FTlsSession->PeerCertificate() : TlsCertificateInfo();
}

QString TSslWSocket::SslVersion() const
{
    return FTlsSession ? FTlsSession->Protocol() : QString();
}

QString TSslWSocket::SslCipher() const
{
    return FTlsSession ? FTlsSession->Cipher() : QString();
}

bool TSslWSocket::SslSessionReused() const
{
    return FTlsSession && FTlsSession->IsSessionReused();
}

bool TSslWSocket::SslTruncated() const
{
    return FTlsSession && FTlsSession->IsTruncated();
}

void TSslWSocket::TlsVerifyPeer(int &ok, const TlsCertificateInfo &certificate)
{
    // `ok` goes through by reference: the handler's verdict lands in the caller's variable.
    FireSsl(OnSslVerifyPeer, ok, certificate);
}

void TSslWSocket::TlsHandshakeDone(int error, const TlsCertificateInfo &certificate, bool &disconnect)
{
    FireSsl(OnSslHandshakeDone, error, certificate, disconnect);
}

void TSslWSocket::TlsShutdownDone(int error)
{
    FireSsl(OnSslShutdownComplete, error);
}
