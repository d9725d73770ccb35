/*
 * Builds sample sites and site trees for tests and checks that a saved and reloaded tree still
 * matches the first one. buildSampleTree lets fillSite give each plain site its values and sets
 * just a name and the folder flag on folders. expectSameLevel then walks two trees side by side
 * and hands each pair of items to expectSameSite, passing the skip switches down unchanged. A new
 * persisted property needs a line in both fillSite and expectSameSite, or its loss goes unnoticed.
 */
#pragma once
// Sites with every property away from its default, and a field-by-field comparison.
#include "engine/sites/ovRemoteFileStorageSites.h"

#include <gtest/gtest.h>

// Fills every property with a value that differs from a new site's (and from other seeds').
inline void fillSite(TRemoteServerInfo &site, int seed)
{
    // The seed ends most of the texts, so sites swapped within a tree show up as differences.
    // Properties without it, such as Port, are equal for all seeds.
    const QString n = QString::number(seed);
    site.ProfileName = QStringLiteral("Site ") + n;
    // Comma, quotes and markup characters make formats that quote or escape text prove that they
    // undo it again.
    site.Comments = QStringLiteral("line one,\"line, two\" <&>") + n;
    site.Account = QStringLiteral("acct") + n;
    site.Hostname = QStringLiteral("ftp") + n + QStringLiteral(".example.com");
    site.Port = QStringLiteral("2121");
    site.Username = QStringLiteral("user\u00e9") + n;
    // The last character lies outside Latin-1, so a password squeezed into eight-bit text would
    // not come back equal.
    site.Password = QStringLiteral("p\u00e4ss\u4e2d") + n;
    site.HostDirName = QStringLiteral("/pub/") + n;
    site.Binary = false;
    site.Passive = true;
    // Set through its setter and before the proxy fields: switching the global proxy on empties
    // ProxyName and ProxyPort, as the CSV import test shows.
    site.SetUseGlobalProxy(false);
    site.ProxyName = QStringLiteral("proxy") + n;
    site.ProxyPort = QStringLiteral("3128");
    site.ProxyType = 5;
    site.ProxyUser = QStringLiteral("puser") + n;
    site.ProxyPassword = QStringLiteral("ppass") + n;
    site.ServerType = TRemoteConnectionProtocol::rcpFTPES;
    site.PrivateKey = QStringLiteral("/home/u/.ssh/id_") + n;
    site.KeyPassword = QStringLiteral("kpass") + n;
    site.HostFingerprint = QStringLiteral("ab:cd:") + n;
    site.Authentication = 2;
    site.LocalFolder = QStringLiteral("/home/u/") + n;
    site.LogActive = true;
    site.StatisticsActive = true;
    site.CheckCRC = true;
    site.UseGlobalLimits = false;
    // Different bases keep the two limits apart: seed 1 gives 101 and 201, so an upload limit
    // stored as the download limit is noticed.
    site.UploadLimit = 100 + seed;
    site.DownloadLimit = 200 + seed;
    site.AbsolutePath = QStringLiteral("/var/ftp");
    site.ListParam = QStringLiteral("-al");
    // Not derived from the seed: filling two sites with the same seed still gives them different
    // IDs.
    site.ServerID = NewServerID();
    // The 250 milliseconds are deliberate, as the comparison is exact and rounding to whole
    // seconds would fail it.
    site.LastAccessed = ComposeDateTime(EncodeDate(2023, 11, 5), EncodeTime(14, 30, 15, 250));
    site.LastModified = EncodeDate(2021, 2, 28);
    site.SetServerClass(QStringLiteral("Unix"));
    site.UseUTF8 = true;
    // A negative offset of two and a half hours, so both the sign and the part of an hour have to
    // survive.
    site.TimeOffset = -EncodeTime(2, 30, 0, 0);
    site.SyncBrowsing = true;
    site.ConvertFileName = 2;
    site.Token = QStringLiteral("sl.token-") + n;

    // Must be a reference, so that the assignments below reach the site's own record and not a
    // copy.
    TSSLConnectionInfo &ssl = site.SSLConnectionInfo();
    ssl.Active = true;
    ssl.SSLAuthType = sslatSSL;
    ssl.UseSSL2 = true;
    ssl.UseSSL3 = true;
    ssl.UseTLS1 = true;
    ssl.UseTLS1_1 = true;
    ssl.UseTLS1_2 = false;
    ssl.EncryptChannel = false;
    ssl.CertificateFileName = QStringLiteral("/certs/c") + n + QStringLiteral(".pem");
    ssl.Password = QStringLiteral("tls pass ") + n;
    ssl.PrivateFileName = QStringLiteral("/certs/k") + n + QStringLiteral(".pem");
}

// Property groups that a storage form does not bring back. The default leaves out nothing; a test
// sets a flag just for a form known to drop that group.
struct SiteFieldsSkipped
{
    bool Token = false;
    bool BinaryAndCheckCRC = false;
    // Covers EncryptChannel as well as the SSL and TLS version switches.
    bool TlsVersionFlags = false;
};

// Every persisted property of b equals a's, except those skipped.
inline void expectSameSite(const TRemoteServerInfo &a, const TRemoteServerInfo &b, SiteFieldsSkipped skip = {})
{
    // Puts the site's name into each failure message. The trace ends with this call, so the parent
    // folders are not named for nested sites.
    SCOPED_TRACE(a.ProfileName.toStdString());
    EXPECT_EQ(a.ProfileName, b.ProfileName);
    EXPECT_EQ(a.IsFolder, b.IsFolder);
    // For a folder just the name and the flag count; its contents are compared by expectSameLevel.
    if (a.IsFolder)
        return;
    EXPECT_EQ(a.Comments, b.Comments);
    EXPECT_EQ(a.Account, b.Account);
    EXPECT_EQ(a.Hostname, b.Hostname);
    EXPECT_EQ(a.Port, b.Port);
    EXPECT_EQ(a.Username, b.Username);
    EXPECT_EQ(a.Password, b.Password);
    EXPECT_EQ(a.HostDirName, b.HostDirName);
    if (!skip.BinaryAndCheckCRC) {
        EXPECT_EQ(a.Binary, b.Binary);
        EXPECT_EQ(a.CheckCRC, b.CheckCRC);
    }
    EXPECT_EQ(a.Passive, b.Passive);
    EXPECT_EQ(a.UseGlobalProxy(), b.UseGlobalProxy());
    EXPECT_EQ(a.ProxyName, b.ProxyName);
    EXPECT_EQ(a.ProxyPort, b.ProxyPort);
    EXPECT_EQ(a.ProxyType, b.ProxyType);
    EXPECT_EQ(a.ProxyUser, b.ProxyUser);
    EXPECT_EQ(a.ProxyPassword, b.ProxyPassword);
    EXPECT_EQ(a.ServerType, b.ServerType);
    EXPECT_EQ(a.PrivateKey, b.PrivateKey);
    EXPECT_EQ(a.KeyPassword, b.KeyPassword);
    EXPECT_EQ(a.HostFingerprint, b.HostFingerprint);
    EXPECT_EQ(a.Authentication, b.Authentication);
    EXPECT_EQ(a.LocalFolder, b.LocalFolder);
    EXPECT_EQ(a.LogActive, b.LogActive);
    EXPECT_EQ(a.StatisticsActive, b.StatisticsActive);
    EXPECT_EQ(a.UseGlobalLimits, b.UseGlobalLimits);
    EXPECT_EQ(a.UploadLimit, b.UploadLimit);
    EXPECT_EQ(a.DownloadLimit, b.DownloadLimit);
    EXPECT_EQ(a.AbsolutePath, b.AbsolutePath);
    EXPECT_EQ(a.ListParam, b.ListParam);
    // Suits copies that keep their IDs. A CSV import renews them, so those tests compare through
    // valuesWithoutID instead.
    EXPECT_EQ(a.ServerID, b.ServerID);
    EXPECT_EQ(a.LastAccessed, b.LastAccessed);
    EXPECT_EQ(a.LastModified, b.LastModified);
    EXPECT_EQ(a.ServerClass(), b.ServerClass());
    EXPECT_EQ(a.UseUTF8, b.UseUTF8);
    EXPECT_EQ(a.TimeOffset, b.TimeOffset);
    EXPECT_EQ(a.SyncBrowsing, b.SyncBrowsing);
    EXPECT_EQ(a.ConvertFileName, b.ConvertFileName);
    if (!skip.Token) {
        EXPECT_EQ(a.Token, b.Token);
    }

    const TSSLConnectionInfo &x = a.SSLConnectionInfo();
    const TSSLConnectionInfo &y = b.SSLConnectionInfo();
    EXPECT_EQ(x.Active, y.Active);
    EXPECT_EQ(x.SSLAuthType, y.SSLAuthType);
    if (!skip.TlsVersionFlags) {
        EXPECT_EQ(x.UseSSL2, y.UseSSL2);
        EXPECT_EQ(x.UseSSL3, y.UseSSL3);
        EXPECT_EQ(x.UseTLS1, y.UseTLS1);
        EXPECT_EQ(x.UseTLS1_1, y.UseTLS1_1);
        EXPECT_EQ(x.UseTLS1_2, y.UseTLS1_2);
        EXPECT_EQ(x.EncryptChannel, y.EncryptChannel);
    }
    EXPECT_EQ(x.CertificateFileName, y.CertificateFileName);
    EXPECT_EQ(x.Password, y.Password);
    EXPECT_EQ(x.PrivateFileName, y.PrivateFileName);
}

// Two trees hold the same items in the same places.
inline void expectSameLevel(const TRemoteServers &a, const TRemoteServers &b, SiteFieldsSkipped skip = {})
{
    // Stops this level when the counts differ, since Items(i) below would otherwise run past the
    // shorter list. It returns from this call only, so the levels above go on comparing.
    ASSERT_EQ(a.Count(), b.Count());
    // Items are paired by index, so a changed order counts as a difference. The recursion ends at
    // items whose own list is empty.
    for (int i = 0; i < a.Count(); ++i) {
        expectSameSite(*a.Items(i), *b.Items(i), skip);
        expectSameLevel(a.Items(i)->Servers(), b.Items(i)->Servers(), skip);
    }
}

// A tree: site A, folder "Work" { site B, folder "Deep" { site C } }, site D.
inline void buildSampleTree(TServers &servers)
{
    // Items are appended to whatever the list holds, so pass an empty one to get exactly this
    // tree.
    TRemoteServers &top = servers.FTPServers();
    fillSite(*top.Add(), 1);
    TRemoteServerInfo *work = top.Add();
    work->ProfileName = QStringLiteral("Work");
    work->IsFolder = true;
    fillSite(*work->Servers().Add(), 2);
    // Stands after site B inside "Work", which gives the tree a second folder depth and a folder
    // that follows a site.
    TRemoteServerInfo *deep = work->Servers().Add();
    deep->ProfileName = QStringLiteral("Deep");
    deep->IsFolder = true;
    fillSite(*deep->Servers().Add(), 3);
    fillSite(*top.Add(), 4);
}
