#pragma once
// The Task Planner service as the systemd user unit "OrvoFtp10Service.service", driven through
// "systemctl --user".
#include "engine/globals/OrvoGlobalsTaskService.h"

#include <QStringList>

inline const QString TaskServiceUnitName = QStringLiteral("OrvoFtp10Service.service");

/// Runs "systemctl --user" with Arguments (10 s at most); false when it cannot run or fails.
/// Output, when given, receives its standard output, trimmed.
bool SystemctlUser(const QStringList &Arguments, QString *Output = nullptr);

class TSystemdTaskServiceBackend : public TTaskServiceBackend
{
public:
    /// True when systemd answers for the user and has loaded the unit.
    static bool UnitInstalled();

    /// The unit's ActiveState: "active" and "reloading" run, "activating" starts, "deactivating"
    /// stops, anything else is stopped. False when systemctl fails.
    bool QueryState(TTaskServiceState &State) override;
    /// Queue the start or stop job without waiting for it.
    bool Start() override;
    bool Stop() override;
};
