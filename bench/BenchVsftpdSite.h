#pragma once
// The site the window benchmarks connect to: fresh settings and one personal FTP site "bench"
// on a vsftpd of the test fixtures, starting in a given folder.
#include "client/ovMainUnit.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageSitesLists.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"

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
