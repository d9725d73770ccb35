// A start of the service is done once the service listens, not once its process runs: the page
// reads the task list right after, through the socket.
#include "client/taskplanner/ovServiceSocketWait.h"
#include "engine/tasks/ovPipeMessage.h"
#include "platform/service/PipeServer.h"
#include "tests/support/RuntimeFolderScope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// SetUp's fatal assertion keeps a test body from running when the runtime folder scope is not
// valid.
class ServiceSocketWait : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FRuntime.IsValid()); }

    RuntimeFolderScope FRuntime;
};

} // namespace

TEST_F(ServiceSocketWait, DoneOnlyOnceTheServiceListens)
{
    for (const bool listensAlready : {true, false}) {
        SCOPED_TRACE(listensAlready ? "listens already" : "listens later");
        QObject context;
        TPipeServer server;
        QString error;
        // A failed assertion leaves only this lambda, not the test; the expectations on done
        // further down still run.
        const auto listen = [&] { ASSERT_TRUE(server.Listen(TaskPlannerSocketPath(), error)) << error.toStdString(); };
        if (listensAlready)
            listen();
        bool done = false;
        bool listenedWhenDone = false;
        // Whether the server listens is noted inside the callback, so it tells the state at that
        // very moment.
        AwaitServiceSocket(context, [&] {
            done = true;
            listenedWhenDone = server.IsListening();
        });
        // No event has been processed yet: with a listening server the callback must already have
        // run within the call, otherwise not at all.
        EXPECT_EQ(done, listensAlready);
        // The timer can fire only while the loop below processes events.
        if (!listensAlready)
            QTimer::singleShot(300, &context, listen);
        QElapsedTimer waited;
        waited.start();
        // The 5000 ms limit turns a callback that never comes into a failed expectation instead of
        // a hang.
        while (!done && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        EXPECT_TRUE(done);
        EXPECT_TRUE(listenedWhenDone);
    }
}

TEST_F(ServiceSocketWait, NeverDoneOnceTheContextIsGone)
{
    bool done = false;
    {
        // The context dies before anything listens, so the wait is still unfulfilled then.
        QObject context;
        AwaitServiceSocket(context, [&] { done = true; });
    }
    TPipeServer server;
    QString error;
    ASSERT_TRUE(server.Listen(TaskPlannerSocketPath(), error)) << error.toStdString();
    QElapsedTimer waited;
    waited.start();
    // Runs the full 300 ms with no early exit, giving a leftover wait time to find the server.
    while (waited.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_FALSE(done);
}
