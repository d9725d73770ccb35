#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/WorkerThread.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

// Polls like a transfer thread: pumps its own queue until it is told to stop.
class TPollingThread : public TWorkerThread
{
public:
    std::atomic<int> Pumps{0};

protected:
    void Execute() override
    {
        while (!Terminated()) {
            PumpMessages(20);
            ++Pumps;
        }
    }
};

} // namespace

TEST(WorkerThread, PumpHandlesAMessageAsSoonAsItArrives)
{
    QSemaphore ready;
    QSemaphore posted;
    TMessageReceiver *receiver = nullptr;
    bool handled = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        TMessageReceiver own([&](const TMessage &) {
            handled = true;
            return 0;
        });
        receiver = &own;
        ready.release();
        // Other wake-ups may end a pump early; none may hold it for its whole limit.
        const QDeadlineTimer deadline(20000);
        while (!handled && !deadline.hasExpired())
            TWorkerThread::PumpMessages(60000);
        posted.acquire();
    }));
    worker->start();
    ready.acquire();
    receiver->Post(TMessage(WM_TRANSFER_STATUS));
    posted.release();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(30000))) << "the pump waited for its whole limit";
    EXPECT_TRUE(handled);
}

TEST(WorkerThread, PumpWaitsInsteadOfSpinningWhenNothingArrives)
{
    TPollingThread worker;
    worker.start();
    QThread::msleep(300);
    worker.Terminate();
    ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));
    // About 15 waits of 20 ms fit in the time; a pump that returns at once makes thousands.
    EXPECT_LT(worker.Pumps.load(), 100);
}

TEST(WorkerThread, TerminateEndsTheEventLoopAndThePollingBody)
{
    {
        TWorkerThread loop;
        loop.start();
        loop.Terminate();
        EXPECT_TRUE(loop.wait(QDeadlineTimer(10000)));
        EXPECT_TRUE(loop.Terminated());
    }
    {
        TPollingThread polling;
        polling.start();
        polling.Terminate();
        EXPECT_TRUE(polling.wait(QDeadlineTimer(10000)));
    }
    {
        TWorkerThread early;
        early.Terminate();
        early.start();
        EXPECT_TRUE(early.wait(QDeadlineTimer(10000)));
    }
}

TEST(WorkerThread, DestroyingARunningThreadEndsItFirst)
{
    std::atomic<bool> ended{false};
    {
        TWorkerThread worker;
        QObject::connect(&worker, &QThread::finished, &worker, [&] { ended = true; },
                         Qt::DirectConnection);
        worker.start();
    }
    EXPECT_TRUE(ended);
}
