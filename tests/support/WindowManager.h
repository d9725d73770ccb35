#pragma once
// A window manager (openbox) on the display of a screenshot child, for what only shows under
// one: frames, placement by the manager, maximised windows that really take the screen.
#include "tests/support/Screenshot.h"
#include "tests/support/StopProcess.h"
#include "tests/support/XWindowTools.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

class TWindowManager
{
public:
    static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(); }

    /// Starts openbox on $DISPLAY; true once it manages the screen (it has published its
    /// desktops), within 10 seconds.
    bool Start()
    {
        // Our own settings, not the machine's: a new window goes to the middle of the free area.
        QFile config(FConfigFolder.filePath(QStringLiteral("rc.xml")));
        if (!config.open(QIODevice::WriteOnly)
            || config.write("<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
                            "  <placement><policy>Smart</policy><center>yes</center></placement>\n"
                            "</openbox_config>\n")
                   < 0)
            return false;
        config.close();
        // Its themes are where the system keeps them, whatever data folders the test pinned.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        FProcess.setProcessEnvironment(environment);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral("openbox"),
                       {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), config.fileName()});
        if (!FProcess.waitForStarted(10000))
            return false;
        const QDeadlineTimer deadline(10000);
        while (xwindow_detail::runTool(QStringLiteral("xdotool"), {QStringLiteral("get_num_desktops")}, environment).isEmpty()) {
            if (deadline.hasExpired() || FProcess.waitForFinished(50))
                return false;
        }
        return true;
    }

    ~TWindowManager() { StopProcess(FProcess); }

private:
    QTemporaryDir FConfigFolder;
    QProcess FProcess;
};

/// The test's own half of a screenshot test that needs a window manager (RunScreenshotChild):
/// skipped where openbox is not installed. The child starts a TWindowManager.
inline void RunScreenshotChildUnderWindowManager()
{
    if (!TWindowManager::Installed())
        GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
    RunScreenshotChild();
}
