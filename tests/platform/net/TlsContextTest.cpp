// The client certificate of a site: PEM with an encrypted key, a PKCS#12 bundle, errors for
// files that do not load, against an openssl s_server that requires a client certificate.
#include "platform/net/TlsContext.h"
#include "platform/net/TlsError.h"
#include "tests/platform/net/TlsTestConnection.h"
#include "tests/platform/net/TlsTestPeers.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own CA, server and context. Both sides trust the same CA, so what decides a
// round trip is the client certificate set in Context.
class TlsClientCertificateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const TestCertificateFiles files = Authority.Issue(QStringLiteral("server"), {});
        // With a capital V, s_server insists on a client certificate; -verify would only ask for
        // one. The 1 is the allowed chain depth, and -CAfile names the CA that client certificates
        // are checked against.
        ASSERT_TRUE(StartOpenSslServer(Server, files,
                                       {QStringLiteral("-Verify"), QStringLiteral("1"),
                                        QStringLiteral("-CAfile"), Authority.CertFile()}));
        Context.SetCaFile(Authority.CertFile());
    }

    // Handshake and one line through: with TLS 1.3 the server judges the client certificate
    // after the client's handshake is done, so only data proves it was accepted.
    QString RoundTrip()
    {
        // A new connection for each call, so a test can change Context and try again.
        TlsTestConnection connection;
        if (!connection.Connect(Server.Port()))
            return QStringLiteral("no connection");
        connection.Handshake(Context, QStringLiteral("localhost"));
        connection.Session.Write("client\n");
        // The server answers with the line reversed, so the reply cannot be mistaken for an echo
        // of what was sent.
        connection.ReadUntil("tneilc\n", 5000);
        if (connection.Received == "tneilc\n")
            return QStringLiteral("ok");
        return connection.Session.ErrorText();
    }

    // Has to stay in front of Authority, whose initializer uses Dir.path(); members are
    // initialized in the order of declaration.
    QTemporaryDir Dir;
    TestAuthority Authority{Dir.path(), QStringLiteral("ca")};
    ServerProcess Server{QStringLiteral("s_server")};
    TlsContext Context;
};

// Describes a client certificate without host names or addresses. The pass phrase encrypts the key
// file; an empty one leaves the key in plain form.
TestCertificateSpec Client(const QString &passPhrase)
{
    TestCertificateSpec spec;
    spec.CommonName = QStringLiteral("orvo client");
    spec.DnsNames = {};
    spec.IpAddresses = {};
    spec.PassPhrase = passPhrase;
    return spec;
}

} // namespace

TEST_F(TlsClientCertificateTest, PemCertificateWithEncryptedKey)
{
    // The "ö" checks that the pass phrase becomes the same bytes when the key is written and when
    // it is loaded.
    const TestCertificateFiles client = Authority.Issue(QStringLiteral("client"), Client(QStringLiteral("pa55 wörd")));
    Context.SetCertFile(client.CertFile);
    Context.SetPrivKeyFile(client.KeyFile);
    Context.SetPassPhrase(QStringLiteral("pa55 wörd"));
    EXPECT_EQ(RoundTrip(), QStringLiteral("ok"));
}

TEST_F(TlsClientCertificateTest, Pkcs12BundleWithoutKeyFile)
{
    // No key file is set: the key has to come out of the bundle, which the pass phrase opens.
    Context.SetCertFile(Authority.IssuePkcs12(QStringLiteral("client"), Client(QStringLiteral("secret"))));
    Context.SetPassPhrase(QStringLiteral("secret"));
    EXPECT_EQ(RoundTrip(), QStringLiteral("ok"));
}

TEST_F(TlsClientCertificateTest, DerCertificateAndEncryptedDerKey)
{
    // The key starts out unencrypted because the pkcs8 call below gets no pass phrase for its
    // input; -topk8 then encrypts it with the one given in -passout.
    const TestCertificateFiles client = Authority.Issue(QStringLiteral("client"), Client(QString()));
    const QString cert = Dir.filePath(QStringLiteral("client-cert.der"));
    const QString key = Dir.filePath(QStringLiteral("client-key.der"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("x509"), QStringLiteral("-in"), client.CertFile,
                                                            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-out"), cert}), 0);
    ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"), {QStringLiteral("pkcs8"), QStringLiteral("-topk8"), QStringLiteral("-in"), client.KeyFile,
                                                            QStringLiteral("-outform"), QStringLiteral("DER"), QStringLiteral("-passout"),
                                                            QStringLiteral("pass:der secret"), QStringLiteral("-out"), key}), 0);
    // DER has no BEGIN line, and no format is set here, so the context has to recognise it by
    // itself.
    Context.SetCertFile(cert);
    Context.SetPrivKeyFile(key);
    Context.SetPassPhrase(QStringLiteral("der secret"));
    EXPECT_EQ(RoundTrip(), QStringLiteral("ok"));
}

TEST_F(TlsClientCertificateTest, ServerRefusesAClientWithoutCertificate)
{
    // The counterpart to the tests above: it shows that their "ok" depends on the certificate.
    EXPECT_NE(RoundTrip(), QStringLiteral("ok"));
}

// Files that do not load fail when TLS starts, with OpenSSL's reason; nothing is sent.
TEST_F(TlsClientCertificateTest, FilesThatDoNotLoadFailAtStart)
{
    const TestCertificateFiles client = Authority.Issue(QStringLiteral("client"), Client(QStringLiteral("right")));
    const TestCertificateFiles other = Authority.Issue(QStringLiteral("other"), Client(QString()));
    struct Row {
        const char *Name;
        QString Cert, Key, Pass, Expected;
    };
    // Expected is only the start of the message. In the row without a pass phrase the load has to
    // fail by itself; OpenSSL's default callback would ask at the terminal and stall the test.
    const Row rows[] = {
        {"wrong pass phrase", client.CertFile, client.KeyFile, QStringLiteral("wrong"), QStringLiteral("Cannot load private key file")},
        {"no pass phrase", client.CertFile, client.KeyFile, QString(), QStringLiteral("Cannot load private key file")},
        {"key of another certificate", client.CertFile, other.KeyFile, QString(), QStringLiteral("The private key does not match")},
        {"missing file", Dir.filePath("none.pem"), client.KeyFile, QString(), QStringLiteral("Cannot read")},
        {"key file as certificate", client.KeyFile, client.KeyFile, QStringLiteral("right"), QStringLiteral("Cannot load certificate file")},
        {"no key at all", other.CertFile, QString(), QString(), QStringLiteral("No private key in certificate file")},
        {"missing CA file", QString(), QString(), QString(), QStringLiteral("Cannot load CA file")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        // Fresh for each row, so no setting carries over from the row before.
        TlsContext context;
        context.SetCertFile(row.Cert);
        context.SetPrivKeyFile(row.Key);
        context.SetPassPhrase(row.Pass);
        // True for the last row alone, which tests the CA file and has no client certificate.
        if (row.Cert.isEmpty())
            context.SetCaFile(Dir.filePath("none.pem"));
        TlsSession session;
        try {
            session.StartClient(context, QStringLiteral("localhost"));
            // Reached only if StartClient did not throw.
            ADD_FAILURE() << "no error";
        } catch (const ETlsError &error) {
            EXPECT_TRUE(error.Message().startsWith(row.Expected)) << error.what();
        }
        // A failed start leaves the session as it was, and not even a ClientHello is waiting to be
        // sent.
        EXPECT_EQ(session.State(), TlsState::Idle);
        EXPECT_TRUE(session.TakeCiphertext().isEmpty());
    }
}

// A changed setting takes effect on the next connection.
TEST_F(TlsClientCertificateTest, ChangedSettingsMakeANewContext)
{
    // This refused attempt makes Context set up its TLS state without a certificate. The second
    // round trip succeeds only if the setters below cause that state to be built anew.
    EXPECT_NE(RoundTrip(), QStringLiteral("ok"));
    const TestCertificateFiles client = Authority.Issue(QStringLiteral("client"), Client(QString()));
    Context.SetCertFile(client.CertFile);
    Context.SetPrivKeyFile(client.KeyFile);
    EXPECT_EQ(RoundTrip(), QStringLiteral("ok"));
}
