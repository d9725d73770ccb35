#include "platform/messaging/MessageReceiver.h"

#include "platform/messaging/PostBatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QtDebug>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

// Where a waiting sender learns the outcome of its message. Shared by the sender and the
// receiver's queue, so that neither side depends on the other still existing.
class TSendReply
{
public:
    // The first outcome wins; later ones (a late handling after the thread was given up) are
    // ignored.
    void Finish(std::optional<qint64> AAnswer)
    {
        {
            std::lock_guard lock(FMutex);
            if (FDone)
                return;
            FDone = true;
            FAnswer = AAnswer;
        }
        FDoneChanged.notify_all();
    }

    std::optional<qint64> Wait()
    {
        std::unique_lock lock(FMutex);
        FDoneChanged.wait(lock, [this] { return FDone; });
        return FAnswer;
    }

private:
    std::mutex FMutex;
    std::condition_variable FDoneChanged;
    bool FDone = false;
    std::optional<qint64> FAnswer;
};

namespace {

QEvent::Type DrainEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

} // namespace

TMessageReceiver::TMessageReceiver(TMessageHandler AHandler, QObject *AParent)
    : QObject(AParent), FHandler(std::move(AHandler))
{
    PostBatch::NoteLiving(this, true);
}

TMessageReceiver::~TMessageReceiver()
{
    PostBatch::NoteLiving(this, false);
    // Messages never handled release their senders.
    for (const TQueued &queued : FQueue) {
        if (queued.Reply)
            queued.Reply->Finish(std::nullopt);
    }
}

void TMessageReceiver::Enqueue(TMessage AMessage, std::shared_ptr<TSendReply> AReply)
{
    // A batching thread's post waits in the queue for the batch to wake this receiver.
    const bool deferred = !AReply && thread() != QThread::currentThread() && PostBatch::Defer(this);
    std::unique_lock lock(FQueueMutex);
    FQueue.push_back({std::move(AMessage), std::move(AReply)});
    if (!deferred)
        PostDrain(lock);
}

void TMessageReceiver::WakeForQueued()
{
    std::unique_lock lock(FQueueMutex);
    if (!FDrainPosted && !FQueue.empty())
        PostDrain(lock);
}

void TMessageReceiver::PostDrain(std::unique_lock<std::mutex> &ALock)
{
    // One event hands over everything queued until it runs: a burst of messages wakes the
    // receiver's thread once instead of once per message.
    const bool onItsWay = std::exchange(FDrainPosted, true);
    ALock.unlock();
    if (!onItsWay)
        QCoreApplication::postEvent(this, new QEvent(DrainEventType()));
}

void TMessageReceiver::Post(TMessage AMessage)
{
    Enqueue(std::move(AMessage), nullptr);
}

std::optional<qint64> TMessageReceiver::Send(TMessage AMessage)
{
    QThread *target = thread();
    if (target == QThread::currentThread())
        return Deliver(AMessage);
    if (target == nullptr)
        return std::nullopt;

    auto reply = std::make_shared<TSendReply>();
    Enqueue(std::move(AMessage), reply);
    // A thread that ends leaves its queued events undelivered; without this the sender would
    // wait for ever. The thread counts as finished before it announces its end, so checking
    // after connecting misses no end.
    const QMetaObject::Connection ended = QObject::connect(
        target, &QThread::finished, target, [reply] { reply->Finish(std::nullopt); },
        Qt::DirectConnection);
    if (target->isFinished())
        reply->Finish(std::nullopt);
    const std::optional<qint64> answer = reply->Wait();
    QObject::disconnect(ended);
    return answer;
}

bool TMessageReceiver::event(QEvent *AEvent)
{
    if (AEvent->type() != DrainEventType())
        return QObject::event(AEvent);
    for (bool first = true;; first = false) {
        std::unique_lock lock(FQueueMutex);
        if (first)
            FDrainPosted = false;
        if (FQueue.empty())
            return true;
        TQueued next = std::move(FQueue.front());
        FQueue.pop_front();
        // A handler can run an event loop of its own (a dialog, a pass of pending events): the
        // messages after its own must reach that loop.
        if (!FQueue.empty())
            PostDrain(lock);
        else
            lock.unlock();
        const std::optional<qint64> answer = Deliver(next.Message);
        if (next.Reply)
            next.Reply->Finish(answer);
    }
}

std::optional<qint64> TMessageReceiver::Deliver(const TMessage &AMessage)
{
    if (!FHandler)
        return 0;
    // An exception must not unwind through the event loop (Qt cannot carry it); the sender
    // learns that its message was not handled.
    try {
        return FHandler(AMessage);
    } catch (const std::exception &error) {
        qWarning("Message %d not handled: %s", int(AMessage.Number), error.what());
    } catch (...) {
        qWarning("Message %d not handled: unknown exception", int(AMessage.Number));
    }
    return std::nullopt;
}
