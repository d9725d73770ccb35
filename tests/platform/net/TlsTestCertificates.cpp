/*
 * Builds throwaway X.509 certificates with OpenSSL for the TLS tests and writes them to disk as
 * PEM pairs or PKCS#12 bundles. A TestAuthority makes its own CA key and certificate on
 * construction and keeps both for its lifetime, because each certificate it issues is signed with
 * them. The issuing methods follow one path: a fresh key, MakeCertificate, a write to disk, then
 * the OpenSSL objects are freed and only file paths are returned. Self-signed certificates take
 * the same path without an issuer. A failed check on the way throws std::runtime_error, which ends
 * the test.
 */
#include "tests/platform/net/TlsTestCertificates.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509v3.h>

#include <functional>
#include <stdexcept>

namespace {

void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

EVP_PKEY *NewKey()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    Check(key, "key");
    return key;
}

void AddExtension(X509 *certificate, X509 *issuer, int nid, const QString &value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    // The value string uses OpenSSL's configuration syntax. "hash" is worked out from the public
    // key of the certificate in the context, so the key must be set before extensions are added.
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.toLatin1().constData());
    // Position -1 appends. X509_add_ext stores a copy, so the local extension is still ours to
    // free.
    Check(extension && X509_add_ext(certificate, extension, -1), "extension");
    X509_EXTENSION_free(extension);
}

// `issuer`/`issuerKey` null: self-signed.
X509 *MakeCertificate(EVP_PKEY *key, const TestCertificateSpec &spec, bool isCa, X509 *issuer, EVP_PKEY *issuerKey)
{
    X509 *certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the first version that may carry extensions.
    Check(certificate && X509_set_version(certificate, 2), "new");
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), spec.Serial);
    Check(ASN1_TIME_set(X509_getm_notBefore(certificate), spec.NotBefore.toSecsSinceEpoch())
              && ASN1_TIME_set(X509_getm_notAfter(certificate), spec.NotAfter.toSecsSinceEpoch()),
          "dates");
    // This points into the certificate itself, so the entries added below change its subject
    // directly and the name must not be freed.
    X509_NAME *name = X509_get_subject_name(certificate);
    const QByteArray commonName = spec.CommonName.toUtf8();
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("DE"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Orvo Test"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(commonName.constData()), -1, -1, 0);
    // The issuer name is copied, so for a self-signed certificate the subject has to be complete
    // by now.
    Check(X509_set_issuer_name(certificate, issuer ? X509_get_subject_name(issuer) : name), "issuer");
    Check(X509_set_pubkey(certificate, key), "key");
    X509 *signer = issuer ? issuer : certificate;
    if (isCa) {
        AddExtension(certificate, signer, NID_basic_constraints, QStringLiteral("critical,CA:TRUE"));
        AddExtension(certificate, signer, NID_key_usage, QStringLiteral("critical,keyCertSign,cRLSign"));
    }
    AddExtension(certificate, signer, NID_subject_key_identifier, QStringLiteral("hash"));
    QStringList alternatives;
    for (const QString &dns : spec.DnsNames)
        alternatives << QStringLiteral("DNS:") + dns;
    for (const QString &ip : spec.IpAddresses)
        alternatives << QStringLiteral("IP:") + ip;
    if (!isCa && !alternatives.isEmpty())
        AddExtension(certificate, signer, NID_subject_alt_name, alternatives.join(QLatin1Char(',')));
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature length, hence the test for more than zero rather than for 1.
    Check(X509_sign(certificate, issuerKey ? issuerKey : key, EVP_sha256()) > 0, "sign");
    return certificate;
}

void WriteWith(const QString &path, const std::function<int(BIO *)> &write)
{
    // The callback has to return 1 for success, as the PEM and i2d writers do. BIO_free closes the
    // file, so it is complete on disk when this returns.
    BIO *bio = BIO_new_file(QFile::encodeName(path).constData(), "w");
    Check(bio && write(bio) == 1, "write");
    BIO_free(bio);
}

TestCertificateFiles Save(const QString &dir, const QString &stem, X509 *certificate, EVP_PKEY *key,
                          const QString &passPhrase)
{
    TestCertificateFiles files{QDir(dir).filePath(stem + QStringLiteral(".pem")),
                               QDir(dir).filePath(stem + QStringLiteral(".key"))};
    WriteWith(files.CertFile, [&](BIO *bio) { return PEM_write_bio_X509(bio, certificate); });
    const QByteArray pass = passPhrase.toUtf8();
    // An empty pass phrase writes the key in the clear; any other gives an encrypted PKCS#8 key.
    // `pass` holds the UTF-8 bytes whose length is passed along.
    WriteWith(files.KeyFile, [&](BIO *bio) {
        return passPhrase.isEmpty()
            ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
            : PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_256_cbc(), pass.constData(),
                                            static_cast<int>(pass.size()), nullptr, nullptr);
    });
    return files;
}

} // namespace

TestAuthority::TestAuthority(QString dir, const QString &name) : FDir(std::move(dir))
{
    TestCertificateSpec spec;
    spec.CommonName = name;
    spec.Serial = 1;
    spec.NotAfter = QDateTime::currentDateTimeUtc().addYears(5);
    FKey = NewKey();
    FCertificate = MakeCertificate(FKey, spec, true, nullptr, nullptr);
    // `name` serves as both common name and file stem, and the empty pass phrase leaves the CA key
    // file unencrypted.
    FFiles = Save(FDir, name, FCertificate, FKey, QString());
}

TestAuthority::~TestAuthority()
{
    X509_free(FCertificate);
    EVP_PKEY_free(FKey);
}

TestCertificateFiles TestAuthority::Issue(const QString &fileStem, const TestCertificateSpec &spec) const
{
    EVP_PKEY *key = NewKey();
    X509 *certificate = MakeCertificate(key, spec, false, FCertificate, FKey);
    const TestCertificateFiles files = Save(FDir, fileStem, certificate, key, spec.PassPhrase);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return files;
}

TestCertificateFiles TestAuthority::SelfSigned(const QString &dir, const QString &fileStem,
                                               const TestCertificateSpec &spec)
{
    EVP_PKEY *key = NewKey();
    // Without an issuer the certificate names itself as issuer and is signed by its own key, but
    // it isn't marked as a CA.
    X509 *certificate = MakeCertificate(key, spec, false, nullptr, nullptr);
    const TestCertificateFiles files = Save(dir, fileStem, certificate, key, spec.PassPhrase);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return files;
}

QString TestAuthority::IssuePkcs12(const QString &fileStem, const TestCertificateSpec &spec) const
{
    EVP_PKEY *key = NewKey();
    X509 *certificate = MakeCertificate(key, spec, false, FCertificate, FKey);
    const QByteArray pass = spec.PassPhrase.toUtf8();
    // "client" is the friendly name inside the bundle. No further certificates are passed, so the
    // CA isn't included, and the zeros select OpenSSL's default ciphers and iteration counts.
    PKCS12 *bundle = PKCS12_create(pass.constData(), "client", key, certificate, nullptr, 0, 0, 0, 0, 0);
    Check(bundle, "pkcs12");
    const QString path = QDir(FDir).filePath(fileStem + QStringLiteral(".pfx"));
    WriteWith(path, [&](BIO *bio) { return i2d_PKCS12_bio(bio, bundle); });
    PKCS12_free(bundle);
    X509_free(certificate);
    EVP_PKEY_free(key);
    return path;
}
