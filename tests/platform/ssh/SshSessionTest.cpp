/*
 * Runs TSshSession against a real sshd and checks the host key check, the choice of login method,
 * the host key algorithms and the time-out. The fixture starts a server for each test, and Prepare
 * fills a session with its address and right credentials; a test then overrides single settings
 * before Connect. Connect first hands the server's fingerprint to the callback and goes on to the
 * login only if that returns true. Results are read from the session's state and error text, and
 * in one test from sshd's log as well.
 */
#include "platform/ssh/SshSession.h"

#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/fixtures/StallingRelay.h"

#include <QRegularExpression>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace {

// What OpenSSH's ssh-keygen prints as the fingerprint of the fixture's host key.
QString openSshFingerprint(const SshdServer &server)
{
    // ssh-keygen is a separate process and reads the key by file name, so the data must be flushed
    // before it runs and the file must live until it ends. QTemporaryFile deletes it when the
    // function returns.
    QTemporaryFile file;
    if (!file.open() || file.write(server.HostPublicKey() + '\n') <= 0 || !file.flush())
        return {};
    const CommandResult listed = RunCommand(QStringLiteral("ssh-keygen"),
        {QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"), QStringLiteral("-f"), file.fileName()});
    // "256 SHA256:<base64> comment (ED25519)"
    static const QRegularExpression fingerprint(QStringLiteral("SHA256:\\S+"));
    // A failure anywhere here gives an empty string, which the caller must rule out before
    // comparing with it.
    return listed.Ok() ? fingerprint.match(listed.Output).captured() : QString();
}

// GoogleTest builds a new fixture object for every test, so each has its own server and a log that
// holds only its own sessions.
class SshSessionTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(FServer.Start()) << FServer.Diagnostics(); }

    // Settings made before this call are overwritten, so a test changes port, time-out or method
    // after it. A null password stands for the server's right one; an empty but non-null string
    // would be used as it is.
    void Prepare(TSshSession &session, const QString &password = QString())
    {
        session.SetHost(SshdServer::Host());
        session.SetPort(FServer.Port());
        session.SetUser(FServer.User());
        session.SetPassword(password.isNull() ? FServer.Password() : password);
        session.SetTimeout(30);
    }

    static bool AcceptAny(const QString &) { return true; }

    SshdServer FServer;
};

} // namespace

TEST_F(SshSessionTest, HostKeyGoesToTheCheckInOpenSshForm)
{
    const QString expected = openSshFingerprint(FServer);
    // Without this, a failed ssh-keygen run would leave an empty expectation and a misleading
    // message further down.
    ASSERT_TRUE(expected.startsWith(QStringLiteral("SHA256:"))) << expected.toStdString();
    QString seen;
    TSshSession session;
    Prepare(session);
    // The callback accepts only the expected key, so a successful Connect already proves that the
    // right fingerprint was passed in.
    ASSERT_TRUE(session.Connect([&](const QString &fingerprint) {
        seen = fingerprint;
        return fingerprint == expected;
    })) << session.LastError().toStdString();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(session.Fingerprint(), expected);
    EXPECT_TRUE(session.IsConnected());
    session.Disconnect();
    EXPECT_FALSE(session.IsConnected());
}

// A refused key and a session without any check both stop before the login.
TEST_F(SshSessionTest, RefusedHostKeyEndsTheConnectBeforeTheLogin)
{
    const TSshSession::THostKeyCheck checks[] = {[](const QString &) { return false; }, nullptr};
    for (const auto &check : checks) {
        TSshSession session;
        Prepare(session);
        EXPECT_FALSE(session.Connect(check));
        EXPECT_FALSE(session.IsConnected());
        EXPECT_TRUE(session.LastError().contains(session.Fingerprint())) << session.LastError().toStdString();
        // Gives the check above its meaning: every string contains the empty string, so a missing
        // fingerprint would pass there unnoticed.
        EXPECT_FALSE(session.Fingerprint().isEmpty());
    }
    // Another session afterwards logs in, so sshd's log is complete up to here.
    TSshSession after;
    Prepare(after);
    ASSERT_TRUE(after.Connect(AcceptAny)) << after.LastError().toStdString();
    const QString log = QString::fromStdString(FServer.Diagnostics());
    // The refused sessions carried the right password too. Had either gone on to the login, the
    // count would be 2 or 3 instead of the 1 that belongs to the last session.
    EXPECT_EQ(log.count(QStringLiteral("Accepted password")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Failed password"))) << log.toStdString();
}

TEST_F(SshSessionTest, LogsInByPasswordOrKeyAsTheMethodSays)
{
    TSshKey key;
    ASSERT_EQ(key.Load(FServer.PrivateKeyPath(), QString()), TSshKey::TLoadResult::Loaded) << key.Error().toStdString();
    using A = TSshAuthentication;
    const QString wrong = QStringLiteral("wrong-password");
    // Each row gives the method, whether a key is set, and the password, where a null one becomes
    // the right one in Prepare. Rows expected to succeed by key have a wrong password, so the
    // password cannot be the reason; the fallback row has no key and the right password.
    const struct
    {
        const char *Name;
        A Method;
        bool WithKey;
        QString Password;
        bool Expected;
    } cases[] = {
        {"password", A::Password, false, QString(), true},
        {"wrong password", A::Password, false, wrong, false},
        {"password ignores the key", A::Password, true, wrong, false},
        {"key", A::PublicKey, true, wrong, true},
        {"key without a key", A::PublicKey, false, QString(), false},
        {"both with the key", A::PublicKeyThenPassword, true, wrong, true},
        {"both falls back to the password", A::PublicKeyThenPassword, false, QString(), true},
        {"both with nothing right", A::PublicKeyThenPassword, false, wrong, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TSshSession session;
        Prepare(session, c.Password);
        session.SetAuthentication(c.Method);
        if (c.WithKey)
            session.SetKey(key);
        EXPECT_EQ(session.Connect(AcceptAny), c.Expected) << session.LastError().toStdString();
        EXPECT_EQ(session.IsConnected(), c.Expected);
        // The error text is empty exactly when the login worked, so callers can show it after any
        // failure.
        EXPECT_EQ(session.LastError().isEmpty(), c.Expected) << session.LastError().toStdString();
    }
}

// Uses a server of its own because the keyboard-interactive mode has to be chosen before Start,
// and the fixture has already started its server by the time a test body runs. No method is set,
// so this also covers the session's default.
TEST(SshSessionKeyboard, PasswordFallsBackToKeyboardInteractive)
{
    SshdServer server;
    server.UseKeyboardInteractiveOnly();
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    const struct
    {
        QString Password;
        bool Expected;
    } cases[] = {{server.Password(), true}, {QStringLiteral("wrong-password"), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Expected);
        TSshSession session;
        session.SetHost(SshdServer::Host());
        session.SetPort(server.Port());
        session.SetUser(server.User());
        session.SetPassword(c.Password);
        session.SetTimeout(30);
        EXPECT_EQ(session.Connect([](const QString &) { return true; }), c.Expected) << session.LastError().toStdString();
    }
}

TEST_F(SshSessionTest, HostKeyAlgorithmsDecideWhichServerKeyIsReached)
{
    // The fixture's server has an ed25519 and an RSA host key, and no ECDSA key.
    const QString rsa = SshdServer::Fingerprint(FServer.RsaHostPublicKey());
    const QString ed25519 = SshdServer::Fingerprint(FServer.HostPublicKey());
    // In SSH the first algorithm in the client's list that the server also supports wins. The
    // first row names every kind but puts RSA in front, so RSA is reached although ed25519 is
    // offered as well; the ECDSA row shares nothing with the server and the connection fails.
    const struct
    {
        QString Algorithms;
        QString Expected; // the fingerprint reached; empty: no connection
    } cases[] = {
        {QStringLiteral("rsa-sha2-512,rsa-sha2-256,ssh-rsa,ssh-dss,ecdsa-sha2-nistp521,ecdsa-sha2-nistp384,"
                        "ecdsa-sha2-nistp256,ssh-ed25519"),
         rsa},
        {QStringLiteral("ssh-ed25519"), ed25519},
        {QStringLiteral("rsa-sha2-512,ssh-rsa"), rsa},
        {QStringLiteral("ecdsa-sha2-nistp256"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Algorithms.toStdString());
        TSshSession session;
        Prepare(session);
        session.SetHostKeyAlgorithms(c.Algorithms);
        EXPECT_EQ(session.Connect(AcceptAny), !c.Expected.isEmpty()) << session.LastError().toStdString();
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(session.Fingerprint(), c.Expected);
        }
    }
}

// A server that falls silent during the login is a time-out, not a wrong password: the user
// would otherwise be sent to check a password that was never judged.
TEST_F(SshSessionTest, ServerSilentDuringTheLoginEndsAtTheTimeOut)
{
    TStallingRelay relay(FServer.Port());
    TSshSession session;
    Prepare(session);
    // Replaces the port set by Prepare, so that the traffic runs through the relay, which can then
    // be told to fall silent.
    session.SetPort(relay.Port());
    session.SetTimeout(1);
    // The check runs after the key exchange and before the login, so stalling the relay inside it
    // puts the silence exactly there. Returning true lets the session go on into the login it will
    // wait for.
    EXPECT_FALSE(session.Connect([&](const QString &) {
        relay.StallAfter(0);
        return true;
    }));
    EXPECT_FALSE(session.IsConnected());
    // The number in the message is the time-out set above, not a fixed text.
    EXPECT_TRUE(session.LastError().startsWith(QStringLiteral("The server did not answer for 1 seconds")))
        << session.LastError().toStdString();
}
