// The shared listing routines. "Now" is 12 December 2025, 15:00 in Berlin unless a test says
// otherwise.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPCommon.h"
#include "ftp/listing/IdFTPCommonDates.h"
#include "ftp/listing/IdFTPCommonHosts.h"
#include "ftp/listing/IdFTPCommonModes.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

namespace {

class ListingRoutines : public ::testing::Test
{
protected:
    TestListingClock FClock{QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin")};
    // Members are built in declaration order and destroyed in reverse, so the clock has to stand
    // above the scope that is built from it.
    ListingClockScope FScope{FClock};
};

QString str(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Turns a date into text so that expectations compare down to the millisecond and a failure prints
// a readable date.
QString date(TDateTime value)
{
    return FormatDateTime(value);
}

} // namespace

TEST_F(ListingRoutines, LineClassifiers)
{
    EXPECT_TRUE(IsListingTotalLine(u"total 96"));
    EXPECT_TRUE(IsListingTotalLine(u"Insgesamt 12"));
    EXPECT_TRUE(IsListingTotalLine(u"\u5408\u8A08 12"));
    // The accepted lines have a count after the word; the word with a mere colon is not enough.
    EXPECT_FALSE(IsListingTotalLine(u"total:"));
    EXPECT_FALSE(IsListingTotalLine(u""));
    EXPECT_TRUE(IsListingDirHeader(u"./pub:"));
    // A permission text is not taken for a directory header, although it ends in a colon just as
    // "./pub:" does.
    EXPECT_FALSE(IsListingDirHeader(u"drwxr-xr-x:"));
    EXPECT_FALSE(IsListingDirHeader(u""));
    EXPECT_TRUE(IsRuleLine(u"--- + ----"));
    // Empty text passes as a rule line, so a caller that needs real dashes has to test for
    // emptiness itself.
    EXPECT_TRUE(IsRuleLine(u""));
    EXPECT_FALSE(IsRuleLine(u"-- x"));
    EXPECT_TRUE(IsBlankText(u"\t\t "));
    EXPECT_FALSE(IsBlankText(u"\t.\t"));
    // The path is matched without regard to case; the Unix format test uses the lower-case form.
    EXPECT_TRUE(IsLsErrorLine(u"/BIN/LS: no such file"));
}

TEST_F(ListingRoutines, WordsAndCuts)
{
    // A run of blanks and tabs is one separator, and blanks at either end give no empty words.
    EXPECT_EQ(SplitWords(u"  a   b\t c  "), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_TRUE(SplitWords(u"   ").isEmpty());
    QString text = u"one two"_qs;
    // Cut takes the word and its delimiter out of the caller's text. When no delimiter is left, as
    // in the second call, it hands over the whole rest and leaves the text empty.
    EXPECT_EQ(Cut(text), u"one"_qs);
    EXPECT_EQ(text, u"two"_qs);
    EXPECT_EQ(Cut(text), u"two"_qs);
    EXPECT_TRUE(text.isEmpty());
    // A closing delimiter does not open a new field: "a/b/" ends in field "b" and counts one
    // delimiter, while "a/b/c" counts two.
    EXPECT_EQ(LastFieldAfter(u"a/b/"_qs, u"/"_qs), u"b"_qs);
    EXPECT_EQ(DelimiterCount(u"/"_qs, u"a/b/"_qs), 1);
    EXPECT_EQ(DelimiterCount(u"/"_qs, u"a/b/c"_qs), 2);
    EXPECT_EQ(CountCharOccurrences(u'.', u"a.b.c"), 2);
    // The number is an upper limit: one of the two blanks goes, the other stays.
    EXPECT_EQ(DropLeadingBlanks(u"  x"_qs, 1), u" x"_qs);

    QString field = u"ABC DEF"_qs;
    // The delimiter lies within the first 9 characters, so the cut is made there and the blank is
    // dropped. In the next text the blank is at index 12, beyond the width, so exactly 9
    // characters are cut and "JKL MN" remains.
    EXPECT_EQ(CutFieldWithin(field, 9, u" "_qs, true), u"ABC"_qs);
    EXPECT_EQ(field, u"DEF"_qs);
    field = u"ABCDEFGHIJKL MN"_qs;
    EXPECT_EQ(CutFieldWithin(field, 9, u" "_qs, true), u"ABCDEFGHI"_qs);
    EXPECT_EQ(field, u"JKL MN"_qs);
    field = u"AB"_qs;
    // A width larger than the text takes what there is, without padding.
    EXPECT_EQ(CutFixedWidth(field, 5, true), u"AB"_qs);
    EXPECT_TRUE(field.isEmpty());

    const QStringList listing = {u"first line"_qs, u"  more"_qs, u"\tand more"_qs, u"next"_qs};
    // Lines that begin with a blank or a tab continue the entry; each is joined with a single
    // blank, and the first line that is not indented ends the run. On the last line nothing
    // follows, so the text comes back unchanged, trailing blank included.
    EXPECT_EQ(JoinFollowingIndentedLines(listing[0], 0, listing), u"first line more and more"_qs);
    EXPECT_EQ(JoinFollowingIndentedLines(u"next "_qs, 3, listing), u"next "_qs);
}

TEST_F(ListingRoutines, NumbersAndBrackets)
{
    // Commas between digits are skipped and reading stops at the first other character.
    EXPECT_EQ(ReadGroupedNumber(u"1,234,567 bytes", false), 1234567);
    EXPECT_EQ(ReadGroupedNumber(u"128W", true), 128);
    // The second argument decides what a text without digits gives: 0 when true, -1 when false.
    // With true, a missing number therefore looks the same as a real zero.
    EXPECT_EQ(ReadGroupedNumber(u"x", true), 0);
    EXPECT_EQ(ReadGroupedNumber(u"x", false), -1);
    // Five thousand million exceeds 32 bits, so sizes must stay in 64-bit integers all the way.
    EXPECT_EQ(ReadGroupedNumber(u"5,000,000,000", false), 5000000000LL);
    // Only the digits and their commas go; the blank before the unit is left for the caller.
    EXPECT_EQ(DropLeadingNumber(u"1,234 kB"_qs), u" kB"_qs);
    EXPECT_TRUE(DropLeadingNumber(u"1234"_qs).isEmpty());
    EXPECT_EQ(TextBetweenBrackets(u"x[ RWF ]y"_qs), u"RWF"_qs);
    // The closing bracket has to come after the opening one, or the result is empty.
    EXPECT_TRUE(TextBetweenBrackets(u"x]y["_qs).isEmpty());
    EXPECT_EQ(StripAngleBrackets(u"<DIR>"_qs), u"DIR"_qs);
    // The first closing bracket ends the text, and what follows it is dropped.
    EXPECT_EQ(StripAngleBrackets(u"<a>b>"_qs), u"a"_qs);

    // A leading blank is allowed but a trailing one is not, and a value beyond 32 bits is refused.
    // ListStrToIntDef below is more lenient: it accepts blanks on both sides.
    EXPECT_TRUE(IsValidInteger(u" -12"));
    EXPECT_FALSE(IsValidInteger(u"12 "));
    EXPECT_FALSE(IsValidInteger(u""));
    EXPECT_FALSE(IsValidInteger(u"99999999999"));
    EXPECT_EQ(ListStrToIntDef(u" 12 ", 0), 12);
    // The dollar sign marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(ListStrToIntDef(u"$1F", 0), 31);
    EXPECT_EQ(ListStrToInt64Def(u"5368709120", 0), 5368709120LL);
    // The variant without a default has no value to fall back on, so it throws.
    EXPECT_THROW(ListStrToInt(u"x"), EConvertError);
}

TEST_F(ListingRoutines, FactsAndNames)
{
    QStringList facts;
    // The blank after the last semicolon separates facts from name; later blanks belong to the
    // name.
    EXPECT_EQ(SplitFactsAndName(u"type=file;size=10; a b.txt"_qs, facts), u"a b.txt"_qs);
    EXPECT_EQ(facts, (QStringList{u"type=file"_qs, u"size=10"_qs}));
    // Without that blank there is no name. The second semicolon closes an empty fact, which is
    // kept, and the facts of the previous call are replaced, not added to.
    EXPECT_TRUE(SplitFactsAndName(u"type=file;;"_qs, facts).isEmpty());
    EXPECT_EQ(facts, (QStringList{u"type=file"_qs, u""_qs}));

    // The name arrives as 8-bit characters; "Grüße" in UTF-8 bytes.
    const QString raw = str(u"Gr\u00C3\u00BC\u00C3\u0178e");
    // The byte 9F arrives as U+0178, its Windows-1252 character, and has to be mapped back before
    // decoding: C3 9F is then U+00DF.
    EXPECT_EQ(SplitFactsAndNameDecoded(u"type=file; "_qs + raw, facts), str(u"Gr\u00FC\u00DFe"));
    // A charset fact switches the UTF-8 decoding off. Each byte becomes one character, so 9F ends
    // up as U+009F and no longer as U+0178.
    EXPECT_EQ(SplitFactsAndNameDecoded(u"type=file;charset=ISO-8859-1; "_qs + raw, facts),
              str(u"Gr\u00C3\u00BC\u00C3\u009Fe"));
    // Bytes that are not UTF-8 stay as they came.
    EXPECT_EQ(SplitFactsAndNameDecoded(u"type=file; "_qs + str(u"\u00FC"), facts), str(u"\u00FC"));
}

TEST_F(ListingRoutines, MonthAndDayNames)
{
    // Names from several languages share one lookup that ignores case. The whole name has to
    // match: "j" and "january" give 0, the answer for an unknown month, so longer forms such as
    // "JUNE" or "Sept" count only because they are known themselves.
    const struct { const char16_t *name; int month; } months[] = {
        {u"jan", 1},  {u"JUNE", 6},  {u"Sept", 9}, {u"Mrz", 3},  {u"okt", 10}, {u"dez", 12}, {u"ENO", 1},
        {u"fbro", 2}, {u"ab", 4},    {u"agto", 8}, {u"mrt", 3},  {u"mei", 5},  {u"janv", 1}, {u"f\u00E9v", 2},
        {u"AVR", 4},  {u"juil", 7},  {u"ao\u00FB", 8}, {u"D\u00C9C", 12}, {u"f\u00E9vr", 2}, {u"jui", 7},
        {u"ao\u00FBt", 8}, {u"maj", 5}, {u"mai", 5}, {u"xyz", 0}, {u"", 0}, {u"j", 0}, {u"january", 0},
    };
    for (const auto &m : months)
        EXPECT_EQ(MonthOfName(str(m.name)), m.month) << str(m.name).toStdString();
    // Days count from Sunday as 1 to Saturday as 7, and 0 means that the name is unknown.
    EXPECT_EQ(DayOfName(u"sun"), 1);
    EXPECT_EQ(DayOfName(u"SAT"), 7);
    EXPECT_EQ(DayOfName(u"sunday"), 0);
    EXPECT_EQ(MonthAbbreviation(3), u"Mar"_qs);
    EXPECT_TRUE(MonthAbbreviation(13).isEmpty());
}

TEST_F(ListingRoutines, ShortAndMissingYears)
{
    // Two-digit years turn at 50: up to 50 they belong to the 2000s, from 51 to the 1900s.
    EXPECT_EQ(ExpandShortYear(0), 2000);
    EXPECT_EQ(ExpandShortYear(10), 2010);
    EXPECT_EQ(ExpandShortYear(50), 2050);
    EXPECT_EQ(ExpandShortYear(51), 1951);
    EXPECT_EQ(ExpandShortYear(99), 1999);
    // A three-digit year counts from 1900, so 122 gives 1900 + 122 = 2022; four digits are left
    // alone.
    EXPECT_EQ(ExpandShortYear(122), 2022);
    EXPECT_EQ(ExpandShortYear(1999), 1999);
    // A date without a year is put in this year as long as it is at most one day ahead. 14
    // December is two days ahead of the 12th, so it must be last year's.
    EXPECT_EQ(GuessYearOfDate(13, 12), 2025); // tomorrow
    EXPECT_EQ(GuessYearOfDate(14, 12), 2024);
    // The guess does not promise a valid date: 29 February is given 2025, which is no leap year.
    EXPECT_EQ(GuessYearOfDate(29, 2), 2025); // no such date this year
    EXPECT_EQ(GuessYearOfDate(1, 1), 2025);
}

TEST_F(ListingRoutines, DateTests)
{
    EXPECT_TRUE(StartsWithNumericDate(u"2004-01-16 x"));
    EXPECT_TRUE(StartsWithNumericDate(u"04/01/16"));
    // The day needs two digits here, while ReadSlashedDate further down also takes a single-digit
    // month.
    EXPECT_FALSE(StartsWithNumericDate(u"2004-01-1"));
    EXPECT_FALSE(StartsWithNumericDate(u""));
    EXPECT_TRUE(IsMonthDayYearDate(u"12-31-99"_qs, u"-"_qs));
    EXPECT_FALSE(IsMonthDayYearDate(u"12-32-99"_qs, u"-"_qs));
    EXPECT_FALSE(IsMonthDayYearDate(u"13-01-99"_qs, u"-"_qs));
    EXPECT_FALSE(IsMonthDayYearDate(u"12-31"_qs, u"-"_qs));
    EXPECT_TRUE(IsDayMonNameYearDate(u"16-JAN-2004"_qs, u"-"_qs));
    EXPECT_FALSE(IsDayMonNameYearDate(u"16-XYZ-2004"_qs, u"-"_qs));
    EXPECT_TRUE(IsClockTime(u"23:59"_qs, u":"_qs));
    // An empty field after the last colon is tolerated, but seconds that are present must stay
    // below 60.
    EXPECT_TRUE(IsClockTime(u"23:59:"_qs, u":"_qs));
    EXPECT_FALSE(IsClockTime(u"24:00"_qs, u":"_qs));
    EXPECT_FALSE(IsClockTime(u"12:00:60"_qs, u":"_qs));
    EXPECT_FALSE(IsClockTime(u"12"_qs, u":"_qs));
    // The date starts at index 35, behind 35 filler characters. Cutting the line to 40 leaves only
    // "01-16" of it, which counts as lacking the columns.
    const QString windowsColumns = QString(35, u'x') + u"01-16-2004 12:30 name"_qs;
    EXPECT_FALSE(LacksDateTimeColumns(windowsColumns));
    EXPECT_TRUE(LacksDateTimeColumns(windowsColumns.left(40)));
    EXPECT_TRUE(LacksDateTimeColumns(QString()));
}

TEST_F(ListingRoutines, DateReaders)
{
    EXPECT_EQ(date(ReadYMDDate(u"2004/01/16"_qs)), u"2004-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadYMDDate(u"04-01-16"_qs)), u"2004-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadYMonDDate(u"2004-JAN-16"_qs, u"-"_qs)), u"2004-01-16 00:00:00.000"_qs);
    // The last argument is true where the month is a name and false where it is a number. With no
    // third field the year is guessed: 20 December is eight days ahead, so it becomes 2024.
    EXPECT_EQ(date(ReadMonDYDate(u"Jan 05"_qs, u" "_qs, true)), u"2025-01-05 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadMonDYDate(u"Dec 20"_qs, u" "_qs, true)), u"2024-12-20 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadMonDYDate(u"1 16 04"_qs, u" "_qs, false)), u"2004-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadDMonYDate(u"16-Jan-98"_qs, u"-"_qs)), u"1998-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadMDYDate(u"01-16-04"_qs)), u"2004-01-16 00:00:00.000"_qs);
    // The order of the fields is found from their values: 01/16/04 reads as month, day, year, but
    // 98 cannot be a month, so 98/01/16 starts with the year.
    EXPECT_EQ(date(ReadSlashedDate(u"01/16/04"_qs)), u"2004-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadSlashedDate(u"98/01/16"_qs)), u"1998-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadSlashedDate(u"2004/1/16"_qs)), u"2004-01-16 00:00:00.000"_qs);
    EXPECT_EQ(date(ReadDMYDateLoose(u"25.12.98"_qs)), u"1998-12-25 00:00:00.000"_qs);
    // Day and month change places when the second number cannot be a month, here 25.
    EXPECT_EQ(date(ReadDMYDateLoose(u"12.25.98"_qs)), u"1998-12-25 00:00:00.000"_qs);
    // Text without separators gives 0 instead of an exception, unlike the two strict readers
    // below, so callers have to check for 0.
    EXPECT_EQ(ReadDMYDateLoose(u"251298"_qs), 0);
    EXPECT_THROW(ReadMDYDate(u"13-45-04"_qs), EConvertError);
    EXPECT_THROW(ReadYMDDate(u"2004"_qs), EConvertError);
}

TEST_F(ListingRoutines, ClockTimes)
{
    // With a marker, hour 12 is special: 12:05a becomes 00:05 and 12:05p stays 12:05. Other
    // afternoon hours gain 12, so 1:30PM is 13:30.
    const struct { const char16_t *text, *time; } cases[] = {
        {u"11:45a", u"11:45:00.000"}, {u"12:05a", u"00:05:00.000"}, {u"12:05p", u"12:05:00.000"},
        {u"1:30PM", u"13:30:00.000"}, {u"23:59:59", u"23:59:59.000"}, {u"12:00AM", u"00:00:00.000"},
    };
    // Ten characters of date and one blank are skipped by mid(11), leaving the time alone to
    // compare.
    for (const auto &c : cases)
        EXPECT_EQ(date(ReadClockTime(str(c.text))).mid(11), str(c.time)) << str(c.text).toStdString();
    EXPECT_THROW(ReadClockTime(u"25:00"_qs), EConvertError);
}

TEST_F(ListingRoutines, EpochSecondsAre64BitAndUseTheOffsetOfTheirDate)
{
    EXPECT_EQ(date(UnixSecondsToGMTTime(u"0"_qs)), u"1970-01-01 00:00:00.000"_qs);
    // Beyond 2038, where 32 bits end.
    EXPECT_EQ(date(UnixSecondsToGMTTime(u"4102444800"_qs)), u"2100-01-01 00:00:00.000"_qs);
    // Negative seconds count back from 1970; 86400 of them are exactly one day.
    EXPECT_EQ(date(UnixSecondsToGMTTime(u"-86400"_qs)), u"1969-12-31 00:00:00.000"_qs);
    // "Now" is in winter (UTC+1); a summer stamp gets summer time (UTC+2).
    EXPECT_EQ(date(UnixSecondsToLocalTime(u"1719835200"_qs)), u"2024-07-01 14:00:00.000"_qs);
    // The stamp is 12:00 UTC, one hour behind Berlin in January.
    EXPECT_EQ(date(UnixSecondsToLocalTime(u"1704110400"_qs)), u"2024-01-01 13:00:00.000"_qs);
    EXPECT_THROW(UnixSecondsToGMTTime(u"abc"_qs), EConvertError);
    // This is the largest 64-bit integer, so it reads as a number and fails only because no date
    // lies that far ahead.
    EXPECT_THROW(UnixSecondsToGMTTime(u"9223372036854775807"_qs), EConvertError);
    EXPECT_THROW(UnixSecondsToLocalTime(u""_qs), EConvertError);
}

TEST_F(ListingRoutines, PermissionTexts)
{
    EXPECT_TRUE(LooksLikeUnixModeText(u"-rw-r--r--", false));
    EXPECT_TRUE(LooksLikeUnixModeText(u"drwxr-xr-x", false));
    EXPECT_TRUE(LooksLikeUnixModeText(u"lrwxrwxrwx", false));
    EXPECT_TRUE(LooksLikeUnixModeText(u"Drwxr-xr-x", false));
    // Nine characters are one too few for a type letter and three permission groups.
    EXPECT_FALSE(LooksLikeUnixModeText(u"-rw-r--r-", false));
    EXPECT_TRUE(LooksLikeUnixModeText(u"drwxr-xr-x", true));
    // With the flag set, a blank may stand in the last place, but a capital D is no longer
    // accepted as the type.
    EXPECT_TRUE(LooksLikeUnixModeText(u"-rw-r--r- ", true));
    EXPECT_FALSE(LooksLikeUnixModeText(u"Drwxr-xr-x", true));
    EXPECT_FALSE(LooksLikeUnixModeText(u"", true));

    // The decimal digits are read as octal ones: 7, 5, 5 give rwx, r-x, r-x. A fourth digit in
    // front sets the special bits, so 4755 shows s for the owner and 1777 ends in t.
    EXPECT_EQ(OctalModeNumberToPermissionText(755), u"rwxr-xr-x"_qs);
    EXPECT_EQ(OctalModeNumberToPermissionText(4755), u"rwsr-xr-x"_qs);
    EXPECT_EQ(OctalModeNumberToPermissionText(1777), u"rwxrwxrwt"_qs);
    EXPECT_EQ(OctalModeNumberToPermissionText(644), u"rw-r--r--"_qs);
    // Group 4 has no execute bit, yet the special bit still appears as a lower-case s, so the text
    // does not show that x is missing.
    EXPECT_EQ(OctalModeNumberToPermissionText(2644), u"rw-r-sr--"_qs);
    EXPECT_EQ(ModeToPermissionText(0), u"---------"_qs);
}

TEST_F(ListingRoutines, HostFamilyTests)
{
    EXPECT_TRUE(IsNetwareRightsText(u"RWCEAFMS"));
    EXPECT_FALSE(IsNetwareRightsText(u""));
    EXPECT_FALSE(IsNetwareRightsText(u"rw"));
    // The name fills twelve columns: eight, a separator and three. Blanks inside are kept as they
    // are, while the slash, dot and padding after a directory name are dropped.
    EXPECT_EQ(ExtractEightDotThreeName(u"README   TXT        1234"_qs), u"README   TXT"_qs);
    EXPECT_EQ(ExtractEightDotThreeName(u"AUTOEXEC.BAT  1234"_qs), u"AUTOEXEC.BAT"_qs);
    EXPECT_EQ(ExtractEightDotThreeName(u"DIR/.       "_qs), u"DIR"_qs);
    EXPECT_TRUE(HasFileKindColumn(u"a b F x 12"));
    EXPECT_TRUE(HasFileKindColumn(u"a b D x -"));
    EXPECT_FALSE(HasFileKindColumn(u"a b f x 12"));
    // The letter in the third place is not enough; further words have to follow it.
    EXPECT_FALSE(HasFileKindColumn(u"a b F"));
    EXPECT_EQ(PowerQueueDispositionOf(u'K'), IdPQProcessAndKeep);
    EXPECT_EQ(PowerQueueDispositionOf(u'D'), IdPQProcessAndDelete);
    EXPECT_EQ(PowerQueueDispositionOf(u'*'), IdPQJobProcessing);
    EXPECT_TRUE(IsBatchProtocolCode(u"TCP"_qs));
    EXPECT_TRUE(IsBatchProtocolCode(u"---"_qs));
    EXPECT_TRUE(IsBatchProtocolCode(u"W"_qs));
    EXPECT_FALSE(IsBatchProtocolCode(u"HTTP"_qs));
    EXPECT_FALSE(IsBatchProtocolCode(u"tcp"_qs));
    EXPECT_TRUE(IsBatchDataCode(u"EBC"_qs));
    EXPECT_FALSE(IsBatchDataCode(u"A"_qs));
    EXPECT_TRUE(IsBatchFlagsText(u"AC- X"));
    EXPECT_FALSE(IsBatchFlagsText(u""));
    // The bracket has to touch the type character. The refused line has a blank between them and
    // also lacks the three numbers after the owner.
    EXPECT_TRUE(LooksLikeNetwarePSULine(u"-[RWCEAFMS] owner 1 2 3 512 12:00 PM name"_qs));
    EXPECT_FALSE(LooksLikeNetwarePSULine(u"- [RWCEAFMS] owner 512 12:00 PM name"_qs));
}

// Unsigned 32-bit fields (file codes, sectors, memory addresses), 64-bit integer words, and
// the word readers the line parsers walk with.
TEST_F(ListingRoutines, UnsignedFieldsAndWordReaders)
{
    // This is 2^32 - 1, the largest value that fits. One more gives the default, and so does -1,
    // which must not wrap round to that same maximum.
    EXPECT_EQ(ListStrToCardinalDef(u" 4294967295", 7), 4294967295u);
    EXPECT_EQ(ListStrToCardinalDef(u"4294967296", 7), 7u);
    EXPECT_EQ(ListStrToCardinalDef(u"-1", 7), 7u);
    EXPECT_EQ(HexWordToCardinal(u"1A"), 26u);
    EXPECT_EQ(HexWordToCardinal(u"FFFFFFFF"), 4294967295u);
    // Nine hex digits no longer fit in 32 bits. Overflow, empty text and a bad digit all give 0,
    // so the result cannot be told from a real zero.
    EXPECT_EQ(HexWordToCardinal(u"100000000"), 0u);
    EXPECT_EQ(HexWordToCardinal(u""), 0u);
    EXPECT_EQ(HexWordToCardinal(u"G1"), 0u);
    EXPECT_TRUE(IsValidInteger64(u"5000000000"));
    EXPECT_FALSE(IsValidInteger64(u"99999999999999999999"));
    EXPECT_FALSE(IsValidInteger64(u"12 "));

    // The views point into this text, so it needs a name and must outlive them.
    const QString line = u"  one   two three"_qs;
    QStringView rest = line;
    // Each call moves the rest past the word and the blanks behind it. Once the text is used up
    // the word is empty, which can end a loop.
    EXPECT_EQ(NextWordView(rest), u"one");
    EXPECT_EQ(NextWordView(rest), u"two");
    EXPECT_EQ(rest, u"three");
    EXPECT_EQ(NextWordView(rest), u"three");
    EXPECT_TRUE(NextWordView(rest).isEmpty());

    TIdWordViews words;
    SplitWordViews(u"File Code EOF", words);
    EXPECT_TRUE(WordsStartWith(words, {u"File", u"Code"}));
    // Words are compared with their case. WordsStartWith allows more words after the given ones,
    // WordsAre does not, and a list longer than the line fails instead of reading past its end.
    EXPECT_FALSE(WordsStartWith(words, {u"File", u"code"}));
    EXPECT_FALSE(WordsAre(words, {u"File", u"Code"}));
    EXPECT_TRUE(WordsAre(words, {u"File", u"Code", u"EOF"}));
    EXPECT_FALSE(WordsStartWith(words, {u"File", u"Code", u"EOF", u"Last"}));
    EXPECT_EQ(WordAt(words, 2), u"EOF");
    EXPECT_TRUE(WordAt(words, 3).isEmpty());

    // The limit stops the split after two words, and the three words of the earlier split are
    // replaced.
    SplitWordViews(u"  a  b c d ", words, 2);
    EXPECT_TRUE(WordsAre(words, {u"a", u"b"}));
    SplitWordViews(u"a b", words, 5);
    EXPECT_TRUE(WordsAre(words, {u"a", u"b"}));
}

TEST_F(ListingRoutines, SharedTextGivesOneBufferPerRepeatedText)
{
    // More texts than the table holds, each asked for twice in a row and again after the others.
    QStringList texts;
    // Filling in the number builds a separate buffer for each text, so the sharing checks below
    // mean something.
    for (int i = 0; i < 200; ++i)
        texts.append(QStringLiteral("owner%1").arg(i));
    for (const QString &text : texts) {
        const QString first = SharedText(text);
        const QString second = SharedText(text);
        EXPECT_EQ(first, text);
        EXPECT_TRUE(first.isSharedWith(second)) << text.toStdString();
        // The shared copy has a buffer of its own and does not hold on to the caller's.
        EXPECT_FALSE(first.isSharedWith(text));
    }
    // Only the text is compared here: with 200 texts an earlier buffer may have been displaced by
    // now.
    for (const QString &text : texts)
        EXPECT_EQ(SharedText(text), text);
    EXPECT_TRUE(SharedText(u"").isNull());
}
