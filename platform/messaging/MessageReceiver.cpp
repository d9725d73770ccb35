#include "platform/messaging/MessageReceiver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QtDebug>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// Where a waiting sender learns the outcome of its message. Shared by the sender and the
// queued event, so that neither side depends on the other still existing.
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

QEvent::Type MessageEventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class TMessageEvent : public QEvent
{
public:
    TMessageEvent(TMessage AMessage, std::shared_ptr<TSendReply> AReply)
        : QEvent(MessageEventType()), Message(std::move(AMessage)), Reply(std::move(AReply))
    {
    }

    // Qt destroys events it never delivered (the receiver went away): that releases the sender.
    ~TMessageEvent() override
    {
        if (Reply)
            Reply->Finish(std::nullopt);
    }

    TMessage Message;
    std::shared_ptr<TSendReply> Reply; // empty for a posted message
};

} // namespace

TMessageReceiver::TMessageReceiver(TMessageHandler AHandler, QObject *AParent)
    : QObject(AParent), FHandler(std::move(AHandler))
{
}

void TMessageReceiver::Post(TMessage AMessage)
{
    QCoreApplication::postEvent(this, new TMessageEvent(std::move(AMessage), nullptr));
}

std::optional<qint64> TMessageReceiver::Send(TMessage AMessage)
{
    QThread *target = thread();
    if (target == QThread::currentThread())
        return Deliver(AMessage);
    if (target == nullptr)
        return std::nullopt;

    auto reply = std::make_shared<TSendReply>();
    QCoreApplication::postEvent(this, new TMessageEvent(std::move(AMessage), reply));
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
    if (AEvent->type() != MessageEventType())
        return QObject::event(AEvent);
    auto *messageEvent = static_cast<TMessageEvent *>(AEvent);
    const std::optional<qint64> answer = Deliver(messageEvent->Message);
    if (messageEvent->Reply)
        messageEvent->Reply->Finish(answer);
    return true;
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
