#pragma once
// What the replay tests share: a private session bus that starts the real client hidden on a
// script's first call, the script runner run against it, and the trees compared afterwards.
#include "engine/script/ovRecordedScript.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/fixtures/DbusSessionBus.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

/// The line of ReplayTreeLines for a file APath holding AContent.
inline QString ReplayTreeLine(const QString &APath, const QByteArray &AContent)
{
    return APath + u' ' + QString::number(AContent.size()) + u' '
           + QString::fromLatin1(QCryptographicHash::hash(AContent, QCryptographicHash::Sha256).toHex());
}

/// "<path>/" of every folder below ARoot and "<path> <size> <SHA-256>" of every file, sorted.
inline QStringList ReplayTreeLines(const QString &ARoot)
{
    QStringList lines;
    QDirIterator it(ARoot, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(ARoot).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            lines << relative + u'/';
            continue;
        }
        QFile file(path);
        lines << ReplayTreeLine(relative, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    lines.sort();
    return lines;
}

/// Writes a file, making the folders on its way.
inline bool WriteReplayFile(const QString &APath, const QByteArray &AContent)
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
}

/// The client as the bus starts it for the runner: OrvoFtp10 "/ns" with its lock, socket and
/// home in a sandbox, its data folders and sites those of the test program.
class TScriptReplayBus
{
public:
    bool IsValid() const { return FSandbox.IsValid(); }
    /// False when there is no dbus-daemon.
    bool Start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *own : {"XDG_RUNTIME_DIR", "HOME", "QT_QPA_PLATFORM"})
            environment.insert(QLatin1String(own), FSandbox.Environment().value(QLatin1String(own)));
        FBus.SetEnvironment(environment);
        return FBus.Start();
    }
    QString Address() const { return FBus.Address(); }
    /// Has the bus start the client hidden when the runner first calls its object.
    bool ActivateClient()
    {
        return FBus.WriteServiceFile(ScriptObjectBusName, QStringLiteral(ORVO_CLIENT_PROGRAM " /ns"));
    }

    /// Runs the runner on the script file; its exit code, -1 when it did not end in time. What it
    /// reports goes to AErrors when given.
    int Run(const QString &AScript, QString *AErrors = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FBus.Address());
        QProcess runner;
        runner.setProcessEnvironment(environment);
        runner.setProcessChannelMode(AErrors ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
        runner.start(QFileInfo(QStringLiteral(ORVO_CLIENT_PROGRAM)).path() + QStringLiteral("/ovScriptRunner"),
                     {AScript});
        const int exitCode = WaitExitCode(runner, 300'000);
        KillProcess(runner);
        if (AErrors)
            *AErrors = QString::fromUtf8(runner.readAllStandardError());
        return exitCode;
    }

private:
    ClientSandbox FSandbox{QStringLiteral(ORVO_CLIENT_PROGRAM)};
    DbusSessionBus FBus;
};
