// The site manager's backup and restore of a whole list.
#include "dialogs/ovServersDataActions.h"

#include "dialogs/ovDialogs.h"
#include "dialogs/ovFileNameChoice.h"
#include "dialogs/ovServers.h"
#include "engine/OrvoGlobalsFiles.h"
#include "engine/ovRemoteFileStorageSitesBackup.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "engine/ovRemoteFileStorageSitesReload.h"
#include "platform/core/Exception.h"

namespace {

const QString BackupFilter = QStringLiteral("Servers Backup File (*.bbn);;All Files (*)");

void warn(const QString &AMessage)
{
    Dialogs().MessageDlg(AMessage, TMsgDlgType::mtWarning, mbOK, 0);
}

} // namespace

// Writes the whole list to a file the user names; a cancelled dialog ends it without a message,
// and an Exception from saving is shown as a warning.
void TSiteDataActions::Backup(TServers &AList, const QString &ACaption)
{
    const QString fileName = AskSaveFileName(ACaption, GetMyDocumentsFolder(), BackupFilter, QStringLiteral("bbn"));
    if (fileName.isEmpty())
        return;
    try {
        SaveServersBackup(AList, fileName);
    } catch (const Exception &e) {
        warn(e.Message());
    }
}

void TSiteDataActions::Restore(TServers &AList, const QString &ACaption)
{
    const QString fileName = Dialogs().OpenFileName(ACaption, GetMyDocumentsFolder(), BackupFilter);
    if (fileName.isEmpty())
        return;
    // Read apart first: a damaged backup must not cost the sites the list holds.
    TServers fresh;
    // Set before loading, so the separate list already bears the target's name when it is read and
    // later takes its place.
    fresh.Name = AList.Name;
    try {
        LoadServersBackup(fileName, fresh);
    } catch (const Exception &e) {
        warn(e.Message());
        // Leaves before ChangeLists, so after a failed load AList is as it was.
        return;
    }
    // The function holds AList and the local fresh by reference, so it has to run before Restore
    // returns. Finish comes after Replace, once the new content is in place.
    FForm.ChangeLists([&AList, &fresh] {
        TServersReload reload;
        reload.Replace(AList, fresh);
        reload.Finish();
        return true;
    });
}
