/*
 * Joins two answers: what the form knows (action lock, batch flag) and, failing that, the state
 * the pane's FTP engine reports.
 */
#include "client/browsing/ovRemoteWorkRunning.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"

bool RemoteWorkRunning(TfrmFTPTrakonMain &AForm)
{
    if (AForm.AreActionsDisabled() || PreparingTransfer)
        return true;
    // Only the FTP engine has such a state between its requests.
    const auto *ftp = dynamic_cast<const TFTPFileStorage *>(AForm.RemoteExplorer().FileStorage());
    // A missing storage casts to null too and counts as idle.
    if (!ftp || !ftp->Connected())
        return false;
    const TFtpState state = ftp->State();
    return state != ftpReady && state != ftpNotConnected;
}
