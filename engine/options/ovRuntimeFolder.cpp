#include "engine/options/ovRuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A relative value of an XDG variable counts as unset (it would depend on the working folder).
QString absoluteEnvironmentFolder(const char *AName)
{
    const QString value = qEnvironmentVariable(AName);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

// Empty when there is no place of this user's own.
QString folderPath()
{
    const QString runtime = absoluteEnvironmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/OrvoFtp10");
    QString cache = absoluteEnvironmentFolder("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = QDir::homePath();
        if (home.isEmpty() || QDir(home).isRoot())
            return QString();
        cache = home + QStringLiteral("/.cache");
    }
    return cache + QStringLiteral("/Keltrix/ORVO-FTP 10/run");
}

} // namespace

QString GetPrivateRuntimeFolder()
{
    const QString path = folderPath();
    if (path.isEmpty())
        return QString();
    const QByteArray native = QFile::encodeName(path);
    QDir().mkpath(QFileInfo(path).path());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat status;
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return QString();
    return path + QLatin1Char('/');
}
