/*
 * Drives a systemd user unit by running systemctl as a child process and reading its exit code and
 * output. Queries go through unitProperty, which asks for the bare value of one property, while
 * start and stop call SystemctlUser directly with --no-block and so learn only whether the request
 * was taken. Nothing is remembered between calls: each state is asked for anew.
 */
#include "engine/globals/OrvoGlobalsTaskServiceSystemd.h"

#include <QProcess>

namespace {

constexpr int kSystemctlTimeoutMs = 10000;

} // namespace

bool SystemctlUser(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("systemctl"), QStringList{QStringLiteral("--user")} + arguments);
    // False both when the program did not start and when it still runs after the time limit. The
    // killed child is waited for before process is destroyed.
    if (!process.waitForFinished(kSystemctlTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    return true;
}

namespace {

bool unitProperty(const QString &name, QString &value)
{
    return SystemctlUser({QStringLiteral("show"), QStringLiteral("-p"), name, QStringLiteral("--value"),
                      TaskServiceUnitName},
                     &value);
}

} // namespace

bool TSystemdTaskServiceBackend::UnitInstalled()
{
    QString loadState;
    // systemctl show also succeeds for a unit it does not know and then reports "not-found", so
    // the exit code alone proves nothing.
    return unitProperty(QStringLiteral("LoadState"), loadState) && loadState == u"loaded";
}

bool TSystemdTaskServiceBackend::QueryState(TTaskServiceState &State)
{
    QString active;
    if (!unitProperty(QStringLiteral("ActiveState"), active))
        return false;
    // "inactive" and "failed" both end in the last branch: a service that crashed counts as
    // stopped and can be started again.
    if (active == u"active" || active == u"reloading")
        State = TTaskServiceState::tssRunning;
    else if (active == u"activating")
        State = TTaskServiceState::tssStartPending;
    else if (active == u"deactivating")
        State = TTaskServiceState::tssStopPending;
    else
        State = TTaskServiceState::tssStopped;
    return true;
}

bool TSystemdTaskServiceBackend::Start()
{
    return SystemctlUser({QStringLiteral("start"), QStringLiteral("--no-block"), TaskServiceUnitName});
}

bool TSystemdTaskServiceBackend::Stop()
{
    return SystemctlUser({QStringLiteral("stop"), QStringLiteral("--no-block"), TaskServiceUnitName});
}
