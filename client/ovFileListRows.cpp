/*
 * Formats a local row's raw size and time on request with the default locale; a column number
 * outside 0 to 3 gives an empty text.
 */
#include "client/ovFileListRows.h"

#include <QDateTime>
#include <QLocale>

QString TLocalFileRow::SizeText() const
{
    return IsFolder ? QString() : QLocale().toString(Size);
}

// The stored UTC milliseconds come out in the computer's local time zone.
QString TLocalFileRow::DateText() const
{
    // The short format always carries the time, also at midnight.
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(Modified), QLocale::ShortFormat);
}

QString TLocalFileRow::ColumnText(int AColumn) const
{
    switch (AColumn) {
    case 0:
        return Name;
    case 1:
        return SizeText();
    case 2:
        return DateText();
    case 3:
        return TypeName;
    default:
        return QString();
    }
}
