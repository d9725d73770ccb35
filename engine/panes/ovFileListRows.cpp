/*
 * Produces the texts that the file lists show: translated column titles, type names from the MIME
 * database, and the cells of a local row, whose size and date are formatted anew on each call.
 */
#include "engine/panes/ovFileListRows.h"

#include "engine/globals/ovServices.h"

#include <QDateTime>
#include <QLocale>
#include <QMimeDatabase>

QString FileListColumnTitle(int AColumn)
{
    // The position in this table is the column number.
    static const char *const ids[][2] = {
        {"strName", "Name"}, {"strSize", "Size"}, {"strDate", "Date"}, {"strType", "Type"}, {"strAttributes", "Attributes"}};
    if (AColumn < 0 || AColumn >= int(std::size(ids)))
        return QString();
    return MainText(QLatin1String(ids[AColumn][0]), QLatin1String(ids[AColumn][1]));
}

QString FileTypeName(const QString &AName)
{
    constexpr int MaxTypeNameLength = 80;
    static const QMimeDatabase mimeTypes;
    QString name = mimeTypes.mimeTypeForFile(AName, QMimeDatabase::MatchExtension).comment();
    name.truncate(MaxTypeNameLength);
    // A row's null TypeName means not looked up yet, so a search without a result has to return an
    // empty string that is not null.
    return name.isNull() ? QLatin1String("") : name;
}

QString TLocalFileRow::SizeText() const
{
    return IsFolder ? QString() : QLocale().toString(Size);
}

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
    // Column 4, the attributes, also ends here, as a local row has none.
    default:
        return QString();
    }
}
