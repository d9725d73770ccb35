/*
 * Recognises WinQVT/NET listings by fixed character positions in the first line, and reads each
 * entry from a 13-character name column followed by size, date and time.
 */
#include "ftp/listing/IdFTPListParseWinQVTNET.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "platform/core/StrUtils.h"

TIdFTPListItem *TIdFTPLPWinQVNet::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdWinQVNetFTPListItem>();
}

QString TIdFTPLPWinQVNet::GetIdent() const
{
    return QStringLiteral("WinQVT/NET");
}

bool TIdFTPLPWinQVNet::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing.first();
    // CharAt counts from 1 and mid from 0: mid(35, 10) covers positions 36 to 45, so the dashes of
    // the date are at 38 and 41, and mid(46, 5) covers 47 to 51 with the colon at 49.
    return CharAt(line, 38) == u'-' && CharAt(line, 41) == u'-' && CharAt(line, 49) == u':'
        && IsMonthDayYearDate(line.mid(35, 10), QStringLiteral("-")) && CharAt(line, 46) == u' '
        && IsClockTime(line.mid(46, 5), QStringLiteral(":"));
}

bool TIdFTPLPWinQVNet::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString &data = item.Data();
    // A name without an extension keeps the padding of its column otherwise.
    item.SetFileName(TrimRight(ExtractEightDotThreeName(data)));
    // A slash within the name column marks a directory; one further right has no effect.
    if (QStringView(data).left(13).contains(u'/'))
        item.SetItemType(ditDirectory);
    QStringView rest = QStringView(data).mid(13);
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    TDateTime modified = ReadMDYDate(NextWordView(rest).toString());
    modified = ComposeDateTime(modified, ReadClockTime(TrimView(rest).toString()));
    item.SetModifiedDate(modified);
    return true;
}
