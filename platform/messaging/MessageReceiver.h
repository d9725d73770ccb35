#pragma once
// The target of posted and sent messages: an object living on one thread, whose handler runs
// on that thread only. Messages wait in one queue, which a single event hands over: a burst of
// them (a worker's log lines) wakes that thread once. A thread that batches its posts
// (PostBatch.h) wakes it later, with the messages already in the queue.
#include "platform/messaging/Message.h"

#include <QObject>
#include <QtGlobal>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class TSendReply;

class TMessageReceiver : public QObject
{
public:
    /// Runs on the receiver's thread; its result is the answer a sender gets.
    using TMessageHandler = std::function<qint64(const TMessage &AMessage)>;

    explicit TMessageReceiver(TMessageHandler AHandler, QObject *AParent = nullptr);
    ~TMessageReceiver() override;

    /// Queues the message and returns at once (any thread). Messages posted by one thread are
    /// handled in the order they were posted. A message still queued when the receiver is
    /// destroyed is dropped with its payload.
    void Post(TMessage AMessage);

    /// Hands the message to the handler and returns its answer (any thread). From the
    /// receiver's own thread this is a direct call; from another thread the caller waits until
    /// the receiver's thread has handled it, in order with the messages posted before.
    /// Returns nothing when the message cannot be handled: the receiver's thread has ended or
    /// ends before handling it, the receiver is destroyed first, or the handler throws.
    std::optional<qint64> Send(TMessage AMessage);

    /// Wakes the receiver's thread for the messages queued, unless that is on its way (any thread).
    void WakeForQueued();

protected:
    bool event(QEvent *AEvent) override;

private:
    struct TQueued
    {
        TMessage Message;
        std::shared_ptr<TSendReply> Reply; // empty for a posted message
    };

    void Enqueue(TMessage AMessage, std::shared_ptr<TSendReply> AReply);
    /// Posts the event that hands the queue over, unless one is on its way; unlocks ALock.
    void PostDrain(std::unique_lock<std::mutex> &ALock);
    std::optional<qint64> Deliver(const TMessage &AMessage);

    TMessageHandler FHandler;
    std::mutex FQueueMutex;
    std::deque<TQueued> FQueue;
    bool FDrainPosted = false; // an event is on its way that hands over FQueue
};
