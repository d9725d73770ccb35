/*
 * A second thread sleeps in Watch until the running case's deadline. The test callbacks change the
 * case name and deadline under FLock, then notify, so that it takes up the new state.
 */
#include "CaseWatchdog.h"

#include <cstdio>
#include <unistd.h>

// FThread is declared last, so everything Watch uses is already built when it starts.
TCaseWatchdog::TCaseWatchdog(std::chrono::seconds ABound) : FBound(ABound), FThread([this] { Watch(); }) {}

TCaseWatchdog::~TCaseWatchdog()
{
    {
        std::lock_guard lock(FLock);
        FQuit = true;
    }
    FChanged.notify_all();
    // Destroying a thread that is still joinable would call std::terminate.
    FThread.join();
}

void TCaseWatchdog::OnTestStart(const ::testing::TestInfo &AInfo)
{
    {
        std::lock_guard lock(FLock);
        FCase = std::string(AInfo.test_suite_name()) + '.' + AInfo.name();
        FDeadline = std::chrono::steady_clock::now() + FBound;
    }
    FChanged.notify_all();
}

void TCaseWatchdog::OnTestEnd(const ::testing::TestInfo &)
{
    {
        std::lock_guard lock(FLock);
        FCase.clear();
    }
    FChanged.notify_all();
}

void TCaseWatchdog::Watch()
{
    std::unique_lock lock(FLock);
    while (!FQuit) {
        if (FCase.empty()) {
            FChanged.wait(lock);
            continue;
        }
        // Any wake before the deadline, even a spurious one, rereads the state. FCase is tested
        // again because the case may end while a timed-out wait retakes the lock.
        if (FChanged.wait_until(lock, FDeadline) != std::cv_status::timeout || FCase.empty())
            continue;
        std::fprintf(stderr,
                     "\n%s ran longer than %lld s: it waits on something that does not come (a program it started, "
                     "a server, a reply). Ending the test program.\n",
                     FCase.c_str(), static_cast<long long>(FBound.count()));
        std::fflush(stderr);
        // No destructors: the case's own objects are still in use on the main thread.
        _exit(124);
    }
}
