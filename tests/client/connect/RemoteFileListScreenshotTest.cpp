// A tab connected to vsftpd showing a folder with links, non-ASCII names and the status bar,
// drawn by a real X server and kept as "remote-file-list.png" in the build tree's screenshots.
#include "tests/client/connect/ConnectTesting.h"
#include "tests/support/Screenshot.h"

#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>

TEST_F(ConnectTest, RemoteFileListScreenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    auto &folder = server.Folder();
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("pub/Ünïcødé report.txt"), QByteArray(1234567, 'x')));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("pub/Ελληνικά σημειώσεις.pdf"), "data"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("pub/releases/v1.tar.gz"), "data"));
    ASSERT_TRUE(folder.WriteFile(QStringLiteral("pub/<b>not bold.html"), "data"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/usr/share/doc"), folder.FilePath(QStringLiteral("pub/doc"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("releases/v1.tar.gz"), folder.FilePath(QStringLiteral("pub/latest.tar.gz"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), folder.FilePath(QStringLiteral("pub/self"))));
    TRemoteServerInfo *site = AddSite(QStringLiteral("Files"), server.Port(), server.User(), server.Password());
    site->HostDirName = QStringLiteral("/pub");
    site->UseUTF8 = true;
    TfrmFTPTrakonMain &window = MakeConnectWindow();
    window.resize(1400, 800);
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected());

    TRemoteExplorerPage *page = Pane().ActivePage();
    const TRemoteFileListModel &rows = *page->FileRows();
    QStringList captions, types;
    for (int row = 0; row < rows.rowCount(); ++row) {
        captions << rows.data(rows.index(row, 0), Qt::DisplayRole).toString();
        types << rows.data(rows.index(row, 3), Qt::DisplayRole).toString();
    }
    EXPECT_EQ(captions.size(), 7) << captions.join(u'|').toStdString();
    EXPECT_TRUE(captions.contains(QStringLiteral("Ünïcødé report.txt")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Ελληνικά σημειώσεις.pdf")));
    EXPECT_TRUE(types.contains(QStringLiteral("Link -> /usr/share/doc"))) << types.join(u'|').toStdString();
    const int big = int(captions.indexOf(QStringLiteral("Ünïcødé report.txt")));
    EXPECT_EQ(rows.data(rows.index(big, 1), Qt::DisplayRole).toString(), QLocale().toString(1234567));

    // A selected folder row leaves "Download to..." off.
    window.activateWindow();
    page->Files()->setFocus();
    QApplication::processEvents();
    const int releases = int(captions.indexOf(QStringLiteral("releases")));
    page->Files()->selectionModel()->select(rows.index(releases, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("actRemoteExplorerDownloadTo"))->isEnabled());
    page->Files()->selectionModel()->select(rows.index(big, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(page->StatusPanels().at(0)->text(), QStringLiteral("1 item(s) selected"));
    EXPECT_EQ(page->StatusPanels().at(1)->text(), QStringLiteral("Online"));
    EXPECT_EQ(page->StatusPanels().at(2)->text(), QStringLiteral("Unix Server"));

    const QString path = SaveScreenshot(window, QStringLiteral("remote-file-list"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GE(QImage(path).width(), 1300);
}
