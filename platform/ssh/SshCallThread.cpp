#include "platform/ssh/SshCallThread.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <exception>

struct TSshCallThread::TCall
{
    const std::function<void()> &Work;
    // Only a thread with an event loop has something to pump; any other thread just waits.
    QAbstractEventDispatcher *Dispatcher;
    std::exception_ptr Failure;
    bool Done = false;
};

TSshCallThread::~TSshCallThread()
{
    if (!FThread.joinable())
        return;
    {
        const std::lock_guard lock(FLock);
        FStopping = true;
    }
    FQueued.notify_one();
    FThread.join();
}

void TSshCallThread::Run(const std::function<void()> &work)
{
    // A call made by a call runs where it is: waiting for the thread would wait for itself.
    if (std::this_thread::get_id() == FThreadId) {
        work();
        return;
    }
    TCall call{work, QThread::currentThread()->eventDispatcher(), {}};
    std::unique_lock lock(FLock);
    if (!FThread.joinable()) {
        FThread = std::thread([this] { Loop(); });
        FThreadId = FThread.get_id();
    }
    FCalls.push_back(&call);
    FQueued.notify_one();
    if (call.Dispatcher) {
        while (!call.Done) {
            lock.unlock();
            call.Dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            lock.lock();
        }
    } else {
        FDone.wait(lock, [&] { return call.Done; });
    }
    lock.unlock();
    if (call.Failure)
        std::rethrow_exception(call.Failure);
}

void TSshCallThread::Loop()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FQueued.wait(lock, [this] { return FStopping || !FCalls.empty(); });
        if (FCalls.empty())
            return;
        TCall *call = FCalls.front();
        FCalls.pop_front();
        lock.unlock();
        try {
            call->Work();
        } catch (...) {
            call->Failure = std::current_exception();
        }
        lock.lock();
        // The caller sees Done only under the lock: the call (on its stack) and its thread's
        // dispatcher stay alive until the wake-up below is given. A wake-up given before the
        // pump waits makes that wait return at once.
        call->Done = true;
        if (call->Dispatcher)
            call->Dispatcher->wakeUp();
        else
            FDone.notify_all();
    }
}
