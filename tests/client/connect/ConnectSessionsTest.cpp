// Sessions of connected tabs: re-login on the same control connection, and the connections that
// "connections.txt" reopens at the start and keeps at the close.
#include "tests/client/connect/ConnectTesting.h"

#include "client/connect/ovSavedConnections.h"
#include "engine/dropbox/ovRemoteDropBoxStorage.h"
#include "tests/fixtures/AnyFtpServer.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QFile>
#include <QTabWidget>

TEST_F(ConnectTest, ReloginWorksWhereTheServerKnowsRein)
{
    TAnyServer pyftpdlib({"pyftpdlib", TServerKind::Pyftpdlib, FtpTls::None});
    VsftpdServer vsftpd;
    ASSERT_TRUE(pyftpdlib.Start()) << pyftpdlib.Diagnostics();
    ASSERT_TRUE(vsftpd.Start()) << vsftpd.Diagnostics();
    ASSERT_TRUE(pyftpdlib.WriteFile(Q("in/a.txt"), "data"));
    MakeConnectWindow();

    ASSERT_TRUE(Connector().ConnectToProfile(AddSite(Q("py"), pyftpdlib.Port(), pyftpdlib.User(), pyftpdlib.Password())));
    TScriptedDialogs::TAnswer &login = Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrOk, pyftpdlib.User());
    login.UserName = pyftpdlib.User();
    login.Text = pyftpdlib.Password();
    Lines.clear();
    Connector().Relogin();
    EXPECT_TRUE(Lines.contains(QStringLiteral("S Successfully logged in to 127.0.0.1 as ") + pyftpdlib.User()))
        << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Pane().FileStorage()->Connected());
    EXPECT_EQ(Pane().Dirs()->topLevelItem(0)->child(0)->text(0), Q("in"));

    ASSERT_TRUE(Connector().ConnectToProfile(AddSite(Q("vs"), vsftpd.Port(), vsftpd.User(), vsftpd.Password())));
    Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrOk, vsftpd.User()).UserName = vsftpd.User();
    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("Unable to re-login to server. Error: the server answered \"5"));
    Connector().Relogin();
    EXPECT_TRUE(Pane().FileStorage()->Connected());

    // Cancelled, nothing is sent.
    Dialogs.Expect(Q("ExecuteQuickPasswordDialog"), mrCancel, vsftpd.User());
    Lines.clear();
    Connector().Relogin();
    EXPECT_TRUE(Lines.isEmpty());
}

TEST_F(ConnectTest, SavedConnectionsReopenInTheirFoldersAndAreKeptAtTheClose)
{
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(Q("one/a.txt"), "data"));
    ASSERT_TRUE(server.Folder().WriteFile(Q("two/deeper/b.txt"), "data"));
    TRemoteServerInfo *first = AddSite(Q("First"), server.Port(), server.User(), server.Password());
    TRemoteServerInfo *second = AddSite(Q("Second"), server.Port(), server.User(), server.Password());
    QFile file(SavedConnectionsFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((first->ServerID + QChar(1) + Q("/one\r\n") + Q("a line without the separator\r\n") + second->ServerID
                + QChar(1) + Q("/two/deeper\r\n") + Q("unknown-id") + QChar(1) + Q("/x\r\n"))
                   .toUtf8());
    file.close();
    g_StartMode = 1;
    MakeConnectWindow(false);
    ShowWindow();

    TRemoteExplorer &pane = Pane();
    ASSERT_EQ(pane.FileStorages().size(), 2) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(pane.PageControl()->currentIndex(), 2);
    EXPECT_EQ(pane.PathText(), Q("/two/deeper"));
    EXPECT_EQ(pane.Dirs()->currentItem()->text(0), Q("deeper"));
    EXPECT_EQ(pane.FileStorages().at(0)->HostDirName(), Q("/one"));
    EXPECT_EQ(pane.FileStorages().at(1)->HostDirName(), Q("/two/deeper"));

    Window->close();
    EXPECT_EQ(ReadSavedConnections(SavedConnectionsFileName()),
              (QList<TSavedConnection>{{first->ServerID, Q("/one")}, {second->ServerID, Q("/two/deeper")}}));
}

TEST_F(ConnectTest, ConnectionsWithoutTheSiteManagerGetTheStorageOfTheirProtocol)
{
    MakeConnectWindow();
    TRemoteServerInfo *dropbox = AddSite(Q("Box"), 443, Q("me"), Q("x"), TRemoteConnectionProtocol::rcpDropbox);
    Pane().SetServerInfo(dropbox);
    const struct
    {
        quint8 Protocol;
        bool Dropbox;
        quint8 StorageProtocol;
    } cases[] = {
        {TRemoteConnectionProtocol::rcpDropbox, true, TRemoteConnectionProtocol::rcpDropbox},
        {TRemoteConnectionProtocol::rcpSFTP, false, TRemoteConnectionProtocol::rcpSFTP},
        {TRemoteConnectionProtocol::rcpFTPES, false, TRemoteConnectionProtocol::rcpFTPES},
        {77, false, TRemoteConnectionProtocol::rcpFTP},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.Protocol));
        Pane().CreateConnectionTab();
        TCustomRemoteFileStorage *storage = Connector().InitFTPClient(TRemoteConnectionProtocol(c.Protocol));
        EXPECT_EQ(Pane().FileStorage(), storage);
        EXPECT_EQ(dynamic_cast<TDropBoxFileStorage *>(storage) != nullptr, c.Dropbox);
        EXPECT_EQ(storage->Protocol().ToByte(), c.StorageProtocol);
    }
}

TEST_F(ConnectTest, AutoModeLeavesTheTypeToTheFileNames)
{
    g_TransferMode = 1;
    MakeConnectWindow();
    const auto checked = [this](const char *AName) { return Window->findChild<QAction *>(Q(AName))->isChecked(); };
    Window->ApplyToolbarIconSize();
    ASSERT_TRUE(checked("aBinary"));
    Window->findChild<QAction *>(Q("aAutoMode"))->trigger();
    EXPECT_EQ(g_TransferMode, 0);
    EXPECT_TRUE(checked("aAutoMode"));
    EXPECT_FALSE(checked("aBinary"));
    EXPECT_FALSE(checked("aASCII"));
}

TEST_F(ConnectTest, ConnectCommandsOpenTheSiteManager)
{
    MakeConnectWindow();
    // smConnect for both connect commands, smEdit for the site manager command.
    Dialogs.Expect(Q("SiteManager"), mrCancel, Q("0"));
    Dialogs.Expect(Q("SiteManager"), mrCancel, Q("0"));
    Dialogs.Expect(Q("SiteManager"), mrOk, Q("1"));
    for (const char *name : {"aConnect", "aConnectNew", "aSiteManager"})
        Window->findChild<QAction *>(Q(name))->trigger();
    EXPECT_EQ(Pane().PageControl()->count(), 1);
    EXPECT_TRUE(Lines.isEmpty());
    QAction *siteManager = Window->findChild<QAction *>(Q("aSiteManager"));
    ASSERT_FALSE(siteManager->associatedObjects().isEmpty());
}
