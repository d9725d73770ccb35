// The automation object's single-file transfers on the main window: an explicit server, a site,
// and a site that does not exist.
#include "tests/client/mirror/MirrorTesting.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/support/TestBytes.h"

namespace {

// Sends one download and one upload per case through the automation object, then drains the queue
// and compares the copies by SHA-256. The fixture itself adds nothing; the server, site, window
// and case folders come from MirrorWindowTest. The returned IDs and queued items are checked
// before RunToEnd, the files after it.
class AutomationTransfersTest : public MirrorWindowTest
{
};

TEST_F(AutomationTransfersTest, DownloadFile2AndUploadFile2QueueOnTheWindow)
{
    // An explicit server is FTP on the default port in the default mode.
    const QString defaultPort = g_DefaultPort;
    const bool passiveDefault = g_PassiveDefault;
    // The calls below name no port, so the explicit-server case reaches the test server through
    // this default.
    g_DefaultPort = QString::number(Server->Port());
    g_PassiveDefault = true;
    const struct
    {
        const char *Name;
        QString Server;
        QString User;
        QString Password;
        bool Queued;
    } cases[] = {
        {"explicit server", Q("127.0.0.1"), Server->User(), Server->Password(), true},
        {"site", TSiteStore::FullPathToProfile(Site), QString(), QString(), true},
        {"site not found", Q("\\\\ovp\\nowhere\\"), QString(), QString(), false},
    };
    TOrvo_FTP_Automation automation(Window.get());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        NextCase();
        const QByteArray down = PseudoRandomBytes(5000, 7);
        const QByteArray up = PseudoRandomBytes(7000, 8);
        ASSERT_TRUE(PutRemote(Q("down.bin"), down));
        ASSERT_TRUE(PutLocal(Q("up.bin"), up));
        const QString remote = u'/' + Case + u'/';
        const TTaskInfoItems &items = Window->Transfers().TaskContainer()->TaskInfoItems();
        // New items are located from this count: the download at index before, the upload at
        // before + 1.
        const int before = items.Count();
        // Starts non-zero, so the site-not-found case passes only if the call itself writes 0.
        quint32 downID = 99;
        automation.DownloadFile2(c.Server, c.User, c.Password, QString(), QString(), LocalRoot() + Q("down.bin"),
                                 remote + Q("down.bin"), downID);
        quint32 upID = 99;
        automation.UploadFile2(c.Server, c.User, c.Password, QString(), QString(), LocalRoot() + Q("up.bin"),
                               remote + Q("up.bin"), upID);
        EXPECT_EQ(downID != 0, c.Queued);
        EXPECT_EQ(upID != 0, c.Queued);
        if (c.Queued) {
            ASSERT_EQ(items.Count(), before + 2);
            // Only the explicit-server case has a user; its item must have no profile name, while
            // the site case must carry the path it was given.
            EXPECT_EQ(items.Items(before)->ProfileName, c.User.isEmpty() ? c.Server : QString());
            EXPECT_EQ(items.Items(before)->Port, QString::number(Server->Port()));
        } else {
            EXPECT_EQ(items.Count(), before);
        }
        ASSERT_TRUE(RunToEnd()) << Lines.join(u'\n').toStdString();
        EXPECT_EQ(FileSha256(LocalRoot() + Q("down.bin")), c.Queued ? FileSha256(RemoteRoot() + Q("down.bin")) : QByteArray());
        EXPECT_EQ(FileSha256(RemoteRoot() + Q("up.bin")), c.Queued ? FileSha256(LocalRoot() + Q("up.bin")) : QByteArray());
    }
    // The globals outlive the test, so the saved values go back for whatever runs next.
    g_DefaultPort = defaultPort;
    g_PassiveDefault = passiveDefault;
}

} // namespace
