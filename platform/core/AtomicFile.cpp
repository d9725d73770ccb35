#include "platform/core/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString errnoText(const char *what, const QString &fileName, int code)
{
    return QStringLiteral("%1 \"%2\": %3")
        .arg(QString::fromLatin1(what), fileName, QString::fromLocal8Bit(std::strerror(code)));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool writeAll(int fd, const QByteArray &data)
{
    const char *p = data.constData();
    qint64 left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be opened or synced changes nothing
// about the outcome, the file is already in place.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Who may read the written file: as the file it replaces (0644 when new), its owner only, or
// also its folder's group.
enum class TAccess { KeptMode, Secret, FolderGroup };

bool writeAtomically(const QString &fileName, const QByteArray &data, TAccess access, QString *error)
{
    const QByteArray target = QFile::encodeName(fileName);
    // mkstemp creates the file with mode 0600, so a secret is never readable by others, not
    // even for a moment.
    QByteArray temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return fail(error, errnoText("Cannot create a temporary file for", fileName, errno));

    // A file that is there keeps its mode (an executable script stays executable); a new one
    // gets 0644. Secrets stay at 0600 whatever the old mode was.
    mode_t mode = 0644;
    struct stat old {};
    if (::stat(target.constData(), &old) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 07777;
    struct stat folder {};
    int code = 0;
    const char *step = nullptr;
    if (!writeAll(fd, data)) {
        code = errno;
        step = "Cannot write";
    } else if (access == TAccess::KeptMode && ::fchmod(fd, mode) != 0) {
        code = errno;
        step = "Cannot set the mode of";
    } else if (access == TAccess::FolderGroup
               && (::stat(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), &folder) != 0
                   || ::fchown(fd, uid_t(-1), folder.st_gid) != 0 || ::fchmod(fd, 0640) != 0)) {
        code = errno;
        step = "Cannot give the folder's group to";
    } else if (::fsync(fd) != 0) {
        code = errno;
        step = "Cannot flush";
    }
    if (::close(fd) != 0 && !step) {
        code = errno;
        step = "Cannot close";
    }
    if (!step && ::rename(temp.constData(), target.constData()) != 0) {
        code = errno;
        step = "Cannot replace";
    }
    if (step) {
        ::unlink(temp.constData());
        return fail(error, errnoText(step, fileName, code));
    }
    syncFolder(QFile::encodeName(QFileInfo(fileName).absolutePath()));
    return true;
}

} // namespace

bool WriteFileAtomically(const QString &fileName, const QByteArray &data, bool secret, QString *error)
{
    return writeAtomically(fileName, data, secret ? TAccess::Secret : TAccess::KeptMode, error);
}

bool WriteFolderGroupFileAtomically(const QString &fileName, const QByteArray &data, QString *error)
{
    return writeAtomically(fileName, data, TAccess::FolderGroup, error);
}

bool ReadWholeFile(const QString &fileName, QByteArray &data, bool &exists, QString *error)
{
    data.clear();
    exists = false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.error() == QFileDevice::OpenError && !QFileInfo::exists(fileName))
            return true;
        return fail(error, QStringLiteral("Cannot open \"%1\": %2").arg(fileName, file.errorString()));
    }
    exists = true;
    data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    return true;
}
