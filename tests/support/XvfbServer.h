#pragma once
// A fresh X server (Xvfb) for tests and benchmarks that need a real display.
#include "tests/support/StopProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// Xvfb on a display of its own choosing ("-displayfd"), stopped again when this goes.
class XvfbServer
{
public:
    // Handed out only once the display takes connections; a server that announced its display
    // but does not take them is replaced.
    bool Start()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (StartOnce())
                return true;
            Stop();
        }
        return false;
    }
    ~XvfbServer() { Stop(); }
    QString Display() const { return QLatin1Char(':') + FDisplay; }
    // What Xvfb wrote to its error output, for a test's failure message.
    QString Errors() const
    {
        QFile log(ErrorFile());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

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
    bool StartOnce()
    {
        FDisplay.clear();
        // A file, not a pipe nobody reads while the test waits: a full pipe would stop the server.
        FProcess.setStandardErrorFile(ErrorFile(), QIODevice::Append);
        FProcess.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!FProcess.waitForStarted(10000))
            return false;
        while (!FProcess.canReadLine() && FProcess.waitForReadyRead(10000)) {
        }
        FDisplay = QString::fromLatin1(FProcess.readLine()).trimmed();
        if (FDisplay.isEmpty())
            return false;
        const QDeadlineTimer deadline(10000);
        while (!TakesConnections()) {
            if (deadline.hasExpired() || FProcess.waitForFinished(50))
                return false;
        }
        return true;
    }

    // Whether the server's socket answers: the abstract one, which lives exactly as long as the
    // server (the named one in /tmp/.X11-unix can be left behind or taken by another server).
    bool TakesConnections() const
    {
        const QByteArray name = "/tmp/.X11-unix/X" + FDisplay.toLatin1();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
        const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (handle < 0)
            return false;
        const bool connected =
            ::connect(handle, reinterpret_cast<const sockaddr *>(&address), socklen_t(sizeof(sa_family_t) + 1 + name.size())) == 0;
        ::close(handle);
        return connected;
    }

    void Stop() { StopProcess(FProcess); }

    QString ErrorFile() const { return FLogFolder.filePath(QStringLiteral("xvfb.log")); }

    QTemporaryDir FLogFolder;
    QProcess FProcess;
    QString FDisplay;
};
