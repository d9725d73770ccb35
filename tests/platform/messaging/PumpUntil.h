#pragma once
// Pumps the calling thread's messages in the tests of messages and timers.
#include "platform/messaging/WorkerThread.h"

#include <QDeadlineTimer>

// Pumps the calling thread until the condition holds; false after ten seconds, so that a lost
// message fails the test instead of hanging it.
template <typename Condition>
bool PumpUntil(Condition condition)
{
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        TWorkerThread::PumpMessages(50);
    }
    return true;
}
