#include "platform/ssh/SshBlockingCall.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

// The work waits for a timer of the calling thread: only a pumping wait lets that timer fire.
TEST(SshBlockingCall, PumpsTheCallersEventLoopUntilTheWorkEnds)
{
    std::atomic<bool> timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    bool workSawTimer = false;
    SshBlockingCall([&] {
        while (!timerFired)
            std::this_thread::yield();
        workSawTimer = true;
    });
    EXPECT_TRUE(workSawTimer);
}

TEST(SshBlockingCall, RaisesTheWorksExceptionOnTheCallingThread)
{
    EXPECT_THROW(SshBlockingCall([] { throw std::runtime_error("failed"); }), std::runtime_error);
}
