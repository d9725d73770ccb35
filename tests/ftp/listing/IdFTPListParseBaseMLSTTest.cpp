// The MLSD parser is reached only by its ident: detection never picks it.
#include "ListingTestSupport.h"

#include "ftp/listing/IdFTPListParseBaseMLST.h"
#include "ftp/listing/IdFTPListParseBaseRegistry.h"
#include "ftp/listing/IdFTPListTypes.h"

#include <gtest/gtest.h>

TEST(MLSTParser, IsNeverDetectedButParsesByItsIdent)
{
    const TestListingClock clock(QDate(2025, 12, 12), QTime(15, 0), QTimeZone("UTC"));
    const ListingClockScope scope(clock);
    const QStringList listing{u"type=file;size=10;modify=20040116123000;X.unique=7; a.txt"_qs};
    EXPECT_FALSE(ListParser<TIdFTPLPMList>().CheckListing(listing, QString(), true));
    EXPECT_FALSE(ListParser<TIdFTPLPMList>().CheckListing(listing, QString(), false));
    EXPECT_NE(ListParserRegistry().CheckListing(listing), u"MLST"_qs);

    TIdFTPListItems items;
    ASSERT_TRUE(ParseListingByFormat(listing, items, u"MLST"_qs));
    ASSERT_EQ(items.Count(), 1);
    const auto *entry = dynamic_cast<const TIdMLSTFTPListItem *>(items[0]);
    ASSERT_NE(entry, nullptr);
    // Facts the parser does not read stay reachable.
    EXPECT_EQ(entry->GetFact(u"x.UNIQUE"_qs), u"7"_qs);
    EXPECT_EQ(entry->Size(), 10);
}
