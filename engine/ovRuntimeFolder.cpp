/*
 * Makes the user's private runtime folder, or finds it already made, and returns its path only
 * after checking what is really there.
 */
#include "engine/ovRuntimeFolder.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString folderPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A relative value is no runtime folder (and would depend on the working folder).
    if (runtime.startsWith(QLatin1Char('/')))
        return runtime + QStringLiteral("/OrvoFtp10");
    return QStringLiteral("/tmp/OrvoFtp10-%1").arg(::geteuid());
}

} // namespace

QString GetPrivateRuntimeFolder()
{
    const QString path = folderPath();
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is no failure yet: it has to pass the same checks below as a new folder.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QString();
    struct stat status;
    // lstat does not follow a link, so a link fails the folder test. Mode 0700 leaves nothing
    // under the mask 077, while 0750 leaves 050 and is refused.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 077) != 0)
        return QString();
    return path + QLatin1Char('/');
}
