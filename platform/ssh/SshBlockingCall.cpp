#include "platform/ssh/SshBlockingCall.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

void SshBlockingCall(const std::function<void()> &work)
{
    // Only a thread with an event loop has something to pump; any other thread just waits.
    QAbstractEventDispatcher *dispatcher = QThread::currentThread()->eventDispatcher();
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // A wake-up given before the pump waits makes that wait return at once.
        if (dispatcher)
            dispatcher->wakeUp();
    });
    while (dispatcher && !done)
        dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
