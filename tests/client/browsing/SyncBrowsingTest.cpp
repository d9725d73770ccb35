// Synchronised browsing: the target rules, and both panes following each other on a server.
#include "tests/client/browsing/BrowsingTesting.h"

#include "client/browsing/ovSyncBrowsing.h"
#include "client/panes/ovLocalExplorer.h"

#include <QTemporaryDir>

namespace {

class SyncBrowsingTest : public BrowsingTest
{
protected:
    void SetUp() override
    {
        BrowsingTest::SetUp();
        ASSERT_TRUE(Local.isValid());
        for (const char *folder : {"site/a/b/d", "site/ab", "outside/a"})
            ASSERT_TRUE(QDir().mkpath(Local.filePath(Q(folder))));
        Site.SyncBrowsing = true;
        Site.HostDirName = Q("/a");
        Site.LocalFolder = Local.filePath(Q("site"));
    }

    QString L(const char *APath) const { return Local.filePath(Q(APath)); }

    QTemporaryDir Local;
    TRemoteServerInfo Site{nullptr};
};

TEST_F(SyncBrowsingTest, TargetsStayInsideTheSitesFolders)
{
    Site.LocalFolder = L("site/a");
    const struct
    {
        const char *Remote;
        const char *LocalNow;
        const char *LocalTarget; // "" nothing moves
    } toLocal[] = {
        {"/a/b", "site/a", "site/a/b/"},
        {"/a/b/", "site/a/b/d", "site/a/b/"},
        {"/a", "site/a/b", "site/a/"},
        {"/a/b/d", "site/a/b/d", ""},            // there already
        {"/a/missing", "site/a", ""},            // no such local folder
        {"/ab", "site/a", ""},                   // outside /a, only alike
        {"/a/../ab", "site/a", ""},              // climbs out
        {"/a/b/../../../a/b", "site/a", ""},     // climbs above the root
        {"/a/b", "outside/a", ""},               // the local pane is outside
        {"/a/b", "site/ab", ""},                 // only alike
        {"/a/b", "site/a/../../outside", ""},
    };
    for (const auto &c : toLocal) {
        const QString expected = *c.LocalTarget ? L(c.LocalTarget) : QString();
        EXPECT_EQ(SyncLocalTarget(Site, Q(c.Remote), L(c.LocalNow)), expected) << c.Remote << " " << c.LocalNow;
    }

    const struct
    {
        const char *LocalNow;
        const char *Remote;
        const char *RemoteTarget;
    } toRemote[] = {
        {"site/a/b", "/a", "/a/b/"},
        {"site/a", "/a/x", "/a/"},
        {"site/a/b", "/a/b", ""},
        {"site/a/../../outside/a", "/a", ""},
        {"site/ab", "/a", ""},
        {"site/a/b", "/b", ""},      // the remote pane is outside
        {"site/a/b", "/a/../b", ""},
    };
    for (const auto &c : toRemote)
        EXPECT_EQ(SyncRemoteTarget(Site, L(c.LocalNow), Q(c.Remote)), Q(c.RemoteTarget)) << c.LocalNow << " " << c.Remote;

    Site.SyncBrowsing = false;
    EXPECT_EQ(SyncLocalTarget(Site, Q("/a/b"), L("site/a")), QString());
    Site.SyncBrowsing = true;
    Site.LocalFolder = L("gone");
    EXPECT_EQ(SyncLocalTarget(Site, Q("/a/b"), L("site/a")), QString());
}

TEST_F(SyncBrowsingTest, PanesFollowEachOtherOnAServer)
{
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(PrepareTree(QFileInfo(server.Folder().FilePath(Q("x"))).path()));
    MakeConnectWindow();
    TRemoteServerInfo *site = AddSite(Q("vsftpd"), server.Port(), server.User(), server.Password());
    site->SyncBrowsing = true;
    site->HostDirName = Q("/a");
    site->LocalFolder = L("site/a");
    TLocalExplorer *local = Window->LocalExplorer();
    local->SetSelectedFolder(L("site/a"));
    ASSERT_TRUE(Connect(site)) << Log().toStdString();
    ASSERT_EQ(SelectedPath(), Q("/a"));

    // Remote to local.
    ASSERT_TRUE(GotoDirectory(*Window, Q("/a/b")));
    EXPECT_EQ(local->SelectedLocalFolder(), L("site/a/b/"));
    // Local to remote.
    local->SetSelectedFolder(L("site/a/b/d"));
    EXPECT_EQ(SelectedPath(), Q("/a/b/d"));
    local->SetSelectedFolder(L("site/a"));
    EXPECT_EQ(SelectedPath(), Q("/a"));
    // Outside the site's folders nothing moves.
    ASSERT_TRUE(GotoDirectory(*Window, Q("/ab")));
    EXPECT_EQ(local->SelectedLocalFolder(), L("site/a/"));
    local->SetSelectedFolder(L("outside/a"));
    EXPECT_EQ(SelectedPath(), Q("/ab"));
}

} // namespace
