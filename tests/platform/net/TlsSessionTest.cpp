// The TLS client session against real peers on loopback: openssl s_server for the handshake and
// the certificate check with TLS 1.2 and 1.3, a scripted Python peer for CCC and for bad peers.
#include "platform/net/TlsContext.h"
#include "platform/net/TlsSession.h"
#include "tests/platform/net/TlsMemoryServer.h"
#include "tests/platform/net/TlsTestConnection.h"
#include "tests/platform/net/TlsTestPeers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cstring>

namespace {

// The certificate the server presents. UntrustedChain and UnknownIssuer both come from the
// untrusted CA and differ only in whether the server sends that CA's certificate along.
enum class ServerCertificate { Trusted, WrongHost, Expired, SelfSigned, UntrustedChain, UnknownIssuer };

struct VerifyCase {
    const char *Name;
    ServerCertificate Certificate;
    const char *Host;
    // The X509_V_ code the client must report; X509_V_OK also means that IsVerified() must be
    // true.
    int Expected;
};

const VerifyCase VerifyCases[] = {
    {"TrustedByName", ServerCertificate::Trusted, "localhost", X509_V_OK},
    {"TrustedByAddress", ServerCertificate::Trusted, "127.0.0.1", X509_V_OK},
    {"NameIsCaseInsensitive", ServerCertificate::Trusted, "LocalHost", X509_V_OK},
    {"OtherName", ServerCertificate::Trusted, "ftp.example.com", X509_V_ERR_HOSTNAME_MISMATCH},
    {"OtherAddress", ServerCertificate::Trusted, "127.0.0.2", X509_V_ERR_IP_ADDRESS_MISMATCH},
    {"WrongHostCertificate", ServerCertificate::WrongHost, "localhost", X509_V_ERR_HOSTNAME_MISMATCH},
    {"Expired", ServerCertificate::Expired, "localhost", X509_V_ERR_CERT_HAS_EXPIRED},
    {"SelfSigned", ServerCertificate::SelfSigned, "localhost", X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
    {"SelfSignedInChain", ServerCertificate::UntrustedChain, "localhost", X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN},
    {"UnknownIssuer", ServerCertificate::UnknownIssuer, "localhost", X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY},
    // With several faults the first one OpenSSL finds is the result.
    {"SelfSignedOtherName", ServerCertificate::SelfSigned, "ftp.example.com", X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT},
    {"ExpiredOtherName", ServerCertificate::Expired, "ftp.example.com", X509_V_ERR_HOSTNAME_MISMATCH},
};

// A trusted CA and an untrusted one, and the server certificate each case needs.
class TlsPki
{
public:
    TlsPki() : Trusted(Dir.path(), QStringLiteral("trusted-ca")), Untrusted(Dir.path(), QStringLiteral("other-ca")) {}

    // Issues the files for one kind. Only UntrustedChain adds to `serverOptions`; with a null
    // pointer its chain is not sent, and the client would see the same as for UnknownIssuer.
    TestCertificateFiles Make(ServerCertificate kind, QStringList *serverOptions = nullptr)
    {
        TestCertificateSpec spec;
        switch (kind) {
        case ServerCertificate::Trusted:
            return Trusted.Issue(QStringLiteral("server"), spec);
        case ServerCertificate::WrongHost:
            // All three name fields change, so that no entry is left that could match localhost.
            spec.CommonName = QStringLiteral("ftp.example.com");
            spec.DnsNames = {QStringLiteral("ftp.example.com")};
            spec.IpAddresses = {};
            return Trusted.Issue(QStringLiteral("wrong-host"), spec);
        case ServerCertificate::Expired:
            // The validity ended on 1 January 2021, while the names stay at their defaults. Expiry
            // is thus the only fault when the client asks for localhost.
            spec.NotBefore = QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
            spec.NotAfter = QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC);
            return Trusted.Issue(QStringLiteral("expired"), spec);
        case ServerCertificate::SelfSigned:
            return TestAuthority::SelfSigned(Dir.path(), QStringLiteral("self-signed"), spec);
        case ServerCertificate::UntrustedChain:
            // With the CA certificate in the chain, OpenSSL reaches a self-signed root it does not
            // trust. Without it, OpenSSL cannot find the issuer at all, which is a different
            // error.
            if (serverOptions)
                *serverOptions << QStringLiteral("-cert_chain") << Untrusted.CertFile();
            return Untrusted.Issue(QStringLiteral("untrusted"), spec);
        case ServerCertificate::UnknownIssuer:
            return Untrusted.Issue(QStringLiteral("unknown-issuer"), spec);
        }
        return {};
    }

    // Must stay declared before the two authorities: members are built in this order, and both
    // authorities take Dir.path() in their constructors.
    QTemporaryDir Dir;
    TestAuthority Trusted;
    TestAuthority Untrusted;
};

// Runs each row of VerifyCases with each TLS version: 12 rows and 2 versions give 24 tests.
class TlsVerifyTest : public ::testing::TestWithParam<std::tuple<VerifyCase, const char *>>
{
};

} // namespace

// Each certificate reaches the caller's check with OpenSSL's result; once accepted, data flows.
TEST_P(TlsVerifyTest, ReportsOpenSslResultAndGoesOnWhenAccepted)
{
    const auto [row, version] = GetParam();
    TlsPki pki;
    QStringList options{QString::fromLatin1(version)};
    // Has to come before the server starts, because Make may append the chain options to
    // `options`.
    const TestCertificateFiles files = pki.Make(row.Certificate, &options);
    ServerProcess server(QStringLiteral("s_server"));
    ASSERT_TRUE(StartOpenSslServer(server, files, options)) << server.Output().toStdString();

    TlsContext context;
    // The client learns only the trusted CA, so whatever the other authority issues has to fail
    // the check.
    context.SetCaFile(pki.Trusted.CertFile());
    TlsTestConnection connection;
    // Accepts every certificate, so that the faulty rows also reach Established. OpenSSL's own
    // result is compared separately below.
    connection.Verdict = [](const TlsCertificateInfo &) { return true; };
    ASSERT_TRUE(connection.Connect(server.Port()));
    ASSERT_TRUE(connection.Handshake(context, QString::fromLatin1(row.Host)));

    ASSERT_TRUE(connection.VerifyAsked) << int(connection.Session.State()) << connection.Session.ErrorText().toStdString();
    EXPECT_EQ(connection.Seen.VerifyResult(), row.Expected) << connection.Seen.VerifyErrorText().toStdString();
    EXPECT_EQ(connection.Seen.IsVerified(), row.Expected == X509_V_OK);
    ASSERT_EQ(connection.Session.State(), TlsState::Established) << connection.Session.ErrorText().toStdString();
    // Turns the option into the protocol name: "-tls1_2" loses its dash to become "tls1_2", then
    // "TLSv1.2".
    EXPECT_EQ(connection.Session.Protocol(), QString::fromLatin1(version).mid(1).replace("tls1_", "TLSv1."));
    EXPECT_FALSE(connection.Session.IsSessionReused());

    ASSERT_TRUE(connection.Session.Write("hello tls\n"));
    // The server sends each line back reversed, so the right answer proves that data went both
    // ways through the encryption.
    EXPECT_TRUE(connection.ReadUntil("slt olleh").contains("slt olleh"));
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, TlsVerifyTest,
    ::testing::Combine(::testing::ValuesIn(VerifyCases), ::testing::Values("-tls1_2", "-tls1_3")),
    [](const auto &info) {
        // The names must be unique within the suite, so the version is added to the row's name, as
        // in "Expired_Tls12". The std::string makes the comparison go by content and not by
        // pointer.
        return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) == std::string("-tls1_2") ? "_Tls12" : "_Tls13");
    });

// A refusal ends the handshake with an alert to the server; nothing written goes out.
TEST(TlsSession, RefusedCertificateEndsTheHandshake)
{
    for (const char *version : {"-tls1_2", "-tls1_3"}) {
        SCOPED_TRACE(version);
        TlsPki pki;
        ServerProcess server(QStringLiteral("s_server"));
        ASSERT_TRUE(StartOpenSslServer(server, pki.Make(ServerCertificate::SelfSigned), {QString::fromLatin1(version)}));
        TlsContext context;
        // No Verdict is set and the context has no CA file, so the connection's default answer
        // decides, and it must be a refusal.
        TlsTestConnection connection;
        ASSERT_TRUE(connection.Connect(server.Port()));
        // Starts the session directly instead of calling Handshake, so that the Write below comes
        // before the handshake has run.
        connection.Session.StartClient(context, QStringLiteral("localhost"));
        EXPECT_TRUE(connection.Session.Write("USER secret\r\n")); // kept until the handshake is done
        ASSERT_TRUE(connection.PumpUntil([&] { return connection.Session.State() == TlsState::Failed; }));

        EXPECT_TRUE(connection.VerifyAsked);
        EXPECT_EQ(connection.Session.ErrorText(), QStringLiteral("certificate verify failed: self-signed certificate"));
        EXPECT_FALSE(connection.Session.Write("more"));
        // The server is another process, and its output arrives some time after the client has
        // failed. The wait's result is not checked here, so that a timeout shows the output in the
        // next check.
        connection.PumpUntil([&] {
            QCoreApplication::processEvents(); // lets the server's output in
            return server.Output().contains("alert");
        }, 5000);
        EXPECT_TRUE(server.Output().contains("alert")) << server.Output().toStdString();
        EXPECT_FALSE(server.Output().contains("terces")) << server.Output().toStdString();
    }
}

// Plain text written while the handshake runs goes out after it, in order.
TEST(TlsSession, WritesDuringTheHandshakeGoOutAfterIt)
{
    TlsPki pki;
    ServerProcess server(QStringLiteral("s_server"));
    // Without a version option the two sides settle on TLS 1.3, which the handshake message at the
    // end relies on.
    ASSERT_TRUE(StartOpenSslServer(server, pki.Make(ServerCertificate::Trusted)));
    TlsContext context;
    context.SetCaFile(pki.Trusted.CertFile());
    TlsTestConnection connection;
    ASSERT_TRUE(connection.Connect(server.Port()));
    connection.Session.StartClient(context, QStringLiteral("localhost"));
    EXPECT_TRUE(connection.Session.Write("abc\n"));
    EXPECT_TRUE(connection.Session.Write("def\n"));
    // This call also drives the handshake, as nothing has pumped the connection yet. Waiting for
    // the second answer means both are in, so the exact comparison below catches a lost, repeated
    // or swapped line.
    const QByteArray received = connection.ReadUntil("fed\n");
    EXPECT_EQ(connection.Session.State(), TlsState::Established);
    EXPECT_EQ(received, QByteArray("cba\nfed\n"));
    EXPECT_EQ(connection.Session.HandshakeMessage(), QStringLiteral("TLSv1.3, TLS_AES_256_GCM_SHA384"));
}

namespace {

struct CccCase {
    const char *Mode;
    // PeerClosed where the server sends its close-notify right behind the reply, Established where
    // it waits for the client's.
    TlsState BeforeShutdown; // after the 200 reply has come
};

class TlsCccTest : public ::testing::TestWithParam<CccCase>
{
};

} // namespace

// CCC: after both close-notifies the same TCP connection carries plain text both ways,
// whichever side closes its TLS stream first, and bytes that came right behind the server's
// close-notify are not lost.
TEST_P(TlsCccTest, ConnectionGoesOnInPlainText)
{
    const CccCase row = GetParam();
    QTemporaryDir dir;
    const TestCertificateFiles files = TestAuthority::SelfSigned(dir.path(), QStringLiteral("peer"), {});
    ServerProcess peer(QStringLiteral("ccc"));
    ASSERT_TRUE(StartScriptedPeer(peer, QString::fromLatin1(row.Mode), files)) << peer.Output().toStdString();

    TlsContext context;
    TlsTestConnection connection;
    // The peer's certificate is self-signed and the context knows no CA, so without this the
    // handshake would end in a refusal.
    connection.Verdict = [](const TlsCertificateInfo &) { return true; };
    ASSERT_TRUE(connection.Connect(peer.Port()));
    ASSERT_TRUE(connection.Handshake(context, QStringLiteral("localhost")));
    ASSERT_EQ(connection.Session.State(), TlsState::Established) << connection.Session.ErrorText().toStdString();

    connection.Session.Write("CCC\r\n");
    // Waits for the reply and the state together, since the reply and the server's close-notify
    // may arrive in separate reads.
    ASSERT_TRUE(connection.PumpUntil([&] {
        return connection.Received.contains("200 CCC OK\r\n") && connection.Session.State() == row.BeforeShutdown;
    })) << int(connection.Session.State());
    // An exact match, so that plain bytes from behind the close-notify cannot slip in among the
    // decrypted text.
    EXPECT_EQ(connection.Received, QByteArray("200 CCC OK\r\n"));

    // Sends the client's close-notify. In the server-first modes this is the missing half; in the
    // client-first mode the session reaches Closed only after the server's own has come in.
    connection.Session.Shutdown();
    ASSERT_TRUE(connection.PumpUntil([&] { return connection.Session.State() == TlsState::Closed; }))
        << int(connection.Session.State()) << connection.Session.ErrorText().toStdString();
    EXPECT_FALSE(connection.Session.Write("too late"));

    // Bytes that were read from the socket together with the close-notify are now held by the
    // session and will not come from the socket again. They are taken first because they precede
    // whatever the socket still delivers.
    QByteArray plain = connection.Session.TakeTrailingPlainText();
    if (QByteArray(row.Mode).endsWith("eager")) {
        EXPECT_EQ(plain, QByteArray("220 plain again\r\n"));
    }
    // Goes straight to the socket, past the session, which takes no more writes once it is Closed.
    connection.Socket.write("PWD\r\n");
    QElapsedTimer clock;
    clock.start();
    while (!plain.contains("plain: PWD") && clock.elapsed() < 10000) {
        if (connection.Socket.waitForReadyRead(50))
            plain += connection.Socket.readAll();
    }
    // Checks only the end, because other plain text may come first: the eager mode has "220 plain
    // again" ahead of the answer.
    EXPECT_TRUE(plain.endsWith("plain: PWD\r\n")) << plain.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Orders, TlsCccTest,
                         ::testing::Values(CccCase{"ccc-server-first", TlsState::PeerClosed},
                                           CccCase{"ccc-server-first-eager", TlsState::PeerClosed},
                                           CccCase{"ccc-client-first", TlsState::Established}),
                         [](const auto &info) {
                             // Test names may not contain dashes, so "ccc-client-first" becomes
                             // "ccc_client_first".
                             QString name = QString::fromLatin1(info.param.Mode);
                             return name.replace('-', '_').toStdString();
                         });

namespace {

struct BadPeerCase {
    const char *Mode;
    TlsState Final;
    // True only where the connection drops after the handshake without a close-notify. A drop or
    // garbage during the handshake also ends in Failed, but does not count as a truncation.
    bool Truncated;
};

class TlsBadPeerTest : public ::testing::TestWithParam<BadPeerCase>
{
};

} // namespace

// Peers that break off or never spoke TLS end the session with an error, never a hang; a
// close-notify is a clean end, a dropped connection after the handshake is a truncation.
TEST_P(TlsBadPeerTest, EndsWithoutHanging)
{
    const BadPeerCase row = GetParam();
    QTemporaryDir dir;
    const TestCertificateFiles files = TestAuthority::SelfSigned(dir.path(), QStringLiteral("peer"), {});
    ServerProcess peer(QStringLiteral("bad"));
    ASSERT_TRUE(StartScriptedPeer(peer, QString::fromLatin1(row.Mode), files)) << peer.Output().toStdString();

    TlsContext context;
    TlsTestConnection connection;
    connection.Verdict = [](const TlsCertificateInfo &) { return true; };
    ASSERT_TRUE(connection.Connect(peer.Port()));
    // Handshake is not used here, because with some of these peers no handshake ever completes;
    // the test waits for the final state instead.
    connection.Session.StartClient(context, QStringLiteral("localhost"));
    ASSERT_TRUE(connection.PumpUntil([&] { return connection.Session.State() == row.Final; }))
        << int(connection.Session.State());
    EXPECT_EQ(connection.Session.IsTruncated(), row.Truncated);
    if (row.Final == TlsState::Failed) {
        EXPECT_FALSE(connection.Session.ErrorText().isEmpty());
    }
    // In these two rows the handshake succeeded and the peer sent a line before it ended. That
    // line must reach the caller even when the end itself is an error.
    if (row.Final == TlsState::PeerClosed || row.Truncated) {
        EXPECT_EQ(connection.Received, QByteArray("last line\r\n"));
    }
    // Whatever comes later is ignored.
    connection.Session.FeedCiphertext(QByteArray(100, '\x17'));
    // After a close-notify the end of the stream is expected, so it must not turn PeerClosed into
    // Failed.
    connection.Session.FeedEndOfStream();
    EXPECT_EQ(connection.Session.State(), row.Final);
}

INSTANTIATE_TEST_SUITE_P(Peers, TlsBadPeerTest,
                         ::testing::Values(BadPeerCase{"drop", TlsState::Failed, false},
                                           BadPeerCase{"garbage", TlsState::Failed, false},
                                           BadPeerCase{"truncate", TlsState::Failed, true},
                                           BadPeerCase{"close-notify", TlsState::PeerClosed, false}),
                         [](const auto &info) {
                             QString name = QString::fromLatin1(info.param.Mode);
                             return name.replace('-', '_').toStdString();
                         });

// A peer that stops reading: writes are taken at once and wait as ciphertext for the socket
// to send; the session neither blocks nor fails.
TEST(TlsSession, PeerThatStopsReadingNeverBlocksWrites)
{
    QTemporaryDir dir;
    const TestCertificateFiles files = TestAuthority::SelfSigned(dir.path(), QStringLiteral("peer"), {});
    ServerProcess peer(QStringLiteral("stall"));
    ASSERT_TRUE(StartScriptedPeer(peer, QStringLiteral("stall"), files));
    TlsContext context;
    TlsTestConnection connection;
    connection.Verdict = [](const TlsCertificateInfo &) { return true; };
    ASSERT_TRUE(connection.Connect(peer.Port()));
    ASSERT_TRUE(connection.Handshake(context, QStringLiteral("localhost")));
    ASSERT_EQ(connection.Session.State(), TlsState::Established);

    // 32 blocks of 1 MiB make 32 MiB, meant to be more than the system's socket buffers hold, so
    // that a backlog builds up on this side.
    const QByteArray block(1 << 20, 'x');
    qint64 sent = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 32; ++i) {
        ASSERT_TRUE(connection.Session.Write(block));
        const QByteArray out = connection.Session.TakeCiphertext();
        // A TLS record carries at most 16384 bytes of plain text, so one block needs at least 64
        // records. Each adds its own header and tag, which makes the output larger than the input.
        EXPECT_GT(out.size(), block.size()); // every byte is encrypted at once
        sent += connection.Socket.write(out);
        // No event loop runs here, so this gives the socket a chance to send. At 10 ms a round,
        // the waits add up to about a third of a second at most.
        connection.Socket.waitForBytesWritten(10);
    }
    EXPECT_LT(clock.elapsed(), 30000);
    EXPECT_EQ(connection.Session.State(), TlsState::Established);
    // Without a backlog the peer never really stalled, and the checks above would prove nothing.
    EXPECT_GT(connection.Socket.bytesToWrite(), 0) << "the peer read everything after all";
    // Drops the unsent bytes, which this peer would never read.
    connection.Socket.abort();
}

namespace {

// Feeds `bytes` in cuts of `cut` through one buffer that is overwritten after every call, and
// reads the plain text in small pieces.
void FeedInCuts(TlsSession &session, const QByteArray &bytes, qsizetype cut, QByteArray &received)
{
    // `cut` must be greater than 0, as it is also the loop's step.
    QByteArray buffer(cut, Qt::Uninitialized);
    char piece[1000];
    for (qsizetype offset = 0; offset < bytes.size(); offset += cut) {
        // The last cut may be shorter: 12 bytes in cuts of 5 go in as 5, 5 and 2.
        const qsizetype size = qMin(cut, bytes.size() - offset);
        std::memcpy(buffer.data(), bytes.constData() + offset, size);
        session.FeedCiphertext(buffer.constData(), size);
        // A session that kept a pointer into the buffer instead of copying the bytes would now
        // read garbage and fail.
        buffer.fill('\xEE');
        // The certificate question can come up between two cuts, so it is answered inside the
        // loop, before the next cut goes in.
        if (session.State() == TlsState::VerifyingPeer)
            session.SetPeerVerdict(true);
        // Reads until nothing is left. A full record holds more than the 1000 bytes of `piece`, so
        // it takes several reads, and the session must keep its place in between.
        for (qint64 count; (count = session.Read(piece, sizeof piece)) > 0;)
            received.append(piece, count);
    }
}

} // namespace

// Records cut anywhere, fed from a buffer the caller reuses at once, come out whole and in
// order, followed by the peer's close-notify.
TEST(TlsSession, RecordsInAnyCutsComeOutWhole)
{
    QTemporaryDir dir;
    const TestCertificateFiles files = TestAuthority::SelfSigned(dir.path(), QStringLiteral("peer"), {});
    QByteArray content(100000, Qt::Uninitialized);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, but byte 256
    // is 1792 + 1, which is 1 after the cast. Lost or swapped stretches therefore show up in the
    // comparison.
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7 + i / 251);
    TlsContext context;
    // 1 splits even the 5-byte record header, 5 is exactly that header, and 16389 is a header plus
    // 16384 bytes. 70000 spans several records, and 1 << 20 passes everything in one call.
    for (const qsizetype cut : {1, 5, 4096, 16389, 70000, 1 << 20}) {
        SCOPED_TRACE(cut);
        TlsMemoryServer server(files);
        TlsSession session;
        session.StartClient(context, QStringLiteral("localhost"));
        QByteArray received;
        // Each round carries one flight each way. The limit of 10 turns a handshake that makes no
        // progress into a failed check instead of an endless loop.
        for (int round = 0; round < 10 && session.State() != TlsState::Established; ++round) {
            server.Feed(session.TakeCiphertext());
            SSL_do_handshake(server.Ssl);
            FeedInCuts(session, server.Take(), cut, received);
        }
        ASSERT_EQ(session.State(), TlsState::Established) << session.ErrorText().toStdString();
        // The client can reach Established with its last handshake message still waiting to go
        // out. The server needs that message before it can finish its side and write.
        server.Feed(session.TakeCiphertext());
        ASSERT_EQ(SSL_write(server.Ssl, content.constData(), static_cast<int>(content.size())), content.size());
        // Puts the close-notify right behind the data, so one Take returns both and the session
        // has to hand out all the text although the end is already in.
        SSL_shutdown(server.Ssl);
        FeedInCuts(session, server.Take(), cut, received);
        // Compared inside EXPECT_TRUE, so that a failure prints the size received and not 100000
        // bytes of content.
        EXPECT_TRUE(received == content) << received.size();
        EXPECT_EQ(session.State(), TlsState::PeerClosed) << session.ErrorText().toStdString();
        EXPECT_EQ(session.BytesAvailable(), 0);
    }
}
