/*
 * Builds the paths of the data folders, the sites files and the log folder. Both data folders come
 * from folderFrom, whose closing slash lets the other functions append names directly. The
 * environment is read again at each call.
 */
#include "engine/ovRemoteFileStorageSitesFolders.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A variable that is set but empty counts as unset. "/data" becomes "/data/".
QString folderFrom(const char *variable, const QString &fallback)
{
    QString folder = qEnvironmentVariable(variable);
    if (folder.isEmpty())
        folder = fallback;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

QString SitesUserDataFolder()
{
    return folderFrom("ORVO_USER_DATA_DIR",
                      QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Keltrix/ORVO-FTP 10/"));
}

QString SitesCommonDataFolder()
{
    return folderFrom("ORVO_COMMON_DATA_DIR", QStringLiteral("/var/lib/Keltrix/ORVO-FTP 10/"));
}

bool IsConfigFileName(const QString &Name)
{
    const QString fileName = QFileInfo(Name).fileName();
    // Only the last dot of the bare file name counts: "a.config.bin" gives ".bin" and is refused.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= 0 && fileName.mid(dot) == QStringLiteral(".config");
}

QString GetServersFileName(bool Personal, bool ForceNew)
{
    const QString folder = Personal ? SitesUserDataFolder() : SitesCommonDataFolder();
    const QString xmlName = folder + QStringLiteral("orvoftpsrvs.config");
    if (ForceNew || QFileInfo::exists(xmlName))
        return xmlName;
    return folder + QStringLiteral("orvoftpsrvs.bin");
}

QString GetServersLogFolder()
{
    return SitesUserDataFolder() + QStringLiteral("ServersLog/");
}
