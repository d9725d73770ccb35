#pragma once
// Ends a test program whose case runs past a bound, naming the case, so that a case waiting on
// something that never comes (a program it started, a server, a reply) costs minutes instead of
// the whole of ctest's limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class TCaseWatchdog : public ::testing::EmptyTestEventListener
{
public:
    explicit TCaseWatchdog(std::chrono::seconds ABound);
    ~TCaseWatchdog() override;

    void OnTestStart(const ::testing::TestInfo &AInfo) override;
    void OnTestEnd(const ::testing::TestInfo &AInfo) override;

private:
    void Watch();

    const std::chrono::seconds FBound;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::string FCase; // empty between cases
    std::chrono::steady_clock::time_point FDeadline;
    bool FQuit = false;
    std::thread FThread;
};
