/*
 * Moves a task's advanced rules between the task and TTaskAdvanced, and passes edits and site
 * selection on to the application's dialogs.
 */
#include "dialogs/tasks/ovTaskAdvanced.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServersStates.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"

void TTaskAdvanced::FillFrom(const TOrvoFTPTask &ATask)
{
    SynchroOptions = ATask.SynchroOptions;
    DeleteFileAfter = ATask.DeleteFileAfter;
    NameCollision = ATask.NameCollision;
    EncMethod = ATask.EncMethod;
    EncPassword = ATask.EncPassword;
}

// Only the task receives the fixed values for a synchronisation. The method is const, so the
// transfer rules kept here survive a switch of the type to ttSynchronize and back.
void TTaskAdvanced::StoreInto(TOrvoFTPTask &ATask, TTaskType AType) const
{
    const bool synchronize = AType == ttSynchronize;
    ATask.SynchroOptions = SynchroOptions;
    ATask.DeleteFileAfter = !synchronize && DeleteFileAfter;
    ATask.NameCollision = synchronize ? ncOverwrite : NameCollision;
    ATask.EncMethod = synchronize ? TEncryptionMethod::tmNone : EncMethod;
    ATask.EncPassword = synchronize ? QString() : EncPassword;
}

bool TTaskAdvanced::Edit(TTaskType AType)
{
    if (AType == ttSynchronize)
        return Dialogs().ExecuteTaskSynchroRules(SynchroOptions);
    // The dialog gets the members themselves by name, so a confirmed edit needs no copying back.
    return Dialogs().ExecuteTaskTransferRules(AType == ttGet, DeleteFileAfter, NameCollision, EncPassword, EncMethod);
}

bool SelectTaskSite(QString &AServerID, QString &ASitePath)
{
    TRemoteServerInfo *site = nullptr;
    if (!Dialogs().SiteManager(TSiteManagerMode::smSelect, site))
        return false;
    // OK may come without a site, which gives an empty ServerID.
    AServerID = site ? site->ServerID : QString();
    ASitePath = TSiteStore::FullPathToProfile(site);
    return true;
}
