// What single format tests and line parses answer, where the case files cannot show it: listings
// a format must refuse (detection would only show that no parser took them), and the answer of
// a line parse inside a listing pass that ignores it.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"

#include <gtest/gtest.h>

namespace {

// A full entry with three blanks between date and time. Both tables use it: the format test must
// claim it, and the line parse must finish it and read COMPILER as the name.
const QString kOS2Entry = u"                 0           DIR   08-06-97   14:06  COMPILER"_qs;

// One row for CheckListing: a parser, the lines it is given and the answer it must return.
struct AnswerCheck
{
    const char *Name;
    QString Ident;
    QStringList Listing;
    bool Expected;
    // Empty unless a row names it. Only the NCSA for MACOS rows do, since that format is told by
    // the system text.
    QString System = QString();
};

// One row for ParseListLine: a single line, the answer, and the file name the entry must hold
// afterwards.
struct LineAnswer
{
    const char *Name;
    QString Ident;
    QString Line;
    bool Expected;
    // Checked for failed lines too, because a parser may store the name before it meets the part
    // it cannot read.
    QString FileName;
};

// Finds the parser by its ident. The tests assert that the result is not null before they use it,
// so a misspelt ident stops the test with the row's name.
TIdFTPListParseClass parserOf(const QString &ident)
{
    return ListParserRegistry().FindParserByIdent(ident);
}

// Holds the clock at 15:00 on 12 December 2025, Berlin time. Some rows have dates without a year,
// such as Jan 16 12:00, and must not depend on the day the tests run.
class ListingFormatAnswers : public ::testing::Test
{
protected:
    TestListingClock FClock{QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin")};
    // Has to be declared after FClock: it is built from the clock, and members are destroyed in
    // reverse order, so the scope ends while the clock still exists.
    ListingClockScope FScope{FClock};
};

} // namespace

// Most rows are near misses that come close to a format and break one of its rules, so a rule made
// looser shows up as a claim. Some true rows stand beside them to show where the border lies.
TEST_F(ListingFormatAnswers, FormatTestsTellTheirOwnListingsFromNearMisses)
{
    // The Chameleon rows depend on line order: a line ending in X is refused when it comes last
    // and does no harm when a good line follows it. Distinct wants a first word of five
    // characters, so -washd with six is refused.
    const QString os2 = u"OS/2"_qs, cham = u"NetManage Chameleon/Newt"_qs, dist = u"Distinct TCP/IP"_qs;
    // For NCSA for MACOS the same line, a, is claimed under MAC NCSA and refused under mac ncsa,
    // so the system text is compared exactly. For PC-NFSD a five-word line alone proves nothing,
    // but a lower-case <dir> line after it makes the listing a match.
    const QString ncsa = u"NCSA for MS-DOS (CU/TCP)"_qs, mac = u"NCSA for MACOS"_qs, nfsd = u"PC-NFSD"_qs;
    // The shortest EPLF row, a plus sign and a tab, has both marks of the format and is still
    // refused, because nothing follows them.
    const QString pctcp = u"PC/TCP ftpsrv.exe"_qs, qvt = u"WinQVT/NET"_qs, eplf = u"EPLF"_qs;
    // VOS answers by section. Without a header, lines are tested as files, and a directory line
    // passes there; after Dirs: 1 a file line is refused, and after Links: 1 any text passes. It
    // also claims a listing with no lines, which OS/2, Chameleon and the CONNECT root format
    // refuse.
    const QString vx = u"Wind River VxWorks"_qs, wf = u"WfFTP"_qs, vos = u"Stratus VOS"_qs;
    // Two formats whose idents differ only in the closing $$. Their lines are laid out
    // differently: the first starts with the flags, the second with the mailbox and has the flags
    // after the date.
    const QString ce = u"CONNECT:Enterprise for UNIX"_qs, ceNS = u"CONNECT:Enterprise for UNIX$$"_qs;
    // Read by fixed columns: one row stops after 25 characters, before any name, and another has
    // an x in the sixth column, which must be blank.
    const QString ceRoot = u"CONNECT:Enterprise for UNIX ROOT"_qs;
    // Shared by the NCSA rows whose entry line is at fault. With a good footer in place, the
    // refusal must come from the entry line.
    const QString footer = u"1234567 Bytes Available"_qs;
    // A good Chameleon line. It makes the listing a match when it comes last, so the rows that put
    // it first show that a bad last line still decides.
    const QString chamLine = u"TEMP      <DIR>     Nov 16 1994 17:16   A"_qs;
    const AnswerCheck checks[] = {
        {"os2 three blanks after the date", os2, {kOS2Entry}, true},
        {"os2 two blanks after the date", os2, {u"                 0           DIR   08-06-97  14:06  COMPILER"_qs}, false},
        {"os2 four blanks after the date", os2, {u"                 0           DIR   08-06-97    14:06  COMPILER"_qs}, false},
        {"os2 an unknown attribute word", os2, {u"  12  X  08-06-97   14:06  A"_qs}, false},
        {"os2 a line that ends before its date", os2, {u"  12  A  R"_qs}, false},
        {"os2 no lines", os2, {}, false},
        {"chameleon X on the last line", cham, {chamLine, u"FILE.TXT  10  Jan 16 2004 12:00   X"_qs}, false},
        {"chameleon X on an earlier line", cham, {u"FILE.TXT  10  Jan 16 2004 12:00   X"_qs, chamLine}, true},
        {"chameleon a line without its time", cham, {chamLine, u"FILE.TXT  10  Jan 16 2004"_qs}, false},
        {"chameleon a day out of range", cham, {u"FILE.TXT  10  Jan 32 2004 12:00"_qs}, false},
        {"chameleon no lines", cham, {}, false},
        {"distinct a six-character first word", dist, {u"-washd 1234 Jan 16 12:00 a"_qs}, false},
        {"distinct no month in word 3", dist, {u"-wash 1234 16 Jan 12:00 a"_qs}, false},
        {"distinct upper-case letters", dist, {u"-WASH 1234 Jan 16 12:00 a"_qs}, false},
        {"distinct another first character", dist, {u"wash- 1234 Jan 16 12:00 a"_qs}, false},
        {"ncsa-dos three words before the footer", ncsa, {u"README.TXT 1234 01-16-98"_qs, footer}, false},
        {"ncsa-dos no footer", ncsa, {u"README.TXT 1234 01-16-98 12:00"_qs}, false},
        {"ncsa-dos the date columns of WinQVT/NET",
         ncsa, {u"README.TXT                   1234  01-16-1998 14:30"_qs, footer}, false},
        {"ncsa-dos a footer ending in other words", ncsa, {u"1234567 Bytes Free"_qs}, false},
        {"ncsa-macos the exact system text", mac, {u"a"_qs}, true, u"MAC NCSA"_qs},
        {"ncsa-macos MAC NCSA in another case", mac, {u"a"_qs}, false, u"mac ncsa"_qs},
        {"ncsa-macos TCP/Connect without the leading blank", mac, {u"a"_qs}, false, u"MAC-OS TCP/Connect II"_qs},
        {"ncsa-macos no system text", mac, {u"Folder/"_qs}, false},
        {"pcnfsd a time without a or p", nfsd, {u"DOS <dir> 01-16-98 11:45"_qs}, false},
        {"pcnfsd only five-word lines", nfsd, {u"README TXT 1,234 01-16-98 11:45p"_qs}, false},
        {"pcnfsd <DIR> in capitals", nfsd, {u"DOS <DIR> 01-16-98 11:45a"_qs}, false},
        {"pcnfsd a later line decides", nfsd, {u"README TXT 1,234 01-16-98 11:45p"_qs, u"DOS <dir> 01-16-98 11:45a"_qs}, true},
        {"pctcp a month where the day name belongs",
         pctcp, {u"      1234 README.TXT            Jan Jan 16 12:00:00 2004"_qs}, false},
        {"pctcp a short line", pctcp, {u"      1234 README.TXT"_qs}, false},
        {"winqvt dates elsewhere", qvt, {u"README.TXT   1234  01-16-1998 14:30"_qs}, false},
        {"eplf no tab", eplf, {u"+i77.1,m1074256200,/, pub"_qs}, false},
        {"eplf another first character", eplf, {u"-r,s1,\tpub"_qs}, false},
        {"eplf two characters", eplf, {u"+\t"_qs}, false},
        {"vxworks a capitalised header", vx, {u"  Size  date  time  name"_qs}, false},
        {"vxworks entries before the header", vx, {u"  1024  JAN-16-2004  12:00:00  boot.bin"_qs, u"size date time name"_qs}, false},
        {"wfftp a volume line without the leading blank", wf, {u"Volume - drive C: is SYSTEM"_qs}, false},
        {"ce batch TCX is no protocol", ce, {u"-ART------TCX A mailbox 1234 Jan 16 12:00 a"_qs}, false},
        {"ce batch X is no protocol letter", ce, {u"-ART------TCP X mailbox 1234 Jan 16 12:00 a"_qs}, false},
        {"ce batch a footer first", ce, {u"Total number of batches listed: 0"_qs}, false},
        {"ce ns no closing bracket", ceNS, {u"mailbox - 1234 file.dat 040116-1200 -ART------TCP BIN"_qs}, false},
        {"ce ns hour 00", ceNS, {u"mailbox - 1 <a>+040116-0000 -ART------TCP BIN"_qs}, false},
        {"ce ns an unknown data code", ceNS, {u"mailbox - 1 <a>+040116-1200 -ART------TCP XYZ"_qs}, false},
        {"ce ns a flag letter outside the set", ceNS, {u"mailbox - 1 <a>+040116-1200 -ARTB-----TCP BIN"_qs}, false},
        {"ce root 25 characters", ceRoot, {u"d   -   -   -  -  -  -  -"_qs}, false},
        {"ce root a letter in a blank column", ceRoot, {u"d   -x  -   -  -  -  -  - mailbox"_qs}, false},
        {"ce root no lines", ceRoot, {}, false},
        {"vos no lines", vos, {}, true},
        {"vos a two-letter access word in a directory section",
         vos, {u"Dirs: 1"_qs, u" mm     1  04-01-16 12:00:00  bad"_qs}, false},
        {"vos a directory line in the file section", vos, {u" m      1  04-01-16 12:00:00  sub"_qs}, true},
        {"vos a file line with a format in a directory section",
         vos, {u"Dirs: 1"_qs, u" w      1  seq  04-01-16 12:00:00  a"_qs}, false},
        {"vos link lines are not tested", vos, {u"Links: 1"_qs, u"anything at all"_qs}, true},
        {"vos a Files line without Blocks is a file line", vos, {u"Files: 1"_qs}, false},
        {"vos a blank line is no empty line", vos, {u"   "_qs}, false},
    };
    for (const AnswerCheck &check : checks) {
        const TIdFTPListParseClass parser = parserOf(check.Ident);
        // Ends the whole test, since the next line would call through a null parser. A wrong
        // answer below only marks its own row, and the rest still run.
        ASSERT_NE(parser, nullptr) << check.Name;
        EXPECT_EQ(parser->CheckListing(check.Listing, check.System, true), check.Expected) << check.Name;
    }
}

// A false answer does not mean an untouched entry. The name left behind shows how far each parser
// came, which a listing pass that ignores the answer would keep.
TEST_F(ListingFormatAnswers, LineParsesAnswerFalseForLinesTheyCannotFinish)
{
    // The names follow the reading order. PC/TCP reads the size first, so 12x leaves no name,
    // while an unknown day name leaves ODD.TXT. PC-NFSD takes 123 in README 123 as the extension,
    // which leaves README.123 and no size to read.
    const LineAnswer answers[] = {
        {"os2 a full line", u"OS/2"_qs, kOS2Entry, true, u"COMPILER"_qs},
        {"os2 no date", u"OS/2"_qs, u"        77      A"_qs, false, QString()},
        {"chameleon an unknown attribute letter", u"NetManage Chameleon/Newt"_qs,
         u"FIRST.TXT  10  Jan 16 2004 12:00   RX"_qs, false, u"FIRST.TXT"_qs},
        {"chameleon no size", u"NetManage Chameleon/Newt"_qs, u"NOSIZE  x  Jan 16 2004 12:00"_qs, false, u"NOSIZE"_qs},
        {"chameleon no time", u"NetManage Chameleon/Newt"_qs, u"A  1  Jan 16 2004"_qs, false, u"A"_qs},
        {"distinct no month", u"Distinct TCP/IP"_qs, u"-wash 1234 16 Jan 12:00 a"_qs, false, QString()},
        {"distinct no time", u"Distinct TCP/IP"_qs, u"-wash 1234 Jan 16"_qs, false, QString()},
        {"pcnfsd a directory", u"PC-NFSD"_qs, u"DOS <dir> 01-16-98 11:45a"_qs, true, u"DOS"_qs},
        {"pcnfsd a numeric extension", u"PC-NFSD"_qs, u"README 123 01-16-98 11:45a"_qs, false, u"README.123"_qs},
        {"pcnfsd an extension and no time", u"PC-NFSD"_qs, u"README TXT 1,234 01-16-98"_qs, false, u"README.TXT"_qs},
        {"pcnfsd no size", u"PC-NFSD"_qs, u"README TXT none 01-16-98 11:45a"_qs, false, u"README.TXT"_qs},
        {"pcnfsd a time without a or p", u"PC-NFSD"_qs, u"README TXT 1 01-16-98 11:45"_qs, false, u"README.TXT"_qs},
        {"pctcp an unknown day name", u"PC/TCP ftpsrv.exe"_qs,
         u"         1 ODD.TXT               Xyz Jan 16 12:00:00 2004"_qs, false, u"ODD.TXT"_qs},
        {"pctcp no year", u"PC/TCP ftpsrv.exe"_qs, u"1 A.TXT Fri Jan 16 12:00:00"_qs, false, u"A.TXT"_qs},
        {"pctcp a size that is no number", u"PC/TCP ftpsrv.exe"_qs, u"12x A.TXT Fri Jan 16 12:00:00 2004"_qs, false, QString()},
        {"ce batch a line that ends before its date", u"CONNECT:Enterprise for UNIX"_qs,
         u"-ART------TCP A mailbox          1234"_qs, false, QString()},
        {"ce batch an empty line", u"CONNECT:Enterprise for UNIX"_qs, QString(), false, QString()},
    };
    for (const LineAnswer &answer : answers) {
        const TIdFTPListParseClass parser = parserOf(answer.Ident);
        ASSERT_NE(parser, nullptr) << answer.Name;
        // A new collection for each row, so that no name from an earlier line can pass for this
        // one's.
        TIdFTPListItems items;
        // The parser makes the entry itself, as it may need a class of its own; the collection
        // owns it and frees it at the end of the row.
        TIdFTPListItem *item = parser->CreateListItem(items);
        // Has to come before the parse, which gets no line as an argument and reads the raw text
        // from the entry.
        item->SetData(answer.Line);
        EXPECT_EQ(parser->ParseListLine(*item, QString()), answer.Expected) << answer.Name;
        // Compared whatever the answer was. An empty expected name means that the parser gave up
        // before it stored one.
        EXPECT_EQ(item->FileName(), answer.FileName) << answer.Name;
    }
}

// The Stratus VOS line parse reads by the kind its section gave the entry.
TEST_F(ListingFormatAnswers, StratusVOSLineParseFollowsTheEntryKind)
{
    const TIdFTPListParseClass vos = parserOf(u"Stratus VOS"_qs);
    ASSERT_NE(vos, nullptr);
    // The same text is tried under several kinds. The line with seq is read as a file and refused
    // as a directory or a socket; the line with m is read as a directory and refused as a link. So
    // the parser must not guess the layout from the text.
    const struct { TIdDirItemType Kind; QString Line; bool Expected; } lines[] = {
        {ditFile, u" w      1  seq  04-01-16 12:00:00  a"_qs, true},
        {ditDirectory, u" w      1  seq  04-01-16 12:00:00  a"_qs, false},
        {ditDirectory, u" m      1  04-01-16 12:00:00  a"_qs, true},
        {ditSymbolicLink, u"04-01-16 12:00:00  a -> b"_qs, true},
        {ditSymbolicLink, u" m      1  04-01-16 12:00:00  a"_qs, false},
        {ditSocket, u" w      1  seq  04-01-16 12:00:00  a"_qs, false},
    };
    for (const auto &line : lines) {
        TIdFTPListItems items;
        TIdFTPListItem *item = vos->CreateListItem(items);
        // Does what the section header does in a whole listing. It must come before the parse,
        // which picks the line layout by this kind.
        item->SetItemType(line.Kind);
        item->SetData(line.Line);
        // The line is printed on failure because these rows have no names. As the same text occurs
        // under several kinds, the expected answer helps to tell which row failed.
        EXPECT_EQ(vos->ParseListLine(*item, QString()), line.Expected) << line.Line.toStdString();
    }
}
