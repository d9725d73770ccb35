// Loading and saving the two process-wide site lists.
#include "engine/sites/ovSiteStore.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/DamagedFile.h"
#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Sites files that failed to load and could not be moved aside: never saved over.
QSet<QString> HeldFiles;

void saveTo(TServers &list, const QString &AFileName, bool AFolderGroup)
{
    if (HeldFiles.contains(AFileName))
        throw Exception(QStringLiteral("The sites file \"%1\" could not be read and is not saved over.").arg(AFileName));
    list.SaveToFile(AFileName, AFolderGroup);
}

// The sites read before a damage become the sites file at once: a run that changes nothing (a
// script's hidden client) would otherwise leave the next run without them. Answers the failure's
// line for the user's message, else empty.
QString writeBack(TServers &list, bool APersonal)
{
    const QString fileName = GetServersFileName(APersonal, true);
    if (!APersonal && !CommonFolderWritable)
        return {};
    try {
        saveTo(list, fileName, !APersonal);
    } catch (const Exception &e) {
        return u'\n' + e.Message();
    }
    return {};
}

// Reads AFileName into a fresh list and hands its entries over, also those read before a damage
// that raised. A file that failed to load is moved aside, what was read takes its place, and the
// raised message says where the damaged file went.
void reloadFrom(TServersReload &reload, TServers *list, const QString &AFileName, bool APersonal)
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
        if (!kept.Kept()) {
            HeldFiles.insert(AFileName);
            throw Exception(kept.Message);
        }
        throw Exception(kept.Message + writeBack(*list, APersonal));
    } catch (...) {
        reload.Replace(*list, fresh);
        throw;
    }
    reload.Replace(*list, fresh);
}

// Whether this process may open the file for reading: false only when the permission is refused.
bool mayRead(const QString &AFileName)
{
    const int handle = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return errno != EACCES;
    ::close(handle);
    return true;
}

} // namespace

QString TSiteStore::LoadServers()
{
    TServersReload reload;
    std::exception_ptr error;
    QString skipped;
    try {
        reloadFrom(reload, PersonalServers(), GetServersFileName(true, false), true);
        // The common list is another user's file, which this user may not be meant to read:
        // left out, neither moved aside nor saved over.
        const QString common = GetServersFileName(false, false);
        if (mayRead(common)) {
            reloadFrom(reload, SharedServers(), common, false);
        } else {
            HeldFiles.insert(common);
            skipped = QStringLiteral("The common sites file \"%1\" may not be read by this user; its sites are left out.")
                          .arg(common);
        }
    } catch (...) {
        error = std::current_exception();
    }
    reload.Finish();
    if (error)
        std::rethrow_exception(error);
    return skipped;
}

QString TSiteStore::SaveServers()
{
    QString failure;
    if (TServers *personal = PersonalServers()) {
        try {
            saveTo(*personal, GetServersFileName(true, true), false);
        } catch (const Exception &e) {
            // The message holds the system's text of the failure.
            failure = e.Message();
        }
    }
    // Naming the file probes the common folder, which sets CommonFolderWritable.
    const QString commonFile = GetServersFileName(false, true);
    if (CommonFolderWritable && SharedServers()) {
        try {
            saveTo(*SharedServers(), commonFile, true);
        } catch (const Exception &) {
        }
    }
    return failure;
}
