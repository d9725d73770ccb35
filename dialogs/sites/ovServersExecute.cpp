// Opening the site manager modally and handing back the entry chosen.
#include "dialogs/sites/ovServers.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServersEditorProtocols.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "platform/core/StrUtils.h"

#include <QApplication>

namespace {

// A site to connect to needs a server address, unless its protocol has none.
bool hasAddress(const TRemoteServerInfo &ASite)
{
    return !ProtocolPanels(ASite.ServerType).AddressRowsVisible || !Trim(ASite.Hostname).isEmpty();
}

} // namespace

// Runs the window modally and passes back the entry selected when it closes with OK. Both outputs
// are already set when the address check below turns the choice down, so a caller must go by the
// return value, not by the pointer.
bool TfrmFTPServers::Execute(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo, QString &AServerPath)
{
    TfrmFTPServers form(QApplication::activeWindow(), AMode);
    if (form.exec() != mrOk)
        return false;
    AServerInfo = form.SelectedEntry();
    AServerPath = TSiteStore::FullPathToProfile(AServerInfo);
    // Only a connect needs an address. A host name of two blanks trims to nothing, so the user is
    // warned and the caller gets false, unless the protocol has no address rows. No entry at all
    // skips the check and still returns true.
    if (AMode == TSiteManagerMode::smConnect && AServerInfo && !hasAddress(*AServerInfo)) {
        bool verified = false;
        Dialogs().TaskDialog(QCoreApplication::applicationName(),
                             SiteManagerText("IDS_ConnectionCanceled"),
                             SiteManagerText("IDS_AddressNotValid"),
                             TMsgDlgType::mtWarning, mbOK, QString(), verified);
        return false;
    }
    return true;
}

bool TfrmFTPServers::Execute(TSiteManagerMode AMode, QString &AServerID, QString &AServerPath)
{
    TRemoteServerInfo *site = nullptr;
    if (!Execute(AMode, site, AServerPath))
        return false;
    // Success without an entry gives an empty id.
    AServerID = site ? site->ServerID : QString();
    return true;
}

bool TfrmFTPServers::Execute(TSiteManagerMode AMode, TRemoteServerInfo *&AServerInfo)
{
    QString path;
    return Execute(AMode, AServerInfo, path);
}

bool TfrmFTPServers::Execute(TSiteManagerMode AMode)
{
    TRemoteServerInfo *site = nullptr;
    return Execute(AMode, site);
}
