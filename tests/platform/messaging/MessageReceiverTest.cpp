/*
 * Checks how messages travel to a handler that runs on the receiver's thread, and what becomes of
 * them when that thread ends or the handler throws. Where two threads are involved, one posts or
 * sends while the other runs an event loop, either by PumpUntil on the test thread or in a worker.
 * Handlers note what they saw in locals of the test, which are compared once the threads have been
 * joined or the pumping is over. Waits for threads carry a deadline, so a lost message or a stuck
 * sender shows up as a failed assertion instead of a hang.
 */
#include "platform/messaging/MessageReceiver.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/platform/messaging/PumpUntil.h"

#include <QDeadlineTimer>
#include <QMetaMethod>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// A thread that runs no event loop, so that messages for it stay queued. It ends once a sender
// waits for it (a waiting sender watches the thread's end), optionally destroying things first.
class TSilentThread : public TWorkerThread
{
public:
    std::function<void()> BeforeEnd;

protected:
    void Execute() override
    {
        // If no sender ever connects, the thread still ends after ten seconds.
        const QDeadlineTimer deadline(10000);
        // The test must not connect to finished itself: the loop would take that for the waiting
        // sender and end too early.
        while (!isSignalConnected(QMetaMethod::fromSignal(&QThread::finished))
               && !deadline.hasExpired())
            QThread::msleep(1);
        // Runs on this thread, before finished is emitted, so an object that lives here is
        // destroyed on its own thread.
        if (BeforeEnd)
            BeforeEnd();
    }
};

} // namespace

TEST(MessageReceiver, PostedMessagesFromAWorkerArriveInOrder)
{
    constexpr int count = 500;
    std::vector<int> received;
    // The receiver is created on the test thread, so the handler runs there, inside PumpUntil.
    // That is why the vector needs no lock although another thread posts.
    TMessageReceiver receiver([&](const TMessage &message) {
        EXPECT_EQ(message.Number, WM_TRANSFER_PROGRESS);
        received.push_back(*message.PayloadAs<int>());
        return 0;
    });
    std::unique_ptr<QThread> sender(QThread::create([&receiver] {
        for (int i = 0; i < count; ++i)
            receiver.Post(TMessage(WM_TRANSFER_PROGRESS, i));
    }));
    sender->start();
    ASSERT_TRUE(PumpUntil([&] { return received.size() == count; }));
    ASSERT_TRUE(sender->wait(QDeadlineTimer(10000)));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[i], i);
}

TEST(MessageReceiver, PostedMessagesToAWorkerArriveInOrderOnItsThread)
{
    constexpr int count = 500;
    TWorkerThread worker;
    std::vector<QString> received; // touched by the worker only until it has ended
    bool allOnWorker = true;
    auto *receiver = new TMessageReceiver([&](const TMessage &message) {
        // Once false it stays false, so a single message handled on the wrong thread is not hidden
        // by later ones.
        allOnWorker = allOnWorker && QThread::currentThread() == &worker;
        if (message.Number == WM_LOG_LINE)
            received.push_back(*message.PayloadAs<QString>());
        else
            QThread::currentThread()->quit();
        return 0;
    });
    // Qt lets an object be moved only from the thread it lives in, so this is done here, before
    // the worker has anything to handle.
    receiver->moveToThread(&worker);
    worker.start();
    for (int i = 0; i < count; ++i)
        receiver->Post(TMessage(WM_LOG_LINE, QString::number(i)));
    // Posted last: the handler quits the event loop on it, so the worker ends only after the 500
    // lines queued before it, as long as the order holds.
    receiver->Post(TMessage(WM_TRANSFER_TERMINATED));
    ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));
    // The worker has ended by now, so no handler can be running while the receiver is deleted from
    // this thread.
    delete receiver;

    EXPECT_TRUE(allOnWorker);
    ASSERT_EQ(received.size(), std::size_t(count));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[i], QString::number(i));
}

TEST(MessageReceiver, SendWaitsForTheReceiversAnswerAfterEarlierPosts)
{
    std::atomic<int> postedHandled{0};
    QThread *handlerThread = nullptr;
    // The return type is spelled out because the two branches return int and qint64, from which
    // none could be deduced.
    TMessageReceiver receiver([&](const TMessage &message) -> qint64 {
        handlerThread = QThread::currentThread();
        if (message.Number == WM_TRANSFER_STATUS) {
            ++postedHandled;
            return 0;
        }
        return *message.PayloadAs<qint64>() * 2;
    });

    struct Outcome { std::optional<qint64> answer; int postedSeenBefore; };
    std::vector<Outcome> outcomes;
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> sender(QThread::create([&] {
        // In round 2, for example, one more status is posted, then 2 is sent. The answer must be
        // 4, and the handler must have counted 2 posts by then.
        for (qint64 i = 1; i <= 3; ++i) {
            receiver.Post(TMessage(WM_TRANSFER_STATUS));
            const std::optional<qint64> answer = receiver.Send(TMessage(WM_DIALUP_REQUEST, i));
            outcomes.push_back({answer, postedHandled.load()});
        }
        done = true;
    }));
    sender->start();
    // The test thread has to pump here. Waiting for the sender directly would block the very
    // thread that must answer its sends.
    ASSERT_TRUE(PumpUntil([&] { return done.load(); }));
    ASSERT_TRUE(sender->wait(QDeadlineTimer(10000)));

    EXPECT_EQ(handlerThread, QThread::currentThread());
    ASSERT_EQ(outcomes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(outcomes[i].answer, std::optional<qint64>(2 * (i + 1)));
        EXPECT_EQ(outcomes[i].postedSeenBefore, i + 1) << "a send overtook a post";
    }
}

TEST(MessageReceiver, AHandlerThatWaitsInAnEventLoopStillGetsTheMessagesAfterItsOwn)
{
    // As a handler that shows a dialog does: the message it waits for comes after its own, from
    // the same burst.
    bool secondHandled = false;
    // Tells when the second message was handled: secondHandled becomes true in either case, this
    // flag only if it happened while the first handler was still running.
    bool secondSeenInside = false;
    TMessageReceiver receiver([&](const TMessage &message) -> qint64 {
        if (message.Number == WM_TRANSFER_STATUS)
            secondSeenInside = PumpUntil([&] { return secondHandled; });
        else
            secondHandled = true;
        return 0;
    });
    // Both are queued before the receiver's thread looks at its queue.
    receiver.Post(TMessage(WM_TRANSFER_STATUS));
    receiver.Post(TMessage(WM_TRANSFER_REPAINT));
    ASSERT_TRUE(PumpUntil([&] { return secondHandled; }));
    EXPECT_TRUE(secondSeenInside);
}

TEST(MessageReceiver, SendOnTheReceiversOwnThreadIsADirectCall)
{
    // No event loop runs while these sends are made: a queued send would never return.
    const auto sendToSelf = [] {
        bool inside = false;
        // Built inside the lambda, the receiver belongs to whichever thread calls it: the test
        // thread first, a plain worker later.
        TMessageReceiver receiver([&](const TMessage &) {
            inside = true;
            return qint64(1);
        });
        const std::optional<qint64> answer = receiver.Send(TMessage(WM_TRANSFER_DONE));
        return inside && answer == std::optional<qint64>(1);
    };
    EXPECT_TRUE(sendToSelf());

    std::atomic<bool> onWorker{false};
    std::unique_ptr<QThread> worker(QThread::create([&] { onWorker = sendToSelf(); }));
    worker->start();
    ASSERT_TRUE(worker->wait(QDeadlineTimer(10000)));
    EXPECT_TRUE(onWorker);
}

TEST(MessageReceiver, SendToAnEndedThreadFailsAtOnce)
{
    TWorkerThread worker;
    worker.start();
    worker.Terminate();
    // The thread must be over before the receiver moves to it, otherwise its event loop could
    // still answer the send.
    ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));

    bool handled = false;
    TMessageReceiver receiver([&](const TMessage &) {
        handled = true;
        return qint64(1);
    });
    receiver.moveToThread(&worker);
    EXPECT_EQ(receiver.Send(TMessage(WM_TRANSFER_FAILED)), std::nullopt);
    EXPECT_FALSE(handled);
}

TEST(MessageReceiver, ShutdownWithMessagesStillQueued)
{
    // The receiver's thread ends without handling its queue, either leaving the receiver
    // behind or destroying it first, while a sender waits. The sender is released with a
    // failure, and the queued payloads are freed with the receiver.
    for (const bool deleteOnItsThread : {false, true}) {
        SCOPED_TRACE(deleteOnItsThread ? "receiver destroyed on its thread" : "thread ended");
        std::atomic<int> handled{0};
        auto *receiver = new TMessageReceiver([&](const TMessage &) {
            ++handled;
            return qint64(1);
        });
        TSilentThread worker;
        receiver->moveToThread(&worker);
        if (deleteOnItsThread)
            worker.BeforeEnd = [&receiver] {
                delete receiver;
                // Lets the delete at the end of the round do nothing in this case.
                receiver = nullptr;
            };
        worker.start();

        auto payload = std::make_shared<QString>(QStringLiteral("queued line"));
        // Does not keep the string alive, so it expires only when the last owner lets go.
        const std::weak_ptr<QString> watch = payload;
        for (int i = 0; i < 3; ++i)
            receiver->Post(TMessage(WM_LOG_LINE, payload));
        // From here on only the queued messages can own the string.
        payload.reset();

        // Starts with a value, so that an empty answer can only come from Send.
        std::optional<qint64> answer = 7;
        // The pointer is captured by value, because the worker may set the variable to null while
        // the sender is still running.
        std::unique_ptr<QThread> sender(QThread::create([&answer, receiver] {
            answer = receiver->Send(TMessage(WM_TRANSFER_DONE));
        }));
        sender->start();
        ASSERT_TRUE(worker.wait(QDeadlineTimer(10000)));
        ASSERT_TRUE(sender->wait(QDeadlineTimer(10000))) << "the sender hangs";

        EXPECT_EQ(answer, std::nullopt);
        EXPECT_EQ(handled.load(), 0);
        delete receiver;
        EXPECT_TRUE(watch.expired());
    }
}

TEST(MessageReceiver, AThrowingHandlerFailsTheSendAndLeavesLaterMessagesAlone)
{
    std::vector<int> received;
    TMessageReceiver receiver([&](const TMessage &message) -> qint64 {
        if (message.Number == WM_TRANSFER_FAILED)
            throw std::runtime_error("handler failed");
        received.push_back(*message.PayloadAs<int>());
        return 0;
    });
    // A direct call, as the receiver lives on this thread: the exception must turn into an empty
    // answer and not reach the caller.
    EXPECT_EQ(receiver.Send(TMessage(WM_TRANSFER_FAILED)), std::nullopt);

    receiver.Post(TMessage(WM_TRANSFER_FAILED));
    receiver.Post(TMessage(WM_TRANSFER_PROGRESS, 5));
    // The 5 is queued behind a message whose handler throws, so its arrival shows that the
    // exception did not stop the queue.
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<int>{5});
}
