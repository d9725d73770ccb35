/*
 * Copies what the program needs from an OpenSSL certificate into Qt values, once, in the
 * constructor; afterwards the object no longer depends on the X509. The helpers turn names, times,
 * the serial number and digests into text or dates, and give an empty value instead of failing
 * when something cannot be read. The DER copy is made last, and both IsNull and Pem go by it.
 */
#include "platform/net/TlsCertificateInfo.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace {

QString EntryValue(const X509_NAME_ENTRY *entry)
{
    unsigned char *utf8 = nullptr;
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entry));
    // On failure nothing was allocated; on success the buffer belongs to us and must be freed. The
    // explicit length keeps zero bytes inside a value.
    if (length < 0)
        return QString();
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(utf8), length);
    OPENSSL_free(utf8);
    return value;
}

// Short names as the one-line form has always used them ("CN", "O", "emailAddress"), with
// values in UTF-8 instead of OpenSSL's \x escapes.
TlsNameEntries Entries(const X509_NAME *name)
{
    TlsNameEntries entries;
    for (int i = 0; i < X509_NAME_entry_count(name); ++i) {
        const X509_NAME_ENTRY *entry = X509_NAME_get_entry(name, i);
        const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry));
        const char *shortName = nid != NID_undef ? OBJ_nid2sn(nid) : nullptr;
        char oid[80] = {};
        if (!shortName) {
            // The last argument, 1, asks for the dotted number; the text is cut to fit the 80
            // bytes.
            OBJ_obj2txt(oid, sizeof oid, X509_NAME_ENTRY_get_object(entry), 1);
            shortName = oid;
        }
        entries.append({QString::fromLatin1(shortName), EntryValue(entry)});
    }
    return entries;
}

// Values are not escaped: a CN of "a/O=b" reads the same as CN "a" followed by O "b". Compare or
// split names by their entries, not by this text.
QString OneLine(const TlsNameEntries &entries)
{
    QString text;
    for (const TlsNameEntry &entry : entries)
        text += QLatin1Char('/') + entry.Key + QLatin1Char('=') + entry.Value;
    return text;
}

QString CommonName(const X509_NAME *name)
{
    // Starting at -1 searches from the first entry, so the first of several common names is taken.
    const int index = X509_NAME_get_index_by_NID(name, NID_commonName, -1);
    return index < 0 ? QString() : EntryValue(X509_NAME_get_entry(name, index));
}

QDateTime ToDateTime(const ASN1_TIME *time)
{
    std::tm parts{};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return QDateTime();
    // std::tm counts years from 1900 and months from 0: tm_year 125 with tm_mon 0 is January 2025.
    return QDateTime(QDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday),
                     QTime(parts.tm_hour, parts.tm_min, parts.tm_sec), Qt::UTC);
}

QString Serial(const ASN1_INTEGER *serial)
{
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(ASN1_INTEGER_to_BN(serial, nullptr), BN_free);
    if (!number)
        return QString();
    char *hex = BN_bn2hex(number.get());
    QString text = QString::fromLatin1(hex);
    OPENSSL_free(hex);
    // The sign comes off first, so that the padding lands between it and the digits.
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // OpenSSL writes zero as a single "0", which becomes "00" here.
    if (text.size() < 2)
        text.prepend(QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Both fingerprints in one form, the one "openssl x509 -fingerprint" prints: pairs joined by colons.
QString Digest(X509 *certificate, const EVP_MD *type)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!X509_digest(certificate, type, digest, &length))
        return QString();
    // The length depends on the digest: 20 bytes of SHA-1 give 59 characters, 32 bytes of SHA-256
    // give 95.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(digest), length).toHex(':').toUpper());
}

} // namespace

TlsCertificateInfo::TlsCertificateInfo(X509 *certificate, int verifyResult, const QList<int> &verifyErrors)
    : FVerifyResult(verifyResult)
{
    // The list starts with the main result and takes each further error once: result 18 with
    // errors 62, 18, 0 gives 18, 62. This comes before the null check, so the errors are kept even
    // without a certificate.
    if (verifyResult != X509_V_OK)
        FVerifyErrors << verifyResult;
    for (const int error : verifyErrors) {
        if (error != X509_V_OK && !FVerifyErrors.contains(error))
            FVerifyErrors << error;
    }
    if (!certificate)
        return;
    FSha1Fingerprint = Digest(certificate, EVP_sha1());
    FSha256Fingerprint = Digest(certificate, EVP_sha256());
    FSubjectEntries = Entries(X509_get_subject_name(certificate));
    FIssuerEntries = Entries(X509_get_issuer_name(certificate));
    FSubject = OneLine(FSubjectEntries);
    FIssuer = OneLine(FIssuerEntries);
    FSubjectCommonName = CommonName(X509_get_subject_name(certificate));
    FValidFrom = ToDateTime(X509_get0_notBefore(certificate));
    FValidTo = ToDateTime(X509_get0_notAfter(certificate));
    FSerialNumber = Serial(X509_get0_serialNumber(certificate));
    // The key is borrowed from the certificate and must not be freed.
    if (EVP_PKEY *key = X509_get0_pubkey(certificate)) {
        if (const char *type = EVP_PKEY_get0_type_name(key))
            FPublicKeyAlgorithm = QString::fromLatin1(type);
        char curve[80] = {};
        size_t length = 0;
        // An RSA key has no group name: the call fails and the algorithm stands alone.
        if (EVP_PKEY_get_group_name(key, curve, sizeof curve, &length) == 1 && length > 0)
            FPublicKeyAlgorithm += u' ' + QString::fromLatin1(curve, qsizetype(length));
        FPublicKeyBits = std::max(EVP_PKEY_get_bits(key), 0);
    }
    // A null pointer makes i2d_X509 allocate the buffer itself. If encoding fails, FDer stays
    // empty and IsNull is true, although other fields may be filled.
    unsigned char *der = nullptr;
    const int length = i2d_X509(certificate, &der);
    if (length > 0) {
        FDer = QByteArray(reinterpret_cast<const char *>(der), length);
        OPENSSL_free(der);
    }
}

QString TlsCertificateInfo::VerifyErrorText() const
{
    return QString::fromLatin1(X509_verify_cert_error_string(FVerifyResult));
}

QByteArray TlsCertificateInfo::Pem() const
{
    if (FDer.isEmpty())
        return QByteArray();
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = FDer.toBase64();
    // PEM lines hold 64 characters, the last one possibly fewer: 100 bytes of DER make 136
    // characters, split 64, 64 and 8.
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    return pem + "-----END CERTIFICATE-----\n";
}
