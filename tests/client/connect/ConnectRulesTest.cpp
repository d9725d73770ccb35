// What a connect text names, the local name an address offers, and the data port range per host.
#include "engine/connect/ovConnectAddress.h"
#include "engine/ftpstorage/ovPortRange.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "ftp/engine/OverbyteIcsFtpCliSsl.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

TEST(ConnectAddress, SplitsSitePathsAndAddresses)
{
    using P = TRemoteConnectionProtocol;
    g_DefaultPort = Q("21");
    const struct
    {
        const char *Server;
        bool Download;
        const char *SitePath, *Scheme;
        P::TEnumeration Protocol;
        const char *User, *Password, *Host, *Port, *Path, *FileName;
    } cases[] = {
        {"\\\\ovp\\Work\\Web\\", false, "\\\\ovp\\Work\\Web\\", "", P::rcpFTP, "", "", "", "", "", ""},
        {"\\\\ovp\\Work\\Web\\index.html", true, "\\\\ovp\\Work\\Web\\", "", P::rcpFTP, "", "", "", "", "",
         "index.html"},
        {"ftp://bob:p%40ss%3Aw@example.org/pub", false, "ftp://bob:p%40ss%3Aw@example.org/pub", "ftp", P::rcpFTP, "bob",
         "p@ss:w", "example.org", "21", "/pub", "\\pub"},
        {"FTP://example.org:2121/pub/a.zip", true, "", "ftp", P::rcpFTP, "", "", "example.org", "2121", "/pub/a.zip",
         "\\pub\\a.zip"},
        // Text in front of the scheme belongs to it: no scheme of ours.
        {"see ftp://host\\dir\\f.txt", false, "see ftp://host\\dir\\f.txt", "see ftp", P::rcpFTP, "", "", "", "", "",
         ""},
        {"sftp://alice:S3cret@host", false, "sftp://alice:S3cret@host", "sftp", P::rcpSFTP, "alice", "S3cret", "host",
         "22", "", ""},
        {"ftps://host/a.zip", true, "", "ftps", P::rcpFTPS, "", "", "host", "990", "/a.zip", "\\a.zip"},
        {"ftpes://u@host:2121/", false, "ftpes://u@host:2121/", "ftpes", P::rcpFTPES, "u", "", "host", "2121", "/",
         "\\"},
        {"http://alice:S3cret@host/x", false, "http://alice:S3cret@host/x", "http", P::rcpFTP, "", "", "", "", "", ""},
        {"just some text", false, "just some text", "", P::rcpFTP, "", "", "", "", "", "just some text"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Server);
        const TConnectAddress address = ParseConnectAddress(Q(c.Server), c.Download);
        EXPECT_EQ(address.SitePath, Q(c.SitePath));
        EXPECT_EQ(address.Scheme, Q(c.Scheme));
        EXPECT_EQ(address.Protocol, c.Protocol);
        EXPECT_EQ(address.UserName, Q(c.User));
        EXPECT_EQ(address.Password, Q(c.Password));
        EXPECT_EQ(address.Host, Q(c.Host));
        EXPECT_EQ(address.Port, Q(c.Port));
        EXPECT_EQ(address.Path, Q(c.Path));
        EXPECT_EQ(address.FileName, Q(c.FileName));
    }
}

TEST(ConnectAddress, OffersOnlyPlainLocalNames)
{
    const struct
    {
        const char *Remote;
        const char *Local;
        bool Extension;
    } cases[] = {
        {"\\pub\\a.zip", "a.zip", true},
        {"/pub/a.zip", "a.zip", true},
        {"\\pub\\a:b*.txt", "a:b*.txt", true},
        {"\\pub\\..", "", true},
        {"\\pub\\.", "", true},
        {"\\pub\\", "", false},
        {"\\pub\\README", "README", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Remote);
        EXPECT_EQ(OfferedLocalName(Q(c.Remote)), Q(c.Local));
        EXPECT_EQ(NamesFileWithExtension(Q(c.Remote)), c.Extension);
    }
}

TEST(PortRange, ConsecutiveConnectionsToOneHostMoveTheStart)
{
    const struct
    {
        int Min, Max;
        QList<unsigned> Starts;
    } cases[] = {
        {50000, 50010, {50000, 50001, 50002, 50003, 50004, 50005, 50006, 50007, 50008, 50009, 50000, 50001}},
        {50000, 50001, {50000, 50000, 50000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Max);
        ResetSettingsToDefaults();
        g_UsePortRange = true;
        g_MinPortRange = c.Min;
        g_MaxPortRange = c.Max;
        QStringList lastPortsUsed{Q("other.example=50005")};
        QList<unsigned> starts;
        for (int i = 0; i < c.Starts.size(); ++i) {
            // Every connection gets a fresh client.
            TSslFtpClient client(nullptr);
            client.SetHostName(Q("ftp.example"));
            ConfigPortRange(client);
            AdjustPortRange(client, lastPortsUsed);
            EXPECT_EQ(client.DataPortRangeEnd(), unsigned(c.Max));
            starts << client.DataPortRangeStart();
        }
        EXPECT_EQ(starts, c.Starts);
        EXPECT_EQ(lastPortsUsed.first(), Q("other.example=50005"));
        EXPECT_EQ(lastPortsUsed.size(), 2);
    }
    ResetSettingsToDefaults();
}

TEST(PortRange, OffOrEmptyRangeMeansNoRange)
{
    const struct
    {
        bool Use;
        int Min, Max;
        const char *Entry; // the host's entry afterwards, empty for none
    } cases[] = {
        {false, 50000, 50010, ""},
        {true, 50010, 50000, "ftp.example=0"},
        {true, 50000, 50000, "ftp.example=0"},
    };
    for (const auto &c : cases) {
        ResetSettingsToDefaults();
        g_UsePortRange = c.Use;
        g_MinPortRange = c.Min;
        g_MaxPortRange = c.Max;
        TSslFtpClient client(nullptr);
        client.SetHostName(Q("ftp.example"));
        client.SetDataPortRangeStart(1);
        client.SetDataPortRangeEnd(2);
        ConfigPortRange(client);
        QStringList lastPortsUsed;
        AdjustPortRange(client, lastPortsUsed);
        EXPECT_EQ(client.DataPortRangeStart(), 0u);
        EXPECT_EQ(client.DataPortRangeEnd(), 0u);
        EXPECT_EQ(lastPortsUsed.join(u','), Q(c.Entry));
    }
    ResetSettingsToDefaults();
}
