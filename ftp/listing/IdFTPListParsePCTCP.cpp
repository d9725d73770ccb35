/*
 * Checks a listing by fixed columns but reads its lines by words. CheckListing tests the columns
 * of the first line, where a misplaced field points to another format. ParseListLine takes the
 * fields in their order, so the column widths no longer matter to it. It stops at the first field
 * that does not fit, and the item may then be partly filled.
 */
#include "ftp/listing/IdFTPListParsePCTCP.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

namespace {

// Characters from..to (1-based, inclusive), clipped to the line.
QStringView columns(const QString &line, qsizetype from, qsizetype to)
{
    // Columns 42 to 43, for example, become mid(41, 2).
    return QStringView(line).mid(from - 1, to - from + 1);
}

bool isPctcpSizeOrDir(QStringView word)
{
    qint64 size;
    return word == u"<dir>" || TryStrToInt64(word.toString(), size);
}

} // namespace

TIdFTPListItem *TIdFTPLPPCTCPNet::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdPCTCPFTPListItem>();
}

QString TIdFTPLPPCTCPNet::GetIdent() const
{
    return QStringLiteral("PC/TCP ftpsrv.exe");
}

bool TIdFTPLPPCTCPNet::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing.first();
    int year;
    return isPctcpSizeOrDir(TrimView(columns(line, 1, 10))) && !TrimView(columns(line, 11, 29)).isEmpty()
        && DayOfName(TrimView(columns(line, 31, 37))) > 0 && MonthOfName(columns(line, 38, 40)) > 0
        && ListStrToIntDef(columns(line, 42, 43), 0) > 0
        && IsClockTime(columns(line, 45, 52).toString(), QStringLiteral(":"))
        && TryStrToInt(TrimView(columns(line, 54, 57)).toString(), year);
}

bool TIdFTPLPPCTCPNet::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    const QStringView sizeWord = NextWordView(rest);
    if (sizeWord == u"<dir>") {
        item.SetItemType(ditDirectory);
        item.SetSizeAvail(false);
    } else {
        qint64 size;
        if (!TryStrToInt64(sizeWord.toString(), size))
            return false;
        item.SetSize(size);
        item.SetSizeAvail(true);
    }

    const QStringView name = NextWordView(rest);
    if (name.isEmpty())
        return false;
    item.SetFileName(name.toString());
    // The day name is checked but not stored; the date is built from month, day and year.
    if (DayOfName(NextWordView(rest)) == 0)
        return false;
    const int month = MonthOfName(NextWordView(rest));
    if (month == 0)
        return false;
    // 0 stands for a field that is no number, which works because no month has a day 0.
    const int day = ListStrToIntDef(NextWordView(rest), 0);
    if (day == 0)
        return false;
    const QString time = NextWordView(rest).toString();
    if (!IsClockTime(time, QStringLiteral(":")))
        return false;
    // The time comes before the year in the line, so it is parked in the item until the full date
    // can be joined to it below.
    item.SetModifiedDate(ReadClockTime(time));
    int year;
    if (!TryStrToInt(NextWordView(rest).toString(), year))
        return false;
    item.SetModifiedDate(ComposeDateTime(EncodeDate(ExpandShortYear(year), month, day), item.ModifiedDate()));
    item.SetModifiedAvail(true);
    return true;
}
