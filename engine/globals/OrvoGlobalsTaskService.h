#pragma once
// Control of the Task Planner service: query, start and stop through one of two backends, a
// systemd user unit ("OrvoFtp10Service.service") where systemd runs for the user and the unit
// is installed, else the service program started as a plain background process.
//
// Starting and stopping wait for the wanted state in 100 ms steps, at most 30000 ms: blocking,
// with the clock a parameter so that tests need not wait, or on the event loop, for a window
// that must not freeze meanwhile.
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

class QObject;

enum class TTaskServiceState
{
    tssStopped,
    tssStartPending,
    tssStopPending,
    tssRunning,
};

/// One way of reaching the service.
class TTaskServiceBackend
{
public:
    virtual ~TTaskServiceBackend() = default;
    /// False when the state cannot be had (the service is not installed, the manager fails).
    virtual bool QueryState(TTaskServiceState &State) = 0;
    /// Ask the service to start or to stop; neither waits. False when the request failed.
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
};

/// The time of the waits.
class TServiceWaitClock
{
public:
    virtual ~TServiceWaitClock() = default;
    /// Milliseconds from any fixed point.
    virtual qint64 NowMs() = 0;
    virtual void Sleep(int Ms) = 0;
};

/// The real clock: a steady clock and a sleep of the calling thread.
class TSteadyServiceWaitClock : public TServiceWaitClock
{
public:
    qint64 NowMs() override;
    void Sleep(int Ms) override;
};

/// The name of the service program in the program's folder.
inline const QString TaskServiceProgramName = QStringLiteral("ovTaskService10");

/// The systemd backend when systemd runs for the user and knows the unit, else the process
/// backend for the program's "ovTaskService10" with its pid file in the Task Planner folder.
std::unique_ptr<TTaskServiceBackend> OpenTaskServiceBackend();

/// Starts the service unless it runs or starts already and waits until it runs. True when it
/// runs; false when the start failed or took too long. Raises Exception with the text of
/// strSC_NoAccessToServicesManager when the first query fails.
bool StartTaskService(TTaskServiceBackend &Backend, TServiceWaitClock &Clock);
/// Stops the service and waits until it has stopped; true when it is stopped. Raises as above.
bool StopTaskService(TTaskServiceBackend &Backend, TServiceWaitClock &Clock);
/// The same through OpenTaskServiceBackend and the real clock.
bool StartTaskService();
bool StopTaskService();
/// The same without blocking: the first query happens at once (and raises as above), the waits on
/// the calling thread's event loop, and Done gets the outcome there (at once when there is nothing
/// to wait for); never once Context is gone.
void StartTaskServiceAsync(std::unique_ptr<TTaskServiceBackend> Backend, QObject &Context, std::function<void(bool)> Done);
void StopTaskServiceAsync(std::unique_ptr<TTaskServiceBackend> Backend, QObject &Context, std::function<void(bool)> Done);

/// True when a running process's executable file name equals ExeName, ASCII letters compared
/// without regard to case.
bool IsProcessRunning(const QString &ExeName);
/// The service program exists in the program's folder.
bool IsTaskServiceInstalled();
/// IsProcessRunning of the service program.
bool IsTaskServiceRunning();
