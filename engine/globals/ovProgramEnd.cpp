/*
 * Watches a process through a pidfd: the constructor opens it, a socket notifier on the creating
 * thread's event loop calls the one stored handler, and Ended polls the same descriptor. WaitFor
 * borrows that handler slot while its local loop runs.
 */
#include "engine/globals/ovProgramEnd.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

TProgramEnd::TProgramEnd(qint64 APid)
{
    // A pidfd turns readable when the process ends, also for one that is not our child, as a
    // detached program is not.
    FPidFd = int(syscall(SYS_pidfd_open, pid_t(APid), 0));
    if (FPidFd < 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(FPidFd, QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
        // The descriptor stays readable after the end, so an enabled notifier would fire over and
        // over.
        FNotifier->setEnabled(false);
        if (FHandler)
            FHandler();
    });
}

TProgramEnd::~TProgramEnd()
{
    // The notifier goes before the descriptor it watches is closed.
    FNotifier.reset();
    if (FPidFd >= 0)
        close(FPidFd);
}

bool TProgramEnd::Ended() const
{
    if (FPidFd < 0)
        return true;
    pollfd watched{FPidFd, POLLIN, 0};
    return poll(&watched, 1, 0) > 0;
}

bool TProgramEnd::WaitFor(int AMilliseconds)
{
    if (Ended())
        return true;
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    const std::function<void()> previous = FHandler;
    // The handler from OnEnded still runs during the wait.
    FHandler = [&] {
        if (previous)
            previous();
        loop.quit();
    };
    bound.start(AMilliseconds);
    loop.exec();
    FHandler = previous;
    return Ended();
}

void TProgramEnd::OnEnded(std::function<void()> AHandler)
{
    FHandler = std::move(AHandler);
}
