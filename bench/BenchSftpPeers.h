#pragma once
// The SFTP peers of the whole-program benchmarks, each a process timed from its start to its
// exit, logging in with the fixture's key as ours does: OpenSSH's sftp in batch mode, and lftp,
// which runs OpenSSH's ssh for its SFTP connection.
#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SshdServer.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

/// The ssh options both peers use: the fixture's key only, no host key check, no user config.
inline QStringList BenchSshOptions(const SshdServer &AServer)
{
    return {QStringLiteral("-i"), AServer.PrivateKeyPath(),
            QStringLiteral("-o"), QStringLiteral("IdentitiesOnly=yes"),
            QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
            QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"),
            QStringLiteral("-F"), QStringLiteral("/dev/null")};
}

/// Seconds OpenSSH's sftp takes for the batch commands, from its start to its exit; negative on failure.
inline double TimedSftpBatch(const SshdServer &AServer, const QString &ABatch)
{
    QElapsedTimer clock;
    clock.start();
    const CommandResult result =
        RunCommand(QStringLiteral("sftp"),
                   QStringList{QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-"), QStringLiteral("-P"),
                               QString::number(AServer.Port())}
                       + BenchSshOptions(AServer) + QStringList{AServer.User() + u'@' + SshdServer::Host()},
                   ABatch.toUtf8(), 3600 * 1000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!result.Ok())
        std::fprintf(stderr, "sftp: %s\n", result.Describe().c_str());
    return result.Ok() ? seconds : -1;
}

/// Seconds lftp takes for the commands over SFTP, from its start to its exit; negative on
/// failure. The script goes to AScript.
inline double TimedLftpSftp(const SshdServer &AServer, const QString &AScript, const QString &ACommands)
{
    QFile script(AScript);
    if (!script.open(QIODevice::WriteOnly))
        return -1;
    script.write(QStringLiteral("set cmd:fail-exit yes\nset sftp:auto-confirm yes\n"
                                "set sftp:connect-program \"ssh -a -x %1\"\nopen -u '%2', -p %3 sftp://%4\n%5\nquit\n")
                     .arg(BenchSshOptions(AServer).join(u' '), AServer.User())
                     .arg(AServer.Port())
                     .arg(SshdServer::Host(), ACommands)
                     .toUtf8());
    script.close();
    QElapsedTimer clock;
    clock.start();
    const CommandResult result = RunCommand(QStringLiteral("lftp"), {QStringLiteral("-f"), AScript}, {}, 3600 * 1000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!result.Ok())
        std::fprintf(stderr, "lftp over sftp: %s\n", result.Describe().c_str());
    return result.Ok() ? seconds : -1;
}
