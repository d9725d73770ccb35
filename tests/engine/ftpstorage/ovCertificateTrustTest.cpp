// The certificates the user trusts, pinned to one server (host and port) by SHA-256: for this
// run and lastingly in a file of their own (mode 0600), which a check where nobody can be asked
// reads as well.
#include "engine/ftpstorage/ovCertificateTrust.h"
#include "engine/sftpstorage/ovHostFingerprints.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Checks which certificate fingerprints are accepted for a server, from the list kept in memory
// and from the file. IsTrustedCertificate answers from either, so every test starts with both
// empty. The servers are told apart by their key of host and port, and this fingerprint is the
// sample the tests store, reformat or alter.
const QString Sha = QStringLiteral("AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89:AB:CD:EF:01:23:45:67:89");

TCertificateServer Server(const char *AHost, const char *APort)
{
    return {QString::fromUtf8(AHost), QString::fromUtf8(APort)};
}

class CertificateTrust : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The list and the file outlive a single test, and an entry left in either would turn an
        // expected refusal into a match.
        TrustedCertificates().Clear();
        QFile::remove(TrustedCertificatesFileName());
    }
    void TearDown() override { SetUp(); }
};

} // namespace

TEST_F(CertificateTrust, ServerKeys)
{
    // The host is lowered and the port trimmed. An IPv6 address gets brackets, so that its own
    // colons stay apart from the one before the port.
    const struct
    {
        TCertificateServer Server;
        const char *Key;
    } cases[] = {
        {Server("127.0.0.1", "21"), "127.0.0.1:21"},
        {Server("FTP.Example.org", " 990"), "ftp.example.org:990"},
        {Server("::1", "2121"), "[::1]:2121"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Server.Key(), QString::fromUtf8(c.Key));
}

TEST_F(CertificateTrust, AcceptedForThisRunOnlyForItsServer)
{
    TrustedCertificates().Add(Server("127.0.0.1", "2121"), Sha);
    // Colons and letter case in a fingerprint do not matter, but a changed first byte (AB to 00)
    // does.
    const struct
    {
        TCertificateServer Server;
        QString Fingerprint;
        bool Trusted;
    } cases[] = {
        {Server("127.0.0.1", "2121"), Sha, true},
        {Server("127.0.0.1", "2121"), QString(Sha).remove(u':').toLower(), true},
        {Server("localhost", "2121"), Sha, false}, // another host name for the same server
        {Server("127.0.0.1", "2122"), Sha, false},
        {Server("127.0.0.1", "2121"), QString(Sha).replace(0, 2, QStringLiteral("00")), false},
        {Server("127.0.0.1", "2121"), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Server.Key().toStdString() + " " + c.Fingerprint.toStdString());
        EXPECT_EQ(IsTrustedCertificate(c.Server, c.Fingerprint), c.Trusted);
    }
    TrustedCertificates().Clear();
    // Add wrote nothing to the file, or the fingerprint would still be found there.
    EXPECT_FALSE(IsTrustedCertificate(Server("127.0.0.1", "2121"), Sha));
}

TEST_F(CertificateTrust, AlwaysTrustedIsKeptInAFileOfItsOwn)
{
    EXPECT_TRUE(StoredCertificate(Server("127.0.0.1", "990")).isEmpty());
    StoreCertificate(Server("127.0.0.1", "990"), Sha);
    QFile file(TrustedCertificatesFileName());
    ASSERT_TRUE(file.exists());
    // Once the owner's read and write bits are masked out nothing may remain: no access for group
    // or others.
    EXPECT_EQ(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFileDevice::Permissions());
    EXPECT_NE(TrustedCertificatesFileName(), HostFingerprintsFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(("127.0.0.1:990=" + Sha).toUtf8()));

    // This test never calls Add, so a match can only come from the file.
    EXPECT_TRUE(IsTrustedCertificate(Server("127.0.0.1", "990"), Sha)) << "read again from the file";
    EXPECT_FALSE(IsTrustedCertificate(Server("127.0.0.1", "991"), Sha));
    EXPECT_FALSE(IsTrustedCertificate(Server("localhost", "990"), Sha));
    // A changed certificate is not trusted; trusting it replaces the old one.
    const QString changed = QString(Sha).replace(0, 2, QStringLiteral("00"));
    EXPECT_FALSE(IsTrustedCertificate(Server("127.0.0.1", "990"), changed));
    // A server has one stored fingerprint, so storing the new one ends the match for the old.
    StoreCertificate(Server("127.0.0.1", "990"), changed);
    EXPECT_TRUE(IsTrustedCertificate(Server("127.0.0.1", "990"), changed));
    EXPECT_FALSE(IsTrustedCertificate(Server("127.0.0.1", "990"), Sha));
}
