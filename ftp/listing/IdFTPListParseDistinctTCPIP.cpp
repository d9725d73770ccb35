/*
 * Recognises and reads listings whose lines carry an attribute field, size, month, day, GMT time
 * and name. The check looks at the first line only, while the parser cuts each line from left to
 * right, so its steps must stay in column order. The time is kept twice in the entry: as listed in
 * GMT, and turned into local time.
 */
#include "ftp/listing/IdFTPListParseDistinctTCPIP.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "platform/core/StrUtils.h"

TIdFTPListItem *TIdFTPLPDistinctTCPIP::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdDistinctTCPIPFTPListItem>();
}

QString TIdFTPLPDistinctTCPIP::GetIdent() const
{
    return QStringLiteral("Distinct TCP/IP");
}

bool TIdFTPLPDistinctTCPIP::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    TIdWordViews words;
    SplitWordViews(listing.first(), words);
    if (words.size() < 3)
        return false;
    const QStringView attributes = words[0];
    // The number itself is not used; the conversion only proves that the second word is a size.
    qint64 size;
    if (attributes.size() != 5 || (attributes[0] != u'-' && attributes[0] != u'd')
        || !TryStrToInt64(words[1].toString(), size) || MonthOfName(words[2]) == 0)
        return false;
    // Letters may stand in any position and may repeat, so "-----" passes as well as "-wash".
    for (QChar ch : attributes)
        if (!QStringView(u"wash-d").contains(ch))
            return false;
    return true;
}

bool TIdFTPLPDistinctTCPIP::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdDistinctTCPIPFTPListItem *>(&item);
    // The views cut below point into this copy, so it must live until the name has been taken.
    const QString data = item.Data();
    QStringView rest = data;

    const QString attributes = NextWordView(rest).toString();
    if (entry) {
        // Files are read-only unless the field says "w".
        entry->Attributes().SetRead_Only(true);
        entry->SetDist32FileAttributes(attributes);
        entry->Attributes().AddAttribute(attributes);
    }
    if (StartsText(attributes, u"d"))
        item.SetItemType(ditDirectory);

    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));

    const QStringView month = NextWordView(rest);
    if (MonthOfName(month) == 0)
        return false;
    const QStringView day = NextWordView(rest);
    const TDateTime date = ReadMonDYDate(month.toString() + u' ' + day.toString(), QStringLiteral(" "), true);
    // A line that fails at the time check below returns false with this bare date already set.
    item.SetModifiedDate(date);

    const QString time = NextWordView(rest).toString();
    if (!IsClockTime(time, QStringLiteral(":")))
        return false;
    // With a local clock two hours ahead, a listed Jan 16 23:30 stays so in the GMT field, while
    // the modified date becomes Jan 17 01:30.
    const TDateTime gmt = ComposeDateTime(date, ReadClockTime(time));
    if (entry)
        entry->SetModifiedDateGMT(gmt);
    // The offset of that date, not today's: a summer file listed in winter stays right.
    item.SetModifiedDate(ListingClock().UTCToLocal(gmt));

    item.SetFileName(DropLeadingBlanks(rest.toString(), 1));
    return true;
}
