#include "engine/globals/OrvoGlobalsTaskService.h"

#include "engine/globals/OrvoGlobalsTaskServiceProcess.h"
#include "engine/globals/OrvoGlobalsTaskServiceSystemd.h"
#include "engine/options/ovDataFolders.h"
#include "engine/translations/ovMessageTexts.h"
#include "platform/core/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <optional>

namespace {

constexpr int kPollMs = 100;
constexpr qint64 kWaitLimitMs = 30000;

// One start or stop as steps between the polls, so that a blocking caller and an event loop run
// the same logic: while the same change is under way already it is awaited, else asked for
// unless the service is there already, then the wanted state is awaited; each wait at most
// kWaitLimitMs.
class TServiceChange
{
public:
    TServiceChange(TTaskServiceBackend &ABackend, bool AStart) : FBackend(ABackend), FStart(AStart) {}

    // The first query (raising when it fails) and what follows at once. The outcome, or none
    // while it waits: then Poll follows after kPollMs.
    std::optional<bool> Begin(qint64 ANowMs)
    {
        TTaskServiceState state;
        if (!FBackend.QueryState(state))
            throw Exception(MessageText(strSC_NoAccessToServicesManager));
        // Running, or on its way there.
        if (FStart && state != TTaskServiceState::tssStopped && state != TTaskServiceState::tssStopPending)
            return true;
        FSince = ANowMs;
        return Settled(state, ANowMs);
    }
    std::optional<bool> Poll(qint64 ANowMs)
    {
        TTaskServiceState state;
        if (!FBackend.QueryState(state))
            return false;
        if (!FRequested)
            return Settled(state, ANowMs);
        if (state == Wanted())
            return true;
        if (ANowMs - FSince > kWaitLimitMs)
            return false;
        return std::nullopt;
    }

private:
    TTaskServiceState Wanted() const { return FStart ? TTaskServiceState::tssRunning : TTaskServiceState::tssStopped; }
    TTaskServiceState Pending() const
    {
        return FStart ? TTaskServiceState::tssStartPending : TTaskServiceState::tssStopPending;
    }
    // Waits while the service is in Pending, then asks for the change unless it reached Wanted.
    std::optional<bool> Settled(TTaskServiceState AState, qint64 ANowMs)
    {
        if (AState == Pending())
            return ANowMs - FSince > kWaitLimitMs ? std::optional<bool>(false) : std::nullopt;
        if (AState == Wanted())
            return true;
        if (!(FStart ? FBackend.Start() : FBackend.Stop()))
            return false;
        FRequested = true;
        FSince = ANowMs;
        return std::nullopt;
    }

    TTaskServiceBackend &FBackend;
    const bool FStart;
    bool FRequested = false;
    qint64 FSince = 0;
};

bool changeService(TTaskServiceBackend &backend, TServiceWaitClock &clock, bool start)
{
    TServiceChange change(backend, start);
    std::optional<bool> outcome = change.Begin(clock.NowMs());
    while (!outcome) {
        clock.Sleep(kPollMs);
        outcome = change.Poll(clock.NowMs());
    }
    return *outcome;
}

// The polls of one change on the event loop; a child of the caller's context, so it ends with it.
class TServiceChangeWait : public QObject
{
public:
    TServiceChangeWait(std::unique_ptr<TTaskServiceBackend> ABackend, bool AStart, QObject &AContext,
                       std::function<void(bool)> ADone)
        : QObject(&AContext), FBackend(std::move(ABackend)), FChange(*FBackend, AStart), FDone(std::move(ADone))
    {
        connect(&FPoll, &QTimer::timeout, this, [this] { Ended(FChange.Poll(FClock.NowMs())); });
    }
    void Begin()
    {
        const std::optional<bool> outcome = FChange.Begin(FClock.NowMs());
        if (outcome) {
            Ended(outcome);
            return;
        }
        FPoll.start(kPollMs);
    }

private:
    void Ended(std::optional<bool> AOutcome)
    {
        if (!AOutcome)
            return;
        FPoll.stop();
        // Free of the context first: the caller may free the context in ADone.
        setParent(nullptr);
        deleteLater();
        FDone(*AOutcome);
    }

    std::unique_ptr<TTaskServiceBackend> FBackend;
    TServiceChange FChange;
    std::function<void(bool)> FDone;
    TSteadyServiceWaitClock FClock;
    QTimer FPoll;
};

void changeServiceAsync(std::unique_ptr<TTaskServiceBackend> backend, bool start, QObject &context,
                        std::function<void(bool)> done)
{
    auto *wait = new TServiceChangeWait(std::move(backend), start, context, std::move(done));
    try {
        wait->Begin();
    } catch (...) {
        delete wait;
        throw;
    }
}

} // namespace

qint64 TSteadyServiceWaitClock::NowMs()
{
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
    return changeService(Backend, Clock, true);
}

bool StopTaskService(TTaskServiceBackend &Backend, TServiceWaitClock &Clock)
{
    return changeService(Backend, Clock, false);
}

bool StartTaskService()
{
    TSteadyServiceWaitClock clock;
    return StartTaskService(*OpenTaskServiceBackend(), clock);
}

bool StopTaskService()
{
    TSteadyServiceWaitClock clock;
    return StopTaskService(*OpenTaskServiceBackend(), clock);
}

void StartTaskServiceAsync(std::unique_ptr<TTaskServiceBackend> Backend, QObject &Context, std::function<void(bool)> Done)
{
    changeServiceAsync(std::move(Backend), true, Context, std::move(Done));
}

void StopTaskServiceAsync(std::unique_ptr<TTaskServiceBackend> Backend, QObject &Context, std::function<void(bool)> Done)
{
    changeServiceAsync(std::move(Backend), false, Context, std::move(Done));
}

bool IsProcessRunning(const QString &ExeName)
{
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : pids) {
        bool numeric = false;
        pid.toInt(&numeric);
        if (!numeric)
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        if (!exe.isEmpty() && QFileInfo(exe).fileName().compare(ExeName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsTaskServiceInstalled()
{
    return QFileInfo::exists(GetProgramFolder() + TaskServiceProgramName);
}

bool IsTaskServiceRunning()
{
    return IsProcessRunning(TaskServiceProgramName);
}
