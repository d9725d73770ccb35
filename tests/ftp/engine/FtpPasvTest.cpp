// Reading passive replies, the private-address repair and the statistics texts.
#include "ftp/engine/OverbyteIcsFtpCliPasv.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpPasv, PrivateAddressRepair)
{
    struct
    {
        const char *Reply, *Control, *Expected;
        bool Changed;
    } cases[] = {
        {"192.168.1.20", "203.0.113.5", "203.0.113.5", true}, // NAT: the public control address
        {"10.0.0.1", "203.0.113.5", "203.0.113.5", true},
        {"172.16.0.9", "203.0.113.5", "203.0.113.5", true},
        {"127.0.0.1", "203.0.113.5", "203.0.113.5", true},
        {"192.168.1.20", "192.168.1.1", "192.168.1.20", false}, // the control connection is private too
        {"172.20.0.5", "203.0.113.5", "172.20.0.5", false},     // not private for this test
        {"198.51.100.7", "203.0.113.5", "198.51.100.7", false},
        {"203.0.113.5", "203.0.113.5", "203.0.113.5", false},
    };
    for (const auto &c : cases) {
        // Starts as the opposite of what the row expects, so a call that leaves the flag untouched
        // fails in the changed and the unchanged rows alike.
        bool changed = !c.Changed;
        EXPECT_EQ(FtpFixPasvLanIP(Q(c.Reply), Q(c.Control), changed), Q(c.Expected)) << c.Reply;
        EXPECT_EQ(changed, c.Changed) << c.Reply;
    }
}

TEST(FtpPasv, Replies)
{
    QString address;
    quint16 port = 0;
    ASSERT_TRUE(FtpParsePasvReply(Q("227 Entering Passive Mode (192,168,1,20,19,137)"), address, port));
    EXPECT_EQ(address, Q("192.168.1.20"));
    // The last two numbers are the high and low byte of the port: 19 * 256 + 137 = 5001.
    EXPECT_EQ(port, 5001);
    // In turn: no numbers at all, five instead of six, a letter, a number above one byte, no
    // closing parenthesis, and port 0.
    for (const char *bad : {"227 Entering Passive Mode", "227 (1,2,3,4,5)", "227 (1,2,3,4,5,x)", "227 (1,2,3,4,5,256)", "227 (1,2,3,4,5,6",
                            "227 (1,2,3,4,0,0)"})
        EXPECT_FALSE(FtpParsePasvReply(Q(bad), address, port)) << bad;
    ASSERT_TRUE(FtpParseEpsvReply(Q("229 Entering Extended Passive Mode (|||6446|)"), port));
    EXPECT_EQ(port, 6446);
    // The delimiter is whatever character follows the parenthesis, so "!" serves as well as "|".
    ASSERT_TRUE(FtpParseEpsvReply(Q("229 ok (!!!21!)"), port));
    EXPECT_EQ(port, 21);
    // 70000 is refused because a port ends at 65535, and "||6446|" because one delimiter before
    // the port is missing.
    for (const char *bad : {"229 ok", "229 ok (|||x|)", "229 ok (||6446|)", "229 ok (|||70000|)"})
        EXPECT_FALSE(FtpParseEpsvReply(Q(bad), port)) << bad;
}

// Scaled sizes keep three significant digits in steps of 1024: 1500 / 1024 gives 1.46K, 100000 /
// 1024 gives 97.7K and 1000000 / 1024 rounds to 977K.
TEST(FtpPasv, StatisticsTexts)
{
    struct
    {
        qint64 Size;
        const char *Text;
    } sizes[] = {{0, "0"}, {1023, "1023"}, {1500, "1.46K"}, {100000, "97.7K"}, {1000000, "977K"},
                 {5 << 20, "5.00M"}, {50 << 20, "50.0M"}, {500 << 20, "500M"}, {qint64(5) << 30, "5.00G"},
                 {qint64(50) << 30, "50.0G"}, {qint64(500) << 30, "500G"}};
    for (const auto &c : sizes)
        EXPECT_EQ(FtpCompactSize(c.Size), Q(c.Text)) << c.Size;
    EXPECT_EQ(FtpTransferStatsText(100000, 2), Q("97.7Kbytes received/sent in 2 milliseconds"));
    // A size below a kilobyte has no unit letter; the blank keeps number and word apart.
    EXPECT_EQ(FtpTransferStatsText(596, 1), Q("596 bytes received/sent in 1 milliseconds"));
    // From 6000 milliseconds the text changes to seconds and gains a rate, here 600 bytes over 6
    // seconds; the short transfers above show neither.
    EXPECT_EQ(FtpTransferStatsText(600, 6000), Q("600 bytes received/sent in 6 seconds (100 bytes/sec)"));
    EXPECT_EQ(FtpTransferStatsText(10 << 20, 10000), Q("10.0Mbytes received/sent in 10 seconds (1023Kbytes/sec)"));
}

} // namespace
