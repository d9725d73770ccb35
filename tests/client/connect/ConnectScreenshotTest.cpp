// The main window with a tab connected to vsftpd through the server menu, drawn by a real X server
// and kept as "connected-tab.png" in the build tree's screenshots folder.
#include "tests/client/connect/ConnectTesting.h"
#include "tests/support/Screenshot.h"

#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QImage>
#include <QTabWidget>

TEST_F(ConnectTest, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(QStringLiteral("pub/incoming/report.txt"), "data"));
    ASSERT_TRUE(server.Folder().WriteFile(QStringLiteral("pub/incoming/archive/old.txt"), "data"));
    ASSERT_TRUE(server.Folder().WriteFile(QStringLiteral("pub/readme.txt"), "data"));
    TRemoteServerInfo *site = AddSite(QStringLiteral("Web server"), server.Port(), server.User(), server.Password());
    site->HostDirName = QStringLiteral("/pub/incoming");
    TfrmFTPTrakonMain &window = MakeConnectWindow();
    window.resize(1400, 760);
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected());
    const QString path = SaveScreenshot(window, QStringLiteral("connected-tab"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 1300);
    EXPECT_EQ(Pane().ActivePage()->FileRows()->Rows().size(), 2u);
    EXPECT_TRUE(Pane().PageCaption(1).startsWith(QStringLiteral("Web server (ftp://127.0.0.1")));
}
