// A server that asks for renegotiation gets a refusal: the client never starts a second
// handshake. The server is OpenSSL itself, in this process, over memory buffers.
#include "platform/net/TlsContext.h"
#include "platform/net/TlsSession.h"
#include "tests/platform/net/TlsMemoryServer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <openssl/ssl.h>

namespace {

constexpr char AlertRecord = 0x15;

// Moves bytes until neither side has anything more to say.
void Exchange(TlsSession &client, TlsMemoryServer &server, QByteArray *serverReceived = nullptr)
{
    for (int round = 0; round < 20; ++round) {
        if (client.State() == TlsState::VerifyingPeer)
            client.SetPeerVerdict(client.PeerCertificate().IsVerified());
        const QByteArray toServer = client.TakeCiphertext();
        server.Feed(toServer);
        if (!SSL_is_init_finished(server.Ssl))
            SSL_do_handshake(server.Ssl);
        const QByteArray text = server.Read();
        if (serverReceived)
            *serverReceived += text;
        const QByteArray toClient = server.Take();
        client.FeedCiphertext(toClient);
        if (toServer.isEmpty() && toClient.isEmpty() && client.State() != TlsState::VerifyingPeer)
            return;
    }
}

} // namespace

TEST(TlsRenegotiation, ServerRequestIsRefused)
{
    QTemporaryDir dir;
    TestAuthority authority(dir.path(), QStringLiteral("ca"));
    TlsMemoryServer server(authority.Issue(QStringLiteral("server"), {}), [](SSL_CTX *context) {
        SSL_CTX_set_max_proto_version(context, TLS1_2_VERSION); // TLS 1.3 has no renegotiation
        SSL_CTX_set_options(context, SSL_OP_ALLOW_CLIENT_RENEGOTIATION);
    });
    TlsContext context;
    context.SetCaFile(authority.CertFile());
    TlsSession client;
    client.StartClient(context, QStringLiteral("localhost"));
    Exchange(client, server);
    ASSERT_EQ(client.State(), TlsState::Established) << client.ErrorText().toStdString();
    ASSERT_EQ(client.Protocol(), QStringLiteral("TLSv1.2"));

    ASSERT_EQ(SSL_renegotiate(server.Ssl), 1);
    SSL_do_handshake(server.Ssl); // sends the HelloRequest
    client.FeedCiphertext(server.Take());
    const QByteArray answer = client.TakeCiphertext();
    ASSERT_FALSE(answer.isEmpty());
    EXPECT_EQ(answer.at(0), AlertRecord) << "the client answered with a new handshake";

    // Whatever the server makes of the refusal, no second handshake ever starts.
    server.Feed(answer);
    QByteArray received;
    client.Write("after\n");
    Exchange(client, server, &received);
    EXPECT_TRUE(client.State() == TlsState::Established || client.State() == TlsState::Failed);
    EXPECT_EQ(SSL_renegotiate_pending(server.Ssl), 1);
}
