#pragma once
// TSslFtpClient: the engine with FTPS: the TLS commands (AUTH, PROT, PBSZ, CCC), implicit TLS
// from the connect on, and TLS on data connections once PROT P was accepted. Certificates are
// verified (CA store, the context's CA file and the host name) on every connection; data
// connections resume the control connection's TLS session, as servers that check session reuse
// require.
#include "ftp/engine/OverbyteIcsFtpCliSync.h"
#include "platform/net/TlsContext.h"

#include <QStringList>

class TSslFtpClient : public TFtpClient
{
public:
    using TSslVerifyPeerEvent = std::function<void(TSslFtpClient *Sender, int &Ok, const TlsCertificateInfo &Cert)>;
    using TSslHandshakeDoneEvent =
        std::function<void(TSslFtpClient *Sender, int ErrCode, const TlsCertificateInfo &PeerCert, bool &Disconnect)>;

    explicit TSslFtpClient(QObject *owner = nullptr) : TFtpClient(owner) {}

    /// A certificate reached the check of a full handshake (control or data connection). Ok
    /// starts at 1 when it passed; Cert.VerifyResult() holds OpenSSL's result of the chain
    /// check, or 62 when only the host name failed (64 when the host is an IP address). The
    /// handshake goes on when Ok stays non-zero. Without a handler only certificates that
    /// passed are accepted.
    TSslVerifyPeerEvent OnSslVerifyPeer;
    /// A handshake ended; setting Disconnect refuses the connection (535).
    TSslHandshakeDoneEvent OnSslHandshakeDone;

    /// The site's TLS settings for the control and the data connections; null uses the
    /// system's CA store alone.
    const std::shared_ptr<TlsContext> &SslContext() const { return FSslContext; }
    void SetSslContext(std::shared_ptr<TlsContext> value) { FSslContext = std::move(value); }

    void SetSslType(TFtpCliSslType value) override { FSslType = value; }
    /// "P" or "C"; anything else raises Exception and keeps the old level.
    const QString &ProtLevel() const { return FProtLevel; }
    void SetProtLevel(const QString &value);
    int PBSZSize() const { return FPBSZSize; }
    void SetPBSZSize(int value) { FPBSZSize = value; }
    const QStringList &SslAcceptableHosts() const { return FSslAcceptableHosts; }
    void SetSslAcceptableHosts(const QStringList &value) { FSslAcceptableHosts = value; }
    /// Hosts separated by ";"; blanks around them are dropped, empty parts skipped.
    void SetAcceptableHostsList(const QString &text);
    /// Data connections use TLS (PROT P was accepted on this connection).
    bool ProtDataFlag() const { return FProtDataFlag; }
    /// The control connection already runs TLS.
    virtual bool ControlTlsActive() const;

    void OpenAsync() override;
    void AuthAsync() override;
    void ProtAsync() override;
    void PbszAsync() override;
    void CccAsync() override;
    void AbortAsync() override;

protected:
    bool HandleReplyExtension() override;
    void HandleControlConnected(int error) override;
    void StartDataTls() override;
    bool DownloadsProtected() const override { return FProtDataFlag; }
    /// Starts the TLS handshake on the control connection (client mode, server name
    /// HostName); the step ends when it is done. Raises when TLS cannot start.
    virtual void StartControlTls();
    /// Starts the two-way TLS shutdown of the control connection after CCC; the step ends
    /// when it is done. Raises when it cannot start.
    virtual void StartControlTlsShutdown();
    /// The context for a connection: the caller's, or a default one made once.
    std::shared_ptr<TlsContext> Context();
    /// Gives a socket the engine's TLS settings and events.
    void SetupTlsSocket(TSslWSocket *socket, TlsCacheUse use);
    void HandleTlsHandshakeDone(TSslWSocket *socket, int error, const TlsCertificateInfo &cert, bool &disconnect);
    void HandleTlsShutdownDone(int error);

    std::shared_ptr<TlsContext> FSslContext;
    /// The control connection's sessions, made anew for every connection.
    std::shared_ptr<TlsSessionCache> FSessionCache;
    bool FShutdownPending = false;
    QString FProtLevel = QStringLiteral("C");
    QString FProtLevelSent;
    bool FProtDataFlag = false;
    bool FRenegInitFlag = false;
    int FPBSZSize = 0;
    QStringList FSslAcceptableHosts;
};
