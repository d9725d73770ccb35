/*
 * Makes temporary files by drawing a random 32-bit name and creating it exclusively in the cached
 * folder, at most 100 times. The file stays on disk, closed, and so holds the name for the caller.
 */
#include "engine/globals/ovTempFiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

QString GetTempDirectory()
{
    static const QString folder = [] {
        QString path = qEnvironmentVariable("TMPDIR");
        if (path.isEmpty())
            path = QStringLiteral("/tmp");
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        return path;
    }();
    return folder;
}

QString CreateTempFileName()
{
    const QString folder = GetTempDirectory();
    // Another process may take a name first: O_EXCL refuses it and we draw again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const quint32 unique = QRandomGenerator::global()->generate();
        // Padded to eight digits: 0x1a2b gives "kel00001A2B.tmp".
        const QString hex = QString::number(unique, 16).rightJustified(8, QLatin1Char('0')).toUpper();
        const QString name = folder + QStringLiteral("kel") + hex + QStringLiteral(".tmp");
        const QByteArray path = QFile::encodeName(name);
        int handle;
        // An open interrupted by a signal is repeated with the same name and uses up no attempt.
        do {
            handle = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                            0600);
        } while (handle < 0 && errno == EINTR);
        if (handle >= 0) {
            ::close(handle);
            return name;
        }
        // Only a taken name is worth another draw; a missing folder would fail each time.
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}
