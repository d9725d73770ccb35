// The VMS format test and line classifiers. What the parser reads is in cases/vms.lst.
#include "ftp/listing/IdFTPListParseVMS.h"

#include <gtest/gtest.h>

namespace {

// Looks up the one shared VMS parser through ListParser, so each check below asks the same object
// and needs no set-up of its own.
const TIdFTPLPVMS &vms()
{
    return ListParser<TIdFTPLPVMS>();
}

} // namespace

TEST(VMSFormatTest, TheFirstNonEmptyLineDecides)
{
    // The system text is empty and the third argument is fixed to true, so the answers below
    // differ through the lines alone.
    auto claims = [](const QStringList &listing) { return vms().CheckListing(listing, QString(), true); };
    EXPECT_TRUE(claims({u""_qs, u"LOGIN.COM;5"_qs, u"anything"_qs}));
    EXPECT_TRUE(claims({u"DISK$USER:[SMITH]"_qs}));
    EXPECT_TRUE(claims({u"  LOGIN.COM;5  3/9"_qs}));
    EXPECT_FALSE(claims({}));
    EXPECT_FALSE(claims({u""_qs, u""_qs}));
    // README comes first and is no VMS line, so LOGIN.COM;5 after it cannot turn the answer. In
    // the first check above, the empty line is passed over instead.
    EXPECT_FALSE(claims({u"README"_qs, u"LOGIN.COM;5"_qs}));
    EXPECT_FALSE(claims({u"A.TXT;X"_qs}));
    EXPECT_FALSE(claims({u"A.TXT;"_qs}));
    EXPECT_FALSE(claims({u"A.TXT;-1"_qs}));
    EXPECT_FALSE(claims({u"]"_qs}));
}

TEST(VMSFormatTest, LineClassifiers)
{
    EXPECT_TRUE(vms().IsDirectoryHeaderLine(u"DISK$USER:[SMITH.SUB]"_qs));
    EXPECT_FALSE(vms().IsDirectoryHeaderLine(u"DISK$USER:[SMITH.SUB]."_qs));
    EXPECT_FALSE(vms().IsDirectoryHeaderLine(u"[SMITH]"_qs));

    EXPECT_TRUE(vms().IsTotalFooterLine(u"Total of 3 files, 12/36 blocks."_qs));
    EXPECT_TRUE(vms().IsTotalFooterLine(u"TOTAL OF 1 FILE."_qs));
    EXPECT_TRUE(vms().IsTotalFooterLine(u"Grand total of 2 directories, 5 files."_qs));
    EXPECT_FALSE(vms().IsTotalFooterLine(u"Total of files"_qs)); // " FILE" at position 9
    EXPECT_FALSE(vms().IsTotalFooterLine(u"Total of 3 blocks."_qs));
    EXPECT_FALSE(vms().IsTotalFooterLine(u"Subtotal of 3 files"_qs));

    EXPECT_TRUE(vms().IsContinuationLine(u"    3/9 12-MAR-2004"_qs));
    // One leading blank is not enough, while the four in the line above are. The tab below does
    // not stand in for blanks either.
    EXPECT_FALSE(vms().IsContinuationLine(u" LOGIN.COM;5"_qs));
    EXPECT_FALSE(vms().IsContinuationLine(u"\t3/9"_qs));
}
