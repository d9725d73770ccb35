#include "engine/globals/OrvoGlobalsExecute.h"

#include "engine/globals/ovDesktopApplications.h"

#include <QEventLoop>
#include <QProcess>

namespace {

// The command for a file and its parameter, or the result that stops the start.
int ExecuteCommand(const QString &AFileName, const QString &AParameter, QStringList &ACommand, QString *AError)
{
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

int RunCommandAndWait(const QStringList &ACommand, QString *AError)
{
    if (ACommand.isEmpty()) {
        if (AError)
            *AError = QStringLiteral("No program to start.");
        return 0;
    }
    QProcess process;
    process.setProgram(ACommand.first());
    process.setArguments(ACommand.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    if (!process.waitForStarted(-1)) {
        if (AError)
            *AError = process.errorString();
        return 0;
    }
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    return ExecuteStarted;
}

int ExecuteAndWait(const QString &FileName, const QString &Parameter, QString *AError)
{
    QStringList command;
    const int result = ExecuteCommand(FileName, Parameter, command, AError);
    return result == ExecuteStarted ? RunCommandAndWait(command, AError) : result;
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
