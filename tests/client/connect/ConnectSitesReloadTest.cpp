// The site lists reloaded while a connect waits for the server: the site manager's Cancel frees
// every entry, and the connect goes on with the new entry of its site.
#include "tests/client/connect/ConnectTesting.h"

#include "engine/favorites/ovClasses.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

const char kLogin[] = "send 331 pass\nexpect PASS p\nsend 230 in\n"
                      "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n";
// The home folder's listing (the connect may ask for it twice).
const char kListing[] = "expect-re CWD /?\nsend 250 ok\nexpect PWD\nsend 257 \"/\"\n"
                        "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                        "expect-re LIST.*\ndata-accept\nsend 150 listing\n"
                        "data-send -rw-r--r-- 1 u g 2 Jan  1  2020 a.txt\\r\\n\ndata-close\nsend 226 done\n";

} // namespace

TEST_F(ConnectTest, SiteListsReloadedWhileTheGreetingIsDelayed)
{
    // The greeting waits until the site manager has been closed with Cancel.
    const QString greet = Folder.filePath(Q("greet"));
    FakeFtpServer server;
    ASSERT_TRUE(server.Start(Q("wait-file ") + greet + Q("\nsend 220 fake\nexpect USER u\n") + Q(kLogin) + Q(kListing)
                             + Q(kListing) + Q("silence\n")));
    MakeConnectWindow();
    TRemoteServerInfo *site = AddSite(Q("Delayed"), server.Port(), Q("u"), Q("p"));
    site->HostDirName = Q("/");
    site->StatisticsActive = true;
    const QString id = site->ServerID;
    ASSERT_TRUE(TSiteStore::SaveServers().isEmpty());

    // What the site manager's Cancel does: both lists read again from their files.
    Dialogs.Expect(Q("SiteManager"), mrCancel, Q("1")).Then = [] { TSiteStore::LoadServers(); };
    bool opened = false;
    QTimer open;
    QObject::connect(&open, &QTimer::timeout, [&] {
        if (!opened && Pane().ConnectStarted() && server.Connections() > 0) {
            opened = true;
            Window->findChild<QAction *>(Q("aSiteManager"))->trigger();
            QFile(greet).open(QIODevice::WriteOnly);
        }
    });
    open.start(20);
    Pane().OnCreateNewConnection(site);
    open.stop();

    ASSERT_TRUE(opened);
    TRemoteServerInfo *fresh = TSiteStore::FindProfileByID(id);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    EXPECT_TRUE(Pane().FileStorage()->Connected()) << server.Transcript().join(u'\n').toStdString();
    EXPECT_EQ(Pane().FileStorage()->ServerInfo(), fresh);
    EXPECT_GT(fresh->LastAccessed, 0);
    EXPECT_EQ(fresh->ServerStatistics().TodayStats()->Connections(), 1);
}
