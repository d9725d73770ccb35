/*
 * Runs service commands in this process through the handler in OnElevateProc. RunElevated passes a
 * command text on and lets exceptions through, while HandleElevatedStart rebuilds the text from
 * the start parameters, turns the outcome into an exit code and ends the process. The handler must
 * be assigned before either can run a command.
 */
#include "engine/program/ovElevatedSupportForRunAs.h"

#include "engine/globals/OrvoGlobalsTaskService.h"
#include "platform/core/Exception.h"

#include <cstdlib>
#include <grp.h>
#include <unistd.h>
#include <vector>

TElevateProc OnElevateProc;

namespace {

// The length test comes first, so a front character exists when it is read, and a longer text that
// merely begins like the switch does not count.
bool isElevationSwitch(const QString &Param)
{
    return Param.size() == ElevationToken.size() + 1 &&
           (Param.front() == QLatin1Char('/') || Param.front() == QLatin1Char('-')) &&
           Param.mid(1).compare(ElevationToken, Qt::CaseInsensitive) == 0;
}

bool isInGroup(gid_t Group)
{
    // Tested on its own because getgroups need not list the effective group.
    if (::getegid() == Group)
        return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // On failure this is -1 and the loop below does not run.
    const int read = ::getgroups(count, groups.data());
    for (int i = 0; i < read; ++i) {
        if (groups[static_cast<size_t>(i)] == Group)
            return true;
    }
    return false;
}

} // namespace

quint32 RunElevated(const QString &Params)
{
    if (!OnElevateProc)
        throw Exception(QStringLiteral("OnElevateProc must be assigned before calling RunElevated"));
    return OnElevateProc(Params);
}

quint32 ElevatedCommandHandler(const QString &Command)
{
    if (Command == QLatin1String("StartService")) {
        StartTaskService();
        return ElevatedExitCode::Success;
    }
    if (Command == QLatin1String("StopService")) {
        StopTaskService();
        return ElevatedExitCode::Success;
    }
    return ElevatedExitCode::GeneralFailure;
}

bool IsProcessElevated()
{
    return ::geteuid() == 0;
}

bool IsUserAdmin()
{
    if (IsProcessElevated())
        return true;
    // Holds the strings that entry points to, so it must live as long as found is used.
    std::vector<char> buffer(4096);
    struct group entry;
    struct group *found = nullptr;
    // A group that does not exist gives 0 with a null result, hence both tests.
    if (::getgrnam_r("sudo", &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    return isInGroup(found->gr_gid);
}

bool HasElevationSwitch(const QStringList &Params)
{
    for (const QString &param : Params) {
        if (isElevationSwitch(param))
            return true;
    }
    return false;
}

QString GetElevatedParams(const QStringList &Params)
{
    QString result;
    for (const QString &param : Params) {
        if (isElevationSwitch(param))
            continue;
        // The parameter say "hi" becomes "say ""hi""" here.
        if (param.contains(QLatin1Char(' '))) {
            QString quoted = param;
            quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            result += QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            result += param;
        }
        result += QLatin1Char(' ');
    }
    return result.trimmed();
}

std::optional<quint32> ElevatedStartExitCode(const QStringList &Params)
{
    if (!HasElevationSwitch(Params))
        return std::nullopt;
    // Rights are tested before the handler, so a start lacking both returns 5, not 127.
    if (!IsProcessElevated())
        return ElevatedExitCode::AccessDenied;
    if (!OnElevateProc)
        return ElevatedExitCode::NoHandler;
    quint32 code;
    try {
        code = OnElevateProc(GetElevatedParams(Params));
    } catch (const EAbort &) {
        code = ElevatedExitCode::Cancelled;
    } catch (...) {
        code = ElevatedExitCode::GeneralFailure;
    }
    return code == ElevatedExitCode::StillActive ? ElevatedExitCode::GeneralFailure : code;
}

void HandleElevatedStart(const QStringList &Params)
{
    // _Exit runs no static destructors or atexit handlers, so a command must have finished its own
    // writing before it returns.
    if (const std::optional<quint32> code = ElevatedStartExitCode(Params))
        std::_Exit(static_cast<int>(*code));
}
