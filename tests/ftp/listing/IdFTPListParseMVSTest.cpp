// The format tests of the MVS parsers. What they read is in cases/mvs.lst.
#include "ftp/listing/IdFTPListParseMVS.h"

#include <gtest/gtest.h>

TEST(MVSFormatTest, CatalogueHeaderNeedsItsTitlesInOrder)
{
    const TIdFTPLPMVS &mvs = ListParser<TIdFTPLPMVS>();
    EXPECT_TRUE(mvs.IsHeaderLine(u"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"_qs));
    // A second accepted form has Date instead of Referred and no Recfm title, so neither of these
    // may be demanded.
    EXPECT_TRUE(mvs.IsHeaderLine(u"Volume Unit Date Ext Used Lrecl BlkSz Dsorg Dsname"_qs));
    EXPECT_FALSE(mvs.IsHeaderLine(u"Unit Volume    Referred Ext Used Recfm Lrecl BlkSz Dsorg Dsname"_qs));
    // Dsname has to be the last title: swapping it with Dsorg fails, and so does leaving it out.
    EXPECT_FALSE(mvs.IsHeaderLine(u"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsname Dsorg"_qs));
    EXPECT_FALSE(mvs.IsHeaderLine(u"Volume Unit    Referred Ext Used Recfm Lrecl BlkSz Dsorg"_qs));
    // The titles are compared with their case.
    EXPECT_FALSE(mvs.IsHeaderLine(u"volume unit referred ext used recfm lrecl blksz dsorg dsname"_qs));
    // Blank and rule lines before the header are passed over; a data line first is refused.
    EXPECT_TRUE(mvs.CheckListing({u" "_qs, u"-----"_qs, u"Volume Unit Date Ext Used Lrecl BlkSz Dsorg Dsname"_qs},
                                 QString(), true));
    EXPECT_FALSE(mvs.CheckListing({u"SYS001 3390 2004/01/15 1 15 FB 80 6160 PS A"_qs,
                                   u"Volume Unit Date Ext Used Lrecl BlkSz Dsorg Dsname"_qs},
                                  QString(), true));

    const TIdFTPLPMVSPartitionedDataSet &pds = ListParser<TIdFTPLPMVSPartitionedDataSet>();
    EXPECT_TRUE(pds.IsHeaderLine(u" Name     VV.MM   Created       Changed      Size  Init   Mod   Id"_qs));
    // Name has to come first, and in the next line Name and VV.MM alone are too few titles.
    EXPECT_FALSE(pds.IsHeaderLine(u" Size Name"_qs));
    EXPECT_FALSE(pds.IsHeaderLine(u" Name VV.MM"_qs));
}

TEST(MVSFormatTest, JobListsAreToldByStatusWordOrExactHeader)
{
    const TIdFTPLPMVSJESInterface1 &jes1 = ListParser<TIdFTPLPMVSJESInterface1>();
    // Wraps a single line as a whole listing, so each expectation tests one line by itself.
    auto claims1 = [&](const QString &line) { return jes1.CheckListing({line}, QString(), true); };
    EXPECT_TRUE(claims1(u"IBMUSER1 JOB01234 OUTPUT 3 Spool Files"_qs));
    // HELD may end the line, and INPUT may be followed by a hyphen, but a word such as "three"
    // after OUTPUT is refused.
    EXPECT_TRUE(claims1(u"IBMUSER1 JOB01234 HELD"_qs));
    EXPECT_TRUE(claims1(u"IBMUSER1 JOB01234 INPUT -"_qs));
    EXPECT_TRUE(claims1(u"No jobs found on JES queue"_qs));
    EXPECT_FALSE(claims1(u"IBMUSER1 JOB01234 output 3"_qs));
    EXPECT_FALSE(claims1(u"IBMUSER1 JOB01234 OUTPUT three"_qs));
    // The status word counts only in the third place, after the two names; here it is second.
    EXPECT_FALSE(claims1(u"IBMUSER1 OUTPUT"_qs));
    // The message has to match in full, so one added full stop is enough to refuse it.
    EXPECT_FALSE(claims1(u"No jobs found on JES queue."_qs));
    EXPECT_FALSE(jes1.CheckListing({}, QString(), true));

    const TIdFTPLPMVSJESInterface2 &jes2 = ListParser<TIdFTPLPMVSJESInterface2>();
    EXPECT_TRUE(jes2.CheckListing({u"JOBNAME  JOBID    OWNER    STATUS CLASS"_qs}, QString(), true));
    // The blanks between the titles are part of the match, so the same titles set closer together
    // fail.
    EXPECT_FALSE(jes2.CheckListing({u"JOBNAME JOBID OWNER STATUS CLASS"_qs}, QString(), true));
    // Only the first line is tested: an empty line ahead of the header is not skipped, unlike in
    // the catalogue format.
    EXPECT_FALSE(jes2.CheckListing({u""_qs, u"JOBNAME  JOBID    OWNER    STATUS CLASS"_qs}, QString(), true));
    EXPECT_FALSE(jes2.CheckListing({}, QString(), true));
}
