/*
 * Checks the tree of sites: the references from its parts back to the root, lookup by path, name
 * and id, detaching a branch, the daily statistics, and enciphering the secrets in place. The root
 * matters beyond searching, since a change in a site's statistics sets ChangedInternally on it.
 * Most tests start from the same sample tree: a site, a folder "Work" with a site and a subfolder
 * "Deep", and another site. Encoding and decoding change the fields of the tree itself, so between
 * the two calls its secrets are not plain text.
 */
#include "tests/engine/sites/SiteSamples.h"

#include "engine/sites/ovRemoteFileStorageSecrets.h"

TEST(SiteTree, LevelsAndStatisticsReferToTheRoot)
{
    TServers servers;
    buildSampleTree(servers);
    // Checked at the third level because the root has to be handed on through both folders to get
    // there.
    const TRemoteServerInfo &deepSite =
        *servers.FTPServers().Items(1)->Servers().Items(1)->Servers().Items(0);
    EXPECT_EQ(deepSite.Servers().Owner(), &servers);
    EXPECT_EQ(deepSite.ServerStatistics().TopOwner(), &servers);
    EXPECT_EQ(deepSite.Collection()->Owner(), &servers);
}

TEST(SiteTree, GetItemFromPathIgnoresCaseAndOneLeadingBackslash)
{
    TServers servers;
    buildSampleTree(servers);
    const TRemoteServers &top = servers.FTPServers();
    const TRemoteServerInfo *work = top.Items(1);
    const TRemoteServerInfo *deep = work->Servers().Items(1);
    const TRemoteServerInfo *siteC = deep->Servers().Items(0);
    // For "\Work\Deep\Site 3" the leading backslash is dropped, then "Work" is looked up on the
    // top level, "Deep" in that folder and "Site 3" in the next. With two leading backslashes one
    // remains, and the path matches nothing. "Site 1\Site 3" fails because the first part names a
    // site that holds no such entry.
    const struct {
        const char *path;
        const TRemoteServerInfo *expected;
    } cases[] = {
        {"Site 1", top.Items(0)},
        {"\\site 1", top.Items(0)},
        {"WORK\\deep\\SITE 3", siteC},
        {"\\Work\\Deep\\Site 3", siteC},
        {"Work\\Deep\\", deep},  // a trailing backslash after a folder's name names the folder
        {"Work", work},
        {"", nullptr},
        {"Work\\Nothing", nullptr},
        {"Site 1\\Site 3", nullptr},
        {"\\\\Work", nullptr},  // only one leading backslash is dropped
    };
    for (const auto &c : cases)
        EXPECT_EQ(top.GetItemFromPath(c.path), c.expected) << c.path;
}

TEST(SiteTree, FindWalksSitesDepthFirstAndNeverMatchesFolders)
{
    TServers servers;
    buildSampleTree(servers);
    TRemoteServerInfo *siteC = servers.FTPServers().Items(1)->Servers().Items(1)->Servers().Items(0);
    EXPECT_EQ(servers.Find("site 3"), siteC);
    EXPECT_EQ(servers.Find("Work"), nullptr);
    EXPECT_EQ(servers.FTPServers().Find("work"), servers.FTPServers().Items(1));  // a level matches folders
    EXPECT_EQ(servers.FindServerByID(siteC->ServerID.toLower()), siteC);
    // Even with the right id a folder is not found, so null does not prove that an id is unused.
    EXPECT_EQ(servers.FindServerByID(servers.FTPServers().Items(1)->ServerID), nullptr);
    EXPECT_EQ(servers.FindServerByID("{00000000-0000-0000-0000-000000000000}"), nullptr);

    // The first match in tree order wins.
    servers.FTPServers().Items(2)->ProfileName = "Site 3";
    EXPECT_EQ(servers.Find("Site 3"), siteC);
}

TEST(SiteTree, ExtractedSiteBelongsToNoRoot)
{
    TServers servers;
    buildSampleTree(servers);
    TRemoteServerInfo *work = servers.FTPServers().Items(1);
    std::unique_ptr<TRemoteServerInfo> detached = servers.FTPServers().Extract(work);
    ASSERT_EQ(detached.get(), work);
    EXPECT_EQ(servers.FTPServers().Count(), 2);
    EXPECT_EQ(detached->Collection(), nullptr);
    // A child of the detached folder is checked because clearing the root on the folder alone
    // would leave its branch referring to a list it no longer belongs to.
    const TRemoteServerInfo &child = *detached->Servers().Items(0);
    EXPECT_EQ(child.Servers().Owner(), nullptr);
    EXPECT_EQ(child.ServerStatistics().TopOwner(), nullptr);
    // Adding a day normally sets ChangedInternally on the root. Here there is none, so the call
    // has to cope with that and leave the former list unmarked.
    detached->Servers().Items(0)->ServerStatistics().Add(45000);  // marks no root
    EXPECT_FALSE(servers.ChangedInternally);
}

TEST(SiteStatistics, OneItemPerDayAndChangesMarkTheRoot)
{
    TServers servers;
    TServerStatistics &statistics = servers.FTPServers().Add()->ServerStatistics();
    const TDateTime day = EncodeDate(2024, 3, 10);
    // The time of day is cut off: 9:00 adds 0.375 to the day's number, and LogDate keeps the whole
    // day.
    TDailyServerLogItem *morning = statistics.Add(day + EncodeTime(9, 0, 0, 0));
    EXPECT_TRUE(servers.ChangedInternally);
    EXPECT_EQ(morning->LogDate(), day);

    // Reset by hand so that the next checks show whether the call in between has set it again. The
    // second Add falls on the same day, so it returns the existing item and changes nothing.
    servers.ChangedInternally = false;
    EXPECT_EQ(statistics.Add(day + EncodeTime(17, 30, 0, 0)), morning);
    EXPECT_FALSE(servers.ChangedInternally);

    // Writing an equal value must not mark the list as changed; only a different one, as in the
    // next call, does.
    morning->SetBytesDown(0);  // the value it already holds
    EXPECT_FALSE(servers.ChangedInternally);
    morning->SetFilesUp(3);
    EXPECT_TRUE(servers.ChangedInternally);
    EXPECT_EQ(morning->FilesUp(), 3);

    // The first call creates today's item next to the one from 2024, the second returns the same
    // one, hence a count of 2.
    TDailyServerLogItem *today = statistics.TodayStats();
    EXPECT_EQ(today->LogDate(), Date());
    EXPECT_EQ(statistics.TodayStats(), today);
    EXPECT_EQ(statistics.Count(), 2);
}

TEST(SiteSecrets, EncodeAndDecodeTheSecretFieldsOfSitesOnly)
{
    TServers servers;
    buildSampleTree(servers);
    TRemoteServerInfo &site = *servers.FTPServers().Items(0);
    // The fields treat emptiness differently. An empty KeyPassword is enciphered to 44 characters,
    // but a blank Token and an empty TLS password are left as they are, and decoding has to follow
    // the same rules to get the old values back.
    site.KeyPassword.clear();
    site.Token = "  ";
    site.SSLConnectionInfo().Password.clear();
    TRemoteServerInfo &folder = *servers.FTPServers().Items(1);
    // A folder's own password is neither enciphered nor deciphered, although the sites inside the
    // folder are.
    folder.Password = "folder";

    servers.EncodeData();
    EXPECT_EQ(SiteSecretCipher(site.Password, false), QStringLiteral("p\u00e4ss\u4e2d1"));
    EXPECT_EQ(site.KeyPassword.size(), 44);  // an empty secret is enciphered too
    EXPECT_EQ(SiteSecretCipher(site.ProxyPassword, false), QStringLiteral("ppass1"));
    EXPECT_EQ(site.Token, QStringLiteral("  "));  // blank tokens stay as they are
    EXPECT_TRUE(site.SSLConnectionInfo().Password.isEmpty());
    EXPECT_EQ(folder.Password, QStringLiteral("folder"));
    const TRemoteServerInfo &siteB = *folder.Servers().Items(0);
    EXPECT_EQ(SiteSecretCipher(siteB.Token, false), QStringLiteral("sl.token-2"));
    EXPECT_EQ(SiteSecretCipher(siteB.SSLConnectionInfo().Password, false), QStringLiteral("tls pass 2"));

    servers.DecodeData();
    EXPECT_EQ(site.Password, QStringLiteral("p\u00e4ss\u4e2d1"));
    EXPECT_TRUE(site.KeyPassword.isEmpty());
    EXPECT_EQ(site.ProxyPassword, QStringLiteral("ppass1"));
    EXPECT_EQ(site.Token, QStringLiteral("  "));
    EXPECT_EQ(folder.Password, QStringLiteral("folder"));
    EXPECT_EQ(siteB.Token, QStringLiteral("sl.token-2"));
    EXPECT_EQ(siteB.SSLConnectionInfo().Password, QStringLiteral("tls pass 2"));
}

TEST(SiteSecrets, DecodeFillsMissingIdsAndSurvivesEmptyAndDamagedFields)
{
    TServers servers;
    // NewItem and not Add is used throughout, so that the entries have no ids and DecodeData has
    // to supply them.
    TRemoteServerInfo &folder = *servers.FTPServers().NewItem();
    folder.IsFolder = true;
    TRemoteServerInfo &empty = *folder.Servers().NewItem();
    empty.Password.clear();
    empty.SSLConnectionInfo().Password = "plain phrase of an older file";
    TRemoteServerInfo &damaged = *servers.FTPServers().NewItem();
    // The "*" is not in the Base64 alphabet. This entry comes before the last one, so the walk has
    // to get past it.
    damaged.Password = "not*base64";
    TRemoteServerInfo &after = *servers.FTPServers().NewItem();
    after.Password = SiteSecretCipher("later", true);
    after.KeyPassword = SiteSecretCipher("", true);
    after.ProxyPassword = SiteSecretCipher("proxy", true);

    try {
        // The error is raised, but only after the rest of the tree has been decoded. A caller that
        // catches it has a usable tree and must not decode it again.
        servers.DecodeData();
        FAIL() << "a damaged secret must raise";
    } catch (const Exception &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Invalid Base64 Character"));
    }
    // The entries after the damaged one and the folder itself get their ids too.
    for (const TRemoteServerInfo *item : {&folder, &empty, &damaged, &after})
        EXPECT_EQ(item->ServerID.size(), 38);
    EXPECT_TRUE(empty.Password.isEmpty());
    // A TLS password that is not enciphered is kept as it stands, unlike the damaged Password
    // below, which is emptied.
    EXPECT_EQ(empty.SSLConnectionInfo().Password, QStringLiteral("plain phrase of an older file"));
    EXPECT_TRUE(damaged.Password.isEmpty());
    // The walk went on past the damage: no enciphered text is left behind.
    EXPECT_EQ(after.Password, QStringLiteral("later"));
    EXPECT_TRUE(after.KeyPassword.isEmpty());
    EXPECT_EQ(after.ProxyPassword, QStringLiteral("proxy"));
}

TEST(SiteSecrets, NothingHappensWithoutCipher)
{
    TServers servers;
    TRemoteServerInfo &site = *servers.FTPServers().NewItem();
    site.Password = "x";
    // With no cipher function both calls do nothing at all. DecodeData does not even give out the
    // missing ids, so they cannot be relied on in a list without one.
    servers.EncodeDecodeStringFunction = nullptr;
    servers.EncodeData();
    servers.DecodeData();
    EXPECT_EQ(site.Password, QStringLiteral("x"));
    EXPECT_TRUE(site.ServerID.isEmpty());
}
