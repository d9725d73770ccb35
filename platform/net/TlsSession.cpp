/*
 * Runs the client side of a TLS connection with OpenSSL over an in-memory transport, so no call
 * here waits for the network. Input such as ciphertext, end of stream, a certificate verdict or a
 * shutdown request is recorded first, and then Advance moves the connection as far as the data
 * allows. FState decides which calls have an effect, and the records produced stay in FTransport
 * until TakeCiphertext. OpenSSL's callbacks run inside those same calls and find their TlsSession
 * through the pointer that StartClient stores in the SSL object.
 */
#include "platform/net/TlsSession.h"

#include "platform/net/TlsContext.h"
#include "platform/net/TlsError.h"
#include "platform/net/TlsSessionCache.h"

#include <QHostAddress>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// One record's worth of plain text per SSL_read.
constexpr int ReadChunk = 16384;
// SSL_write takes an int length.
constexpr qsizetype SessionWriteChunk = 1 << 20;

TlsSession *SessionOf(const SSL *ssl)
{
    return static_cast<TlsSession *>(SSL_get_app_data(ssl));
}

SSL *SslOf(X509_STORE_CTX *store)
{
    return static_cast<SSL *>(X509_STORE_CTX_get_ex_data(store, SSL_get_ex_data_X509_STORE_CTX_idx()));
}

} // namespace

TlsSession::TlsSession() = default;

TlsSession::~TlsSession()
{
    Release();
}

void TlsSession::InstallCallbacks(SSL_CTX *context)
{
    // SSL_VERIFY_PEER is what makes a 0 from VerifyCertificate end the handshake; without it a
    // client would carry on past a refusal.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, RecordVerifyError);
    // This replaces OpenSSL's whole chain check, so VerifyCertificate has to call X509_verify_cert
    // itself. RecordVerifyError then runs from inside that call.
    SSL_CTX_set_cert_verify_callback(context, VerifyCertificate, nullptr);
    // The client keeps sessions only through the new-session hook, never in OpenSSL's store.
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_CLIENT | SSL_SESS_CACHE_NO_INTERNAL_STORE);
    SSL_CTX_sess_set_new_cb(context, NewSession);
}

// SSL_free also frees the BIO handed over by SSL_set_bio. Clearing the pointer makes a second call
// harmless and lets the getters see that there is no connection.
void TlsSession::Release()
{
    if (FSsl)
        SSL_free(FSsl);
    FSsl = nullptr;
}

void TlsSession::StartClient(TlsContext &context, const QString &hostName,
                             std::shared_ptr<TlsSessionCache> cache, TlsCacheUse cacheUse)
{
    Release();
    FState = TlsState::Idle;
    FErrorText.clear();
    FTruncated = false;
    FTransport.Reset();
    FPlainIn.clear();
    FPlainOffset = 0;
    FPlainOutQueued.clear();
    FTrailing.clear();
    FPeerCertificate = TlsCertificateInfo();
    // FVerifyErrors is not reset here because VerifyCertificate empties it before each check.
    FFirstVerifyError = X509_V_OK;
    FVerdict = Verdict::None;
    FCache = std::move(cache);
    FCacheUse = cacheUse;

    SSL_CTX *handle = context.Handle();
    // OpenSSL's error queue belongs to the thread, not to the connection. Entries left by other
    // work would end up in this error text, and before the I/O calls below they would also mislead
    // SSL_get_error.
    ERR_clear_error();
    FSsl = SSL_new(handle);
    BIO *network = FSsl ? FTransport.NewBio() : nullptr;
    if (!network) {
        Release();
        throw ETlsError(TakeOpenSslErrors(QStringLiteral("TLS cannot start")));
    }
    // The SSL object takes ownership of the BIO; passing the same one for both directions uses up
    // a single reference.
    SSL_set_bio(FSsl, network, network);
    // Must come before the first handshake step, as the callbacks look the session up through this
    // pointer.
    SSL_set_app_data(FSsl, this);
    SSL_set_connect_state(FSsl);

    const QByteArray host = hostName.trimmed().toUtf8();
    if (!host.isEmpty()) {
        // Certificates name addresses as IP entries, and SNI carries names only.
        const bool isAddress = !QHostAddress(QString::fromUtf8(host)).isNull();
        const bool hostSet = isAddress
            ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FSsl), host.constData()) == 1
            : SSL_set1_host(FSsl, host.constData()) == 1 && SSL_set_tlsext_host_name(FSsl, host.constData()) == 1;
        // The state is still Idle when this throws, so a later FeedCiphertext is dropped and Write
        // returns false.
        if (!hostSet) {
            Release();
            throw ETlsError(TakeOpenSslErrors(QStringLiteral("Invalid host name for TLS: %1").arg(hostName)));
        }
        // A wildcard must fill a whole label: "*" as the first label still matches, "f*" does not.
        SSL_set_hostflags(FSsl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    }
    if (FCache && FCacheUse == TlsCacheUse::Resume) {
        // A copy per data connection, for the same reason as in the cache: one data
        // connection that ends abruptly must not spoil the session for the next ones.
        if (const TlsSessionCache::Session session = FCache->Newest()) {
            // SSL_set_session takes its own reference, so ours is freed right after. If the copy
            // fails, the null pointer just means that no session is offered and a full handshake
            // follows.
            SSL_SESSION *copy = SSL_SESSION_dup(session.get());
            SSL_set_session(FSsl, copy);
            SSL_SESSION_free(copy);
        }
    }
    // The first handshake message is produced at once and waits in the transport. From here on a
    // failure shows as TlsState::Failed, not as an exception.
    FState = TlsState::Handshaking;
    Advance();
}

void TlsSession::FeedCiphertext(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    switch (FState) {
    case TlsState::Idle:
    case TlsState::Failed:
        return;
    case TlsState::Closed:
        // BecomeClosed has already moved the earlier rest of the input to FTrailing, so appending
        // keeps the bytes in order.
        FTrailing.append(data, size);
        return;
    default:
        // The bytes are only lent for the length of this call, so KeepRest must follow Advance to
        // save what was not used. While a verdict is awaited Advance does nothing, and the whole
        // input is kept.
        FTransport.Lend(data, size);
        Advance();
        FTransport.KeepRest();
    }
}

void TlsSession::FeedEndOfStream()
{
    if (!FSsl || FState == TlsState::Closed || FState == TlsState::Failed)
        return;
    // In Established, Advance then reads what is left and meets the end, which sets FTruncated if
    // no close-notify came first. In PeerClosed nothing is read, so the clean end stands.
    FTransport.EndInput();
    Advance();
}

QByteArray TlsSession::TakeCiphertext()
{
    return FTransport.TakeOutput();
}

qint64 TlsSession::PendingCiphertext() const
{
    return FTransport.OutputPending();
}

bool TlsSession::Write(const char *data, qsizetype size)
{
    switch (FState) {
    case TlsState::Handshaking:
    case TlsState::VerifyingPeer:
        FPlainOutQueued.append(data, size);
        return true;
    case TlsState::Established:
    case TlsState::PeerClosed:
        // Text queued earlier must enter the TLS stream before the new text.
        FlushWrites();
        if (FState != TlsState::Failed)
            WritePlain(data, size);
        return FState != TlsState::Failed;
    default:
        return false;
    }
}

QByteArray TlsSession::Read()
{
    QByteArray text = FPlainIn.mid(FPlainOffset);
    FPlainIn.resize(0);
    FPlainOffset = 0;
    return text;
}

// With 100 bytes unread and maxLen 60, the first call gives 60 and moves the offset to 60; the
// second gives the other 40 and empties the buffer.
qint64 TlsSession::Read(char *data, qint64 maxLen)
{
    const qint64 count = std::min<qint64>(maxLen, BytesAvailable());
    if (count <= 0)
        return 0;
    std::memcpy(data, FPlainIn.constData() + FPlainOffset, static_cast<size_t>(count));
    FPlainOffset += count;
    if (FPlainOffset == FPlainIn.size()) {
        FPlainIn.resize(0);
        FPlainOffset = 0;
    }
    return count;
}

void TlsSession::SetPeerVerdict(bool accept)
{
    if (FState != TlsState::VerifyingPeer)
        return;
    // The verdict is set before Advance because the resumed handshake calls VerifyCertificate
    // again, which answers from it. A second or late verdict is ignored by the state test above.
    FVerdict = accept ? Verdict::Accepted : Verdict::Refused;
    FState = TlsState::Handshaking;
    Advance();
}

void TlsSession::Shutdown()
{
    if (FState != TlsState::Established && FState != TlsState::PeerClosed)
        return;
    ERR_clear_error();
    const int result = SSL_shutdown(FSsl);
    // 0 is no error: our close-notify is written and the peer's has not been seen yet.
    if (result < 0) {
        Fail(TakeOpenSslErrors(QStringLiteral("TLS shutdown failed")));
        return;
    }
    if (FState == TlsState::PeerClosed) {
        BecomeClosed();
        return;
    }
    // Set before Advance, since ReadRecords uses this state to tell a completed two-way close from
    // one the peer began.
    FState = TlsState::ShuttingDown;
    // The peer's close-notify may be waiting already.
    Advance();
}

QByteArray TlsSession::TakeTrailingPlainText()
{
    return std::exchange(FTrailing, QByteArray());
}

QString TlsSession::Protocol() const
{
    return FSsl ? QString::fromLatin1(SSL_get_version(FSsl)) : QString();
}

QString TlsSession::Cipher() const
{
    return FSsl ? QString::fromLatin1(SSL_get_cipher_name(FSsl)) : QString();
}

bool TlsSession::IsSessionReused() const
{
    return FSsl && SSL_session_reused(FSsl) == 1;
}

QString TlsSession::HandshakeMessage() const
{
    if (FState == TlsState::Failed)
        return FErrorText;
    if (FState == TlsState::Idle || FState == TlsState::Handshaking || FState == TlsState::VerifyingPeer)
        return QString();
    QString text = Protocol() + QStringLiteral(", ") + Cipher();
    if (IsSessionReused())
        text += QStringLiteral(", session reused");
    return text;
}

// The tests are separate because one step can enable the next: a handshake that finishes here
// sends the queued text and reads records already in the input, for which no further call might
// come. A failed flush skips the reading.
void TlsSession::Advance()
{
    if (FState == TlsState::Handshaking)
        Handshake();
    if (FState == TlsState::Established)
        FlushWrites();
    if (FState == TlsState::Established || FState == TlsState::ShuttingDown)
        ReadRecords();
}

void TlsSession::Handshake()
{
    ERR_clear_error();
    const int result = SSL_do_handshake(FSsl);
    if (result == 1) {
        FState = TlsState::Established;
        if (FPeerCertificate.IsNull()) // resumed: no certificate check ran
            FPeerCertificate = TlsCertificateInfo(SSL_get0_peer_certificate(FSsl),
                                                  static_cast<int>(SSL_get_verify_result(FSsl)));
        return;
    }
    switch (SSL_get_error(FSsl, result)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return;
    case SSL_ERROR_WANT_RETRY_VERIFY:
        FState = TlsState::VerifyingPeer;
        return;
    default: {
        QString text = TakeOpenSslErrors(QStringLiteral("TLS handshake failed"));
        // The verification error is added only when the certificate had one; a verified
        // certificate can be refused too.
        if (FVerdict == Verdict::Refused && !FPeerCertificate.IsVerified())
            text += QStringLiteral(": ") + FPeerCertificate.VerifyErrorText();
        Fail(text);
    }
    }
}

void TlsSession::FlushWrites()
{
    if (FPlainOutQueued.isEmpty())
        return;
    const QByteArray queued = std::exchange(FPlainOutQueued, QByteArray());
    WritePlain(queued.constData(), queued.size());
}

// Text of 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB. There is no retry: a result of 0 or less
// fails the session, so the transport has to accept all output.
void TlsSession::WritePlain(const char *data, qsizetype size)
{
    qsizetype offset = 0;
    while (offset < size) {
        const int length = static_cast<int>(std::min(SessionWriteChunk, size - offset));
        ERR_clear_error();
        const int written = SSL_write(FSsl, data + offset, length);
        if (written <= 0) {
            Fail(TakeOpenSslErrors(QStringLiteral("TLS write failed")));
            return;
        }
        offset += written;
    }
}

void TlsSession::ReadRecords()
{
    if (FPlainOffset > 0) {
        FPlainIn.remove(0, FPlainOffset);
        FPlainOffset = 0;
    }
    // Room for all the input at once, growing at least twofold: input that comes in pieces
    // would otherwise copy the unread text again for every piece.
    const qsizetype wanted = FPlainIn.size() + FTransport.InputPending() + ReadChunk;
    // With a capacity of 20000 and 30000 wanted, 40000 is reserved.
    if (FPlainIn.capacity() < wanted)
        FPlainIn.reserve(std::max(wanted, 2 * FPlainIn.capacity()));
    for (;;) {
        const qsizetype start = FPlainIn.size();
        FPlainIn.resize(start + ReadChunk);
        ERR_clear_error();
        const int read = SSL_read(FSsl, FPlainIn.data() + start, ReadChunk);
        // Cuts the buffer back to what arrived: from 100 bytes it grows to 16484, and a read of
        // 500 leaves 600, a failed one 100.
        FPlainIn.resize(start + std::max(read, 0));
        if (read > 0)
            continue;
        switch (SSL_get_error(FSsl, read)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return;
        case SSL_ERROR_ZERO_RETURN: // the peer's close-notify
            if (FState == TlsState::ShuttingDown)
                BecomeClosed();
            else
                FState = TlsState::PeerClosed;
            return;
        default: {
            // Peeked before TakeOpenSslErrors works on the same queue.
            const unsigned long error = ERR_peek_error();
            FTruncated = ERR_GET_LIB(error) == ERR_LIB_SSL
                && ERR_GET_REASON(error) == SSL_R_UNEXPECTED_EOF_WHILE_READING;
            Fail(TakeOpenSslErrors(QStringLiteral("TLS read failed")));
            return;
        }
        }
    }
}

void TlsSession::BecomeClosed()
{
    FState = TlsState::Closed;
    // OpenSSL reads records one by one, so what follows the close-notify is still in the
    // input: plain text of the connection that goes on.
    FTrailing += FTransport.TakeInput();
}

// Text already received stays in FPlainIn, and FSsl and the transport are left alone, so an alert
// to the peer can still be fetched with TakeCiphertext.
void TlsSession::Fail(const QString &text)
{
    FState = TlsState::Failed;
    FErrorText = text;
    FPlainOutQueued.clear();
}

int TlsSession::RecordVerifyError(int ok, X509_STORE_CTX *store)
{
    TlsSession *session = SessionOf(SslOf(store));
    if (!ok && session) {
        const int error = X509_STORE_CTX_get_error(store);
        if (session->FFirstVerifyError == X509_V_OK)
            session->FFirstVerifyError = error;
        session->FVerifyErrors << error;
    }
    // Carry on: the whole chain is looked at, and the caller decides.
    return 1;
}

// Runs at least twice in a full handshake: first it checks the chain and pauses, then, after
// SetPeerVerdict, it returns the caller's decision without checking again.
int TlsSession::VerifyCertificate(X509_STORE_CTX *store, void *)
{
    SSL *ssl = SslOf(store);
    TlsSession *session = SessionOf(ssl);
    if (!session)
        return 0;
    switch (session->FVerdict) {
    case Verdict::None: {
        session->FFirstVerifyError = X509_V_OK;
        session->FVerifyErrors.clear();
        const int verified = X509_verify_cert(store);
        int result = session->FFirstVerifyError;
        // RecordVerifyError always returns 1, so X509_verify_cert can succeed despite recorded
        // errors, and the first of them counts. This branch covers a failure that was never
        // recorded, which must not pass as X509_V_OK.
        if (verified <= 0 && result == X509_V_OK) {
            result = X509_STORE_CTX_get_error(store);
            if (result == X509_V_OK)
                result = X509_V_ERR_UNSPECIFIED;
        }
        session->FFirstVerifyError = result;
        session->FPeerCertificate = TlsCertificateInfo(X509_STORE_CTX_get0_cert(store), result, session->FVerifyErrors);
        session->FVerdict = Verdict::Pending;
        // "Success, but ask again": the handshake pauses with SSL_ERROR_WANT_RETRY_VERIFY.
        SSL_set_retry_verify(ssl);
        return 1;
    }
    case Verdict::Pending:
        SSL_set_retry_verify(ssl);
        return 1;
    case Verdict::Accepted:
        // The session remembers the result, for SSL_get_verify_result and resumed sessions.
        X509_STORE_CTX_set_error(store, session->FFirstVerifyError);
        return 1;
    case Verdict::Refused:
        // A certificate that verified well but was refused still needs an error other than
        // X509_V_OK.
        X509_STORE_CTX_set_error(store, session->FFirstVerifyError != X509_V_OK
                                            ? session->FFirstVerifyError
                                            : X509_V_ERR_APPLICATION_VERIFICATION);
        return 0;
    }
    return 0;
}

// Returning 1 tells OpenSSL that the reference to the session is now ours; 0 lets OpenSSL drop it.
// With TLS 1.3 the tickets come after the handshake, so this can run during ReadRecords, and more
// than once.
int TlsSession::NewSession(SSL *ssl, SSL_SESSION *session)
{
    TlsSession *owner = SessionOf(ssl);
    if (!owner || !owner->FCache || owner->FCacheUse != TlsCacheUse::StoreNew)
        return 0;
    owner->FCache->Store(session);
    return 1;
}
