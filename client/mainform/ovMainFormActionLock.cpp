// The action lock: while a long operation runs on the main thread, the actions that would start a
// second one are disabled. It nests; only the last EnableActions brings them back. A second
// counter keeps synchronised browsing of the two folder trees from re-entering itself.
#include "client/mainform/ovMainForm.h"

#include <QAction>
#include <QCoreApplication>

void TfrmFTPTrakonMain::DisableActions()
{
    ++FActionsDisableCount;
    for (QAction *action : FLockedActions)
        action->setEnabled(false);
}

void TfrmFTPTrakonMain::EnableActions()
{
    if (FActionsDisableCount > 0)
        --FActionsDisableCount;
    if (FActionsDisableCount > 0)
        return;
    for (QAction *action : FLockedActions)
        action->setEnabled(true);
    // Events queued during the operation run before the action states are worked out again.
    QCoreApplication::processEvents();
    Step(TMainFormStep::RefreshActionStates);
}

void TfrmFTPTrakonMain::LockSyncBrowsing()
{
    ++FSyncBrowsingLockCount;
}

void TfrmFTPTrakonMain::UnlockSyncBrowsing()
{
    if (FSyncBrowsingLockCount > 0)
        --FSyncBrowsingLockCount;
}
