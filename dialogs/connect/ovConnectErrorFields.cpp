/*
 * Carries connection values between a storage and the plain fields of the connection-error dialog.
 * ConnectErrorFieldsOf takes them out and ApplyConnectErrorFields puts the answer back. Both go
 * through the process-wide DontSaveProfileChanges, which is the negation of Remember.
 */
#include "dialogs/connect/ovConnectErrorFields.h"

#include "dialogs/sites/ovServers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteFileStorage.h"

TConnectErrorFields ConnectErrorFieldsOf(const TCustomRemoteFileStorage &AStorage)
{
    TConnectErrorFields fields;
    fields.HostName = AStorage.HostName();
    fields.Port = AStorage.Port();
    fields.Username = AStorage.Username();
    fields.Password = AStorage.Password();
    fields.Passive = AStorage.Passive();
    fields.Remember = !DontSaveProfileChanges;
    fields.Details = AStorage.LastResponse();
    return fields;
}

void ApplyConnectErrorFields(TCustomRemoteFileStorage &AStorage, TConnectErrorType AType, const TConnectErrorFields &AFields)
{
    // Set ahead of the early return, so an unticked box is kept for the next ConnectErrorFieldsOf
    // too.
    DontSaveProfileChanges = !AFields.Remember;
    AStorage.SetHostName(AFields.HostName);
    AStorage.SetPort(AFields.Port);
    AStorage.SetUsername(AFields.Username);
    AStorage.SetPassword(AFields.Password);
    AStorage.SetPassive(AFields.Passive);
    TRemoteServerInfo *site = AStorage.ServerInfo();
    if (!AFields.Remember || !site)
        return;
    // Only what the error was about goes into the site.
    if (AType == cetConnect) {
        site->Hostname = AStorage.HostName();
        site->Port = AStorage.Port();
        site->Passive = AStorage.Passive();
    } else {
        // After a login error an edited port stays in the storage while the site keeps its old
        // one.
        site->Username = AStorage.Username();
        site->Password = AStorage.Password();
    }
    TfrmFTPServers::SaveServers();
}
