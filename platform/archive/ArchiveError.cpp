/*
 * Turns a C error code into an exception naming the operation, the file and the system's reason.
 */
#include "platform/archive/ArchiveError.h"

#include <cstring>

void ThrowFileError(const char *what, const QString &fileName, int code)
{
    throw EArchiveError(QStringLiteral("%1 \"%2\": %3")
                            .arg(QString::fromLatin1(what), fileName, QString::fromLocal8Bit(std::strerror(code))));
}
