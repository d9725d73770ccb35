/*
 * Turns a file and an optional parameter into a command list, starts it detached, and either
 * returns at once or leaves the waiting to the caller's function. Both file forms get their
 * command from one helper, whose ExecuteStarted means only that a command was found; the start
 * after it can still give 0. The waiting form goes on through RunCommandAndWait, which also takes
 * a ready command.
 */
#include "engine/globals/OrvoGlobalsExecute.h"

#include "engine/globals/ovDesktopApplications.h"

#include <QProcess>

namespace {

// The command for a file and its parameter, or the result that stops the start.
int ExecuteCommand(const QString &AFileName, const QString &AParameter, QStringList &ACommand, QString *AError)
{
    // With a parameter the file is itself the program, and no association is looked up.
    if (!AParameter.isEmpty()) {
        ACommand = {AFileName, AParameter};
        return ExecuteStarted;
    }
    ACommand = AssociatedCommand(AFileName);
    if (!ACommand.isEmpty())
        return ExecuteStarted;
    if (AError)
        *AError = QStringLiteral("No application is associated with the type of %1.").arg(AFileName);
    return SE_ERR_NOASSOC;
}

} // namespace

int RunCommandAndWait(const QStringList &ACommand, const TProgramWait &AWait, QString *AError)
{
    if (ACommand.isEmpty()) {
        if (AError)
            *AError = QStringLiteral("No program to start.");
        return 0;
    }
    // On its own, so that it goes on when the caller stops waiting and ends with nobody's wait.
    QProcess process;
    process.setProgram(ACommand.first());
    process.setArguments(ACommand.mid(1));
    // A program that reads its standard input meets the end at once instead of waiting for text.
    process.setStandardInputFile(QProcess::nullDevice());
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        if (AError)
            *AError = process.errorString();
        return 0;
    }
    // A detached process reports no end to this QProcess, so the wait has to work from the process
    // id.
    TProgramEnd end(pid);
    AWait(ACommand.first(), end);
    return ExecuteStarted;
}

int ExecuteAndWait(const QString &FileName, const QString &Parameter, const TProgramWait &AWait, QString *AError)
{
    QStringList command;
    const int result = ExecuteCommand(FileName, Parameter, command, AError);
    return result == ExecuteStarted ? RunCommandAndWait(command, AWait, AError) : result;
}

int ExecuteFile(const QString &FileName, const QString &Parameter, QString *AError)
{
    QStringList command;
    const int result = ExecuteCommand(FileName, Parameter, command, AError);
    if (result != ExecuteStarted)
        return result;
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return ExecuteStarted;
    if (AError)
        *AError = process.errorString();
    return 0;
}
