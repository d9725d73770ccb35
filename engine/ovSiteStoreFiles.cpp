// Loading and saving the two process-wide site lists.
#include "engine/ovSiteStore.h"

#include "engine/OrvoGlobalsFiles.h"
#include "engine/ovDataFolders.h"
#include "engine/ovRemoteFileStorageSitesLists.h"
#include "engine/ovRemoteFileStorageSitesReload.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/Exception.h"

#include <QFileInfo>

#include <exception>

namespace {

// Reads AFileName into a fresh list and hands its entries over, also those read before a damage
// that raised.
void reloadFrom(TServersReload &reload, TServers *list, const QString &AFileName)
{
    if (!list || !QFileInfo::exists(AFileName))
        return;
    TServers fresh;
    fresh.Name = list->Name;
    try {
        fresh.LoadFromFile(AFileName);
    } catch (...) {
        reload.Replace(*list, fresh);
        throw;
    }
    reload.Replace(*list, fresh);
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
            personal->SaveToFile(GetServersFileName(true, true));
        } catch (const Exception &e) {
            // The message holds the system's text of the failure.
            failure = e.Message();
        }
    }
    // Naming the file probes the common folder, which sets CommonFolderWritable.
    const QString commonFile = GetServersFileName(false, true);
    if (CommonFolderWritable && SharedServers()) {
        try {
            SharedServers()->SaveToFile(commonFile);
        } catch (const Exception &) {
        }
    }
    return failure;
}
