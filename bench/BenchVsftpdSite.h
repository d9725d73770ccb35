#pragma once
// The site the window benchmarks connect to: fresh settings and one personal FTP site "bench"
// on a vsftpd of the test fixtures, starting in a given folder.
#include "client/ovMainUnit.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageSitesLists.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QFile>

inline TRemoteServerInfo *AddBenchSite(const VsftpdServer &AServer, const QString &AHostDirName)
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
