/*
 * Builds an OpenSSL client context from a site's file names and pass phrase. The setters only
 * store a value and drop the current context; Handle makes the next one on demand, so a bad file
 * shows up there and not in the setter. LoadClientCertificate tells file formats apart by content
 * and settles where the private key comes from. OpenSSL objects sit in owning pointers, which
 * release them when a step throws, and failures leave as ETlsError.
 */
#include "platform/net/TlsContext.h"

#include "platform/net/TlsError.h"
#include "platform/net/TlsSession.h"

#include <QFile>

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>

#include <memory>

namespace {

// Makes an OpenSSL free function usable as a unique_ptr deleter without storing a function pointer
// in each object.
template <typename T, void (*Free)(T *)>
struct Deleter {
    void operator()(T *pointer) const { Free(pointer); }
};
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using Pkcs12Ptr = std::unique_ptr<PKCS12, Deleter<PKCS12, PKCS12_free>>;
using DecoderPtr = std::unique_ptr<OSSL_DECODER_CTX, Deleter<OSSL_DECODER_CTX, OSSL_DECODER_CTX_free>>;

// Frees the certificates along with the stack, so the stack must own one reference to each.
void FreeCertificates(STACK_OF(X509) *certificates)
{
    sk_X509_pop_free(certificates, X509_free);
}
using X509StackPtr = std::unique_ptr<STACK_OF(X509), Deleter<STACK_OF(X509), FreeCertificates>>;

// Call right after the failed OpenSSL call: it empties the error queue into the message, and
// another call in between could change what is queued.
[[noreturn]] void Throw(const QString &what, const QString &fileName)
{
    const QString reason = TakeOpenSslErrors();
    throw ETlsError(reason.isEmpty() ? QStringLiteral("%1 %2").arg(what, fileName)
                                     : QStringLiteral("%1 %2: %3").arg(what, fileName, reason));
}

QByteArray ReadFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ETlsError(QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return file.readAll();
}

// The BIO reads the bytes in place without copying them: `bytes` must outlive it unchanged.
BioPtr MemoryBio(const QByteArray &bytes)
{
    return BioPtr(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

// Hands the pass phrase to OpenSSL; an empty one fails instead of prompting on a terminal.
int PassPhraseCallback(char *buffer, int size, int, void *userData)
{
    const QByteArray &passPhrase = *static_cast<const QByteArray *>(userData);
    // OpenSSL goes by the returned length, so no terminating zero is written; at most `size` bytes
    // are copied.
    const int length = static_cast<int>(std::min<qsizetype>(size, passPhrase.size()));
    memcpy(buffer, passPhrase.constData(), length);
    return length;
}

bool IsPem(const QByteArray &bytes)
{
    // Searched anywhere, since a PEM file may carry plain text before its first block.
    return bytes.contains("-----BEGIN ");
}

// Gives null on failure and leaves OpenSSL's reason queued for the caller's Throw. The pass phrase
// is a copy because the callbacks take a non-const pointer.
KeyPtr ReadKey(const QByteArray &bytes, QByteArray passPhrase)
{
    if (IsPem(bytes)) {
        // Skips the certificates of a file that holds both.
        const BioPtr bio = MemoryBio(bytes);
        return KeyPtr(PEM_read_bio_PrivateKey(bio.get(), nullptr, PassPhraseCallback, &passPhrase));
    }
    // DER: PKCS#8, encrypted or not, or the traditional forms; OpenSSL's decoders find out which.
    EVP_PKEY *key = nullptr;
    // The decoder writes its result through `&key`, which stays null when nothing decodes; that is
    // why the outcome is judged by the key.
    const DecoderPtr decoder(OSSL_DECODER_CTX_new_for_pkey(&key, nullptr, nullptr, nullptr,
                                                           EVP_PKEY_KEYPAIR, nullptr, nullptr));
    if (!decoder)
        return nullptr;
    OSSL_DECODER_CTX_set_pem_password_cb(decoder.get(), PassPhraseCallback, &passPhrase);
    const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    size_t length = static_cast<size_t>(bytes.size());
    // Advances both `data` and `length`, hence the local variables.
    OSSL_DECODER_from_data(decoder.get(), &data, &length);
    return KeyPtr(key);
}

} // namespace

TlsContext::TlsContext() = default;

TlsContext::~TlsContext()
{
    Reset();
}

void TlsContext::SetCaFile(const QString &fileName)
{
    FCaFile = fileName;
    Reset();
}

void TlsContext::SetCertFile(const QString &fileName)
{
    FCertFile = fileName;
    Reset();
}

void TlsContext::SetPrivKeyFile(const QString &fileName)
{
    FPrivKeyFile = fileName;
    Reset();
}

void TlsContext::SetPassPhrase(const QString &passPhrase)
{
    FPassPhrase = passPhrase;
    Reset();
}

void TlsContext::Reset()
{
    // Running connections hold their own reference.
    SSL_CTX_free(FHandle);
    FHandle = nullptr;
}

SSL_CTX *TlsContext::Handle()
{
    if (FHandle)
        return FHandle;
    // Errors left on this thread by earlier calls would otherwise turn up in this context's
    // failure text.
    ERR_clear_error();
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    if (!context)
        throw ETlsError(TakeOpenSslErrors(QStringLiteral("TLS context cannot be made")));
    // FHandle is set only once everything has loaded. After a failure it stays null, and the next
    // call reads all files again.
    try {
        if (SSL_CTX_set_default_verify_paths(context) != 1)
            Throw(QStringLiteral("Cannot load the system's CA certificates"), QString());
        if (!FCaFile.isEmpty()
            && SSL_CTX_load_verify_locations(context, QFile::encodeName(FCaFile).constData(), nullptr) != 1)
            Throw(QStringLiteral("Cannot load CA file"), FCaFile);
        SSL_CTX_set_options(context, SSL_OP_NO_RENEGOTIATION);
        // A private key file without a certificate file has no effect.
        if (!FCertFile.isEmpty())
            LoadClientCertificate(context);
    } catch (...) {
        SSL_CTX_free(context);
        throw;
    }
    TlsSession::InstallCallbacks(context);
    FHandle = context;
    return FHandle;
}

void TlsContext::LoadClientCertificate(SSL_CTX *context) const
{
    const QByteArray passPhrase = FPassPhrase.toUtf8();
    const QByteArray certBytes = ReadFile(FCertFile);
    X509Ptr certificate;
    X509StackPtr chain(sk_X509_new_null());
    KeyPtr key;
    // Formats are tried in order: PEM by its marker, then a single DER certificate, then PKCS#12.
    // In a PEM file the first certificate is the client's own and the following ones form its
    // chain.
    if (IsPem(certBytes)) {
        const BioPtr bio = MemoryBio(certBytes);
        certificate.reset(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
        while (X509 *extra = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr))
            sk_X509_push(chain.get(), extra);
        ERR_clear_error(); // the end of the file
    } else {
        const BioPtr bio = MemoryBio(certBytes);
        certificate.reset(d2i_X509_bio(bio.get(), nullptr));
        if (!certificate) {
            ERR_clear_error();
            // The DER attempt has consumed bytes, so PKCS#12 starts on a fresh BIO; the cleared
            // queue keeps that attempt's error out of a later message.
            const BioPtr again = MemoryBio(certBytes);
            const Pkcs12Ptr bundle(d2i_PKCS12_bio(again.get(), nullptr));
            EVP_PKEY *bundleKey = nullptr;
            X509 *bundleCertificate = nullptr;
            STACK_OF(X509) *bundleChain = nullptr;
            if (bundle && PKCS12_parse(bundle.get(), passPhrase.constData(), &bundleKey, &bundleCertificate, &bundleChain) == 1) {
                // PKCS12_parse hands over ownership of its results. A bundle without further
                // certificates leaves the empty stack in place.
                key.reset(bundleKey);
                certificate.reset(bundleCertificate);
                if (bundleChain)
                    chain.reset(bundleChain);
            }
        }
    }
    if (!certificate)
        Throw(QStringLiteral("Cannot load certificate file"), FCertFile);

    // A separate key file wins over a key from a PKCS#12 bundle; the certificate file itself is
    // searched only when neither is there.
    if (!FPrivKeyFile.isEmpty()) {
        key = ReadKey(ReadFile(FPrivKeyFile), passPhrase);
        if (!key)
            Throw(QStringLiteral("Cannot load private key file"), FPrivKeyFile);
    } else if (!key) {
        key = ReadKey(certBytes, passPhrase);
        if (!key)
            Throw(QStringLiteral("No private key in certificate file"), FCertFile);
    }

    // The context takes its own references to certificate and key, so the local pointers still
    // release theirs.
    if (SSL_CTX_use_certificate(context, certificate.get()) != 1
        || SSL_CTX_use_PrivateKey(context, key.get()) != 1
        || SSL_CTX_check_private_key(context) != 1)
        Throw(QStringLiteral("The private key does not match the certificate"), FCertFile);
    for (int i = 0; i < sk_X509_num(chain.get()); ++i) {
        // add1 adds a reference; the add0 form would take over the stack's own and have it
        // released twice.
        if (SSL_CTX_add1_chain_cert(context, sk_X509_value(chain.get(), i)) != 1)
            Throw(QStringLiteral("Cannot use the chain of certificate file"), FCertFile);
    }
}
