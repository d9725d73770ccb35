#pragma once
// The elevated copy of the client: started with the elevation switch, the program runs one
// service-control command and ends with its result as exit code, before any window exists.
//
// The Task Planner service runs as the user who owns the tasks and starting or stopping it
// needs no rights, so RunElevated never starts a second copy: it runs the command in this
// process, and no root helper exists. The switch keeps working for a copy started by hand.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

/// The fixed token of the switch: "/" or "-" followed by these 32 hexadecimal digits, in either
/// letter case. It marks the elevated role and carries no secret.
inline const QString ElevationToken = QStringLiteral("5A0E3C17B94D4F82A6D1C08E72F3B95D");

/// Exit codes of the elevated copy, the system error numbers its starter knows them by.
namespace ElevatedExitCode {
constexpr quint32 Success = 0;
constexpr quint32 AccessDenied = 5;     // started with the switch but without rights
constexpr quint32 GeneralFailure = 31;  // unknown command, failed command
constexpr quint32 NoHandler = 127;      // OnElevateProc not assigned
constexpr quint32 StillActive = 259;    // reads as "still running": never an exit code
constexpr quint32 Cancelled = 1223;     // the command was aborted
} // namespace ElevatedExitCode

/// The command handler of the elevated copy: (command text) -> exit code.
using TElevateProc = std::function<quint32(const QString &Command)>;
extern TElevateProc OnElevateProc;

/// Runs OnElevateProc(Params) in this process and returns its result. Raises Exception when
/// OnElevateProc is not assigned; exceptions of the command reach the caller.
quint32 RunElevated(const QString &Params);

/// "StartService" and "StopService" (exact text) start or stop the Task Planner service and
/// return 0 (an exception of the service control passes through); any other text returns 31.
quint32 ElevatedCommandHandler(const QString &Command);

/// The effective user is root.
bool IsProcessElevated();
/// The effective user is root or a member of the group "sudo".
bool IsUserAdmin();

/// True when one of the parameters is the switch.
bool HasElevationSwitch(const QStringList &Params);
/// The parameters without the switch, each with a blank behind it, those holding a blank
/// quoted with embedded double quotes doubled; the result trimmed.
QString GetElevatedParams(const QStringList &Params);

/// The exit code of a start with these parameters (the program's name not among them), or
/// nothing when they hold no switch: 5 when not elevated, 127 without a handler, else the
/// handler's result for GetElevatedParams (an EAbort gives 1223, another exception 31; 259
/// becomes 31).
std::optional<quint32> ElevatedStartExitCode(const QStringList &Params);

/// Ends the process at once with ElevatedStartExitCode when the parameters hold the switch,
/// without finalization; returns otherwise. The process's exit status keeps the code's low
/// eight bits (1223 reads as 199).
void HandleElevatedStart(const QStringList &Params);
