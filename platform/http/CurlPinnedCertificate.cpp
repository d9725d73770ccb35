#include "platform/http/CurlPinnedCertificate.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>

namespace {

// Where the context keeps the digest its verification compares with.
int DigestIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

// Called for every certificate of the chain and every error; each call judges the server's own
// certificate, so that only the pinned one passes and its chain's errors do not count.
int VerifyPinned(int, X509_STORE_CTX *AStore)
{
    const auto *ssl = static_cast<const SSL *>(X509_STORE_CTX_get_ex_data(AStore, SSL_get_ex_data_X509_STORE_CTX_idx()));
    const auto *pinned =
        ssl ? static_cast<const QByteArray *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), DigestIndex())) : nullptr;
    X509 *certificate = X509_STORE_CTX_get0_cert(AStore);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!pinned || !certificate || X509_digest(certificate, EVP_sha256(), digest, &size) != 1
        || QByteArray::fromRawData(reinterpret_cast<const char *>(digest), int(size)) != *pinned)
        return 0;
    X509_STORE_CTX_set_error(AStore, X509_V_OK);
    return 1;
}

CURLcode SetUpContext(CURL *, void *AContext, void *ADigest)
{
    auto *context = static_cast<SSL_CTX *>(AContext);
    if (SSL_CTX_set_ex_data(context, DigestIndex(), ADigest) != 1)
        return CURLE_SSL_CERTPROBLEM;
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, VerifyPinned);
    return CURLE_OK;
}

} // namespace

QByteArray Sha256FingerprintBytes(const QString &AText)
{
    QString hex = AText;
    hex.remove(u':').remove(u' ');
    if (hex.size() != 64)
        return QByteArray();
    for (const QChar c : hex)
        if (c.unicode() >= 0x80 || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
            return QByteArray();
    return QByteArray::fromHex(hex.toLatin1());
}

void PinCertificate(const TCurlLibrary &ALibrary, CURL *AHandle, const QByteArray &ADigest)
{
    // The pinned certificate stands in for the authorities and the name check; the handshake
    // fails in VerifyPinned for any other.
    ALibrary.EasySetOpt(AHandle, CURLOPT_SSL_VERIFYPEER, 0L);
    ALibrary.EasySetOpt(AHandle, CURLOPT_SSL_VERIFYHOST, 0L);
    // A resumed session would skip the verification.
    ALibrary.EasySetOpt(AHandle, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    ALibrary.EasySetOpt(AHandle, CURLOPT_SSL_CTX_FUNCTION, SetUpContext);
    ALibrary.EasySetOpt(AHandle, CURLOPT_SSL_CTX_DATA, const_cast<QByteArray *>(&ADigest));
}
