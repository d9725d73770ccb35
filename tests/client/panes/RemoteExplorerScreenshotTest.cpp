// The main window with two connected tabs and one still connecting, drawn by a real X server and
// kept as "remote-pane-tabs.png" in the build tree's screenshots folder.
#include "tests/client/panes/RemoteExplorerTesting.h"
#include "tests/support/Screenshot.h"

#include "client/panes/ovRemoteDirTree.h"

#include <QImage>
#include <QTabBar>

TEST_F(RemoteExplorerTest, Screenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    TfrmFTPTrakonMain &window = MakeWindow();
    window.resize(1400, 700);
    window.show();
    TRemoteExplorer &pane = window.RemoteExplorer();
    Connect(AddSite(QStringLiteral("Web server")));
    Connect(AddSite(QStringLiteral("R&D")));
    new QTreeWidgetItem(pane.Dirs(), {QStringLiteral("/")});
    pane.CreateConnectionTab();
    pane.PageControl()->setCurrentIndex(2);
    const QString path = SaveScreenshot(window, QStringLiteral("remote-pane-tabs"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 1300);
    EXPECT_EQ(pane.PageControl()->count(), 4);
    EXPECT_FALSE(pane.PageControl()->isTabVisible(0));
    EXPECT_TRUE(pane.PageCaption(2).startsWith(QStringLiteral("R&D (ftp://127.0.0.1")));
}
