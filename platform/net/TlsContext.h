#pragma once
// The TLS settings of a site, shared by its control connection and all its data connections:
// extra trusted certificates, the client certificate with its key and pass phrase. Peer
// verification is always on (system CA store, an optional CA file, the host name); what
// happens to a certificate that fails is the caller's decision (TlsSession::SetPeerVerdict).
// Renegotiation is refused. Used on the thread that owns the connections.
#include <QString>

typedef struct ssl_ctx_st SSL_CTX;

class TlsContext
{
public:
    TlsContext();
    ~TlsContext();
    TlsContext(const TlsContext &) = delete;
    TlsContext &operator=(const TlsContext &) = delete;

    // A PEM file of certificates trusted beside the system's CA store; empty for none.
    void SetCaFile(const QString &fileName);
    // The client certificate: a PEM file (with its chain, and possibly the key), a DER file,
    // or a PKCS#12 file holding certificate and key. Empty for none.
    void SetCertFile(const QString &fileName);
    // The client's private key (PEM or DER, plain or encrypted); empty when the certificate
    // file holds it.
    void SetPrivKeyFile(const QString &fileName);
    // Unlocks an encrypted key or PKCS#12 file.
    void SetPassPhrase(const QString &passPhrase);

    const QString &CaFile() const { return FCaFile; }
    const QString &CertFile() const { return FCertFile; }
    const QString &PrivKeyFile() const { return FPrivKeyFile; }

    // The OpenSSL context, made on first use and again after a setting changed. Connections
    // already running keep the context they started with.
    // Throws ETlsError with OpenSSL's text when a file does not load.
    SSL_CTX *Handle();

private:
    void Reset();
    void LoadClientCertificate(SSL_CTX *context) const;

    QString FCaFile;
    QString FCertFile;
    QString FPrivKeyFile;
    QString FPassPhrase;
    SSL_CTX *FHandle = nullptr;
};
