#pragma once
// What the task dialogs keep beside their controls: the synchronisation rules and the transfer
// rules that the Advanced button edits, and the site chosen through Select/Edit.
#include "engine/tasks/ovTask.h"

#include <QString>

struct TTaskAdvanced
{
    TSynchroOptions SynchroOptions = AllSynchroOptions;
    bool DeleteFileAfter = false;
    TNameCollision NameCollision = ncOverwrite;
    TEncryptionMethod EncMethod = TEncryptionMethod::tmNone;
    QString EncPassword;

    void FillFrom(const TOrvoFTPTask &ATask);
    /// The rules into ATask; a synchronisation deletes nothing, overwrites and never encrypts.
    void StoreInto(TOrvoFTPTask &ATask, TTaskType AType) const;
    /// The synchronisation rules for ttSynchronize, else the transfer rules (a download for
    /// ttGet); True when they were changed with OK.
    bool Edit(TTaskType AType);
};

/// The site manager in selection mode; True on OK with the chosen site's ServerID and site path
/// (both empty for a root). Both stay as they were on Cancel.
bool SelectTaskSite(QString &AServerID, QString &ASitePath);
