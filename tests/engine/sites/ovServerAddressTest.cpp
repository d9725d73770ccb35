// Server addresses: the scheme names the protocol and the default port; an unknown scheme is
// refused, never read as FTP.
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovServerAddress.h"
#include "tests/support/LookAlikeSchemes.h"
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
        {" \t\r\nsftp://u@host/f", "sftp", true, P::rcpSFTP, "u", "", "host", "22", "/f"},
        {"sftp://[::1]:2022/tmp", "sftp", true, P::rcpSFTP, "", "", "::1", "2022", "/tmp"},
        {"ftp://u:pw@[::1]/", "ftp", true, P::rcpFTP, "u", "pw", "::1", "2121", "/"},
        {"ftp://127.0.0.1:21", "ftp", true, P::rcpFTP, "", "", "127.0.0.1", "21", ""},
        // Not ours: refused with every part left out.
        {"xsftp://alice:S3cret@host", "xsftp", false, P::rcpFTP, "", "", "", "", ""},
        {"http://alice:S3cret@host/", "http", false, P::rcpFTP, "", "", "", "", ""},
        {"dropbox://host", "dropbox", false, P::rcpFTP, "", "", "", "", ""},
        {"://alice:S3cret@host", "://", false, P::rcpFTP, "", "", "", "", ""},
        {"HTTP://alice:S3cret@host", "HTTP", false, P::rcpFTP, "", "", "", "", ""},
        {"see ftp://host/f", "see ftp", false, P::rcpFTP, "", "", "", "", ""},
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

// A scheme that only looks like one of ours (a look-alike letter, an invisible or a blank
// character that is not ASCII, other text in front) is read whole and refused, never cut down to
// the plain "ftp" behind it; the message shows what was read.
TEST(ServerAddress, LookAlikeSchemesAreRefused)
{
    for (const TLookAlikeScheme &c : LookAlikeSchemes()) {
        SCOPED_TRACE(c.Shown.toStdString());
        const TServerAddress address = ParseServerAddress(c.Scheme + Q("://alice:S3cret@host"));
        EXPECT_TRUE(address.IsAddress());
        EXPECT_EQ(address.Scheme, c.Scheme);
        EXPECT_FALSE(address.KnownScheme);
        EXPECT_TRUE(address.Host.isEmpty());
        EXPECT_TRUE(address.Password.isEmpty());
        const QString refusal = UnknownSchemeText(address.Scheme);
        EXPECT_TRUE(refusal.contains(u'"' + c.Shown + u'"')) << refusal.toStdString();
    }
}

// A name or an address repeated in a message keeps its password masked.
TEST(ServerAddress, MessagesMaskThePassword)
{
    const struct
    {
        const char *Name;
        const char *Shown;
    } cases[] = {
        {"u:Secr3t@127.0.0.1:35126", "u:****@127.0.0.1:35126"},
        {"sftp://alice:S3cret@host/dir", "sftp://alice:****@host/dir"},
        {"ftp://alice:p@ss:w@host", "ftp://alice:****@host"},
        {"alice@host:21", "alice@host:21"},
        {"ftp://host/a@b", "ftp://host/a@b"},
        {"\\\\ovp\\Work\\Web\\", "\\\\ovp\\Work\\Web\\"},
        {"127.0.0.1", "127.0.0.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MaskedServerName(Q(c.Name)), Q(c.Shown));
    }
    EXPECT_EQ(UnknownSchemeText(Q("u:Secr3t@host/x")), UnknownSchemeText(Q("u:****@host/x")));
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
