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

void TWorkerThread::UseQtEventLoops()
{
    // A worker opens and closes socket notifiers with every data connection: GLib's loop wakes
    // itself with a system call at each such change and at each posted event, Qt's own loop at
    // most once per pass. Qt reads this when it starts a thread.
    if (qEnvironmentVariableIsEmpty("QT_NO_THREADED_GLIB"))
        qputenv("QT_NO_THREADED_GLIB", "1");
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
