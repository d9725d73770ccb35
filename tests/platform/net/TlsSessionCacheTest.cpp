// Data connections resume the control connection's TLS session, as servers that check session
// reuse require; proven with OpenSSL's own "session reused" flag against openssl s_server.
#include "platform/net/TlsContext.h"
#include "platform/net/TlsSessionCache.h"
#include "tests/platform/net/TlsTestConnection.h"
#include "tests/platform/net/TlsTestPeers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TlsSessionCacheTest : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        const TestCertificateFiles files = Authority.Issue(QStringLiteral("server"), {});
        ASSERT_TRUE(StartOpenSslServer(Server, files, {QString::fromLatin1(GetParam())}));
        Context.SetCaFile(Authority.CertFile());
    }

    // A connection that runs one line through, so that TLS 1.3 tickets have come in.
    std::unique_ptr<TlsTestConnection> Open(const std::shared_ptr<TlsSessionCache> &cache, TlsCacheUse use)
    {
        auto connection = std::make_unique<TlsTestConnection>();
        EXPECT_TRUE(connection->Connect(Server.Port()));
        EXPECT_TRUE(connection->Handshake(Context, QStringLiteral("localhost"), cache, use));
        EXPECT_EQ(connection->Session.State(), TlsState::Established) << connection->Session.ErrorText().toStdString();
        connection->Session.Write("ping\n");
        EXPECT_TRUE(connection->ReadUntil("gnip\n").contains("gnip\n"));
        return connection;
    }

    QTemporaryDir Dir;
    TestAuthority Authority{Dir.path(), QStringLiteral("ca")};
    ServerProcess Server{QStringLiteral("s_server")};
    TlsContext Context;
};

} // namespace

TEST_P(TlsSessionCacheTest, DataConnectionsResumeTheControlConnectionsSession)
{
    auto cache = std::make_shared<TlsSessionCache>();
    auto control = Open(cache, TlsCacheUse::StoreNew);
    EXPECT_TRUE(control->VerifyAsked);
    ASSERT_NE(cache->Newest(), nullptr);
    const QString fingerprint = control->Seen.Sha1Fingerprint();
    control.reset(); // s_server serves one connection at a time

    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TlsSessionCache::Session offered = cache->Newest();
        const auto data = Open(cache, TlsCacheUse::Resume);
        EXPECT_TRUE(data->Session.IsSessionReused());
        EXPECT_FALSE(data->VerifyAsked); // the control connection's check covers it
        EXPECT_EQ(data->Session.PeerCertificate().Sha1Fingerprint(), fingerprint);
        EXPECT_TRUE(data->Session.HandshakeMessage().endsWith(QStringLiteral(", session reused")));
        // Only the control connection feeds the cache.
        EXPECT_EQ(cache->Newest(), offered);
    }
}

TEST_P(TlsSessionCacheTest, WithoutACachedSessionEveryConnectionIsFull)
{
    auto cache = std::make_shared<TlsSessionCache>();
    Open(cache, TlsCacheUse::Resume);
    EXPECT_EQ(cache->Newest(), nullptr);
    const auto second = Open(cache, TlsCacheUse::Resume);
    EXPECT_FALSE(second->Session.IsSessionReused());
    EXPECT_TRUE(second->VerifyAsked);
}

// A session the user refused is never offered again.
TEST_P(TlsSessionCacheTest, RefusedConnectionStoresNothing)
{
    auto cache = std::make_shared<TlsSessionCache>();
    TlsTestConnection control;
    control.Verdict = [](const TlsCertificateInfo &) { return false; };
    ASSERT_TRUE(control.Connect(Server.Port()));
    ASSERT_TRUE(control.Handshake(Context, QStringLiteral("localhost"), cache, TlsCacheUse::StoreNew));
    EXPECT_EQ(control.Session.State(), TlsState::Failed);
    control.PumpUntil([] { return false; }, 300);
    EXPECT_EQ(cache->Newest(), nullptr);
}

// The cached session stays valid when every connection and the context are gone.
TEST_P(TlsSessionCacheTest, SessionOutlivesItsConnectionAndContext)
{
    auto cache = std::make_shared<TlsSessionCache>();
    {
        TlsContext own;
        own.SetCaFile(Authority.CertFile());
        TlsTestConnection control;
        ASSERT_TRUE(control.Connect(Server.Port()));
        ASSERT_TRUE(control.Handshake(own, QStringLiteral("localhost"), cache, TlsCacheUse::StoreNew));
        control.Session.Write("x\n");
        control.ReadUntil("x\n");
    }
    ASSERT_NE(cache->Newest(), nullptr);
    const auto data = Open(cache, TlsCacheUse::Resume);
    EXPECT_TRUE(data->Session.IsSessionReused());
}

INSTANTIATE_TEST_SUITE_P(Versions, TlsSessionCacheTest, ::testing::Values("-tls1_2", "-tls1_3"),
                         [](const auto &info) { return std::string(info.param) == "-tls1_2" ? "Tls12" : "Tls13"; });
