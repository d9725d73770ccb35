// The site manager's backup and restore of a whole list.
#include "dialogs/sites/ovServersDataActions.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/sites/ovServers.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/sites/ovRemoteFileStorageSitesBackup.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "platform/core/Exception.h"

namespace {

// Qt reads two semicolons as the border between filters, so the user can switch from backup files
// to all files.
const QString BackupFilter = QStringLiteral("Servers Backup File (*.bbn);;All Files (*)");

void warn(const QString &AMessage)
{
    Dialogs().MessageDlg(AMessage, TMsgDlgType::mtWarning, mbOK, 0);
}

} // namespace

void TSiteDataActions::Backup(TServers &AList, const QString &ACaption)
{
    // The extension bbn goes along with the request for a name. An empty answer means the user
    // cancelled, and nothing is written.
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
    // The new list takes over the name of the list it will replace before anything is loaded into
    // it.
    fresh.Name = AList.Name;
    try {
        LoadServersBackup(fileName, fresh);
    } catch (const Exception &e) {
        warn(e.Message());
        return;
    }
    // The exchange runs inside ChangeLists because the tree and the editor hold pointers to
    // entries that Replace may remove. Answering true marks the lists as changed even when the
    // backup equals the present content. The captured references stay valid because ChangeLists
    // runs the function before it returns.
    FForm.ChangeLists([&AList, &fresh] {
        TServersReload reload;
        reload.Replace(AList, fresh);
        reload.Finish();
        return true;
    });
}
