// Connecting to the real servers on loopback, through the server menu and field by field: the
// home folder listed into the tree and the list, the tab, statistics and the recent sites.
#include "tests/client/connect/ConnectTesting.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovConnectionTabCaption.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/favorites/ovClasses.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "tests/engine/ftpstorage/FtpStorageOwner.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>

class ConnectServers : public ConnectTest, public ::testing::WithParamInterface<TServerCase>
{
protected:
    /// The active tab shows the site's home folder /pub/incoming, connected.
    void ExpectHomeListed(TRemoteServerInfo *ASite, int ATab)
    {
        TCustomRemoteFileStorage *storage = Pane().FileStorage();
        ASSERT_NE(storage, nullptr);
        EXPECT_TRUE(storage->Connected());
        EXPECT_EQ(Pane().PageControl()->currentIndex(), ATab);
        EXPECT_EQ(TreeTexts(), (QStringList{Q("/"), Q("  pub"), Q("    incoming"), Q("      deeper")}));
        EXPECT_EQ(Pane().Dirs()->currentItem()->text(0), Q("incoming"));
        QStringList names;
        for (const TRemoteFileRow &row : Pane().ActivePage()->FileRows()->Rows())
            names << row.Caption;
        names.sort();
        EXPECT_EQ(names, (QStringList{Q("a.txt"), Q("deeper")}));
        EXPECT_EQ(Pane().PathText(), Q("/pub/incoming"));
        EXPECT_TRUE(Pane().PageCaption(ATab).startsWith(ASite->ProfileName + Q(" ("))) << Pane().PageCaption(ATab).toStdString();
        EXPECT_EQ(Pane().PageControl()->tabIcon(ATab).pixmap(16).toImage(),
                  ConnectionStateIcon(ConnectedImageIndex(ASite->Protocol())).pixmap(16).toImage());
        EXPECT_EQ(Window->DisconnectTimer()->property("Tag").toInt(), 0);
        EXPECT_FALSE(Pane().ConnectStarted());
    }
};

TEST_P(ConnectServers, ServerMenuAndFieldByFieldListTheHomeFolder)
{
    TAnyServer server(GetParam());
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.WriteFile(Q("pub/incoming/a.txt"), "data"));
    ASSERT_TRUE(server.WriteFile(Q("pub/incoming/deeper/b.txt"), "data"));
    if (GetParam().Tls != FtpTls::None)
        Trust(server.CertificatePath(), server.Port());
    TRemoteServerInfo *site =
        AddSite(Q(GetParam().Name), server.Port(), server.User(), server.Password(), ProtocolOf(GetParam().Tls));
    site->HostDirName = Q("/pub/incoming");
    site->StatisticsActive = true;
    MakeConnectWindow();
    ASSERT_TRUE(Pane().MultiConnections());

    // The server menu.
    Pane().OnCreateNewConnection(site);
    ExpectHomeListed(site, 1);
    EXPECT_EQ(site->ServerStatistics().TodayStats()->Connections(), 1);
    EXPECT_GT(site->LastAccessed, 0);
    const TOrvoFavoriteCollection &recent = Favorites()->Items().Items(TOrvoFavorites::RecentFolderIndex)->SubItems();
    ASSERT_EQ(recent.Count(), 1);
    EXPECT_EQ(recent.Items(0)->ProfileID, site->ServerID);
    EXPECT_TRUE(Lines.contains(QStringLiteral("S Connected to 127.0.0.1 as ") + server.User())) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Window->GlobalCancel());

    // Field by field, in a tab of its own.
    EXPECT_TRUE(Connector().ConnectToProfile(site));
    ExpectHomeListed(site, 2);
    EXPECT_EQ(site->ServerStatistics().TodayStats()->Connections(), 2);
    EXPECT_EQ(recent.Count(), 1);
    EXPECT_EQ(Pane().FileStorages().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectServers,
                         ::testing::Values(TServerCase{"vsftpd", TServerKind::Vsftpd, FtpTls::None},
                                           TServerCase{"vsftpd-explicit", TServerKind::Vsftpd, FtpTls::Explicit},
                                           TServerCase{"vsftpd-implicit", TServerKind::Vsftpd, FtpTls::Implicit},
                                           TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None}),
                         [](const auto &AInfo) {
                             QString name = Q(AInfo.param.Name);
                             return name.remove(u'-').toStdString();
                         });

TEST_F(ConnectTest, ARecordingGetsTheConnectAndTheDisconnectOfASite)
{
    TAnyServer server(TServerCase{"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None});
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    TRemoteServerInfo *site = AddSite(Q("R&D \"main\""), server.Port(), server.User(), server.Password());
    MakeConnectWindow();
    Window->SetRecordingStarted(true);
    const qsizetype start = Window->RecordingScript()->size();

    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage()->Connected());
    Window->ActionStates().Refresh();
    Window->findChild<QAction *>(Q("aDisconnect"))->trigger();
    EXPECT_EQ(Window->RecordingScript()->mid(start),
              (QStringList{Q("' Connecting to \"R&D \"main\"\" profile..."),
                           Q("OrvoFTP.ConnectToSiteWait \"\\\\ovp\\R&D \"\"main\"\"\\\""),
                           Q("' Disconnecting from site \"R&D \"main\"\" ..."),
                           Q("OrvoFTP.DisconnectFromSiteWait \"\\\\ovp\\R&D \"\"main\"\"\\\"")}));

    // Stopping asks for the file; cancelled, the recording is dropped.
    Dialogs.Expect(Q("SaveFileName"), mrCancel);
    Window->SetRecordingStarted(false);
}

TEST_F(ConnectTest, SftpSiteConnectsThroughTheServerMenu)
{
    SshdServer server;
    ASSERT_TRUE(server.Start());
    ASSERT_TRUE(server.Folder().WriteFile(Q("pub/incoming/a.txt"), "data"));
    ASSERT_TRUE(server.Folder().WriteFile(Q("pub/incoming/deeper/b.txt"), "data"));
    TRemoteServerInfo *site =
        AddSite(Q("sshd"), server.Port(), server.User(), server.Password(), TRemoteConnectionProtocol::rcpSFTP);
    site->HostDirName = server.Root() + Q("/pub/incoming");
    MakeConnectWindow();
    // The unknown host key is asked about; No connects without keeping it.
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
    Pane().OnCreateNewConnection(site);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    EXPECT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Pane().Dirs()->currentItem()->text(0), Q("incoming"));
    EXPECT_EQ(Pane().ActivePage()->FileRows()->Rows().size(), 2u);
    EXPECT_EQ(Pane().PageControl()->tabIcon(1).pixmap(16).toImage(),
              ConnectionStateIcon(ConnectedImageIndex(TRemoteConnectionProtocol::rcpSFTP)).pixmap(16).toImage());
}
