// A tab connected to vsftpd showing a folder with links, non-ASCII names and the status bar,
// drawn by a real X server and kept as "remote-file-list.png" in the build tree's screenshots;
// the centre panel's arrows with a file selected.
#include "tests/client/connect/ConnectTesting.h"
#include "tests/support/Screenshot.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovRemoteDirTree.h"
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
#include <QToolBar>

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
    // The type column fits its longest text ("Link -> /usr/share/doc").
    const QAbstractItemView *files = page->Files();
    EXPECT_GE(page->Files()->columnWidth(3), files->sizeHintForColumn(3));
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

// A file selected in the home folder, the tree's root: the centre panel's "Download folder" arrow,
// which downloads the tree's folder into a folder of its name, has nothing to download and is
// off; the file's own arrow is on. Kept as "centre-arrows-file-selected.png".
TEST_F(ConnectTest, CentreArrowsWithAFileSelected)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    ASSERT_TRUE(server.Folder().WriteFile(QStringLiteral("report.txt"), "data"));
    TRemoteServerInfo *site = AddSite(QStringLiteral("Files"), server.Port(), server.User(), server.Password());
    TfrmFTPTrakonMain &window = MakeConnectWindow();
    window.resize(1100, 700);
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected());
    TRemoteExplorerPage *page = Pane().ActivePage();
    ASSERT_NE(page->Dirs()->currentItem(), nullptr);
    EXPECT_EQ(page->Dirs()->currentItem()->parent(), nullptr) << "the home folder is the tree's root";

    const TRemoteFileListModel &rows = *page->FileRows();
    int file = -1;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.data(rows.index(row, 0), Qt::DisplayRole).toString() == QStringLiteral("report.txt"))
            file = row;
    }
    ASSERT_GE(file, 0);
    const auto action = [&window](const char *AName) { return window.findChild<QAction *>(QLatin1String(AName)); };
    // Selected with the tree entered and with the list entered.
    for (QWidget *entered : {static_cast<QWidget *>(page->Dirs()), static_cast<QWidget *>(page->Files())}) {
        SCOPED_TRACE(entered->objectName().toStdString());
        window.activateWindow();
        entered->setFocus();
        QApplication::processEvents();
        page->Files()->selectionModel()->select(rows.index(file, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        window.ActionStates().Refresh();
        EXPECT_FALSE(action("actRemoteExplorerDownloadFolder")->isEnabled());
    }
    EXPECT_TRUE(action("actRemoteExplorerDownload")->isEnabled());
    const auto *centre = window.findChild<QToolBar *>(QStringLiteral("tlbDownload"));
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(centre->widgetForAction(action("actRemoteExplorerDownloadFolder"))->isEnabled());
    EXPECT_TRUE(centre->widgetForAction(action("actRemoteExplorerDownload"))->isEnabled());
    // The four arrows of the centre panel are buttons of one size, each with a picture of the
    // size of the bars (a folder with an arrow for the folders, no picture of sharing).
    const auto *upload = window.findChild<QToolBar *>(QStringLiteral("tlbUpload"));
    ASSERT_NE(upload, nullptr);
    const QSize buttonSize = centre->widgetForAction(action("actRemoteExplorerDownload"))->size();
    for (const char *name : {"actRemoteExplorerDownloadFolder", "actRemoteExplorerUpload", "actRemoteExplorerUploadFolder"}) {
        SCOPED_TRACE(name);
        const QToolBar *bar = QByteArray(name).contains("Upload") ? upload : centre;
        EXPECT_EQ(bar->widgetForAction(action(name))->size(), buttonSize);
        EXPECT_EQ(action(name)->icon().actualSize(bar->iconSize()), bar->iconSize());
        EXPECT_FALSE(action(name)->icon().name().contains(QStringLiteral("share")));
    }

    const QString path = SaveScreenshot(window, QStringLiteral("centre-arrows-file-selected"));
    ASSERT_FALSE(path.isEmpty());
}
