/*
 * Reads Netware listings whose lines hold a kind letter, bracketed rights, owner, size, date and
 * name. CheckListing and ParseListing both use firstListingLine, so the line that is tested is
 * also the first one parsed. ParseListLine fills the item step by step and returns true early when
 * a line runs out, leaving later fields unset. Missing or unreadable date parts fall back on the
 * current listing time.
 */
#include "ftp/listing/IdFTPListParseNovellNetware.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "platform/core/StrUtils.h"

namespace {

// The index of the line a Netware listing begins with: a total line goes before it.
qsizetype firstListingLine(const QStringList &listing)
{
    return !listing.isEmpty() && IsListingTotalLine(listing[0]) ? 1 : 0;
}

} // namespace

bool BeginsWithNetwareKind(const QString &line)
{
    return !line.isEmpty() && (line[0] == u'd' || line[0] == u'D' || line[0] == u'-');
}

bool HasNetwareRights(const QString &text, int count)
{
    const QString rights = TextBetweenBrackets(text);
    return rights.size() == count && IsNetwareRightsText(rights);
}

TIdFTPListItem *TIdFTPLPNovellNetware::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdNovellNetwareFTPListItem>();
}

QString TIdFTPLPNovellNetware::GetIdent() const
{
    return QStringLiteral("Novell Netware");
}

bool TIdFTPLPNovellNetware::IsListingLine(const QString &line) const
{
    // Lines of the similar PSU format are turned away here even when their rights fit.
    return (BeginsWithNetwareKind(line) || line.startsWith(u' ')) && HasNetwareRights(line, 8)
        && !LooksLikeNetwarePSULine(line);
}

bool TIdFTPLPNovellNetware::CheckListing(const QStringList &listing, const QString &, bool) const
{
    const qsizetype first = firstListingLine(listing);
    // The bound is tested first, so an empty listing or one with only a total line is refused
    // without reading past its end.
    return first < listing.size() && IsListingLine(listing[first]);
}

bool TIdFTPLPNovellNetware::ParseListing(const QStringList &listing, TIdFTPListItems &items) const
{
    // Declared ahead of the loop so that it stays alive until the pass has finished.
    const TIdListingNowScope now;
    TIdListingLineReader reader(*this);
    for (qsizetype i = firstListingLine(listing); i < listing.size(); ++i)
        reader.Parse(*MakeEntry(listing[i], items));
    return reader.Finish();
}

bool TIdFTPLPNovellNetware::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    int year, month, day, hour, minute, second, msec;
    const TDateTime now = ListingNow();
    // These values are the defaults for what the line does not give.
    DecodeDate(now, year, month, day);
    DecodeTime(now, hour, minute, second, msec);

    const QString &data = item.Data();
    item.SetItemType(StartsText(data, u"D") ? ditDirectory : ditFile);
    const QString rights = TextBetweenBrackets(data);
    if (auto *novell = dynamic_cast<TIdNovellBaseFTPListItem *>(&item))
        novell->SetNovellPermissions(rights);
    item.SetPermissionDisplay(u'[' + rights + u']');

    QString rest = data;
    Cut(rest, u"] ");
    if (rest.isEmpty())
        return true;
    // A blank right after "] " means another column stands before the owner, and it is dropped.
    if (rest[0] == u' ') {
        rest.remove(0, 1);
        Cut(rest);
    }

    const QStringList words = SplitWords(rest);
    // Owner, size, month, day and time or year are needed; with fewer words the item gets no name.
    if (words.size() <= 4)
        return true;
    if (auto *owned = dynamic_cast<TIdOwnerFTPListItem *>(&item))
        owned->SetOwnerName(words[0]);
    item.SetSize(ListStrToInt64Def(words[1], 0));
    if (const int named = MonthOfName(words[2]); named > 0)
        month = named;
    day = ListStrToIntDef(words[3], day);

    qsizetype nameStart = 5;
    // In "Jan 16 18:53 login" the colon marks a time, so the year must be guessed, which needs the
    // final day and month from above. In "Jan 16  1999 report 1999.txt" the word is a year and the
    // time is midnight.
    if (words[4].contains(u':')) {
        year = GuessYearOfDate(day, month);
        QString time = words[4];
        hour = ListStrToIntDef(Cut(time, u":"), hour);
        minute = ListStrToIntDef(Cut(time, u":"), minute);
    } else {
        year = ExpandShortYear(ListStrToIntDef(words[4], year));
        hour = minute = 0;
        // A time may also follow the year; the name then starts one word later.
        if (words.size() >= 6 && words[5].contains(u':')) {
            QString time = words[5];
            hour = ListStrToIntDef(Cut(time, u":"), 0);
            minute = ListStrToIntDef(Cut(time, u":"), 0);
            nameStart = 6;
        }
    }
    item.SetModifiedDate(ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, 0, 0)));

    // Names may contain blanks, so all remaining words are joined: "report 1999.txt" comes back
    // whole.
    const QString name = words.mid(nameStart).join(u' ');
    item.SetFileName(name);
    item.SetLocalFileName(name);
    return true;
}
