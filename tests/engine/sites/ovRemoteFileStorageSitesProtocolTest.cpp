/*
 * Checks the protocol value type and the functions that name and classify it. The type wraps one
 * byte: Next and Prior move through the five members and stop at either end, but the byte may also
 * hold a value that is no member. For such a value the family tests answer false and
 * GetProtocolDisplayName throws. The names and numbers are compared in list order, so moving a
 * member shows up here.
 */
#include "engine/sites/ovRemoteFileStorageSitesProtocol.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using P = TRemoteConnectionProtocol;

TEST(ConnectionProtocol, MembersNamesAndDisplayNamesInListOrder)
{
    const struct {
        P::TEnumeration member;
        const char *ident;
        const char *display;
    } cases[] = {
        {P::rcpFTP, "rcpFTP", "FTP (default)"},
        {P::rcpSFTP, "rcpSFTP", "SFTP (using SSH2)"},
        {P::rcpFTPS, "rcpFTPS", "FTPS (implicit TLS/SSL)"},
        {P::rcpFTPES, "rcpFTPES", "FTPES (explicit TLS/SSL)"},
        {P::rcpDropbox, "rcpDropbox", "Dropbox"},
    };
    int index = 0;
    // The loop has no condition because Next stays at High, so a comparison with "past the end"
    // would never come true. The exit has to be tested before the step, and the assertion below
    // keeps the index inside the table if High is missed.
    for (P protocol = P::Low();; protocol = protocol.Next(), ++index) {
        ASSERT_LT(index, 5);
        EXPECT_EQ(protocol.ToInteger(), index);
        EXPECT_EQ(protocol, cases[index].member);
        EXPECT_EQ(protocol.ToString(), QString::fromLatin1(cases[index].ident));
        EXPECT_EQ(GetProtocolDisplayName(protocol), QString::fromUtf8(cases[index].display));
        if (protocol == P::High())
            break;
    }
    EXPECT_EQ(index, 4);
}

TEST(ConnectionProtocol, StepsStayInRange)
{
    EXPECT_EQ(P(P::rcpFTP).Prior(), P::rcpFTP);
    EXPECT_EQ(P(P::rcpDropbox).Next(), P::rcpDropbox);
    EXPECT_EQ(P(P::rcpFTPS).Next(), P::rcpFTPES);
    EXPECT_EQ(P(P::rcpFTPS).Prior(), P::rcpSFTP);
}

TEST(ConnectionProtocol, FamilyTests)
{
    // IsFTPProtocol means plain FTP: the two TLS variants, FTPS and FTPES, belong to none of the
    // three families. Code that wants them included has to ask for them separately.
    const struct {
        P protocol;
        bool ftp, sftp, dropbox;
    } cases[] = {
        {P::rcpFTP, true, false, false},     {P::rcpSFTP, false, true, false},
        {P::rcpFTPS, false, false, false},   {P::rcpFTPES, false, false, false},
        {P::rcpDropbox, false, false, true}, {P(quint8(7)), false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol.ToInteger());
        EXPECT_EQ(IsFTPProtocol(c.protocol), c.ftp);
        EXPECT_EQ(IsSFTPProtocol(c.protocol), c.sftp);
        EXPECT_EQ(IsDropboxProtocol(c.protocol), c.dropbox);
        // The same question with the bare enumerator, which has to give the same answer as the
        // wrapped value.
        EXPECT_EQ(IsDropboxProtocol(static_cast<P::TEnumeration>(c.protocol)), c.dropbox);
    }
}

TEST(ConnectionProtocol, AnyByteIsHeldButHasNoDisplayName)
{
    // Members run from 0 to 4, so 7 is none of them, yet it must be kept as it is and not be
    // clamped.
    const P seven(quint8(7));
    for (P member = P::Low();; member = member.Next()) {
        EXPECT_NE(seven, member);
        if (member == P::High())
            break;
    }
    EXPECT_EQ(seven.ToByte(), 7);
    try {
        GetProtocolDisplayName(seven);
        FAIL() << "no exception";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Error Message"));
    }
}

TEST(ConnectionProtocol, SubtractionWrapsAsBytes)
{
    // Ordinary integer promotion would give -1 for 0 - 1. The operators return a byte, so it wraps
    // to 255, while 4 - 1 stays 3.
    EXPECT_EQ(quint8(0) - P(P::rcpSFTP), 255);
    EXPECT_EQ(P(P::rcpFTP) - quint8(1), 255);
    EXPECT_EQ(P(P::rcpDropbox) - quint8(1), 3);
}
