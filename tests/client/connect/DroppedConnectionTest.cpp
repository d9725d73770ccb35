// A server that goes away while the window is idle: the log, the tab's picture and the status
// bar tell it at once, and Refresh connects again and shows the figures of what it lists.
#include "tests/client/connect/ConnectTesting.h"

#include "client/panes/ovConnectionTabCaption.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QTabWidget>

namespace {

// Runs a connected window against a real vsftpd that is stopped under it, and reads the outcome
// from the window itself. The small readers pick the status bar texts and the tab's picture, so
// the same checks can run while connected, after the drop and after the reconnect. The first test
// needs that order: it keeps the connected picture to compare with later ones. The second test
// repeats the drop in a window of fixed size and saves how it looks.
class DroppedConnection : public ConnectTest
{
protected:
    QString StatePanel() { return Pane().ActivePage()->StatusPanels().at(1)->text(); }
    QString SelectionPanel() { return Pane().ActivePage()->StatusPanels().at(0)->text(); }
    // Index 1 is the tab of the first connection, as the page control already holds one page
    // before anything connects. Pictures are compared as 16 pixel images because QIcon has no
    // comparison of its own.
    QImage TabPicture() { return Pane().PageControl()->tabIcon(1).pixmap(16).toImage(); }
};

TEST_F(DroppedConnection, IsShownAtOnceAndRefreshConnectsAgain)
{
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    // Nine files, f0.txt to f8.txt; with f9.txt written during the outage the list must show 10
    // rows, which a list left over from before the drop could not.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(server.Folder().WriteFile(Q("f%1.txt").arg(i), "data"));
    TRemoteServerInfo *site = AddSite(Q("drop"), server.Port(), server.User(), server.Password());
    site->HostDirName = Q("/");
    MakeConnectWindow();
    Pane().OnCreateNewConnection(site);
    ASSERT_NE(Pane().FileStorage(), nullptr);
    ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(StatePanel(), Q("Online"));
    const QImage connected = ConnectionStateIcon(ConnectedImageIndex(site->Protocol())).pixmap(16).toImage();
    EXPECT_EQ(TabPicture(), connected);

    server.Stop();
    // The wait is on the simple log's line, so the status bar and the tab are read after the drop
    // has reached the window; nobody clicks anything in between.
    const QString line = Q("S Disconnected from 127.0.0.1");
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return Lines.contains(line); }, 20000))
        << Lines.join(u'\n').toStdString();
    EXPECT_EQ(StatePanel(), Q("Offline"));
    EXPECT_EQ(TabPicture(), ConnectionStateIcon(ciNoConnection).pixmap(16).toImage());
    EXPECT_TRUE(Lines.contains(Q("P ! The connection to 127.0.0.1 was closed."))) << "the Advanced log tells it too";

    // Back again with one file more; Refresh reconnects and lists it.
    ASSERT_TRUE(server.Folder().WriteFile(Q("f9.txt"), "data"));
    // The site still holds the port read before the stop, so Refresh can reconnect if the server
    // is back on that port.
    ASSERT_TRUE(server.Restart()) << server.Diagnostics();
    Window->findChild<QAction *>(Q("actRemoteExplorerRefresh"))->trigger();
    ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    EXPECT_EQ(Pane().ActivePage()->FileRows()->rowCount(), 10);
    Pane().Files()->setFocus();
    // With rows selected the first panel would count the selection; with none it gives the total,
    // "10 item(s)".
    Pane().Files()->selectionModel()->clearSelection();
    EXPECT_EQ(StatePanel(), Q("Online"));
    EXPECT_EQ(TabPicture(), connected);
    EXPECT_EQ(SelectionPanel(), Q("10 item(s)"));
}

// Drawn by a real X server and kept as "dropped-connection.png": the tab without its connected
// picture and "Offline" in the status bar.
TEST_F(DroppedConnection, Screenshot)
{
    // Outside the screenshot child the test returns here, before any server or window is made.
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(Q("pub/readme.txt"), "data"));
    TRemoteServerInfo *site = AddSite(Q("Web server"), server.Port(), server.User(), server.Password());
    site->HostDirName = Q("/pub");
    TfrmFTPTrakonMain &window = MakeConnectWindow();
    window.resize(1200, 700);
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected());
    server.Stop();
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return Pane().FileStorage()->IsOffline; }, 20000));
    const QString path = SaveScreenshot(window, Q("dropped-connection"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 1100);
    EXPECT_EQ(StatePanel(), Q("Offline"));
}

} // namespace
