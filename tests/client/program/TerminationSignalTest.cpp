// SIGTERM (a logout, "kill", a service manager) closes the client as its window's close does:
// the program ends with status 0 and has written what the end writes, such as the queue file.
#include "engine/script/ovRecordedScript.h"
#include "tests/client/program/ClientProgram.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/CoreLimit.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Starts under sanitizers take their time; these only bound a wait.
constexpr int SignalStartTimeoutMs = 60000;
constexpr int SignalEndTimeoutMs = 60000;

TEST(TerminationSignal, EndsTheClientInOrderWithItsFilesSaved)
{
    ClientSandbox sandbox(ClientProgram);
    ASSERT_TRUE(sandbox.IsValid());
    const QString queueFile = sandbox.Path() + QStringLiteral("/user-data/orvoftp_queue.bin");
    // The window is up once the program has written its automation service file.
    const QString ready = sandbox.Path() + QStringLiteral("/data/dbus-1/services/") + ScriptObjectBusName
                          + QStringLiteral(".service");
    std::unique_ptr<QProcess> client = sandbox.Start({});
    const QDeadlineTimer deadline(SignalStartTimeoutMs);
    while (!QFile::exists(ready) && !deadline.hasExpired() && client->state() == QProcess::Running)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(ready));
    ASSERT_FALSE(QFile::exists(queueFile)) << "the queue file is written at the end";
    EXPECT_EQ(CoreFileSizeLimits(client->processId()), QStringLiteral("0 0")) << "a crash leaves no core with secrets";

    client->terminate();
    EXPECT_EQ(WaitExitCode(*client, SignalEndTimeoutMs), 0);
    EXPECT_TRUE(QFile::exists(queueFile));
    KillProcess(*client);
}

} // namespace
