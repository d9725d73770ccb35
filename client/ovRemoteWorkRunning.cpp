/*
 * Tells whether the remote side is busy, judged by the form, the transfer preparation and, for a
 * connected FTP storage, the engine's own state.
 */
#include "client/ovRemoteWorkRunning.h"

#include "client/ovMainForm.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovTransferBatch.h"
#include "engine/ovRemoteFTPStorage.h"

bool RemoteWorkRunning(TfrmFTPTrakonMain &AForm)
{
    if (AForm.AreActionsDisabled() || PreparingTransfer)
        return true;
    // Only the FTP engine has such a state between its requests.
    const auto *ftp = dynamic_cast<const TFTPFileStorage *>(AForm.RemoteExplorer().FileStorage());
    // The cast gives null for a missing storage as well as for another engine; both count as idle.
    if (!ftp || !ftp->Connected())
        return false;
    const TFtpState state = ftp->State();
    return state != ftpReady && state != ftpNotConnected;
}
