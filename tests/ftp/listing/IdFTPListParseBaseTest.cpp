// The parser registry, its ordered table and the parser bases.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListParseUnix.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

// Three lines but two entries: a format parser skips the total line, while the names-only parser
// makes an entry of it.
const QStringList kUnixListing = {
    u"total 8"_qs,
    u"drwxr-xr-x   2 owner    staff        512 Jan 16 12:00 pub"_qs,
    u"-rw-r--r--   1 owner    staff       1234 Feb  5  2001 notes.txt"_qs,
};

// A header-based format: a "Name Size" header, "Total" footers.
class HeaderFormat : public TIdFTPListBaseHeader
{
public:
    QString GetIdent() const override { return u"Header test"_qs; }
    // Only the start is compared, so a later line such as "Name later" also looks like a header;
    // the skipping test depends on that.
    bool IsHeaderLine(const QString &line) const override { return line.startsWith(u"Name"); }
    bool IsFooterLine(const QString &line) const override { return line.startsWith(u"Total"); }
    bool ParseListLine(TIdFTPListItem &item, const QString &) const override
    {
        item.SetFileName(item.Data().section(u' ', 0, 0));
        return false; // the header listing pass keeps the entry anyway
    }
};

class OptionalHeaderFormat : public TIdFTPListBaseHeaderOpt
{
public:
    bool IsHeaderLine(const QString &line) const override { return line == u"HEADER"; }
    // Asked when no header is found. It accepts exactly one line with one exact text, so the test
    // can tell which of the two ways claimed a listing.
    bool CheckListingFallback(const QStringList &listing, const QString &, bool) const override
    {
        return listing.size() == 1 && listing[0] == u"fallback";
    }
};

// A Unix parser that refuses lines holding "bad".
class PickyUnix : public TIdFTPLPUnix
{
public:
    bool ParseListLine(TIdFTPListItem &item, const QString &path) const override
    {
        // The word test runs first, so a refused line never reaches the Unix parser.
        return !item.Data().contains(u"bad") && TIdFTPLPUnix::ParseListLine(item, path);
    }
};

class ListParserRegistryTest : public ::testing::Test
{
protected:
    // The listings leave out the year of recent dates, which is then guessed from "now"; a fixed
    // clock keeps the results the same on any day. It stands above the scope that is built from
    // it.
    TestListingClock FClock{QDate(2025, 12, 12), QTime(15, 0), QTimeZone("Europe/Berlin")};
    ListingClockScope FScope{FClock};
};

} // namespace

TEST(ListParserTable, HoldsAllPlacesInDetectionOrder)
{
    // Detection asks the parsers in table order, so moving a place can change which format claims
    // a listing. The places checked here pin the start, the end and some points between.
    const auto &table = ListParserTable();
    EXPECT_EQ(table[0].Ident, u"NLST");
    EXPECT_EQ(table[1].Ident, u"MLST");
    EXPECT_EQ(table[2].Ident, u"AS400");
    EXPECT_EQ(table[26].Ident, u"Novell Netware Print Services for Unix:  DOS Namespace");
    EXPECT_EQ(table[41].Ident, u"Unix");
    EXPECT_EQ(table[42].Ident, u"Unitree");
    EXPECT_EQ(table[55].Ident, u"Windows NT");
    EXPECT_EQ(table[57].Ident, u"Xercom Micro RTOS");
    QStringList idents;
    for (const TIdListParserSlot &slot : table)
        idents.append(slot.Ident.toString());
    // The call returns how many duplicates it removed, so 0 proves that the idents are unique. A
    // lookup by ident relies on that.
    EXPECT_EQ(idents.removeDuplicates(), 0);
}

TEST(ListParserTable, EveryParserStandsAtThePlaceOfItsIdentAndTheRegistryKeepsTheOrder)
{
    QList<TIdFTPListParseClass> present;
    for (const TIdListParserSlot &slot : ListParserTable()) {
        // This has to be an assertion that ends the test, because the next line uses the pointer.
        ASSERT_NE(slot.Parser, nullptr) << slot.Ident.toString().toStdString();
        // The ident is held twice, in the table and in the parser, and the two must agree.
        EXPECT_EQ(slot.Parser->GetIdent(), slot.Ident.toString());
        present.append(slot.Parser);
    }
    const TIdFTPRegParseList &registry = ListParserRegistry();
    // Places 0 to 57 make 58 parsers.
    ASSERT_EQ(registry.Count(), 58);
    ASSERT_EQ(registry.Count(), present.size());
    for (int i = 0; i < registry.Count(); ++i)
        EXPECT_EQ(registry.Items(i), present[i]);

    QStringList expected;
    // The two parsers that are not picked from a detailed listing are left out of the public list,
    // so 58 - 2 = 56 idents remain.
    for (TIdFTPListParseClass parser : present)
        if (parser->GetIdent() != u"NLST" && parser->GetIdent() != u"MLST")
            expected.append(parser->GetIdent());
    // The old entry has to vanish: the function replaces the list and does not append to it.
    QStringList idents{u"stale"_qs};
    GetListParserIdents(idents);
    EXPECT_EQ(idents, expected);
    EXPECT_EQ(idents.size(), 56);
    EXPECT_FALSE(idents.contains(u"NLST"_qs));
}

TEST_F(ListParserRegistryTest, DetectsAUnixListing)
{
    TIdFTPListItems items;
    items.Add(); // detection empties the collection first
    QString ident;
    TIdFTPListParseClass parser = nullptr;
    EXPECT_TRUE(DetectListingFormat(kUnixListing, items, ident, parser, QString(), true));
    EXPECT_EQ(ident, u"Unix"_qs);
    // Addresses are compared: ListParser hands out the very object that the registry holds, not an
    // equal one.
    EXPECT_EQ(parser, &ListParser<TIdFTPLPUnix>());
    ASSERT_EQ(items.Count(), 2);
    // The parser creates entries of its own class, which callers reach by a cast.
    EXPECT_NE(dynamic_cast<TIdUnixFTPListItem *>(items[0]), nullptr);
    EXPECT_EQ(items[0]->FileName(), u"pub"_qs);
}

TEST_F(ListParserRegistryTest, NamesOnlyDetectionPicksNLST)
{
    TIdFTPListItems items;
    QString ident;
    TIdFTPListParseClass parser = nullptr;
    // The last argument says whether the listing has details. When it is false even a clear Unix
    // listing goes to NLST, and each whole line becomes a file name, the total line included.
    EXPECT_TRUE(DetectListingFormat(kUnixListing, items, ident, parser, QString(), false));
    EXPECT_EQ(ident, u"NLST"_qs);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items[1]->FileName(), kUnixListing[1]);
}

TEST_F(ListParserRegistryTest, AnUnknownListingIsNotClaimed)
{
    // All three outputs start with old values, to show that a failed detection resets each of them
    // and leaves nothing from an earlier listing.
    TIdFTPListItems items;
    items.Add();
    QString ident = u"stale"_qs;
    TIdFTPListParseClass parser = &ListParser<TIdFTPLPUnix>();
    EXPECT_FALSE(DetectListingFormat({u"?? what is this"_qs}, items, ident, parser, QString(), true));
    EXPECT_TRUE(ident.isEmpty());
    EXPECT_EQ(parser, nullptr);
    EXPECT_EQ(items.Count(), 0);

    // CheckListParse leaves everything as it was when nothing matches.
    items.Add();
    ident = u"kept"_qs;
    EXPECT_FALSE(ListParserRegistry().CheckListParse({u"?? what is this"_qs}, items, ident));
    EXPECT_EQ(ident, u"kept"_qs);
    EXPECT_EQ(items.Count(), 1);
    // A match does replace the contents: the entry added above is gone and only the two from the
    // listing remain.
    EXPECT_TRUE(ListParserRegistry().CheckListParse(kUnixListing, items, ident));
    EXPECT_EQ(ident, u"Unix"_qs);
    EXPECT_EQ(items.Count(), 2);
}

TEST_F(ListParserRegistryTest, ParsingByIdentIsExact)
{
    TIdFTPListItems items;
    items.Add();
    // The ident is compared with its case, so no parser is found. The call still answers true and
    // empties the collection, so the return value alone does not tell that anything was parsed.
    EXPECT_TRUE(ParseListingByFormat(kUnixListing, items, u"unix"_qs));
    EXPECT_EQ(items.Count(), 0);
    EXPECT_TRUE(ParseListingByFormat(kUnixListing, items, u"Unix"_qs));
    EXPECT_EQ(items.Count(), 2);
}

// The lines whose entries are left out are noted with their text, once per parse: a new parse
// of the same collection starts without the old ones.
TEST_F(ListParserRegistryTest, UnreadLinesAreNotedWithTheirText)
{
    // In each case the bad line stands between two good ones, so the parse has to carry on past
    // it: two entries are read and one line is noted. The bad dates are month 13 and 30 February.
    const struct {
        const char *ident;
        QStringList lines;
        int read;
        QString unread;
    } cases[] = {
        {"MLST",
         {u"type=file;size=1;modify=20240116123000; a"_qs, u"type=file;size=2;modify=20261317123000; month 13"_qs,
          u"type=file;size=3;modify=20240116123000; b"_qs},
         2, u"type=file;size=2;modify=20261317123000; month 13"_qs},
        {"Unix",
         {u"-rw-r--r--   1 owner    staff         10 Jan 16 12:00 a"_qs,
          u"-rw-r--r--   1 owner    staff         20 Feb 30  2004 no such day"_qs,
          u"-rw-r--r--   1 owner    staff         30 Jan 16 12:00 b"_qs},
         2, u"-rw-r--r--   1 owner    staff         20 Feb 30  2004 no such day"_qs},
    };
    for (const auto &c : cases) {
        // Puts the ident into each failure message, since both cases run through the same lines.
        SCOPED_TRACE(c.ident);
        TIdFTPListItems items;
        // An unread line does not make the parse fail; a caller has to look at UnreadLines to
        // learn of it.
        EXPECT_TRUE(ParseListingByFormat(c.lines, items, QString::fromUtf8(c.ident)));
        EXPECT_EQ(items.Count(), c.read);
        EXPECT_EQ(items.UnreadLines(), QStringList{c.unread});
        // Only the first, good line is parsed again, so a note that is still there could only come
        // from the parse before.
        EXPECT_TRUE(ParseListingByFormat(QStringList{c.lines[0]}, items, QString::fromUtf8(c.ident)));
        EXPECT_TRUE(items.UnreadLines().isEmpty());
    }
}

TEST_F(ListParserRegistryTest, DetectionWithoutFormatParsersRaises)
{
    // This registry holds nothing but the names-only parser, which cannot claim a detailed
    // listing.
    const TIdFTPRegParseList namesOnly({&ListParser<TIdFTPLPNList>()});
    TIdFTPListItems items;
    QString ident;
    TIdFTPListParseClass parser = nullptr;
    // The exception is caught by hand because its message is checked too; without FAIL a call that
    // does not throw would pass unnoticed.
    try {
        namesOnly.CheckListParseCapa(kUnixListing, items, ident, parser, QString(), true);
        FAIL() << "no exception";
    } catch (const EIdFTPListParseError &error) {
        EXPECT_EQ(error.Message(), u"No FTP list parsers have been registered."_qs);
    }
    // The same registry works for a listing without details, so the exception depends on the flag
    // and not on the registry alone.
    EXPECT_TRUE(namesOnly.CheckListParseCapa(kUnixListing, items, ident, parser, QString(), false));
    EXPECT_EQ(ident, u"NLST"_qs);

    TIdFTPRegParseList registry({&ListParser<TIdFTPLPNList>(), &ListParser<TIdFTPLPUnix>()});
    registry.Remove(&ListParser<TIdFTPLPUnix>());
    EXPECT_EQ(registry.Count(), 1);
}

TEST_F(ListParserRegistryTest, HeaderFormatsSkipHeadersRulesAndFooters)
{
    const HeaderFormat &format = ListParser<HeaderFormat>();
    // Blank, header and rule lines before the first entry are skipped, and so are the blank line
    // and the footer after it. That leaves "a.txt" and "Name later" as entries.
    const QStringList listing = {u""_qs,  u"Name   Size"_qs, u"----   ----"_qs, u"a.txt  1"_qs,
                                 u"  "_qs, u"Total 1"_qs,    u"Name later"_qs};
    EXPECT_TRUE(format.CheckListing(listing, QString(), true));
    // The first line that is neither blank nor a rule decides, so a header further down comes too
    // late.
    EXPECT_FALSE(format.CheckListing({u"a.txt 1"_qs, u"Name"_qs}, QString(), true));
    // Skipping everything without meeting a header does not count as a match.
    EXPECT_FALSE(format.CheckListing({u" "_qs, u"---"_qs}, QString(), true));

    TIdFTPListItems items;
    EXPECT_TRUE(format.ParseListing(listing, items));
    ASSERT_EQ(items.Count(), 2); // header lines after the first entry are entries
    EXPECT_EQ(items[0]->FileName(), u"a.txt"_qs);
    EXPECT_EQ(items[1]->FileName(), u"Name"_qs);

    TIdFTPListItems none;
    // A listing without entries is still a successful parse.
    EXPECT_TRUE(format.ParseListing({u" "_qs, u"-- --"_qs}, none));
    EXPECT_EQ(none.Count(), 0);

    const OptionalHeaderFormat &optional = ListParser<OptionalHeaderFormat>();
    // Either way is enough: the header line claims the listing, and so does the fallback, while a
    // line that fits neither is refused.
    EXPECT_TRUE(optional.CheckListing({u"HEADER"_qs}, QString(), true));
    EXPECT_TRUE(optional.CheckListing({u"fallback"_qs}, QString(), true));
    EXPECT_FALSE(optional.CheckListing({u"other"_qs}, QString(), true));
}

TEST_F(ListParserRegistryTest, BasesAnswerAsDocumented)
{
    const TIdFTPListBase base;
    TIdFTPListItems items;
    // The empty line makes no entry, so three lines give two.
    EXPECT_TRUE(base.ParseListing({u"a"_qs, u""_qs, u"b"_qs}, items));
    EXPECT_EQ(items.Count(), 2); // kept although the line parse answers False
    EXPECT_EQ(items[1]->Data(), u"b"_qs);
    EXPECT_FALSE(base.CheckListing({u"a"_qs}, QString(), true));
    EXPECT_TRUE(base.GetIdent().isEmpty());

    EXPECT_NE(dynamic_cast<TIdOwnerFTPListItem *>(ListParser<TIdFTPLineOwnedList>().CreateListItem(items)), nullptr);
    const TIdFTPLPBaseDOS &dos = ListParser<TIdFTPLPBaseDOS>();
    EXPECT_TRUE(dos.HasValidAttributes(u"RASH"_qs));
    // Attribute letters count in upper case only, and an empty text is no valid set.
    EXPECT_FALSE(dos.HasValidAttributes(u"rash"_qs));
    EXPECT_FALSE(dos.HasValidAttributes(QString()));
}

TEST_F(ListParserRegistryTest, UnixFormatTest)
{
    const TIdFTPLPUnix &unixParser = ListParser<TIdFTPLPUnix>();
    const TIdFTPLPUnitree &unitree = ListParser<TIdFTPLPUnitree>();
    const QString entry = u"-rw-r--r--   1 owner    staff          1 Jan 16 12:00 a"_qs;
    // Blank lines, the total and directory headers say nothing about the format, so the test
    // passes over them until an entry line decides.
    EXPECT_TRUE(unixParser.CheckListing({u""_qs, u"total 96"_qs, u"./sub:"_qs, entry}, QString(), true));
    // An ls error before any entry line refuses the listing.
    EXPECT_FALSE(unixParser.CheckListing({u"total 96"_qs, u"/bin/ls: cannot access x"_qs, entry}, QString(), true));
    EXPECT_FALSE(unixParser.CheckListing({}, QString(), true));
    // A plain Unix line is not enough for Unitree, or the two formats could not be told apart.
    EXPECT_FALSE(unitree.CheckListing({entry}, QString(), true));
    // Ten words with AM/PM are a Windows-style line, not Unix.
    EXPECT_FALSE(unixParser.IsUnixListingLine(u"-rw-r--r-- 1 owner staff 1 01-16-04 x y 12:00 PM a"));
    // This line and the next have the same extra word before the month and differ in one field:
    // with a year the line is refused, with a clock time it is accepted.
    EXPECT_FALSE(unixParser.IsUnixListingLine(u"-rw-r--r-- 1 owner staff 1 x Jan 16 2004 a b"));
    EXPECT_TRUE(unixParser.IsUnixListingLine(u"-rw-r--r-- 1 owner staff 1 x Jan 16 12:00 a b"));
    // Two numbers may stand before the permissions, but numbers without a permission text after
    // them are refused, as "123 x" shows.
    EXPECT_TRUE(unixParser.IsUnixListingLine(u"123 8 -rw-r--r-- 1 owner staff 4096 Jan 16 12:00 a"));
    // A line may end soon after the permissions and still count as Unix.
    EXPECT_TRUE(unixParser.IsUnixListingLine(u"c--------- 1"));
    EXPECT_FALSE(unixParser.IsUnixListingLine(u"123 x"));
    EXPECT_TRUE(unixParser.IsUnitreeBannerLine(u"/home (archive)."));
    // Without the opening bracket the line is no banner, although its ending fits.
    EXPECT_FALSE(unixParser.IsUnitreeBannerLine(u"/home archive)."));
}

TEST_F(ListParserRegistryTest, AUnixLineTheParserRefusesEndsTheListing)
{
    TIdFTPListItems items;
    const QStringList listing = {u"-rw-r--r-- 1 o g 1 Jan 16 12:00 good"_qs, u"-rw-r--r-- 1 o g 1 Jan 16 12:00 bad"_qs,
                                 u"-rw-r--r-- 1 o g 1 Jan 16 12:00 never"_qs};
    // A refusal by ParseListLine stops the whole parse, unlike a bad date, which costs only its
    // own entry. The entry before it stays, and the good line after it is not read.
    EXPECT_FALSE(ListParser<PickyUnix>().ParseListing(listing, items));
    ASSERT_EQ(items.Count(), 1);
    EXPECT_EQ(items[0]->FileName(), u"good"_qs);
}

TEST_F(ListParserRegistryTest, ThreadsParseAtTheSameTime)
{
    QStringList listing;
    // Both places of the number are filled by one call, so size and file name differ from line to
    // line.
    for (int i = 0; i < 2000; ++i)
        listing.append(QStringLiteral("-rw-r--r--   1 owner    staff   %1 Jan 16 12:00 file%1").arg(i));
    std::vector<std::thread> threads;
    // The vector gets its full size before the threads start. Each thread writes only its own
    // element, so no lock is needed and nothing is moved under them.
    std::vector<int> counts(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            TIdFTPListItems items;
            QString ident;
            TIdFTPListParseClass parser = nullptr;
            // A failed or wrong detection leaves the count at 0, which the final comparison then
            // reports.
            if (DetectListingFormat(listing, items, ident, parser, QString(), true) && ident == u"Unix")
                counts[t] = items.Count();
        });
    // The threads have to end before their counts are read and before the listing they refer to is
    // destroyed.
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(counts, std::vector<int>(4, 2000));
}
