// Server addresses: the scheme names the protocol and the default port; an unknown scheme is
// refused, never read as FTP.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovServerAddress.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

TEST(ServerAddress, SchemeUserPasswordHostPortAndPath)
{
    using P = TRemoteConnectionProtocol;
    g_DefaultPort = Q("2121"); // plain and explicit-TLS FTP follow the setting
    const struct
    {
        const char *Text;
        const char *Scheme;
        bool Known;
        P::TEnumeration Protocol;
        const char *User, *Password, *Host, *Port, *Path;
    } cases[] = {
        {"ftp://bob:p%40ss%3Aw@example.org/pub", "ftp", true, P::rcpFTP, "bob", "p@ss:w", "example.org", "2121", "/pub"},
        {"sftp://alice:S3cret@host", "sftp", true, P::rcpSFTP, "alice", "S3cret", "host", "22", ""},
        {"SFTP://alice@host:2222/home/alice/", "sftp", true, P::rcpSFTP, "alice", "", "host", "2222", "/home/alice/"},
        {"ftps://host", "ftps", true, P::rcpFTPS, "", "", "host", "990", ""},
        {"ftps://u:p@host:9990/a%20b", "ftps", true, P::rcpFTPS, "u", "p", "host", "9990", "/a b"},
        {"ftpes://u@host", "ftpes", true, P::rcpFTPES, "u", "", "host", "2121", ""},
        {"FtpEs://host:21/x", "ftpes", true, P::rcpFTPES, "", "", "host", "21", "/x"},
        {"ftp://host\\dir\\f.txt", "ftp", true, P::rcpFTP, "", "", "host", "2121", "/dir/f.txt"},
        {"see ftp://host/f", "ftp", true, P::rcpFTP, "", "", "host", "2121", "/f"},
        {"see sftp://u@host/f", "sftp", true, P::rcpSFTP, "u", "", "host", "22", "/f"},
        {"sftp://[::1]:2022/tmp", "sftp", true, P::rcpSFTP, "", "", "::1", "2022", "/tmp"},
        {"ftp://u:pw@[::1]/", "ftp", true, P::rcpFTP, "u", "pw", "::1", "2121", "/"},
        {"ftp://127.0.0.1:21", "ftp", true, P::rcpFTP, "", "", "127.0.0.1", "21", ""},
        // Not ours: refused with every part left out.
        {"xsftp://alice:S3cret@host", "xsftp", false, P::rcpFTP, "", "", "", "", ""},
        {"http://alice:S3cret@host/", "http", false, P::rcpFTP, "", "", "", "", ""},
        {"dropbox://host", "dropbox", false, P::rcpFTP, "", "", "", "", ""},
        {"://alice:S3cret@host", "://", false, P::rcpFTP, "", "", "", "", ""},
        // No address at all.
        {"just some text", "", false, P::rcpFTP, "", "", "", "", ""},
        {"\\\\ovp\\Work\\Web\\", "", false, P::rcpFTP, "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const TServerAddress address = ParseServerAddress(Q(c.Text));
        EXPECT_EQ(address.Scheme, Q(c.Scheme));
        EXPECT_EQ(address.IsAddress(), *c.Scheme != '\0');
        EXPECT_EQ(address.KnownScheme, c.Known);
        EXPECT_EQ(address.Protocol, c.Protocol);
        EXPECT_EQ(address.UserName, Q(c.User));
        EXPECT_EQ(address.Password, Q(c.Password));
        EXPECT_EQ(address.Host, Q(c.Host));
        EXPECT_EQ(address.Port, Q(c.Port));
        EXPECT_EQ(address.Path, Q(c.Path));
    }
}

// A scheme that only looks like one of ours (a Cyrillic letter, an invisible character) is read
// whole and refused, never cut down to the plain "ftp" behind it; the message shows what was read.
TEST(ServerAddress, LookAlikeSchemesAreRefused)
{
    const struct
    {
        QString Text;
        QString Shown;
    } cases[] = {
        {QStringLiteral("\u0455ftp://alice:S3cret@host"), Q("\"<U+0455>ftp://\"")},
        {QStringLiteral("s\u200Bftp://alice:S3cret@host"), Q("\"s<U+200B>ftp://\"")},
        {QStringLiteral("s\u00ADftp://alice:S3cret@host"), Q("\"s<U+00AD>ftp://\"")},
        {QStringLiteral("\u017Fftp://alice:S3cret@host"), Q("\"<U+017F>ftp://\"")}, // long s, "s" when case-folded
        {QStringLiteral("see \uFF53ftp://alice:S3cret@host"), Q("\"<U+FF53>ftp://\"")},
        {Q("2ftp://alice:S3cret@host"), Q("\"2ftp://\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const TServerAddress address = ParseServerAddress(c.Text);
        EXPECT_TRUE(address.IsAddress());
        EXPECT_FALSE(address.KnownScheme);
        EXPECT_TRUE(address.Host.isEmpty());
        EXPECT_TRUE(address.Password.isEmpty());
        EXPECT_TRUE(UnknownSchemeText(address.Scheme).contains(c.Shown)) << UnknownSchemeText(address.Scheme).toStdString();
    }
}

TEST(ServerAddress, SchemesPortsAndTheTextOfAServer)
{
    using P = TRemoteConnectionProtocol;
    g_DefaultPort = Q("21");
    const struct
    {
        P::TEnumeration Protocol;
        const char *Scheme, *DefaultPort;
        const char *Host, *Port, *Text;
    } cases[] = {
        {P::rcpFTP, "ftp", "21", "host", "21", "host"},
        {P::rcpFTP, "ftp", "21", "host", "", "host"},
        {P::rcpFTP, "ftp", "21", "host", "2121", "ftp://host:2121"},
        {P::rcpSFTP, "sftp", "22", "host", "", "sftp://host:22"},
        {P::rcpSFTP, "sftp", "22", "::1", "2022", "sftp://[::1]:2022"},
        {P::rcpFTPS, "ftps", "990", "host", "990", "ftps://host:990"},
        {P::rcpFTPES, "ftpes", "21", "host", "21", "ftpes://host:21"},
        {P::rcpDropbox, "", "21", "host", "", "host"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ProtocolScheme(c.Protocol), Q(c.Scheme));
        EXPECT_EQ(DefaultPortOf(c.Protocol), Q(c.DefaultPort));
        const QString text = ServerAddressText(c.Protocol, Q(c.Host), Q(c.Port));
        EXPECT_EQ(text, Q(c.Text));
        // What is written is read back as the same server.
        if (text.contains(Q("://"))) {
            const TServerAddress back = ParseServerAddress(text);
            EXPECT_EQ(back.Protocol, c.Protocol);
            EXPECT_EQ(back.Host, Q(c.Host));
            EXPECT_EQ(back.Port, c.Port[0] ? Q(c.Port) : Q(c.DefaultPort));
        }
    }
    TRemoteConnectionProtocol protocol = P::rcpDropbox;
    EXPECT_FALSE(SchemeProtocol(Q("http"), protocol));
    EXPECT_EQ(protocol, P::rcpDropbox);
    EXPECT_TRUE(UnknownSchemeText(Q("http")).contains(Q("\"http://\""))) << UnknownSchemeText(Q("http")).toStdString();
}
