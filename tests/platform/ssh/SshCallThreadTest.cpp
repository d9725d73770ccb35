#include "platform/ssh/SshCallThread.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

// The work waits for a timer of the calling thread: only a pumping wait lets that timer fire.
TEST(SshCallThread, PumpsTheCallersEventLoopUntilTheWorkEnds)
{
    TSshCallThread calls;
    std::atomic<bool> timerFired = false;
    QTimer::singleShot(0, [&] { timerFired = true; });
    bool workSawTimer = false;
    calls.Run([&] {
        while (!timerFired)
            std::this_thread::yield();
        workSawTimer = true;
    });
    EXPECT_TRUE(workSawTimer);
}

// libssh keeps per-connection state: every call of a connection runs on the same thread, never
// on the caller's, including those after a call that raised.
TEST(SshCallThread, EveryCallRunsOnOneThreadOfItsOwn)
{
    TSshCallThread calls;
    std::vector<std::thread::id> threads;
    const auto record = [&] { threads.push_back(std::this_thread::get_id()); };
    calls.Run(record);
    EXPECT_THROW(calls.Run([] { throw std::runtime_error("failed"); }), std::runtime_error);
    calls.Run(record);
    std::thread([&] { calls.Run(record); }).join(); // a caller without an event loop just waits
    ASSERT_EQ(threads.size(), 3u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], threads[0]);
    EXPECT_EQ(threads[2], threads[0]);
}

// A handler that runs while a call waits (a Quit from the window) may make a call of its own:
// it waits its turn, and both end.
TEST(SshCallThread, CallFromAHandlerMeanwhileRunsAfterTheRunningOne)
{
    TSshCallThread calls;
    std::atomic<bool> nestedStarted = false;
    std::atomic<bool> firstEnded = false;
    bool nestedSawFirstEnd = false;
    QTimer::singleShot(0, [&] {
        nestedStarted = true;
        calls.Run([&] { nestedSawFirstEnd = firstEnded; });
    });
    calls.Run([&] {
        while (!nestedStarted)
            std::this_thread::yield();
        firstEnded = true;
    });
    EXPECT_TRUE(nestedSawFirstEnd);
}

// A call raises on its caller, and the thread goes on with the next.
TEST(SshCallThread, RaisesTheWorksExceptionOnTheCallingThread)
{
    TSshCallThread calls;
    EXPECT_THROW(calls.Run([] { throw std::runtime_error("failed"); }), std::runtime_error);
    bool ran = false;
    calls.Run([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(SshCallThread, CallMadeByACallRunsAtOnceOnTheSameThread)
{
    TSshCallThread calls;
    std::thread::id outer, inner;
    calls.Run([&] {
        outer = std::this_thread::get_id();
        calls.Run([&] { inner = std::this_thread::get_id(); });
    });
    EXPECT_EQ(inner, outer);
}
