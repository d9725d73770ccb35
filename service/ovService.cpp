// The Task Planner service program: a per-user daemon that runs the user's scheduled tasks.
//
//   ovTaskService10               run until SIGTERM or SIGINT
//   ovTaskService10 --install     install and enable the systemd user unit ("/install" too)
//   ovTaskService10 --uninstall   disable and remove it ("/uninstall" too)
#include "engine/globals/OrvoGlobalsTaskServiceProcess.h"
#include "engine/options/ovDataFolders.h"
#include "platform/core/CoreDumps.h"
#include "platform/core/ProcessHeap.h"
#include "platform/messaging/WorkerThread.h"
#include "service/ovServerModule.h"
#include "service/ovServicePipe.h"
#include "service/ovServiceSignals.h"
#include "service/ovServiceUnit.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

int fail(const QString &AText)
{
    std::fprintf(stderr, "ovTaskService10: %s\n", AText.toLocal8Bit().constData());
    return 1;
}

bool hasSwitch(const QStringList &AArguments, const char *AName)
{
    const QString name = QString::fromLatin1(AName);
    return AArguments.contains(QStringLiteral("--") + name, Qt::CaseInsensitive)
           || AArguments.contains(u'/' + name, Qt::CaseInsensitive);
}

} // namespace

int main(int argc, char *argv[])
{
    // The service runs the tasks of the user who owns them, with that user's rights only.
    if (::geteuid() == 0)
        return fail(QStringLiteral("refusing to run as root; start it as the user who owns the tasks"));

    // Limit only: the client recognises the running service by /proc/<pid>/exe.
    TurnOffCoreDumps(TCoreDumpGuard::Limit);
    ReturnLargeBlocksWhenFreed();
    TWorkerThread::UseQtEventLoops();
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    QString error;
    if (hasSwitch(arguments, "install"))
        return InstallServiceUnit(QCoreApplication::applicationFilePath(), error) ? 0 : fail(error);
    if (hasSwitch(arguments, "uninstall"))
        return UninstallServiceUnit(error) ? 0 : fail(error);

    TTaskServicePidFile pidFile;
    if (!pidFile.Acquire(GetTaskPlannerFolder() + TaskServicePidFileName))
        return fail(QStringLiteral("the service runs already"));

    const TTerminationSignals termination([] { QCoreApplication::quit(); });
    int code = 0;
    try {
        TDM module;
        TServicePipe pipe(module);
        if (!pipe.Listen(error))
            return fail(QStringLiteral("cannot listen for clients: ") + error);
        code = QCoreApplication::exec();
    } catch (const std::exception &exception) {
        return fail(QString::fromUtf8(exception.what()));
    }
    if (TDM::ThreadsOutlivedEnd()) {
        // A task thread that would not end must not meet the program's own teardown.
        std::fflush(nullptr);
        ::_exit(code);
    }
    return code;
}
