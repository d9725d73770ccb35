/*
 * Starts and stops the task service and tells whether it is installed or running. The work goes
 * through a backend, systemd when its unit is installed and a plain process otherwise, and through
 * a clock passed in by the caller, so the waiting does not depend on real time. Start and stop
 * first query the state and raise an exception if that fails; later failures and timeouts only
 * return false.
 */
#include "engine/OrvoGlobalsTaskService.h"

#include "engine/OrvoGlobalsTaskServiceProcess.h"
#include "engine/OrvoGlobalsTaskServiceSystemd.h"
#include "engine/ovDataFolders.h"
#include "engine/ovMessageTexts.h"
#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>

namespace {

constexpr int kPollMs = 100;
constexpr qint64 kWaitLimitMs = 30000;

void queryOrRaise(TTaskServiceBackend &backend, TTaskServiceState &state)
{
    if (!backend.QueryState(state))
        throw Exception(MessageText(strSC_NoAccessToServicesManager));
}

// Polls until the service reaches Wanted; false on a failed query or after the time limit.
bool waitFor(TTaskServiceBackend &backend, TServiceWaitClock &clock, TTaskServiceState wanted)
{
    // Sleeps before the first query, which gives the service 100 ms to react to the request. The
    // limit is tested after the state, so a service that gets there in the last poll still counts
    // as a success.
    const qint64 start = clock.NowMs();
    for (;;) {
        clock.Sleep(kPollMs);
        TTaskServiceState state;
        if (!backend.QueryState(state))
            return false;
        if (state == wanted)
            return true;
        if (clock.NowMs() - start > kWaitLimitMs)
            return false;
    }
}

// Waits while the service is in Pending, then asks for the change unless it reached Wanted.
bool changeState(TTaskServiceBackend &backend, TServiceWaitClock &clock, TTaskServiceState state,
                 TTaskServiceState pending, TTaskServiceState wanted, bool (TTaskServiceBackend::*request)())
{
    // This wait and the one in waitFor each have their own 30 seconds, so a call can take about a
    // minute.
    const qint64 start = clock.NowMs();
    while (state == pending) {
        if (clock.NowMs() - start > kWaitLimitMs)
            return false;
        clock.Sleep(kPollMs);
        if (!backend.QueryState(state))
            return false;
    }
    // The pending change may have ended where the caller wants it: a stop that finds
    // tssStopPending and then tssStopped succeeds without a request.
    if (state == wanted)
        return true;
    if (!(backend.*request)())
        return false;
    return waitFor(backend, clock, wanted);
}

} // namespace

qint64 TSteadyServiceWaitClock::NowMs()
{
    // The steady clock never jumps when the system time is set, so the time limit holds.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TSteadyServiceWaitClock::Sleep(int Ms)
{
    QThread::msleep(static_cast<unsigned long>(Ms));
}

std::unique_ptr<TTaskServiceBackend> OpenTaskServiceBackend()
{
    if (TSystemdTaskServiceBackend::UnitInstalled())
        return std::make_unique<TSystemdTaskServiceBackend>();
    return std::make_unique<TProcessTaskServiceBackend>(
        GetProgramFolder() + TaskServiceProgramName, QStringList(),
        GetTaskPlannerFolder() + TaskServicePidFileName);
}

bool StartTaskService(TTaskServiceBackend &Backend, TServiceWaitClock &Clock)
{
    TTaskServiceState state;
    queryOrRaise(Backend, state);
    // Running, or on its way there.
    if (state != TTaskServiceState::tssStopped && state != TTaskServiceState::tssStopPending)
        return true;
    return changeState(Backend, Clock, state, TTaskServiceState::tssStartPending, TTaskServiceState::tssRunning,
                       &TTaskServiceBackend::Start);
}

bool StopTaskService(TTaskServiceBackend &Backend, TServiceWaitClock &Clock)
{
    TTaskServiceState state;
    queryOrRaise(Backend, state);
    return changeState(Backend, Clock, state, TTaskServiceState::tssStopPending, TTaskServiceState::tssStopped,
                       &TTaskServiceBackend::Stop);
}

bool StartTaskService()
{
    TSteadyServiceWaitClock clock;
    // The temporary backend lives until the end of this full expression, thus through the whole
    // wait.
    return StartTaskService(*OpenTaskServiceBackend(), clock);
}

bool StopTaskService()
{
    TSteadyServiceWaitClock clock;
    return StopTaskService(*OpenTaskServiceBackend(), clock);
}

bool IsProcessRunning(const QString &ExeName)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        // The link cannot be read for some entries, such as kernel threads or processes that have
        // just ended; its target is then empty and the entry is skipped.
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        if (!exe.isEmpty() && QFileInfo(exe).fileName().compare(ExeName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsTaskServiceInstalled()
{
    // The program file alone decides, as the service can run as a plain process without a systemd
    // unit.
    return QFileInfo::exists(GetProgramFolder() + TaskServiceProgramName);
}

bool IsTaskServiceRunning()
{
    return IsProcessRunning(TaskServiceProgramName);
}
