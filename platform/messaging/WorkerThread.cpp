#include "platform/messaging/WorkerThread.h"

#include "platform/messaging/PostBatch.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

TWorkerThread::TWorkerThread(QObject *AParent) : QThread(AParent) {}

TWorkerThread::~TWorkerThread()
{
    Terminate();
    wait();
}

void TWorkerThread::Terminate()
{
    FTerminated = true;
    quit();
}

bool TWorkerThread::Terminated() const
{
    return FTerminated;
}

void TWorkerThread::PumpMessages(int AMaxWaitMs)
{
    if (QAbstractEventDispatcher::instance() == nullptr) {
        // A thread Qt did not start has no queue to pump; just wait.
        QThread::msleep(static_cast<unsigned long>(qMax(AMaxWaitMs, 0)));
        return;
    }
    if (AMaxWaitMs <= 0) {
        // Only what is there already: no timer to arm and wait for.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QDeadlineTimer deadline(AMaxWaitMs);
    {
        // Bounds the blocking wait below: its expiry is an event of its own.
        QTimer wakeUp;
        wakeUp.setSingleShot(true);
        wakeUp.start(AMaxWaitMs);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    // Whatever else is already queued, as long as time remains.
    const qint64 remaining = deadline.remainingTime();
    if (remaining > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(remaining));
}

void TWorkerThread::Execute()
{
    // A quit() between the check and exec() is remembered by QThread.
    if (!Terminated())
        exec();
}

void TWorkerThread::run()
{
    Execute();
    // Messages of a thread that batched its posts go out before its event dispatcher.
    PostBatch::End();
}
