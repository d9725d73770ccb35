// The Windows NT format test: what it refuses. What it reads is in cases/windows-nt.lst.
#include "ftp/listing/IdFTPListParseWindowsNT.h"

#include <gtest/gtest.h>

namespace {

bool claims(const QStringList &listing)
{
    return ListParser<TIdFTPLPWindowsNT>().CheckListing(listing, QString(), true);
}

} // namespace

TEST(WindowsNTFormatTest, NeedsADatedLineWithASizeOrAfterADirectory)
{
    const QString dir = u"01-16-04  12:00PM       <DIR>          dir"_qs;
    const QString file = u"01-16-04  12:00PM                  100 a.txt"_qs;
    EXPECT_TRUE(claims({dir}));
    EXPECT_TRUE(claims({file}));
    EXPECT_TRUE(claims({u""_qs, u".\\sub:"_qs, file}));
    EXPECT_FALSE(claims({}));
    EXPECT_FALSE(claims({u".\\sub:"_qs}));
    // The size column holds part of a name: no size, and no "<DIR>" line before it.
    EXPECT_FALSE(claims({u"01-16-04  12:30 PM  1234 a.txt"_qs}));
    EXPECT_TRUE(claims({dir, u"01-16-04  12:30 PM  1234 a.txt"_qs}));
    // "<DIR>" outside its column does not count.
    EXPECT_FALSE(claims({u"01-16-04 12:00PM <DIR> dir"_qs}));
    // Lines without a date leave the answer as it was.
    EXPECT_FALSE(claims({u"no date here at all, none at all 1234 x"_qs}));
    EXPECT_TRUE(claims({file, u"Total 1 file"_qs}));
}

TEST(WindowsNTFormatTest, RefusesListingsWithAFileKindColumn)
{
    // Third word F or D and fifth word a number or "-": another PC format.
    EXPECT_FALSE(claims({u"01-16-04  12:00PM F               1234 -"_qs}));
    EXPECT_FALSE(claims({u"01-16-04  12:00PM       <DIR>          dir"_qs, u"01-16-04 12:00 D x - <DIR> sub"_qs}));
    // The last dated line with a size decides.
    EXPECT_TRUE(claims({u"01-16-04  12:00PM F               1234 -"_qs, u"01-16-04  12:00PM                  100 a.txt"_qs}));
}
