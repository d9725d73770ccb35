// The format tests of the gateway, minicomputer and small-server parsers asked directly (their
// place in the detection order does not matter here), and the formats that read several files
// from one line.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListParseKA9Q.h"
#include "ftp/listing/IdFTPListParseTSXPlus.h"

#include <gtest/gtest.h>
#include <typeinfo>

namespace {

// Asks single listing parsers, fetched from the registry by ident, whether a listing is in their
// format, and checks how two formats turn one line into several entries. The first test runs a
// table of rows through CheckListing, so no other parser can claim the listing first. The second
// goes through ParseListingByFormat, then calls a parser on an entry that is in no list. Both run
// on the fixture, which sets a fixed clock before each test body starts.
struct OlderFormatCheck
{
    // Printed when the row fails; the number in front only helps to find the row.
    const char *Name;
    // Key for olderParserOf, which throws if the registry has no such parser.
    QString Ident;
    // Set only in Cisco and TOPS20 rows; elsewhere it is empty and the listing has to decide.
    QString System;
    // No lines at all and a last line that is empty are separate cases, see rows 04 and 03.
    QStringList Listing;
    bool Expected;
};

// Looks the parser up anew on each call and returns a reference to the registered object, so
// callers must not delete it.
const TIdFTPListBase &olderParserOf(const QString &ident)
{
    const TIdFTPListParseClass parser = ListParserRegistry().FindParserByIdent(ident);
    // Without this check an unknown ident would dereference null. The exception ends the test that
    // asked, so later table rows do not run.
    if (!parser)
        throw std::runtime_error("no parser " + ident.toStdString());
    return *parser;
}

class OlderServerFormatChecks : public ::testing::Test
{
protected:
    // Must stay declared before FScope: members are built in this order and destroyed in reverse,
    // so the clock outlives the scope that was given it.
    TestListingClock FClock{QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin")};
    ListingClockScope FScope{FClock};
};

} // namespace

TEST_F(OlderServerFormatChecks, OwnFormatTests)
{
    // The first 54 characters end with the blank after 1999, so left(54) in row 13 loses the whole
    // name SUBDIR.
    const QString gcos7Line = u"d d        512    1     JSMITH           Jan 05, 1999 SUBDIR"_qs;
    // The name starts at character 60: left(60) keeps just the R of REPORT and is accepted,
    // left(59) keeps nothing of the name and is refused.
    const QString gcos8Line = u"- rwx r-x r--        1234 01/15/99 12:30:00  JSMITH        REPORT"_qs;
    // Many rows are near pairs that differ in one detail, so a change to a format test shows which
    // condition moved. For TOPS20, the system text "TOPS20 Version 7" is enough for any listing,
    // while without system text one line such as "NOT A NAME" refuses a listing that passes in row
    // 21. Rows 02 and 03 do the same for an empty line among the names.
    const OlderFormatCheck checks[] = {
        {"01-ie-long six titles", u"IE-FTPListStyleLong"_qs, {}, {u"Filename (MSGKEY) Sender Class Size Date"_qs}, false},
        {"02-ie-short names", u"IE-FTPListStyleShort"_qs, {}, {u"A._IE"_qs, u"b._ie"_qs}, true},
        {"03-ie-short empty last line", u"IE-FTPListStyleShort"_qs, {}, {u"A._IE"_qs, QString()}, false},
        {"04-ie-short empty listing", u"IE-FTPListStyleShort"_qs, {}, {}, false},
        {"05-ie-filename without a sent name", u"IE-FTPListStyleFileName"_qs, {}, {u"A._IE   "_qs}, false},
        {"06-ie-filename other suffix", u"IE-FTPListStyleFileName"_qs, {}, {u"A.TXT x"_qs}, false},
        {"07-ie-filename", u"IE-FTPListStyleFileName"_qs, {}, {u"A._IE x"_qs}, true},
        {"08-mpe-listf group before account", u"MPE/iX:  LISTF"_qs, {}, {u"GROUP= PUB ACCOUNT= SYS"_qs}, false},
        {"09-mpe-listf spaced account and group", u"MPE/iX:  LISTF"_qs, {}, {u"ACCOUNT = SYS GROUP = PUB"_qs}, true},
        {"10-mpe-listf size titles with a wrong eighth", u"MPE/iX:  LISTF"_qs, {},
         {u"SIZE TYP EOF LIMIT R/B SECTORS #X XX"_qs}, false},
        {"11-mpe-posix path line", u"MPE/iX:  With POSIX"_qs, {}, {u"PATH= /SYS/PUB/"_qs}, true},
        {"12-bull-gcos7 line of 55", u"Bull GCOS7"_qs, {}, {gcos7Line}, true},
        {"13-bull-gcos7 line of 54", u"Bull GCOS7"_qs, {}, {gcos7Line.left(54)}, false},
        {"14-bull-gcos8 line of 60", u"Bull GCOS8"_qs, {}, {gcos8Line.left(60)}, true},
        {"15-bull-gcos8 line of 59", u"Bull GCOS8"_qs, {}, {gcos8Line.left(59)}, false},
        {"16-cisco system text with a blank", u"Cisco IOS"_qs, u"cisco ios 12.2"_qs, {u"x"_qs}, true},
        {"17-cisco system text without a blank", u"Cisco IOS"_qs, u"Cisco IOS"_qs, {u"x"_qs}, false},
        {"18-cisco no system text", u"Cisco IOS"_qs, {}, {u"x"_qs}, false},
        {"19-tops20 system text, any listing", u"TOPS20"_qs, u"TOPS20 Version 7"_qs, {u"any line at all"_qs}, true},
        {"20-tops20 system text of another first word", u"TOPS20"_qs, u"TOPS-20"_qs, {u"any line at all"_qs}, false},
        {"21-tops20 names", u"TOPS20"_qs, {}, {u"PS:<ANONYMOUS>"_qs, u"README.TXT.1"_qs}, true},
        {"22-tops20 a line with a blank", u"TOPS20"_qs, {},
         {u"PS:<ANONYMOUS>"_qs, u"README.TXT.1"_qs, u"NOT A NAME"_qs}, false},
        {"23-tops20 a generation that is no number", u"TOPS20"_qs, {}, {u"PS:<ANONYMOUS>"_qs, u"README.TXT.X"_qs}, false},
        {"24-tops20 > before :<", u"TOPS20"_qs, {}, {u"PS>:<ANONYMOUS"_qs}, false},
        {"25-tops20 full line with a bad time", u"TOPS20"_qs, {},
         {u"<A>B.C.1;P7;A,1,5-Jan-99 12:00:00,6-Jan-99 25:00:00"_qs}, false},
        {"26-tsx footer above other lines", u"TSX+"_qs, {}, {u"Directory [DK:] / 3 Files, 1 Blocks"_qs, u"a.txt 1"_qs}, true},
        {"27-tsx indented footer", u"TSX+"_qs, {}, {u" Directory [DK:] / 3 Files, 1 Blocks"_qs}, false},
        {"28-tsx footer without the slash", u"TSX+"_qs, {}, {u"Directory [DK:] 3 Files, 1 Blocks"_qs}, false},
        {"29-tsx footer ending at the bracket", u"TSX+"_qs, {}, {u"Directory [DK:]"_qs}, false},
        {"30-ka9q file", u"KA9Q"_qs, {}, {u"FILE 1,024 12:00 1/15/99"_qs}, true},
        {"31-ka9q size that does not begin with a digit", u"KA9Q"_qs, {}, {u"FILE x 12:00 1/15/99"_qs}, false},
        {"32-ka9q time with seconds", u"KA9Q"_qs, {}, {u"SUB/ 12:00:00 1/15/99"_qs}, false},
        {"33-ka9q date of two parts", u"KA9Q"_qs, {}, {u"SUB/ 12:00 1/15"_qs}, false},
        {"34-ka9q empty listing", u"KA9Q"_qs, {}, {}, false},
        {"35-os9 title with one colon", u"MicroWare OS-9"_qs, {}, {u"Directory of /h0 12:36"_qs}, false},
        {"36-music titles without #Recs", u"MUSIC/SP"_qs, {}, {u"File name RlenRf Size Read Write By Attrbs"_qs}, false},
        {"37-express total line", u"Connect:Express for OS/390"_qs, {}, {u"\u5408\u8A08 1 2"_qs}, false},
        {"38-express digit in column 4", u"Connect:Express for OS/390"_qs, {}, {u"xx 1 2"_qs}, true},
        {"39-express empty listing", u"Connect:Express for OS/390"_qs, {}, {}, false},
        {"40-supertcp dot entry", u"SuperTCP"_qs, {}, {u".. <DIR> 01/15/99 12:30"_qs}, true},
        {"41-supertcp long name ending in a blank", u"SuperTCP"_qs, {}, {u"README.TXT 1 01/15/99 12:30 Read me "_qs}, false},
        {"42-supertcp nine characters before the dot", u"SuperTCP"_qs, {}, {u"ABCDEFGHI.TXT 1 01/15/99 12:30"_qs}, false},
        {"43-supertcp second dot", u"SuperTCP"_qs, {}, {u"A.B.C 1 01/15/99 12:30"_qs}, false},
        {"44-supertcp long name with a colon", u"SuperTCP"_qs, {}, {u"README.TXT 1 01/15/99 12:30 a:b"_qs}, false},
        {"45-supertcp dashed date", u"SuperTCP"_qs, {}, {u"README.TXT 1 01-15-99 12:30"_qs}, true},
        {"46-xercom titles", u"Xercom Micro RTOS"_qs, {}, {u"Start End length File name"_qs}, true},
        {"47-tandem titles with one more word", u"Tandem NonStop Guardian"_qs, {},
         {u"File Code EOF Last Modification Owner RWEP X"_qs}, false},
        {"48-unisys report title", u"Unisys Clearpath"_qs, {}, {u"Report for: X"_qs}, true},
    };
    // EXPECT_EQ lets the loop go on after a wrong answer, so one run reports every row that
    // differs.
    for (const OlderFormatCheck &check : checks)
        EXPECT_EQ(olderParserOf(check.Ident).CheckListing(check.Listing, check.System, true), check.Expected) << check.Name;
}

// Further files of a KA9Q line are base entries of the listing; those of a TSX+ line are the
// format's own entries and carry the whole line.
TEST_F(OlderServerFormatChecks, SeveralFilesOnOneLine)
{
    // Used for both parses: the second count of 3 holds only if parsing replaces the earlier
    // entries, as adding would give 6.
    TIdFTPListItems items;
    // The files take 4, 4 and 3 words; the directory C/ has no size.
    ASSERT_TRUE(ParseListingByFormat({u"A.TXT 1 08:00 1/15/99 B.TXT 2 09:00 1/16/99 C/ 10:00 1/17/99"_qs}, items, u"KA9Q"_qs));
    // Has to be an ASSERT, since the indexes below need three entries.
    ASSERT_EQ(items.Count(), 3);
    // typeid needs the object, not the pointer, to give the entry's real class.
    const TIdFTPListItem &first = *items[0];
    const TIdFTPListItem &second = *items[1];
    EXPECT_EQ(typeid(first), typeid(TIdKA9QFTPListItem));
    EXPECT_EQ(typeid(second), typeid(TIdFTPListItem));
    // Each further entry holds the rest of the line from its own name on, not just its own words:
    // here B.TXT still carries C/.
    EXPECT_EQ(items[1]->Data(), u"B.TXT 2 09:00 1/16/99 C/ 10:00 1/17/99");
    EXPECT_EQ(items[2]->Data(), u"C/ 10:00 1/17/99");
    // The slash that marks a directory is not part of the name.
    EXPECT_EQ(items[2]->FileName(), u"C");

    // The three blanks at the end must neither make a fourth entry nor be missing from Data.
    const QString line = u"a.txt 1 b.dsk 2 c.sav 3   "_qs;
    ASSERT_TRUE(ParseListingByFormat({line}, items, u"TSX+"_qs));
    ASSERT_EQ(items.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TIdFTPListItem &entry = *items[i];
        EXPECT_EQ(typeid(entry), typeid(TIdTSXPlusFTPListItem));
        EXPECT_EQ(items[i]->Data(), line);
    }

    // An entry that belongs to no listing reads its first file only.
    TIdKA9QFTPListItem alone;
    alone.SetData(u"A.TXT 1 08:00 1/15/99 B.TXT 2 09:00 1/16/99"_qs);
    // Text left over after the first file is no failure: the call still returns true with B.TXT
    // unread.
    EXPECT_TRUE(olderParserOf(u"KA9Q"_qs).ParseListLine(alone, QString()));
    EXPECT_EQ(alone.FileName(), u"A.TXT");
}
