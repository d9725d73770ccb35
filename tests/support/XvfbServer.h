#pragma once
// A fresh X server (Xvfb) for tests and benchmarks that need a real display.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// Xvfb on a display of its own choosing ("-displayfd"), stopped again when this goes.
class XvfbServer
{
public:
    bool Start()
    {
        FProcess.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!FProcess.waitForStarted(10000))
            return false;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
        }
        FDisplay = QString::fromLatin1(FProcess.readLine()).trimmed();
        return !FDisplay.isEmpty();
    }
    ~XvfbServer()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000))
            FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    QString Display() const { return QLatin1Char(':') + FDisplay; }

    // The environment for a Qt program drawing on this server.
    QProcessEnvironment ClientEnvironment(QProcessEnvironment environment) const
    {
        environment.insert(QStringLiteral("DISPLAY"), Display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // libxkbcommon hands strndup a buffer without a terminator, which strict string checks
        // report although strndup stops at the length.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0"));
        return environment;
    }

private:
    QProcess FProcess;
    QString FDisplay;
};
