#pragma once
// The site the window benchmarks connect to: fresh settings and one personal FTP (or FTPES) site
// "bench" on a vsftpd of the test fixtures, starting in a given folder.
#include "client/mainform/ovMainUnit.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QFile>
#include <QProcess>

inline TRemoteServerInfo *AddBenchSite(const VsftpdServer &AServer, const QString &AHostDirName,
                                       TRemoteConnectionProtocol AProtocol = TRemoteConnectionProtocol::rcpFTP)
{
    ResetSettingsToDefaults();
    InitializeMainUnit();
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ProfileName = QStringLiteral("bench");
    site->Hostname = VsftpdServer::Host();
    site->Port = QString::number(AServer.Port());
    site->Username = AServer.User();
    site->Password = AServer.Password();
    site->Passive = true;
    site->HostDirName = AHostDirName;
    site->ServerType = AProtocol;
    return site;
}

/// A netrc file in AFolder with the server's login, so that curl does not take the password on
/// its command line; its path, empty when it cannot be written.
inline QString WriteBenchNetrc(const QString &AFolder, const VsftpdServer &AServer)
{
    const QString path = AFolder + QStringLiteral("/netrc");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QStringLiteral("machine %1 login %2 password %3\n")
                   .arg(VsftpdServer::Host(), AServer.User(), AServer.Password())
                   .toUtf8());
    return file.error() == QFileDevice::NoError ? path : QString();
}

/// Runs ACommands in lftp against the server, through a script written to AScript: lftp reads
/// the login from there rather than from its command line. True when lftp succeeded. With
/// AOutput, lftp's standard output goes there instead of to the benchmark's. With AExplicitTls,
/// lftp logs in and moves every file over TLS (AUTH TLS, PROT P).
inline bool RunLftp(const VsftpdServer &AServer, const QString &AScript, const QString &ACommands,
                    QByteArray *AOutput = nullptr, bool AExplicitTls = false)
{
    QFile script(AScript);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    const QString tls = AExplicitTls ? QStringLiteral("set ftp:ssl-force yes\nset ftp:ssl-protect-data yes\n"
                                                      "set ftp:ssl-protect-list yes\nset ssl:verify-certificate no\n")
                                     : QStringLiteral("set ftp:ssl-allow no\n");
    script.write((QStringLiteral("set cmd:fail-exit yes\nset ftp:passive-mode yes\n") + tls
                  + QStringLiteral("open -u '%1','%2' -p %3 %4\n%5\nquit\n"))
                     .arg(AServer.User(), AServer.Password())
                     .arg(AServer.Port())
                     .arg(VsftpdServer::Host(), ACommands)
                     .toUtf8());
    script.close();
    if (!AOutput)
        return QProcess::execute(QStringLiteral("lftp"), {QStringLiteral("-f"), AScript}) == 0;
    QProcess lftp;
    lftp.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    lftp.start(QStringLiteral("lftp"), {QStringLiteral("-f"), AScript});
    const bool done = lftp.waitForFinished(-1) && lftp.exitStatus() == QProcess::NormalExit && lftp.exitCode() == 0;
    *AOutput = lftp.readAllStandardOutput();
    return done;
}
