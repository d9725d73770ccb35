// One client per user, with real processes of the program: a second start hands over to the
// first and ends without a window, a killed first instance leaves nothing that blocks the next
// start, simultaneous starts give one first instance, and another user's request is ignored.
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/TestAccount.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

#include <gtest/gtest.h>

namespace {

// Starts under sanitizers take their time; these only bound a wait.
constexpr int InstanceStartTimeoutMs = 60000;
constexpr int EndTimeoutMs = 60000;

TEST(SingleInstance, SecondStartsHandOverAndEnd)
{
    ClientSandbox sandbox(ClientProgram);
    ASSERT_TRUE(sandbox.IsValid());
    std::unique_ptr<QProcess> first = sandbox.Start({});
    ASSERT_TRUE(sandbox.WaitListening(InstanceStartTimeoutMs));
    for (const QStringList &params : {QStringList(), QStringList{QStringLiteral("/ns")}}) {
        std::unique_ptr<QProcess> second = sandbox.Start(params);
        EXPECT_EQ(WaitExitCode(*second, EndTimeoutMs), 0);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    KillProcess(*first);
}

TEST(SingleInstance, KilledFirstInstanceDoesNotBlock)
{
    ClientSandbox sandbox(ClientProgram);
    ASSERT_TRUE(sandbox.IsValid());
    std::unique_ptr<QProcess> killed = sandbox.Start({});
    ASSERT_TRUE(sandbox.WaitListening(InstanceStartTimeoutMs));
    KillProcess(*killed);
    ASSERT_TRUE(QFile::exists(sandbox.SocketPath())) << "the killed instance leaves its socket file";

    std::unique_ptr<QProcess> next = sandbox.Start({});
    ASSERT_TRUE(sandbox.WaitListening(InstanceStartTimeoutMs));
    // The next start is the first instance: a further one hands over to it.
    std::unique_ptr<QProcess> further = sandbox.Start({});
    EXPECT_EQ(WaitExitCode(*further, EndTimeoutMs), 0);
    EXPECT_EQ(next->state(), QProcess::Running);
    KillProcess(*next);
}

TEST(SingleInstance, SimultaneousStartsGiveOneFirstInstance)
{
    ClientSandbox sandbox(ClientProgram);
    ASSERT_TRUE(sandbox.IsValid());
    std::vector<std::unique_ptr<QProcess>> starts;
    for (int i = 0; i < 4; ++i)
        starts.push_back(sandbox.Start({}));
    ASSERT_TRUE(sandbox.WaitListening(InstanceStartTimeoutMs));
    // All but one end; the one left runs on.
    const QDeadlineTimer deadline(EndTimeoutMs);
    int running = int(starts.size());
    while (running > 1 && !deadline.hasExpired()) {
        running = 0;
        for (const auto &start : starts)
            running += start->waitForFinished(100) || start->state() == QProcess::NotRunning ? 0 : 1;
    }
    for (const auto &start : starts) {
        if (start->state() == QProcess::NotRunning) {
            EXPECT_EQ(WaitExitCode(*start, 0), 0);
        }
    }
    EXPECT_EQ(running, 1);
    for (const auto &start : starts)
        KillProcess(*start);
}

// The first instance belongs to the test account; root's request on its socket goes unanswered
// while the account's own second start is served.
TEST(SingleInstance, AnotherUsersRequestIsIgnored)
{
    const TestAccount &account = TestAccount::Get();
    if (!account.IsReady())
        GTEST_SKIP() << account.Error().toStdString();
    ClientSandbox sandbox(ClientProgram, ClientSandbox::Owner::TestAccount);
    ASSERT_TRUE(sandbox.IsValid());
    std::unique_ptr<QProcess> first = sandbox.Start({});
    ASSERT_TRUE(sandbox.WaitListening(InstanceStartTimeoutMs));

    QLocalSocket stranger;
    stranger.connectToServer(sandbox.SocketPath());
    ASSERT_TRUE(stranger.waitForConnected(5000));
    stranger.write("activate\n");
    stranger.waitForBytesWritten(5000);
    // The first instance closes the connection without a word.
    while (stranger.state() == QLocalSocket::ConnectedState && stranger.waitForReadyRead(EndTimeoutMs)) {
    }
    EXPECT_TRUE(stranger.readAll().isEmpty());
    EXPECT_EQ(stranger.state(), QLocalSocket::UnconnectedState);

    std::unique_ptr<QProcess> second = sandbox.Start({});
    EXPECT_EQ(WaitExitCode(*second, EndTimeoutMs), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    KillProcess(*first);
}

} // namespace
