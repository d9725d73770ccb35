#pragma once
// The client side of one TLS connection, independent of the transport: the socket feeds the
// bytes it receives (FeedCiphertext), sends what TakeCiphertext gives, and moves plain text
// in and out with Write and Read. It never blocks and never calls back into its caller: after
// each call the caller looks at State() and at the bytes waiting in both directions.
//
// A full handshake pauses in TlsState::VerifyingPeer: the caller reads PeerCertificate()
// (OpenSSL's verification result and the certificate) and decides with SetPeerVerdict. OpenSSL
// never fails a handshake on its own for a certificate; a refusal ends the handshake with an
// alert to the peer. A resumed handshake has no certificate check: the session was accepted
// on the connection that made it.
//
// Shutdown sends a close-notify. When both sides have sent theirs (TlsState::Closed) the
// connection goes on in plain text (FTP's CCC): the bytes that followed the TLS stream come
// from TakeTrailingPlainText.
#include "platform/net/TlsCertificateInfo.h"
#include "platform/net/TlsTransport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class TlsContext;
class TlsSessionCache;
typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_session_st SSL_SESSION;
typedef struct x509_store_ctx_st X509_STORE_CTX;

enum class TlsState {
    Idle,          // not started: the connection is plain
    Handshaking,
    VerifyingPeer, // waiting for SetPeerVerdict
    Established,
    ShuttingDown,  // our close-notify is sent, the peer's has not come yet
    PeerClosed,    // the peer's close-notify came, ours is not sent yet
    Closed,        // both close-notifies went through: the connection is plain again
    Failed         // ErrorText() says why; nothing more goes through
};

// What a connection does with its site's session cache.
enum class TlsCacheUse {
    StoreNew, // a control connection: every new session goes into the cache
    Resume    // a data connection: offers the cache's newest session to the server
};

class TlsSession
{
public:
    TlsSession();
    ~TlsSession();
    TlsSession(const TlsSession &) = delete;
    TlsSession &operator=(const TlsSession &) = delete;

    // Starts the handshake (a session that ran before starts anew). `hostName` goes out as
    // the server name (SNI; not for an IP address) and the certificate must match it (DNS
    // name or IP address); an empty name skips the host check.
    // Throws ETlsError with OpenSSL's text when TLS cannot start (a client certificate or
    // key that does not load).
    void StartClient(TlsContext &context, const QString &hostName,
                     std::shared_ptr<TlsSessionCache> cache = nullptr,
                     TlsCacheUse cacheUse = TlsCacheUse::StoreNew);

    TlsState State() const { return FState; }
    // OpenSSL's text of the failure, e.g. "wrong version number".
    const QString &ErrorText() const { return FErrorText; }
    // The peer ended the TCP connection after the handshake without a close-notify: the data
    // received may be cut short.
    bool IsTruncated() const { return FTruncated; }

    // Bytes received from the network; the session keeps a copy only of what it cannot use yet.
    void FeedCiphertext(const char *data, qsizetype size);
    void FeedCiphertext(const QByteArray &bytes) { FeedCiphertext(bytes.constData(), bytes.size()); }
    // The peer closed its side of the TCP connection.
    void FeedEndOfStream();
    // Bytes to send to the network, in order (handshake, records, alerts, close-notify).
    QByteArray TakeCiphertext();
    qint64 PendingCiphertext() const;

    // Plain text to send; kept until the handshake is done. False (nothing taken) once the
    // session can no longer send: shutting down, closed or failed.
    bool Write(const char *data, qsizetype size);
    bool Write(const QByteArray &plainText) { return Write(plainText.constData(), plainText.size()); }
    // Plain text received so far; it stays readable after a close or a failure.
    QByteArray Read();
    // Takes up to maxLen bytes of it; gives the count taken.
    qint64 Read(char *data, qint64 maxLen);
    qint64 BytesAvailable() const { return FPlainIn.size() - FPlainOffset; }

    // In TlsState::VerifyingPeer: the server certificate and OpenSSL's verdict on it. After a
    // resumed handshake: the certificate of the resumed session.
    const TlsCertificateInfo &PeerCertificate() const { return FPeerCertificate; }
    // Accepting lets the handshake go on; refusing ends it (alert to the peer, TlsState::Failed).
    void SetPeerVerdict(bool accept);

    // Sends a close-notify (in Established or PeerClosed; otherwise nothing happens).
    void Shutdown();
    // In TlsState::Closed: the plain bytes that came after the peer's close-notify.
    QByteArray TakeTrailingPlainText();

    // After the handshake: "TLSv1.3", the cipher's OpenSSL name, whether a session was resumed.
    QString Protocol() const;
    QString Cipher() const;
    bool IsSessionReused() const;
    // One line for the log: "TLSv1.3, TLS_AES_256_GCM_SHA384, session reused", or the error.
    QString HandshakeMessage() const;

private:
    friend class TlsContext;
    // Installed on every context: the certificate check that pauses for the caller's verdict,
    // and the new-session hook that feeds a control connection's cache.
    static void InstallCallbacks(SSL_CTX *context);
    static int RecordVerifyError(int ok, X509_STORE_CTX *store);
    static int VerifyCertificate(X509_STORE_CTX *store, void *);
    static int NewSession(SSL *ssl, SSL_SESSION *session);

    enum class Verdict { None, Pending, Accepted, Refused };

    void Release();
    void Advance();
    void Handshake();
    void ReadRecords();
    void FlushWrites();
    void WritePlain(const char *data, qsizetype size);
    void BecomeClosed();
    void Fail(const QString &text);

    SSL *FSsl = nullptr;
    TlsTransport FTransport;
    TlsState FState = TlsState::Idle;
    QString FErrorText;
    bool FTruncated = false;
    QByteArray FPlainIn; // keeps its room from read to read
    qsizetype FPlainOffset = 0;
    QByteArray FPlainOutQueued;
    QByteArray FTrailing;
    TlsCertificateInfo FPeerCertificate;
    int FFirstVerifyError = 0;
    QList<int> FVerifyErrors; // every error of the check, in the order found
    Verdict FVerdict = Verdict::None;
    std::shared_ptr<TlsSessionCache> FCache;
    TlsCacheUse FCacheUse = TlsCacheUse::StoreNew;
};
