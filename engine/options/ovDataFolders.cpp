/*
 * Works out the data folders from the environment or from fallbacks, makes them and remembers each
 * name in GCache once that worked. The getters work out the name on each call, but a remembered
 * one wins, so a changed environment counts only after ForgetDataFolders. For the machine-wide
 * folders a probe file also decides CommonFolderWritable.
 */
#include "engine/options/ovDataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool CommonFolderWritable = false;

namespace {

const QString kProductPath = QStringLiteral("Keltrix/ORVO-FTP 10/");

struct TFolderCache
{
    QString User;
    QString Common;
    QString ServersUser;
    QString ServersCommon;
};

TFolderCache GCache;

QString withSlash(const QString &folder)
{
    return IncludeTrailingDelimiter(folder, false);
}

QString userFolderName()
{
    // The override is the whole folder: "/tmp/x" gives "/tmp/x/", without the product path.
    const QString overridden = qEnvironmentVariable("ORVO_USER_DATA_DIR");
    if (!overridden.isEmpty())
        return withSlash(overridden);
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // An empty home or "/" is passed over, so the data does not land in "/.local/share".
    if (base.isEmpty() && !QDir::homePath().isEmpty() && QDir::homePath() != QDir::rootPath())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return base.isEmpty() ? GetProgramFolder() : withSlash(base) + kProductPath;
}

QString commonFolderName()
{
    const QString overridden = qEnvironmentVariable("ORVO_COMMON_DATA_DIR");
    if (!overridden.isEmpty())
        return withSlash(overridden);
    const QString system = QStringLiteral("/var/lib/") + kProductPath;
    // mkpath also succeeds for a folder that already exists, so this does not show that files can
    // be made there; probeWritable finds that out.
    if (QDir().mkpath(system))
        return system;
    return GetProgramFolder() + QStringLiteral("Common/");
}

// Makes a file in the folder and removes it again. The name is new and the file is made
// exclusively without following a link, so a planted file or link cannot redirect the probe.
bool probeWritable(const QString &folder)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Sixteen random bits as four hex digits: 171 gives "ovt00ab.tmp".
        const QString name = folder + QStringLiteral("ovt%1.tmp")
            .arg(QRandomGenerator::global()->generate() & 0xFFFF, 4, 16, QLatin1Char('0'));
        const QByteArray path = QFile::encodeName(name);
        int handle;
        // A signal can interrupt open before it has done anything, so the same name is tried
        // again.
        do {
            handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        } while (handle < 0 && errno == EINTR);
        if (handle >= 0) {
            ::close(handle);
            ::unlink(path.constData());
            return true;
        }
        // Only a name already taken is worth another attempt; any other error would meet the next
        // name too.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// Looks a folder up once it could be made; CommonFolderWritable follows the first success.
QString cachedFolder(QString &cache, const QString &name, bool probe)
{
    // A remembered folder returns before the probe, leaving CommonFolderWritable as it is.
    if (!cache.isEmpty())
        return cache;
    const bool made = QDir().mkpath(name);
    // GetCommonDataFolder and GetServersCommonFolder have their own cache fields, so each probes
    // on its own first success and the later result stands. A folder that could not be made sets
    // the flag to false.
    if (probe)
        CommonFolderWritable = made && probeWritable(name);
    if (made)
        cache = name;
    return name;
}

} // namespace

QString GetUserDataFolder()
{
    return cachedFolder(GCache.User, userFolderName(), false);
}

QString GetCommonDataFolder()
{
    return cachedFolder(GCache.Common, commonFolderName(), true);
}

QString GetServersLogFolder()
{
    return GetUserDataFolder() + QStringLiteral("ServersLog/");
}

QString GetServersUserFolder()
{
    return cachedFolder(GCache.ServersUser, userFolderName(), false);
}

QString GetServersCommonFolder()
{
    // Must be taken before cachedFolder fills the field, or the copy below would never run. While
    // the folder cannot be made the field stays empty, and the next call counts as first again.
    const bool first = GCache.ServersCommon.isEmpty();
    const QString folder = cachedFolder(GCache.ServersCommon, commonFolderName(), true);
    if (first && CommonFolderWritable) {
        const QString target = folder + QStringLiteral("orvoftpsrvs.bin");
        const QString source = GetProgramFolder() + QStringLiteral("orvoftpsrvs.bin");
        // QFile::copy never replaces an existing target.
        if (!QFileInfo::exists(target) && QFileInfo::exists(source))
            QFile::copy(source, target);
    }
    return folder;
}

QString GetTaskPlannerFolder()
{
    const QString folder = GetUserDataFolder() + QStringLiteral("TaskPlanner/");
    // Run on each call, as this folder is not remembered; the name is returned even when it fails.
    QDir().mkpath(folder);
    return folder;
}

QString GetProgramFolder()
{
    return withSlash(QCoreApplication::applicationDirPath());
}

QString IncludeTrailingDelimiter(const QString &Path, bool Backslash)
{
    // Either delimiter counts, so "C:\" stays as it is even when "/" is asked for.
    if (Path.endsWith(QLatin1Char('\\')) || Path.endsWith(QLatin1Char('/')))
        return Path;
    return Path + (Backslash ? QLatin1Char('\\') : QLatin1Char('/'));
}

void ForgetDataFolders()
{
    GCache = TFolderCache();
    CommonFolderWritable = false;
}
