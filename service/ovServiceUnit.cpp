/*
 * Writes, enables and removes the systemd user unit that starts the service. Installing and
 * uninstalling derive the same path from ServiceUnitFileName, so both must run with the same
 * XDG_CONFIG_HOME to meet the same file. Each stops at the first failure that matters and does not
 * undo the steps already taken.
 */
#include "service/ovServiceUnit.h"

#include "engine/globals/OrvoGlobalsTaskServiceSystemd.h"
#include "platform/core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString ServiceUnitFileName()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/systemd/user/") + TaskServiceUnitName;
}

QString ServiceUnitText(const QString &AProgram)
{
    // systemd reads a quoted path with backslashes and quotes escaped and "%" doubled.
    QString quoted = AProgram;
    // Backslashes come first; done second, they would double the ones just added before quotes. A
    // path /opt/50%/a"b ends up as /opt/50%%/a\"b.
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    quoted.replace(u'%', QStringLiteral("%%"));
    return QStringLiteral("[Unit]\n"
                          "Description=ORVO-FTP 10 Task Service\n"
                          "\n"
                          "[Service]\n"
                          "ExecStart=\"%1\"\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=default.target\n")
        .arg(quoted);
}

bool InstallServiceUnit(const QString &AProgram, QString &AError)
{
    const QString fileName = ServiceUnitFileName();
    if (!QDir().mkpath(QFileInfo(fileName).path())
        || !WriteFileAtomically(fileName, ServiceUnitText(AProgram).toUtf8(), false, &AError)) {
        // A failed mkpath gives no reason, so one is supplied here. This relies on AError being
        // empty on entry, since older text would be kept instead.
        if (AError.isEmpty())
            AError = QStringLiteral("Cannot make the folder of ") + fileName;
        return false;
    }
    // The reload comes first so that systemd knows the new file when it is told to enable it. If
    // either call fails, the written unit file stays in place.
    if (!SystemctlUser({QStringLiteral("daemon-reload")})
        || !SystemctlUser({QStringLiteral("enable"), TaskServiceUnitName})) {
        AError = QStringLiteral("systemctl --user could not enable ") + TaskServiceUnitName;
        return false;
    }
    return true;
}

bool UninstallServiceUnit(QString &AError)
{
    const QString fileName = ServiceUnitFileName();
    // A unit that systemd no longer knows is removed all the same.
    SystemctlUser({QStringLiteral("disable"), TaskServiceUnitName});
    // A missing file counts as removed, so uninstalling twice is no error at this step.
    if (QFile::exists(fileName) && !QFile::remove(fileName)) {
        AError = QStringLiteral("Cannot remove ") + fileName;
        return false;
    }
    // Reloaded after the removal, so that systemd forgets the unit it had read from the file.
    if (!SystemctlUser({QStringLiteral("daemon-reload")})) {
        AError = QStringLiteral("systemctl --user daemon-reload failed");
        return false;
    }
    return true;
}
