/*
 * Checks a single site entry: the values it starts with, the setters that clear other fields, what
 * AssignTo copies and leaves out, and how the display name, converted file names and renewed ids
 * come about. The tests take entries by reference or pointer out of a local TServers, which owns
 * them and has to outlive those references. The table tests reuse one site for all rows, so each
 * pass sets the fields its result depends on before it asks for the result.
 */
#include "tests/engine/sites/SiteSamples.h"

TEST(SiteProfile, NewSiteHasTheDocumentedValues)
{
    TServers servers;
    const TRemoteServerInfo &site = *servers.FTPServers().Add();
    EXPECT_EQ(site.ProfileName, QStringLiteral("New FTP server"));
    EXPECT_EQ(site.Port, QStringLiteral("21"));
    EXPECT_EQ(site.Username, QStringLiteral("anonymous"));
    // Just the "@" is checked, so the default password may change as long as it keeps the form of
    // a mail address.
    EXPECT_TRUE(site.Password.contains(u'@'));
    EXPECT_TRUE(site.Binary);
    EXPECT_FALSE(site.Passive);
    EXPECT_FALSE(site.IsFolder);
    EXPECT_TRUE(site.UseGlobalProxy());
    EXPECT_EQ(site.ProxyType, 0);
    EXPECT_EQ(site.Protocol(), TRemoteConnectionProtocol::rcpFTP);
    EXPECT_EQ(site.Authentication, 1);
    EXPECT_TRUE(site.UseGlobalLimits);
    EXPECT_EQ(site.UploadLimit, -1);
    EXPECT_EQ(site.DownloadLimit, -1);
    EXPECT_EQ(site.LastAccessed, 0);
    EXPECT_EQ(site.TimeOffset, 0);
    EXPECT_EQ(site.ConvertFileName, 0);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters. The check against its own
    // upper-case form below rules out lower-case hex digits.
    EXPECT_EQ(site.ServerID.size(), 38);
    EXPECT_TRUE(site.ServerID.startsWith(u'{') && site.ServerID.endsWith(u'}'));
    EXPECT_EQ(site.ServerID, site.ServerID.toUpper());

    const TSSLConnectionInfo &ssl = site.SSLConnectionInfo();
    EXPECT_FALSE(ssl.Active);
    EXPECT_EQ(ssl.SSLAuthType, sslatTLS);
    EXPECT_FALSE(ssl.UseSSL2 || ssl.UseSSL3 || ssl.UseTLS1 || ssl.UseTLS1_1);
    EXPECT_TRUE(ssl.UseTLS1_2);
    EXPECT_TRUE(ssl.EncryptChannel);

    // Add generates an id, NewItem does not. Code that uses NewItem has to set one itself or leave
    // it to a later step such as loading.
    EXPECT_TRUE(servers.FTPServers().NewItem()->ServerID.isEmpty());
}

TEST(SiteProfile, WritersWithSideEffects)
{
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    site.SetUseGlobalProxy(false);
    site.ProxyName = "proxy";
    site.ProxyPort = "8080";
    // Setting false once more must not touch the proxy fields. It is the switch to true that
    // empties ProxyName and ProxyPort, so they have to be filled in after the global proxy is
    // turned off.
    site.SetUseGlobalProxy(false);
    EXPECT_EQ(site.ProxyName, QStringLiteral("proxy"));
    site.SetUseGlobalProxy(true);
    EXPECT_TRUE(site.ProxyName.isEmpty());
    EXPECT_TRUE(site.ProxyPort.isEmpty());

    site.DirFormat = "Windows NT";
    // A directory format found under another server class must not outlive the change of class, so
    // the setter clears DirFormat. Code that sets both has to set the class first.
    site.SetServerClass("Unix");
    EXPECT_TRUE(site.DirFormat.isEmpty());
    EXPECT_EQ(site.ServerClass(), QStringLiteral("Unix"));
}

TEST(SiteProfile, AssignToCopiesSettingsButNotIdentityOrHistory)
{
    TServers servers;
    TRemoteServerInfo &source = *servers.FTPServers().Add();
    fillSite(source, 1);
    TRemoteServerInfo *child = source.Servers().Add();
    child->ProfileName = "child";
    source.ServerStatistics().Add(45000);
    source.CurrentLog << "line";
    source.LogActive = false;

    TRemoteServerInfo &dest = *servers.FTPServers().Add();
    // Kept to prove that AssignTo leaves the target's own id in place. Source and target are in
    // the same list, where a copied id would make FindServerByID ambiguous.
    const QString destID = dest.ServerID;
    // Filled beforehand so that the empty DirFormat checked below is the work of AssignTo and not
    // merely the initial state.
    dest.DirFormat = "VMS";
    source.AssignTo(dest);

    EXPECT_EQ(dest.ServerID, destID);
    EXPECT_EQ(dest.LastAccessed, 0);
    EXPECT_EQ(dest.LastModified, 0);
    EXPECT_FALSE(dest.CheckCRC);
    EXPECT_TRUE(dest.Token.isEmpty());
    EXPECT_TRUE(dest.CurrentLog.isEmpty());
    EXPECT_EQ(dest.ServerStatistics().Count(), 0);
    EXPECT_TRUE(dest.DirFormat.isEmpty());
    ASSERT_EQ(dest.Servers().Count(), 1);
    EXPECT_EQ(dest.Servers().Items(0)->ProfileName, QStringLiteral("child"));
    // Child entries are copied as new objects, but their ids are left empty instead of repeating
    // those of the source's children.
    EXPECT_TRUE(dest.Servers().Items(0)->ServerID.isEmpty());

    // Everything else matches once the fields that are not copied are lined up.
    dest.ServerID = source.ServerID;
    dest.LastAccessed = source.LastAccessed;
    dest.LastModified = source.LastModified;
    dest.CheckCRC = source.CheckCRC;
    dest.Token = source.Token;
    expectSameSite(source, dest);
}

TEST(SiteProfile, DisplayNameShowsTheSitesScheme)
{
    using P = TRemoteConnectionProtocol;
    // The results fit host, "/" and directory joined together, with the first "//" then reduced to
    // "/". So "h" and "/pub" give "h//pub" and then "h/pub", while "h/" and "/pub//x" give
    // "h///pub//x" and then "h//pub//x". An empty host gives an empty name whatever the directory
    // is, and a protocol without a scheme of its own here, Dropbox, shows "ftp".
    const struct {
        P::TEnumeration protocol;
        const char *host, *dir, *expected;
    } cases[] = {
        {P::rcpSFTP, "", "/pub", ""},
        {P::rcpFTP, "h", "pub", "ftp://h/pub"},
        {P::rcpSFTP, "h", "/pub", "sftp://h/pub"},
        {P::rcpFTPS, "h", "", "ftps://h/"},
        {P::rcpFTPES, "h/", "/pub//x", "ftpes://h//pub//x"},  // only the first doubled slash is collapsed
        {P::rcpDropbox, "h", "/pub", "ftp://h/pub"},
    };
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    for (const auto &c : cases) {
        site.ServerType = c.protocol;
        site.Hostname = c.host;
        site.HostDirName = c.dir;
        EXPECT_EQ(site.GetDisplayName(), QString::fromLatin1(c.expected)) << c.host << " " << c.dir;
    }
}

TEST(SiteProfile, CorrectFileNameConvertsTheNamePartOnly)
{
    // Rule 1 converts to upper case, rule 2 to lower case, and 0 as well as a value out of range
    // such as 7 leaves the name alone. The name starts after the last "/", or after the last
    // backslash if there is no "/", and the directory before it keeps its case.
    const struct {
        int rule;
        const char *name, *expected;
    } cases[] = {
        {0, "Dir/File.Txt", "Dir/File.Txt"},
        {1, "Dir/File.Txt", "Dir/FILE.TXT"},
        {2, "Dir/File.Txt", "Dir/file.txt"},
        {2, "C:\\Dir\\File.TXT", "C:\\Dir\\file.txt"},
        {1, "Up/a\\b", "Up/A\\B"},  // the last "/" wins; the backslash belongs to the name
        {2, "Name", "name"},
        {7, "Name", "Name"},
    };
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    for (const auto &c : cases) {
        site.ConvertFileName = c.rule;
        EXPECT_EQ(site.GetCorrectFileName(c.name), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(SiteProfile, UpdateServerIDRenewsTheWholeBranch)
{
    TServers servers;
    buildSampleTree(servers);
    TRemoteServerInfo &work = *servers.FTPServers().Items(1);
    // This site lies two levels below the entry that UpdateServerID is called on, so a new id here
    // shows that the call goes down through the subfolders as well.
    const QString before = work.Servers().Items(1)->Servers().Items(0)->ServerID;
    work.UpdateServerID();
    EXPECT_NE(work.Servers().Items(1)->Servers().Items(0)->ServerID, before);
    EXPECT_EQ(work.Servers().Items(1)->Servers().Items(0)->ServerID.size(), 38);
}
