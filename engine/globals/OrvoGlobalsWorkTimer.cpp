/*
 * Runs closures later from the event loop on a pool of reused timers. AddWork hands the closure to
 * an idle timer or a new one; on timeout, Run calls it, and Finish restarts the timer or empties
 * the closure, which is what marks the timer idle. The list is made by the first AddWork and freed
 * when the application object goes.
 */
#include "engine/globals/OrvoGlobalsWorkTimer.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

namespace {

TWorkTimer::TExecutionWorkList *GExecutionWorkList = nullptr;

} // namespace

TWorkTimer::TExecutionWork::TExecutionWork(TExecuteWorkProcedure AExecuteWhat, int ADelay)
    : FExecuteWhat(std::move(AExecuteWhat))
{
    setInterval(ADelay);
    connect(this, &QTimer::timeout, this, &TExecutionWork::Run);
}

void TWorkTimer::TExecutionWork::Run()
{
    // A QTimer repeats by default; stopped first, it cannot fire again while the work runs an
    // event loop of its own. The closure stays set meanwhile, so an AddWork made by the work takes
    // another timer.
    stop();
    bool again = false;
    try {
        if (FExecuteWhat)
            FExecuteWhat(again);
    } catch (const std::exception &error) {
        // Unwinding through the event loop would end the program.
        qWarning("Deferred work failed: %s", error.what());
    } catch (...) {
        qWarning("Deferred work failed");
    }
    // A work that set its flag before it threw is still run again.
    Finish(again);
}

void TWorkTimer::TExecutionWork::Finish(bool AAgain)
{
    if (AAgain)
        start();
    else
        FExecuteWhat = nullptr; // releases what the work captured; the timer is idle now
}

void TWorkTimer::TExecutionWorkList::AddWork(TExecuteWorkProcedure AExecuteWhat, int ADelay)
{
    Q_ASSERT(QCoreApplication::instance() != nullptr
             && QThread::currentThread() == QCoreApplication::instance()->thread());
    if (GExecutionWorkList == nullptr) {
        GExecutionWorkList = new TExecutionWorkList;
        // The static makes the registration happen once, even if a new list is made later.
        static const bool cleanupRegistered = (qAddPostRoutine(&FreeInstance), true);
        Q_UNUSED(cleanupRegistered);
    }
    TExecutionWork *timer = nullptr;
    for (const std::unique_ptr<TExecutionWork> &item : GExecutionWorkList->FItems) {
        if (item->IsIdle()) {
            timer = item.get();
            break;
        }
    }
    if (timer == nullptr) {
        GExecutionWorkList->FItems.push_back(
            std::make_unique<TExecutionWork>(std::move(AExecuteWhat), ADelay));
        timer = GExecutionWorkList->FItems.back().get();
    } else {
        timer->FExecuteWhat = std::move(AExecuteWhat);
        timer->setInterval(ADelay);
    }
    timer->start();
}

TWorkTimer::TExecutionWorkList *TWorkTimer::TExecutionWorkList::Instance()
{
    return GExecutionWorkList;
}

void TWorkTimer::TExecutionWorkList::FreeInstance()
{
    if (GExecutionWorkList == nullptr)
        return;
    std::vector<std::unique_ptr<TExecutionWork>> &items = GExecutionWorkList->FItems;
    // The pointer stays set while the timers and what their works captured are destroyed.
    while (!items.empty())
        items.pop_back();
    delete GExecutionWorkList;
    GExecutionWorkList = nullptr;
}
