/*
 * Reads three list styles of one batch server. Their parser classes share the batch-count footer
 * test through a common base, and the root style replaces that test with its own. CheckListing
 * tells the styles apart by the first line: a flags word at the start, a time stamp after ">", or
 * letters in fixed columns. Two of the parsers then shorten a view of the line field by field, so
 * their reads must keep the order of the line; the root parser cuts at a fixed column.
 */
#include "ftp/listing/IdFTPListParseStercomUnixEnt.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "platform/core/StrUtils.h"

namespace {

// Ten flag characters, then a protocol code.
bool IsFlagsProtocolToken(QStringView word)
{
    return word.size() == 13 && IsBatchFlagsText(word.left(10)) && IsBatchProtocolCode(word.mid(10).toString());
}

// Text that is no number counts as 0 and so fails a range that begins at 1.
bool inRange(QStringView digits, int low, int high)
{
    const int value = ListStrToIntDef(digits, 0);
    return value >= low && value <= high;
}

// yymmdd-hhmm
bool IsBatchTimestamp(QStringView text)
{
    // CutView returns the part before the dash and leaves the rest in text: "040116-1200" gives
    // month 01 and day 16 from date, then hour 12 and minute 00 from text.
    const QStringView date = CutView(text, u"-");
    return inRange(date.mid(2, 2), 1, 12) && inRange(date.mid(4, 2), 1, 31) && inRange(text.mid(0, 2), 1, 24)
        && inRange(text.mid(2, 2), 0, 59);
}

} // namespace

bool TIdFTPLPSterComEntBase::IsFooterLine(const QString &line) const
{
    // The parts are searched for separately, so in "NUMBER OF BATCHES" one blank serves both the
    // first and the second part, and other words may stand between them.
    const QString upper = line.toUpper();
    return upper.contains(u"TOTAL NUMBER OF ") && upper.contains(u" BATCH") && upper.contains(u"LISTED:");
}

// ---- Batch list ----------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPSterCommEntUx::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdSterCommEntUxFTPListItem>();
}

QString TIdFTPLPSterCommEntUx::GetIdent() const
{
    return QStringLiteral("CONNECT:Enterprise for UNIX");
}

bool TIdFTPLPSterCommEntUx::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    QStringView rest = listing.first();
    return IsFlagsProtocolToken(CutView(rest)) && IsBatchProtocolCode(NextWordView(rest).toString());
}

bool TIdFTPLPSterCommEntUx::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    auto *entry = dynamic_cast<TIdSterCommEntUxFTPListItem *>(&item);
    const QString data = item.Data();
    QStringView rest = data;
    const QString flags = NextWordView(rest).toString();
    const QString indicator = NextWordView(rest).toString();
    const QString owner = CutView(rest).toString();
    if (entry) {
        entry->SetFlagsProt(flags);
        entry->SetProtIndicator(indicator);
        entry->SetOwnerName(owner);
    }

    // Numbers up to the word that a digit follows: that word is the month name.
    QStringView word;
    // In "1234 Jan 16 12:00 file.dat" the first word is followed by J, so 1234 becomes the size.
    // Jan is followed by 1, which ends the loop with the month in word.
    for (;;) {
        word = NextWordView(rest);
        if (!rest.isEmpty() && IsDigit(rest[0]))
            break;
        item.SetSize(ListStrToInt64Def(word, 0));
        if (TrimLeftView(rest).isEmpty())
            return false; // the line ends before a date
    }
    const int month = MonthOfName(word);

    int year, thisMonth, today;
    // Today's year and day stand in where the line gives no readable ones.
    DecodeDate(ListingNow(), year, thisMonth, today);
    const int day = ListStrToIntDef(NextWordView(rest), today);
    QStringView yearOrTime = NextWordView(rest);
    int hour = 0;
    int minute = 0;
    // A colon means a clock time in place of the year, so the year is guessed from day and month.
    // Otherwise the field is the year and the time stays 0:00.
    if (HasChar(yearOrTime, u':')) {
        year = GuessYearOfDate(day, month);
        hour = ListStrToIntDef(CutView(yearOrTime, u":"), 0);
        minute = ListStrToIntDef(yearOrTime, 0);
    } else {
        year = ListStrToIntDef(yearOrTime, year);
    }
    item.SetFileName(rest.toString());
    item.SetModifiedDate(ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, 0, 0)));
    return true;
}

// ---- "$$" list -----------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPSterCommEntUxNS::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdSterCommEntUxNSFTPListItem>();
}

QString TIdFTPLPSterCommEntUxNS::GetIdent() const
{
    return QStringLiteral("CONNECT:Enterprise for UNIX$$");
}

bool TIdFTPLPSterCommEntUxNS::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing.first();
    if (IsFooterLine(line))
        return true;
    const qsizetype at = line.indexOf(u'>');
    if (at < 0)
        return false;
    QStringView rest = QStringView(line).mid(at + 1);
    if (rest.startsWith(u'+'))
        rest = rest.mid(1);
    rest = TrimView(rest);
    if (!IsBatchTimestamp(CutView(rest)))
        return false;
    // The line ends in a protocol code, one character and a data code, 7 characters in all.
    // "-ART------TCP BIN" splits into "TCP", "BIN" and the ten flags before them.
    const QStringView codes = rest.right(7);
    return IsBatchProtocolCode(codes.left(3).toString()) && IsBatchDataCode(codes.mid(4, 3).toString())
        && IsBatchFlagsText(rest.left(rest.size() - codes.size()));
}

bool TIdFTPLPSterCommEntUxNS::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    const QString data = item.Data();
    QStringView rest = data;
    const QString owner = CutView(rest).toString();
    if (auto *entry = dynamic_cast<TIdOwnerFTPListItem *>(&item))
        entry->SetOwnerName(owner);
    // This word is skipped to bring rest to the size.
    NextWordView(rest);
    item.SetSize(ListStrToInt64Def(NextWordView(rest), 0));
    // The name is taken between the angle brackets, so blanks inside it survive.
    CutView(rest, u"<");
    item.SetFileName(CutView(rest, u">").toString());

    if (rest.startsWith(u'+'))
        rest = rest.mid(1);
    // Year, month and day are read at fixed places before the cut at the dash removes them; after
    // it the stamp begins with the hour. "040116-1200" gives 04, 01 and 16, then 12 and 00.
    QStringView stamp = TrimView(rest).left(11);
    const int year = ExpandShortYear(ListStrToIntDef(stamp.mid(0, 2), 0));
    const int month = ListStrToIntDef(stamp.mid(2, 2), 0);
    const int day = ListStrToIntDef(stamp.mid(4, 2), 0);
    if (stamp.startsWith(u'+'))
        stamp = stamp.mid(1);
    CutView(stamp, u"-");
    const int hour = ListStrToIntDef(stamp.mid(0, 2), 0);
    const int minute = ListStrToIntDef(stamp.mid(2, 2), 0);
    item.SetModifiedDate(ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, 0, 0)));
    return true;
}

// ---- Root list -----------------------------------------------------------------------------

TIdFTPListItem *TIdFTPLPSterCommEntUxRoot::CreateListItem(TIdFTPListItems &items) const
{
    return items.Add<TIdSterCommEntUxRootFTPListItem>();
}

QString TIdFTPLPSterCommEntUxRoot::GetIdent() const
{
    return QStringLiteral("CONNECT:Enterprise for UNIX ROOT");
}

bool TIdFTPLPSterCommEntUxRoot::IsFooterLine(const QString &line) const
{
    return StartsText(line, u"Total number of Mailboxes = ");
}

bool TIdFTPLPSterCommEntUxRoot::CheckListing(const QStringList &listing, const QString &, bool) const
{
    if (listing.isEmpty())
        return false;
    const QString &line = listing.first();
    if (IsFooterLine(line))
        return true;
    if (line.size() <= 25 || CharAt(line, 1) != u'd' || CharAt(line, 26) != u' ')
        return false;
    // Blanks from..to, then a non-blank: the columns of the mailbox flags.
    const struct { int From, To; } gaps[] = {{2, 4}, {6, 8}, {10, 12}, {14, 15}, {17, 18}, {20, 21}, {23, 24}};
    // The first pair wants columns 2 to 4 blank and column 5 filled. The last one ends with column
    // 25 filled, just before the blank tested in column 26.
    for (const auto &gap : gaps) {
        for (int pos = gap.From; pos <= gap.To; ++pos)
            if (CharAt(line, pos) != u' ')
                return false;
        if (CharAt(line, gap.To + 1) == u' ')
            return false;
    }
    return true;
}

bool TIdFTPLPSterCommEntUxRoot::ParseListLine(TIdFTPListItem &item, const QString &) const
{
    // Column 27 is index 26, right after the blank that CheckListing demands.
    item.SetFileName(item.Data().mid(26));
    item.SetItemType(ditDirectory);
    return true;
}
