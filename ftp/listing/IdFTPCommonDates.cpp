/*
 * Turns the date and time texts of server listings into TDateTime values. Most readers share one
 * path: the text is cut into parts, each part becomes a number or a month with a default for what
 * is missing, short years are widened, and EncodeDate or EncodeTime makes the final check. The
 * tests cut texts the same way but only answer yes or no, so a caller can probe a column before
 * using a reader that may raise. Today's date and year come from the listing clock, so guesses
 * hold steady inside a TIdListingNowScope.
 */
#include "ftp/listing/IdFTPCommonDates.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonClock.h"
#include "platform/core/Exception.h"
#include "platform/core/StrUtils.h"

#include <QStringList>
#include <array>

namespace {

struct MonthName
{
    QStringView Name; // upper case
    int Month;
};

// Row by row; the first match wins.
constexpr MonthName kMonthNames[] = {
    {u"JAN", 1}, {u"FEB", 2}, {u"MAR", 3}, {u"APR", 4}, {u"MAY", 5}, {u"JUN", 6},
    {u"JUL", 7}, {u"AUG", 8}, {u"SEP", 9}, {u"OCT", 10}, {u"NOV", 11}, {u"DEC", 12},
    {u"JUNE", 6}, {u"JULY", 7}, {u"SEPT", 9},
    {u"MRZ", 3}, {u"MAI", 5}, {u"OKT", 10}, {u"DEZ", 12},
    {u"ENO", 1}, {u"FBRO", 2}, {u"MZO", 3}, {u"AB", 4}, {u"AGTO", 8}, {u"SBRE", 9},
    {u"OBRE", 10}, {u"NBRE", 11}, {u"DBRE", 12},
    {u"MRT", 3}, {u"MEI", 5}, {u"OKT", 10},
    {u"JANV", 1}, {u"F\u00C9V", 2}, {u"MARS", 3}, {u"AVR", 4}, {u"MAI", 5}, {u"JUIN", 6},
    {u"JUIL", 7}, {u"AO\u00DB", 8}, {u"SEPT", 9}, {u"D\u00C9C", 12},
    {u"F\u00C9VR", 2}, {u"JUI", 7}, {u"AO\u00DBT", 8},
    {u"MAJ", 5}, {u"AVG", 9},
};

constexpr std::array<QStringView, 7> kDayNames = {u"SUN", u"MON", u"TUE", u"WED", u"THU", u"FRI", u"SAT"};
constexpr std::array<QStringView, 12> kMonthAbbreviations = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// Parts of repeated cuts at the delimiter; a trailing delimiter adds no part.
QStringList cutParts(const QString &text, QStringView delimiter)
{
    QStringList parts;
    QString rest = text;
    while (!rest.isEmpty())
        parts.append(Cut(rest, delimiter));
    return parts;
}

QString part(const QStringList &parts, qsizetype index)
{
    // A missing part reads as empty text, so short texts end in the caller's numeric default
    // instead of an index past the end.
    return index < parts.size() ? parts[index] : QString();
}

// The first character that is not a digit; empty when there is none.
QString separatorOf(const QString &text)
{
    for (QChar ch : text)
        if (!IsDigit(ch))
            return QString(ch);
    return QString();
}

TDateTime today()
{
    return DateOf(ListingNow());
}

} // namespace

int MonthOfName(QStringView text)
{
    // The upper bound also keeps the copy below inside its five-element buffer; a longer name in
    // the table would need both raised.
    if (text.size() < 2 || text.size() > 5)
        return 0;
    char16_t upper[5];
    for (qsizetype i = 0; i < text.size(); ++i)
        upper[i] = UpperChar(text[i]).unicode();
    const QStringView key(upper, text.size());
    for (const MonthName &entry : kMonthNames)
        if (SameText(entry.Name, key))
            return entry.Month;
    return 0;
}

int DayOfName(QStringView text)
{
    // The position in the array is the result, so the order of kDayNames must stay Sunday first.
    for (size_t i = 0; i < kDayNames.size(); ++i)
        if (text.compare(kDayNames[i], Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

QString MonthAbbreviation(int month)
{
    return month >= 1 && month <= 12 ? kMonthAbbreviations[month - 1].toString() : QString();
}

int ExpandShortYear(int year)
{
    if (year >= 1000)
        return year;
    // With a current year of 2024 the century is 2000: 50 becomes 2050, 51 becomes 1951, and 122,
    // counted from 1900, becomes 2022. A year of 0 becomes 2000, so a missing year has to be
    // replaced before this call.
    const int century = ListingCurrentYear() / 100 * 100;
    return year <= 50 ? year + century : year + century - 100;
}

int GuessYearOfDate(int day, int month)
{
    const int year = ListingCurrentYear();
    TDateTime date;
    // Listings that omit the year mean a recent date. On 1 January 2025, 31 December would lie
    // almost a year ahead and so becomes 2024, while 2 January stays in 2025: the one day of slack
    // leaves room for a server whose zone is ahead.
    if (TryEncodeDate(year, month, day, date) && date > today() + 1)
        return year - 1;
    return year;
}

bool StartsWithNumericDate(QStringView text)
{
    // Positions count from 1, and one outside the text yields a null character, which is neither
    // separator nor digit. Short texts therefore fail without a length check of their own.
    auto at = [&](qsizetype pos) { return pos >= 1 && pos <= text.size() ? text[pos - 1] : QChar(); };
    auto isSep = [&](qsizetype pos) { return at(pos) == u'/' || at(pos) == u'-'; };
    auto digits = [&](qsizetype from, qsizetype to) {
        for (qsizetype p = from; p <= to; ++p)
            if (!IsDigit(at(p)))
                return false;
        return true;
    };
    // Four-digit years put the separators at 5 and 8, as in 2024-03-15; two-digit years put them
    // at 3 and 6, as in 24-03-15. Only the shape is tested, not the ranges, and whatever follows
    // the date is ignored.
    if (isSep(5) && isSep(8) && digits(1, 4) && digits(6, 7) && digits(9, 10))
        return true;
    return isSep(3) && isSep(6) && digits(1, 2) && digits(4, 5) && digits(7, 8);
}

bool IsDayMonNameYearDate(const QString &text, const QString &delimiter)
{
    const QStringList parts = cutParts(text, delimiter);
    if (parts.size() != 3)
        return false;
    // The default 0 lies outside 1 to 31, so a part that is no number fails the range test without
    // a separate check.
    const int day = ListStrToIntDef(parts[0], 0);
    return day >= 1 && day <= 31 && MonthOfName(parts[1]) > 0 && IsValidInteger(parts[2]);
}

bool IsMonthDayYearDate(const QString &text, const QString &delimiter)
{
    const QStringList parts = cutParts(text, delimiter);
    if (parts.size() != 3)
        return false;
    const int month = ListStrToIntDef(parts[0], 0);
    const int day = ListStrToIntDef(parts[1], 0);
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && IsValidInteger(parts[2]);
}

bool IsClockTime(const QString &text, const QString &delimiter)
{
    const QStringList parts = cutParts(text, delimiter);
    if (parts.size() < 2)
        return false;
    // Here the default is -1 because 0 is a valid hour; a first part such as "ab" must not pass as
    // midnight.
    const int hour = ListStrToIntDef(parts[0], -1);
    const int minute = ListStrToIntDef(parts[1], 0);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return false;
    if (parts.size() > 2 && !parts[2].isEmpty()) {
        const int second = ListStrToIntDef(parts[2], 0);
        return second >= 0 && second <= 59;
    }
    return true;
}

bool LacksDateTimeColumns(const QString &line)
{
    // mid counts from 0, so 35 is the 36th character. It gives an empty text past the end of a
    // short line, which fails the date test, but line[45] needs the size check before it.
    const bool hasColumns = IsMonthDayYearDate(line.mid(35, 10), QStringLiteral("-")) && line.size() >= 46
        && line[45] == u' ' && IsClockTime(line.mid(46, 5), QStringLiteral(":"));
    return !hasColumns;
}

TDateTime ReadYMDDate(const QString &text)
{
    const QStringList parts = cutParts(text, separatorOf(text));
    const int year = ListStrToIntDef(part(parts, 0), 0);
    const int month = ListStrToIntDef(part(parts, 1), 0);
    const int day = ListStrToIntDef(part(parts, 2), 0);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadYMonDDate(const QString &text, const QString &delimiter)
{
    const QStringList parts = cutParts(text, delimiter);
    const int year = ListStrToIntDef(part(parts, 0), 0);
    const int month = MonthOfName(TrimView(part(parts, 1)));
    const int day = ListStrToIntDef(part(parts, 2), 0);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadMonDYDate(const QString &text, const QString &delimiter, bool guessYear)
{
    const QStringList parts = cutParts(text, delimiter);
    const QStringView first = TrimView(part(parts, 0));
    int month = ListStrToIntDef(first, 0);
    // Only a part that gave no number is looked up as a name, so "03" and "Mar" both end as 3.
    if (month == 0)
        month = MonthOfName(first);
    const int day = ListStrToIntDef(part(parts, 1), 0);
    int year = ListStrToIntDef(part(parts, 2), 0);
    // Must come before ExpandShortYear, which would turn the missing year into the first year of
    // the century. A guessed year has four digits and passes through that call unchanged.
    if (guessYear && year == 0)
        year = GuessYearOfDate(day, month);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadDMonYDate(const QString &text, const QString &delimiter)
{
    const QStringList parts = cutParts(text, delimiter);
    const int day = ListStrToIntDef(part(parts, 0), 0);
    const int month = MonthOfName(TrimView(part(parts, 1)));
    const int year = ListStrToIntDef(part(parts, 2), 0);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadMDYDate(const QString &text)
{
    const QStringList parts = cutParts(text, separatorOf(text));
    const int month = ListStrToIntDef(part(parts, 0), 0);
    const int day = ListStrToIntDef(part(parts, 1), 0);
    const int year = ListStrToIntDef(part(parts, 2), 0);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadSlashedDate(const QString &text)
{
    int year, month, day;
    // Today's values are the defaults for parts that are missing or are no numbers.
    DecodeDate(today(), year, month, day);
    const QStringList parts = cutParts(text, u"/");
    // A first part of two characters may be a month or a short year, and its value decides:
    // 24/03/15 starts with a year because 24 is no month, while 03/15/24 is 15 March 2024. An
    // ambiguous 05/06/07 counts as month first, giving 6 May 2007.
    if (text.indexOf(u'/') == 2) {
        const int first = ListStrToIntDef(part(parts, 0), year);
        if (first > 12 || first <= 0) {
            year = first;
            month = ListStrToIntDef(part(parts, 1), month);
            day = ListStrToIntDef(part(parts, 2), day);
        } else {
            month = first;
            day = ListStrToIntDef(part(parts, 1), day);
            year = ListStrToIntDef(part(parts, 2), year);
        }
    } else {
        year = ListStrToIntDef(part(parts, 0), year);
        month = ListStrToIntDef(part(parts, 1), month);
        day = ListStrToIntDef(part(parts, 2), day);
    }
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadDMYDateLoose(const QString &text)
{
    const QString separator = separatorOf(text);
    if (separator.isEmpty())
        return 0;
    const QStringList parts = cutParts(text, separator);
    int day = ListStrToIntDef(part(parts, 0), 0);
    int month = ListStrToIntDef(part(parts, 1), 0);
    int year = ListStrToIntDef(part(parts, 2), 0);
    // Month-first texts are put right here: 03/15/24 starts as day 3, month 15 and ends as 15
    // March.
    if (month > 12)
        std::swap(day, month);
    // Year-first texts are put right here: 2024-03-15 starts as day 2024, year 15 and ends as day
    // 15, year 2024.
    if (day >= 32)
        std::swap(day, year);
    return EncodeDate(ExpandShortYear(year), month, day);
}

TDateTime ReadClockTime(const QString &text)
{
    const QString separator = separatorOf(text);
    QString rest = text;
    bool afternoon = false;
    bool morning = false;
    const struct { QStringView Mark; bool Afternoon; } marks[] = {{u"PM", true}, {u"AM", false}, {u"P", true}, {u"A", false}};
    // Cutting at the mark drops it and all that follows, so the single letters tried later cannot
    // find the same mark again. "10:15 PM" leaves "10:15 ", which is trimmed before it is cut into
    // parts.
    for (const auto &mark : marks) {
        const qsizetype at = rest.indexOf(mark.Mark, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        (mark.Afternoon ? afternoon : morning) = true;
        rest.truncate(at);
    }
    const QStringList parts = cutParts(Trim(rest), separator);
    int hour = ListStrToIntDef(part(parts, 0), 0);
    const int minute = ListStrToIntDef(part(parts, 1), 0);
    const int second = ListStrToIntDef(part(parts, 2), 0);
    const int msec = ListStrToIntDef(part(parts, 3), 0);
    // The hour 12 is the special case of the 12-hour clock: 12 PM stays 12, 12 AM becomes 0, and 1
    // PM becomes 13. An hour already above 12 is left alone.
    if (afternoon && hour < 12)
        hour += 12;
    if (morning && hour == 12)
        hour = 0;
    return EncodeTime(hour, minute, second, msec);
}

int SecondFractionMsecs(QStringView text)
{
    const qsizetype dot = IndexOfChar(text, u'.');
    if (dot < 0)
        return 0;
    int msec = 0;
    int digits = 0;
    for (qsizetype i = dot + 1; i < text.size() && digits < 3 && IsDigit(text[i]); ++i, ++digits)
        msec = msec * 10 + (text[i].unicode() - u'0');
    // Fewer than three digits are scaled up to milliseconds. Leading zeros count as digits, so
    // ".05" arrives as 5 with two digits read and becomes 50, not 500.
    for (; digits < 3 && msec > 0; ++digits)
        msec *= 10;
    return msec;
}

TDateTime UnixSecondsToGMTTime(const QString &text)
{
    // The seconds of 0001-01-01 and of 9999-12-31 23:59:59: outside them no date exists.
    constexpr qint64 first = -62135596800LL;
    constexpr qint64 last = 253402300799LL;
    const qint64 seconds = StrToInt64(Trim(text));
    // Checked before the conversion, so a number too large for a date raises EConvertError instead
    // of reaching UnixToDateTime.
    if (seconds < first || seconds > last)
        throw EConvertError(QStringLiteral("'%1' is not a valid time stamp").arg(text));
    return UnixToDateTime(seconds);
}

TDateTime UnixSecondsToLocalTime(const QString &text)
{
    // The range is checked on the GMT moment, before the zone is applied. The zone is that of the
    // clock in use, so a replaced clock changes this result too.
    return ListingClock().UTCToLocal(UnixSecondsToGMTTime(text));
}
