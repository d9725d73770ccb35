// The site manager's import of the site list of an older version of the program.
#include "dialogs/sites/ovServersDataActions.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/sites/ovServers.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/Exception.h"

#include <QFileInfo>
#include <QTreeWidget>

namespace {

const QString ProductFolder = QStringLiteral("ORVO-FTP ");
constexpr int CurrentVersion = 10;

} // namespace

// Derives the old file's name from the current one: for AVersion 9, "ORVO-FTP 10" in the path
// becomes "ORVO-FTP 9". If no such file exists the user picks one, and an empty answer ends the
// import.
void TSiteDataActions::ImportOlderVersion(int AVersion)
{
    const QString folderName = ProductFolder + QString::number(AVersion);
    QString fileName = GetServersFileName(true, false);
    fileName.replace(ProductFolder + QString::number(CurrentVersion), folderName, Qt::CaseInsensitive);
    if (!QFileInfo::exists(fileName)) {
        fileName = Dialogs().OpenFileName(folderName, fileName, QString());
        if (fileName.isEmpty())
            return;
    }

    // The level that takes the new folder: a root's top level, a folder's sites, a site's level.
    const QList<QTreeWidgetItem *> nodes = FForm.tvServers->selectedItems();
    TRemoteServerInfo *entry = FForm.SelectedEntry();
    TRemoteServers *level = nullptr;
    if (entry)
        level = entry->IsFolder ? &entry->Servers() : entry->Collection();
    else if (nodes.size() == 1 && !nodes.first()->parent())
        level = &FForm.ListOf(nodes.first())->FTPServers();
    // Without an entry, and without exactly one root selected, there is no level to import into
    // and the file is not read.
    if (!level)
        return;

    // The file is read into a list of its own before the window's lists are touched, so a failed
    // read changes nothing in them.
    TServers loaded;
    loaded.Name = QStringLiteral("Servers1");
    try {
        loaded.LoadFromFile(fileName);
    } catch (const Exception &e) {
        importFailed(e.Message());
        return;
    }
    FForm.ChangeLists([level, &loaded, &folderName] {
        TRemoteServerInfo *folder = level->Add();
        folder->ProfileName = folderName;
        folder->IsFolder = true;
        TRemoteServers &top = loaded.FTPServers();
        // Extract shortens the list each time, so the loop ends once it is empty. Entries are
        // handed over, not copied.
        while (top.Count() > 0) {
            TRemoteServerInfo *moved = folder->Servers().Adopt(top.Extract(top.Items(top.Count() - 1)));
            moved->UpdateServerID();
        }
        return true;
    });
}
