/*
 * Moves the wizard's data between a site entry and a plain value struct, so the pages never touch
 * the entry while the user types. ValuesOf fills the struct, the page and port rules work on it
 * alone, and StoreInto writes it back field by field.
 */
#include "dialogs/sites/ovAddNewSiteWizardModel.h"

#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

TAddNewSiteValues TAddNewSiteWizardModel::ValuesOf(const TRemoteServerInfo &AEntry)
{
    TAddNewSiteValues v;
    v.ProfileName = AEntry.ProfileName;
    v.HostName = AEntry.Hostname;
    v.Port = AEntry.Port;
    v.UserName = AEntry.Username;
    v.Password = AEntry.Password;
    // Any protocol other than SFTP shows as FTP, and StoreInto then writes it back as plain FTP.
    v.Account = AEntry.Account;
    // The wizard offers only the two plain kinds.
    v.ConnectionType = AEntry.ServerType == TRemoteConnectionProtocol::rcpSFTP ? ConnectionSFTP : ConnectionFTP;
    v.UseGlobalProxy = AEntry.UseGlobalProxy();
    v.Passive = AEntry.Passive;
    v.InDir = AEntry.HostDirName;
    v.LocalFolder = AEntry.LocalFolder;
    return v;
}

bool TAddNewSiteWizardModel::NextEnabled(int APage, const TAddNewSiteValues &AValues)
{
    // Pages 1 to 3 have no required fields; only page 0 looks at the values.
    if (APage != 0)
        return APage < PageCount;
    // isEmpty does not trim, so a host name of blanks passes here and is caught by AddressMissing.
    return !AValues.ProfileName.isEmpty() && !AValues.HostName.isEmpty() && !AValues.Port.isEmpty();
}

QString TAddNewSiteWizardModel::PortOf(int AConnectionType)
{
    return AConnectionType == ConnectionSFTP ? QStringLiteral("22") : g_DefaultPort;
}

void TAddNewSiteWizardModel::StoreInto(const TAddNewSiteValues &AValues, TRemoteServerInfo &AEntry)
{
    AEntry.ProfileName = AValues.ProfileName;
    AEntry.Hostname = AValues.HostName;
    AEntry.Port = AValues.Port;
    AEntry.Username = AValues.UserName;
    AEntry.Password = AValues.Password;
    AEntry.Account = AValues.Account;
    AEntry.ServerType = AValues.ConnectionType == ConnectionSFTP ? TRemoteConnectionProtocol::rcpSFTP
                                                                  : TRemoteConnectionProtocol::rcpFTP;
    AEntry.SetUseGlobalProxy(AValues.UseGlobalProxy);
    AEntry.Passive = AValues.Passive;
    AEntry.HostDirName = AValues.InDir;
    AEntry.LocalFolder = AValues.LocalFolder;
}
