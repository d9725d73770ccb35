// The names of the server's files both ways: read by their own bytes, sent back as they came
// wherever a kept name stands as a whole path component of a command, and never cut to "?".
#include "ftp/engine/OverbyteIcsFtpCliNames.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpNameBytes, NamesAreReadAsUtf8WhereTheirBytesAreUtf8)
{
    EXPECT_EQ(FtpDecodeName("Stra\xc3\x9f" "e", 0), Q("Straße"));
    EXPECT_EQ(FtpDecodeName("Stra\xdf" "e", 0), Q("Straße"));
    EXPECT_EQ(FtpDecodeName("Stra\xdf" "e", 65001), Q("Straße")) << "every byte stays a character";
    EXPECT_EQ(FtpDecodeName("plain", 0), Q("plain"));
    EXPECT_EQ(FtpNameBytes(Q("Straße"), true, 0), QByteArray("Stra\xc3\x9f" "e"));
    EXPECT_EQ(FtpNameBytes(Q("Straße"), false, 65001), QByteArray("Stra\xdf" "e"));
}

TEST(FtpNameBytes, KeptNamesGoBackAsWholePathComponents)
{
    // Listed by a server whose commands are in Windows-1252: two UTF-8 names.
    FtpRememberNameBytes(Q("Straße café.txt"), "Stra\xc3\x9f" "e caf\xc3\xa9.txt", 0);
    FtpRememberNameBytes(Q("Übersicht"), "\xc3\x9c" "bersicht", 0);
    // One in the code page itself needs no keeping.
    FtpRememberNameBytes(Q("Grüße"), "Gr\xfc\xdf" "e", 0);
    const struct
    {
        const char *Line;
        QByteArray Bytes;
    } cases[] = {
        {"RETR Straße café.txt", "RETR Stra\xc3\x9f" "e caf\xc3\xa9.txt"},
        {"DELE /home/Übersicht/Straße café.txt", "DELE /home/\xc3\x9c" "bersicht/Stra\xc3\x9f" "e caf\xc3\xa9.txt"},
        {"CWD Übersicht", "CWD \xc3\x9c" "bersicht"},
        {"MFMT 20240101000000 Übersicht/x", "MFMT 20240101000000 \xc3\x9c" "bersicht/x"},
        {"RNTO Grüße", "RNTO Gr\xfc\xdf" "e"},
        {"MKD Übersicht2", "MKD \xdc" "bersicht2"},
        {"MKD Alte Übersicht", "MKD Alte \xc3\x9c" "bersicht"},
        {"PWD", "PWD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(FtpEncodeCommandLine(Q(c.Line), 0), c.Bytes);
    }
    // The same name listed later in the code page's own bytes goes back in those.
    FtpRememberNameBytes(Q("Übersicht"), "\xdc" "bersicht", 0);
    EXPECT_EQ(FtpEncodeCommandLine(Q("CWD Übersicht"), 0), QByteArray("CWD \xdc" "bersicht"));
}

// Names the code page has no bytes for go as UTF-8, path component by path component; before,
// both of these became "STOR ??.bin", one file on the server.
TEST(FtpNameBytes, NamesTheCodePageCannotHoldGoAsUtf8)
{
    const struct
    {
        const char *Line;
        unsigned CodePage;
        QByteArray Bytes;
        bool Utf8;
    } cases[] = {
        {"STOR 日本.bin", 0, "STOR \xe6\x97\xa5\xe6\x9c\xac.bin", true},
        {"STOR 中文.bin", 0, "STOR \xe4\xb8\xad\xe6\x96\x87.bin", true},
        {"STOR Grüße/日本.bin", 0, "STOR Gr\xfc\xdf" "e/\xe6\x97\xa5\xe6\x9c\xac.bin", true},
        {"MKD Grüße", 0, "MKD Gr\xfc\xdf" "e", false},
        {"STOR 日本", 65001, "STOR \xe6\x97\xa5\xe6\x9c\xac", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Line);
        bool utf8 = !c.Utf8;
        EXPECT_EQ(FtpEncodeCommandLine(Q(c.Line), c.CodePage, &utf8), c.Bytes);
        EXPECT_EQ(utf8, c.Utf8);
    }
}

TEST(FtpNameBytes, TheFolderOfA257ReplyIsKept)
{
    FtpRememberReplyPath("257 \"/home/Gr\xc3\xbc\xc3\x9f" "e\" is current", 0);
    EXPECT_EQ(FtpEncodeCommandLine(Q("CWD /home/Grüße"), 0), QByteArray("CWD /home/Gr\xc3\xbc\xc3\x9f" "e"));
}

} // namespace
