/*
 * Moves an unreadable file to a free time-stamped name and builds the text for the user. Both
 * outcomes return a message; an empty KeptAs marks the move that failed.
 */
#include "platform/core/DamagedFile.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

TKeptFile KeepDamagedFile(const QString &fileName, const QString &reason)
{
    TKeptFile result;
    const QString base =
        fileName + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(fileName);
    // The first try has no number, the second ends in "-2", and so on up to "-999". A taken name
    // (EEXIST) leads to the next try; another error would not go away with a new name, so it ends
    // the loop.
    for (int n = 1; n < 1000 && result.KeptAs.isEmpty(); ++n) {
        const QString target = n == 1 ? base : base + u'-' + QString::number(n);
        // Never onto an existing name: that may be a file kept before.
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(target).constData(), RENAME_NOREPLACE)
            == 0)
            result.KeptAs = target;
        else if (errno != EEXIST)
            break;
    }
    result.Message = QStringLiteral("The file \"%1\" could not be read: %2").arg(fileName, reason);
    if (result.Kept())
        result.Message += QStringLiteral("\nIt was kept as \"%1\"; new data is saved beside it.").arg(result.KeptAs);
    else
        result.Message += QStringLiteral("\nIt could not be moved aside (%1); nothing is saved over it.")
                              .arg(QString::fromLocal8Bit(std::strerror(errno)));
    return result;
}
