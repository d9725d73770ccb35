// What the certificate check and its dialog see, compared with what the openssl command line
// tool reads from the same file.
#include "platform/net/TlsCertificateInfo.h"
#include "tests/platform/net/TlsTestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/pem.h>
#include <openssl/x509_vfy.h>

namespace {

// Returns what follows the first '=' of the tool's output, so "serial=ABCDEF12" gives "ABCDEF12"
// and the later '=' signs of a subject stay in. If the tool does not run, the result is empty and
// a comparison with a filled field fails.
QString OpenSslSays(const QString &certFile, const QStringList &options)
{
    QProcess tool;
    tool.start(QStringLiteral("openssl"), QStringList{QStringLiteral("x509"), QStringLiteral("-noout"),
                                                      QStringLiteral("-in"), certFile} + options);
    tool.waitForFinished(10000);
    const QString line = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// Loads the certificate with OpenSSL directly. verifyResult is handed through as given; no chain
// is checked here, so a test can choose the verdict freely.
TlsCertificateInfo Read(const QString &certFile, int verifyResult)
{
    QFile file(certFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pem = file.readAll();
    // The BIO reads from pem's own memory without copying it, so pem has to live until the
    // certificate is parsed.
    BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    TlsCertificateInfo info(certificate, verifyResult);
    // Ends this function's ownership. The tests use info afterwards, so it must not depend on this
    // reference. If parsing failed, certificate is null, which X509_free accepts.
    X509_free(certificate);
    return info;
}

} // namespace

TEST(TlsCertificateInfo, FieldsMatchTheOpenSslTool)
{
    QTemporaryDir dir;
    TestAuthority authority(dir.path(), QStringLiteral("Orvo Test CA"));
    TestCertificateSpec spec;
    spec.CommonName = QStringLiteral("ftp.example.com");
    // A leap day with odd minutes and seconds, so a slip in the date parsing shows. The two dates
    // lie on either side of 2050, where certificates change from one time encoding to the other.
    spec.NotBefore = QDateTime(QDate(2024, 2, 29), QTime(12, 30, 5), Qt::UTC);
    spec.NotAfter = QDateTime(QDate(2051, 12, 31), QTime(23, 59, 59), Qt::UTC);
    // The top bit is set, so DER stores a zero byte in front (00 AB CD EF 12) to keep the number
    // positive. That byte must not appear in the text.
    spec.Serial = 0xABCDEF12;
    const TestCertificateFiles files = authority.Issue(QStringLiteral("server"), spec);

    const TlsCertificateInfo info = Read(files.CertFile, X509_V_ERR_CERT_HAS_EXPIRED);
    ASSERT_FALSE(info.IsNull());
    // Both fingerprints in one form.
    EXPECT_EQ(info.Sha1Fingerprint(), OpenSslSays(files.CertFile, {QStringLiteral("-fingerprint"), QStringLiteral("-sha1")}));
    // Two hex digits per byte and a separator between bytes: 20 * 3 - 1 = 59 characters, and 95
    // for the 32 bytes of SHA-256.
    EXPECT_EQ(info.Sha1Fingerprint().size(), 20 * 3 - 1);
    EXPECT_EQ(info.Sha256Fingerprint(), OpenSslSays(files.CertFile, {QStringLiteral("-fingerprint"), QStringLiteral("-sha256")}));
    EXPECT_EQ(info.Sha256Fingerprint().size(), 32 * 3 - 1);
    // Makes the tool print names in the slash form that Subject and Issuer use.
    const QStringList oneLine{QStringLiteral("-nameopt"), QStringLiteral("compat")};
    EXPECT_EQ(info.Subject(), OpenSslSays(files.CertFile, QStringList{QStringLiteral("-subject")} + oneLine));
    EXPECT_EQ(info.Subject(), QStringLiteral("/C=DE/O=Orvo Test/CN=ftp.example.com"));
    const TlsNameEntries subject{{QStringLiteral("C"), QStringLiteral("DE")},
                                 {QStringLiteral("O"), QStringLiteral("Orvo Test")},
                                 {QStringLiteral("CN"), QStringLiteral("ftp.example.com")}};
    EXPECT_EQ(info.SubjectEntries(), subject);
    // The entries keep the order of the certificate, with the common name last.
    EXPECT_EQ(info.IssuerEntries().constLast(), (TlsNameEntry{QStringLiteral("CN"), QStringLiteral("Orvo Test CA")}));
    EXPECT_EQ(info.Issuer(), OpenSslSays(files.CertFile, QStringList{QStringLiteral("-issuer")} + oneLine));
    EXPECT_EQ(info.SubjectCommonName(), QStringLiteral("ftp.example.com"));
    EXPECT_EQ(info.SerialNumber(), OpenSslSays(files.CertFile, {QStringLiteral("-serial")}));
    EXPECT_EQ(info.SerialNumber(), QStringLiteral("ABCDEF12"));
    EXPECT_EQ(info.ValidFrom(), spec.NotBefore); // UTCTime
    EXPECT_EQ(info.ValidTo(), spec.NotAfter);    // GeneralizedTime after 2049
    EXPECT_EQ(info.PublicKeyAlgorithm(), QStringLiteral("EC prime256v1"));
    EXPECT_EQ(info.PublicKeyBits(), 256);
    // The verdict is the one passed to Read, not one worked out from the dates above.
    EXPECT_EQ(info.VerifyResult(), X509_V_ERR_CERT_HAS_EXPIRED);
    EXPECT_FALSE(info.IsVerified());
    EXPECT_EQ(info.VerifyErrorText(), QStringLiteral("certificate has expired"));

    QFile file(files.CertFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte for byte, so the line breaks and the final newline have to match what the tool wrote.
    EXPECT_EQ(info.Pem(), file.readAll());
}

TEST(TlsCertificateInfo, SmallSerialAndNonAsciiNames)
{
    QTemporaryDir dir;
    TestCertificateSpec spec;
    spec.CommonName = QStringLiteral("Bücher-Server Ω");
    spec.Serial = 5;
    const TlsCertificateInfo info = Read(TestAuthority::SelfSigned(dir.path(), QStringLiteral("s"), spec).CertFile, X509_V_OK);
    // A single digit is padded to a whole byte, as the tool does.
    EXPECT_EQ(info.SerialNumber(), QStringLiteral("05"));
    EXPECT_EQ(info.SubjectCommonName(), spec.CommonName);
    // Characters outside ASCII come out readable, not as escape sequences.
    EXPECT_EQ(info.Subject(), QStringLiteral("/C=DE/O=Orvo Test/CN=Bücher-Server Ω"));
    EXPECT_EQ(info.Issuer(), info.Subject());
    EXPECT_TRUE(info.IsVerified());
    EXPECT_EQ(info.VerifyErrorText(), QStringLiteral("ok"));
}

TEST(TlsCertificateInfo, EmptyWithoutCertificate)
{
    // A good verify result does not make up for the missing certificate: the object is still null
    // and its texts are empty.
    const TlsCertificateInfo info(nullptr, X509_V_OK);
    EXPECT_TRUE(info.IsNull());
    EXPECT_TRUE(info.Sha1Fingerprint().isEmpty());
    EXPECT_TRUE(info.Sha256Fingerprint().isEmpty());
    EXPECT_TRUE(info.Pem().isEmpty());
}
