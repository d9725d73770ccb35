/*
 * Checks that messages posted by a thread with batching turned on still arrive, in order, whether
 * that thread waits in its event loop, flushes, ends or sends. The worker turns batching on and
 * then runs the test's lambda, while the receiver lives on the test thread and handles messages
 * only while that thread pumps. Atomic flags tell the two sides when to go on. They are set before
 * the worker is joined, since its body would otherwise wait for its own deadline.
 */
#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/PostBatch.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/platform/messaging/PumpUntil.h"

#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A receiver that keeps the numbers of the messages it gets, in order.
struct TNumberReceiver
{
    std::vector<int> Received;
    // The handler keeps the address of this object, so it must stay where it was built. The vector
    // is declared first and therefore outlives the receiver that fills it.
    TMessageReceiver Receiver{[this](const TMessage &AMessage) {
        Received.push_back(*AMessage.PayloadAs<int>());
        return 0;
    }};
};

// A worker that batches its posts and runs ABody.
class TBatchingThread : public TWorkerThread
{
public:
    explicit TBatchingThread(std::function<void()> ABody) : FBody(std::move(ABody)) {}

protected:
    void Execute() override
    {
        // Called here and not in the constructor, which would run on the thread that creates the
        // object.
        PostBatch::Begin();
        FBody();
    }

private:
    std::function<void()> FBody;
};

// The worker's waits: its event loop, until the test lets it go.
void WaitInEventLoop(const std::atomic<bool> &AGo)
{
    // Longer than the ten seconds of PumpUntil, so in a failing test the receiving side gives up
    // first, while the worker is still waiting.
    const QDeadlineTimer deadline(20000);
    while (!AGo.load() && !deadline.hasExpired())
        TWorkerThread::PumpMessages(5000);
}

} // namespace

TEST(PostBatch, MessagesReachTheReceiverInOrderWhileTheSenderWaitsLong)
{
    constexpr int count = 200;
    TNumberReceiver numbers;
    std::atomic<bool> go{false};
    TBatchingThread worker([&] {
        for (int i = 0; i < count; ++i)
            numbers.Receiver.Post(TMessage(WM_LOG_LINE, i));
        WaitInEventLoop(go);
    });
    worker.start();
    // Kept in a variable and asserted later: a failed assertion leaves the test at once, and the
    // worker must be released and joined before that.
    const bool arrived = PumpUntil([&] { return numbers.Received.size() == std::size_t(count); });
    go = true;
    worker.wait();
    ASSERT_TRUE(arrived) << numbers.Received.size() << " of " << count;
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(numbers.Received[i], i);
}

TEST(PostBatch, AFlushWakesTheReceiverAtOnce)
{
    TNumberReceiver numbers;
    std::atomic<bool> go{false};
    TBatchingThread worker([&] {
        numbers.Receiver.Post(TMessage(WM_LOG_LINE, 1));
        numbers.Receiver.Post(TMessage(WM_LOG_LINE, 2));
        PostBatch::Flush();
        // Held outside any event loop: only the flush can have woken the receiver.
        const QDeadlineTimer deadline(20000);
        // Sleeps instead of pumping, so no event of this thread can run a delayed flush.
        while (!go.load() && !deadline.hasExpired())
            QThread::msleep(5);
    });
    worker.start();
    const bool arrived = PumpUntil([&] { return numbers.Received.size() == 2; });
    go = true;
    worker.wait();
    ASSERT_TRUE(arrived) << numbers.Received.size();
    EXPECT_EQ(numbers.Received, (std::vector<int>{1, 2}));
}

TEST(PostBatch, MessagesOfAThreadThatEndsWithoutWaitingArrive)
{
    TNumberReceiver numbers;
    TBatchingThread worker([&] {
        for (int i = 0; i < 3; ++i)
            numbers.Receiver.Post(TMessage(WM_LOG_LINE, i));
    });
    worker.start();
    // The worker is gone before the test thread pumps for the first time, so the three messages
    // must outlast their sender.
    ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));
    ASSERT_TRUE(PumpUntil([&] { return numbers.Received.size() == 3u; }));
    EXPECT_EQ(numbers.Received, (std::vector<int>{0, 1, 2}));
}

TEST(PostBatch, ASendIsAnsweredAfterTheMessagesPostedBeforeIt)
{
    int postedSeen = 0;
    // Starts at -1, so that a send that never reached the handler is not mistaken for one that saw
    // no posts.
    int postedSeenBySend = -1;
    TMessageReceiver receiver([&](const TMessage &AMessage) -> qint64 {
        if (AMessage.Number == WM_LOG_LINE)
            ++postedSeen;
        else
            postedSeenBySend = postedSeen;
        return 7;
    });
    std::optional<qint64> answer;
    TBatchingThread worker([&] {
        for (int i = 0; i < 5; ++i)
            receiver.Post(TMessage(WM_LOG_LINE, i));
        answer = receiver.Send(TMessage(WM_DIALUP_REQUEST));
    });
    worker.start();
    // Pumps until the worker has finished, because its send can be answered only by this thread.
    ASSERT_TRUE(PumpUntil([&] { return worker.isFinished(); }));
    EXPECT_EQ(answer, std::optional<qint64>(7));
    EXPECT_EQ(postedSeenBySend, 5);
}

TEST(PostBatch, AReceiverDestroyedBeforeTheBatchWakesItIsLeftAlone)
{
    auto receiver = std::make_unique<TMessageReceiver>([](const TMessage &) { return 0; });
    std::atomic<bool> posted{false};
    std::atomic<bool> destroyed{false};
    TBatchingThread worker([&] {
        receiver->Post(TMessage(WM_LOG_LINE, 1));
        posted = true;
        // No wait of the event loop until the receiver is gone: the batch has not woken it.
        const QDeadlineTimer deadline(10000);
        while (!destroyed.load() && !deadline.hasExpired())
            QThread::msleep(1);
        // Two intervals leave time for a flush that is due after one, now that its receiver is
        // gone.
        TWorkerThread::PumpMessages(PostBatch::FlushIntervalMs * 2);
    });
    worker.start();
    const QDeadlineTimer deadline(10000);
    while (!posted.load() && !deadline.hasExpired())
        QThread::msleep(1);
    // The receiver goes first and the flag is set second. The other way round, the worker could
    // pump while the receiver still exists.
    receiver.reset();
    destroyed = true;
    ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));
}
