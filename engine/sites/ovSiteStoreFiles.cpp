// Loading and saving the two process-wide site lists.
#include "engine/sites/ovSiteStore.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/DamagedFile.h"
#include "platform/core/Exception.h"

#include <QFileInfo>
#include <QSet>

#include <exception>

namespace {

// Sites files that failed to load and could not be moved aside: never saved over.
QSet<QString> HeldFiles;

// Reads AFileName into a fresh list and hands its entries over, also those read before a damage
// that raised. A file that failed to load is moved aside, and the raised message says where.
void reloadFrom(TServersReload &reload, TServers *list, const QString &AFileName)
{
    HeldFiles.remove(AFileName);
    if (!list || !QFileInfo::exists(AFileName))
        return;
    TServers fresh;
    fresh.Name = list->Name;
    try {
        fresh.LoadFromFile(AFileName);
    } catch (const Exception &e) {
        reload.Replace(*list, fresh);
        const TKeptFile kept = KeepDamagedFile(AFileName, e.Message());
        if (!kept.Kept())
            HeldFiles.insert(AFileName);
        throw Exception(kept.Message);
    } catch (...) {
        reload.Replace(*list, fresh);
        throw;
    }
    reload.Replace(*list, fresh);
}

void saveTo(TServers &list, const QString &AFileName)
{
    if (HeldFiles.contains(AFileName))
        throw Exception(QStringLiteral("The sites file \"%1\" could not be read and is not saved over.").arg(AFileName));
    list.SaveToFile(AFileName);
}

} // namespace

void TSiteStore::LoadServers()
{
    TServersReload reload;
    std::exception_ptr error;
    try {
        reloadFrom(reload, PersonalServers(), GetServersFileName(true, false));
        reloadFrom(reload, SharedServers(), GetServersFileName(false, false));
    } catch (...) {
        error = std::current_exception();
    }
    reload.Finish();
    if (error)
        std::rethrow_exception(error);
}

QString TSiteStore::SaveServers()
{
    QString failure;
    if (TServers *personal = PersonalServers()) {
        try {
            saveTo(*personal, GetServersFileName(true, true));
        } catch (const Exception &e) {
            // The message holds the system's text of the failure.
            failure = e.Message();
        }
    }
    // Naming the file probes the common folder, which sets CommonFolderWritable.
    const QString commonFile = GetServersFileName(false, true);
    if (CommonFolderWritable && SharedServers()) {
        try {
            saveTo(*SharedServers(), commonFile);
        } catch (const Exception &) {
        }
    }
    return failure;
}
