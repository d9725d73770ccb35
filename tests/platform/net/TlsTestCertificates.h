#pragma once
// Certificates made for a test in its own folder: a trusted CA and what it issues, an untrusted
// CA, self-signed ones, with any names and validity dates (expired ones included), written as
// PEM files that openssl s_server and our TlsContext read.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <openssl/types.h>

struct TestCertificateSpec {
    QString CommonName = QStringLiteral("localhost");
    QStringList DnsNames = {QStringLiteral("localhost")};
    QStringList IpAddresses = {QStringLiteral("127.0.0.1")};
    QDateTime NotBefore = QDateTime::currentDateTimeUtc().addDays(-1);
    QDateTime NotAfter = QDateTime::currentDateTimeUtc().addDays(30);
    long Serial = 0x1F2E3D;
    QString PassPhrase; // encrypts the key file when set
};

struct TestCertificateFiles {
    QString CertFile;
    QString KeyFile;
};

class TestAuthority
{
public:
    // A CA named `name` whose files go into `dir`.
    TestAuthority(QString dir, const QString &name);
    ~TestAuthority();
    TestAuthority(const TestAuthority &) = delete;
    TestAuthority &operator=(const TestAuthority &) = delete;

    const QString &CertFile() const { return FFiles.CertFile; }
    // A certificate signed by this CA, saved as `<fileStem>.pem` and `<fileStem>.key`.
    TestCertificateFiles Issue(const QString &fileStem, const TestCertificateSpec &spec) const;
    // A self-signed certificate, nothing to do with any CA.
    static TestCertificateFiles SelfSigned(const QString &dir, const QString &fileStem,
                                           const TestCertificateSpec &spec);
    // A PKCS#12 bundle of an issued certificate and its key.
    QString IssuePkcs12(const QString &fileStem, const TestCertificateSpec &spec) const;

private:
    QString FDir;
    TestCertificateFiles FFiles;
    X509 *FCertificate = nullptr;
    EVP_PKEY *FKey = nullptr;
};
