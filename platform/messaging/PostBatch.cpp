/*
 * Collects, per thread, the receivers whose queues hold messages not yet announced, and wakes them
 * together. Defer adds a receiver to the calling thread's batch. The batch is emptied by its
 * timer, by Flush or End, or, once it is old enough, when the dispatcher is about to block or
 * Defer is called again. It is thread-local and needs no lock, while the set of living receivers
 * is shared by all threads under a mutex.
 */
#include "platform/messaging/PostBatch.h"

#include "platform/messaging/MessageReceiver.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// Taken before a receiver's queue mutex, which WakeForQueued locks. Enqueue calls Defer before
// locking its queue for the same reason: the reverse order could deadlock.
std::mutex LivingReceiversMutex;
std::unordered_set<const TMessageReceiver *> &LivingReceivers()
{
    static std::unordered_set<const TMessageReceiver *> living;
    return living;
}

struct TThreadPostBatch
{
    std::vector<TMessageReceiver *> Receivers; // to wake, in the order they were first posted to
    QElapsedTimer Oldest;                      // since the first of them
    std::unique_ptr<QTimer> Timer;
    QMetaObject::Connection Blocking;
};

thread_local TThreadPostBatch *ThreadBatch = nullptr;

void WakeBatchReceivers()
{
    if (!ThreadBatch || ThreadBatch->Receivers.empty())
        return;
    {
        // Held while waking: a receiver cannot finish its destruction meanwhile.
        std::lock_guard lock(LivingReceiversMutex);
        for (TMessageReceiver *receiver : ThreadBatch->Receivers) {
            if (LivingReceivers().count(receiver))
                receiver->WakeForQueued();
        }
    }
    ThreadBatch->Receivers.clear();
    ThreadBatch->Timer->stop();
}

void BatchThreadBlocks()
{
    if (!ThreadBatch || ThreadBatch->Receivers.empty())
        return;
    // With the oldest post 5 ms old, 15 ms are left and the timer gets 15; a timer already running
    // keeps its earlier deadline.
    const qint64 left = PostBatch::FlushIntervalMs - ThreadBatch->Oldest.elapsed();
    if (left <= 0)
        WakeBatchReceivers();
    else if (!ThreadBatch->Timer->isActive())
        ThreadBatch->Timer->start(int(left));
}

} // namespace

namespace PostBatch {

void Begin()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (ThreadBatch || !dispatcher)
        return;
    ThreadBatch = new TThreadPostBatch;
    ThreadBatch->Timer = std::make_unique<QTimer>();
    ThreadBatch->Timer->setSingleShot(true);
    QObject::connect(ThreadBatch->Timer.get(), &QTimer::timeout, ThreadBatch->Timer.get(), [] { WakeBatchReceivers(); });
    ThreadBatch->Blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, ThreadBatch->Timer.get(),
                                       [] { BatchThreadBlocks(); }, Qt::DirectConnection);
}

void Flush()
{
    WakeBatchReceivers();
}

void End()
{
    if (!ThreadBatch)
        return;
    WakeBatchReceivers();
    QObject::disconnect(ThreadBatch->Blocking);
    delete std::exchange(ThreadBatch, nullptr);
}

bool Defer(TMessageReceiver *AReceiver)
{
    if (!ThreadBatch)
        return false;
    if (ThreadBatch->Receivers.empty()) {
        ThreadBatch->Oldest.start();
    } else if (ThreadBatch->Oldest.elapsed() >= FlushIntervalMs) {
        // A thread that posts without ever waiting still wakes its receivers in time.
        WakeBatchReceivers();
        // The caller's message is not queued yet, so the wake just made may miss it; false makes
        // the caller post its own.
        return false;
    }
    if (std::find(ThreadBatch->Receivers.begin(), ThreadBatch->Receivers.end(), AReceiver) == ThreadBatch->Receivers.end())
        ThreadBatch->Receivers.push_back(AReceiver);
    // The caller queues its message after this, on the same thread, so no wake of this batch can
    // come in between.
    return true;
}

void NoteLiving(const TMessageReceiver *AReceiver, bool ALives)
{
    std::lock_guard lock(LivingReceiversMutex);
    if (ALives)
        LivingReceivers().insert(AReceiver);
    else
        LivingReceivers().erase(AReceiver);
}

} // namespace PostBatch
