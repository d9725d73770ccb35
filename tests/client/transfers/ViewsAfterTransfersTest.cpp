// What the panes show once a transfer into them ends, against vsftpd and sshd: the remote list of
// the folder an upload went to shows the file as soon as the transfer is done, over FTP and SFTP
// alike, and its count in the status bar matches its rows, also after a Refresh; the local list
// of the folder a download went to shows the file at its full size, and the part file that a
// cancelled download left at the size it has. The SFTP upload is also drawn by a real X server.
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sftpstorage/ovHostFingerprints.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/client/transfers/TransferItemsTesting.h"
#include "tests/engine/threads/TransferRecorder.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestBytes.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QReadWriteLock>

#include <memory>

namespace {

using P = TRemoteConnectionProtocol;

class ViewsAfterTransfersTest : public TransferWindowTest
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        // Rows of finished transfers leave the list once their end is handled.
        g_DelCompleted = true;
    }
    void TearDown() override
    {
        TransferWindowTest::TearDown();
        QFile::remove(HostFingerprintsFileName());
        QWriteLocker lock(&ChangedDirectoriesLock());
        ChangedDirectories().clear();
    }

    /// A site of sshd whose home is the folder "in"; its host key is known, since the workers
    /// cannot ask about it.
    static TRemoteServerInfo *SftpSite(SshdServer &AServer)
    {
        StoreHostFingerprint(SshdServer::Host(), AServer.Port(), SshdServer::Fingerprint(AServer.RsaHostPublicKey()));
        TRemoteServerInfo *site =
            AddSite(QStringLiteral("sshd"), AServer.Port(), AServer.User(), AServer.Password(), P::rcpSFTP);
        site->Authentication = 1;
        site->HostDirName = AServer.Root() + QStringLiteral("/in");
        return site;
    }

    /// Connects to ASite, whose home folder holds four files.
    void ConnectWithFourFiles(TRemoteServerInfo *ASite, TestAccountFolder &AFolder)
    {
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            ASSERT_TRUE(AFolder.WriteFile(QStringLiteral("in/") + QLatin1String(name), "data"));
        MakeConnectWindow();
        Pane().OnCreateNewConnection(ASite);
        ASSERT_NE(Pane().FileStorage(), nullptr) << Lines.join(u'\n').toStdString();
        ASSERT_TRUE(Pane().FileStorage()->Connected());
        // The bar counts the rows while the list has the focus.
        Window->activateWindow();
        Pane().Files()->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(RemoteNames().size(), 4);
        ASSERT_EQ(RemoteCount(), QStringLiteral("4 item(s)"));
    }

    QStringList RemoteNames()
    {
        QStringList names;
        for (const auto &row : Pane().ActivePage()->FileRows()->Rows())
            names << row.Caption;
        return names;
    }
    QString RemoteCount() { return Pane().ActivePage()->StatusPanels().at(0)->text(); }

    /// Until the transfer list has let go of every row: each transfer's end was handled.
    bool WaitForRowsToLeave()
    {
        return TTransferRecorder::PumpUntil([this] { return Window->Transfers().TransferView()->Model().NodeCount() == 0; });
    }

    /// Uploads a file into the shown folder ARemoteFolder; the list shows it once the transfer's
    /// end is handled, with the count in the bar.
    void UploadShowsAtOnce(const QString &ARemoteFolder)
    {
        const QString local = Local.filePath(QStringLiteral("up.bin"));
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PseudoRandomBytes(20000, 1));
        file.close();
        quint32 id = 0;
        ASSERT_NE(Window->Transfers().ItemMaker().Upload(ARemoteFolder + QStringLiteral("/up.bin"), local, false, id,
                                                          false, false),
                  nullptr);
        ASSERT_TRUE(WaitForRowsToLeave());
        EXPECT_TRUE(RemoteNames().contains(QStringLiteral("up.bin"))) << RemoteNames().join(u' ').toStdString();
        EXPECT_EQ(RemoteCount(), QStringLiteral("5 item(s)"));
    }

    /// Connects to a site of AServer and uploads into the shown folder.
    void UploadOverSftp(SshdServer &AServer)
    {
        ASSERT_TRUE(AServer.Start()) << AServer.Diagnostics();
        ConnectWithFourFiles(SftpSite(AServer), AServer.Folder());
        if (!HasFatalFailure())
            UploadShowsAtOnce(AServer.Root() + QStringLiteral("/in"));
    }

    /// Downloads a file of ASize bytes of the server's folder "in" into the folder the local list
    /// shows, at ALimitKB kilobytes a second (-1: no limit).
    void DownloadIntoTheShownFolder(const QString &AName, qint64 ASize, int ALimitKB)
    {
        ASSERT_TRUE(Server->Folder().WriteFile(QStringLiteral("in/") + AName, PseudoRandomBytes(ASize, 2)));
        TRemoteServerInfo *site = AddSite(QStringLiteral("vsftpd"), Server->Port(), Server->User(), Server->Password());
        site->HostDirName = QStringLiteral("/in");
        site->UseGlobalLimits = false;
        site->DownloadLimit = ALimitKB;
        MakeConnectWindow();
        Pane().OnCreateNewConnection(site);
        ASSERT_NE(Pane().FileStorage(), nullptr) << Lines.join(u'\n').toStdString();
        Window->LocalExplorer()->SetSelectedFolder(Local.path());
        std::unique_ptr<TCustomRemoteFileListItem> entry(Pane().FileStorage()->CreateRootFileListItem());
        entry->SetFileName(AName);
        entry->SetSize(ASize);
        quint32 id = 0;
        ASSERT_NE(Window->Transfers().ItemMaker().Download(entry.get(), QStringLiteral("/in/") + AName,
                                                            Local.filePath(AName), false, id, false, false, false),
                  nullptr);
    }

    /// The size the local list shows for AName; -1 without a row.
    qint64 ShownSize(const QString &AName)
    {
        for (const TLocalFileRow &row : Window->LocalExplorer()->FileRows()->Rows()) {
            if (row.Name == AName)
                return row.Size;
        }
        return -1;
    }

    /// A file another client put there shows after Refresh, and the count with it.
    void RefreshCountsWhatItShows(TestAccountFolder &AFolder)
    {
        ASSERT_TRUE(AFolder.WriteFile(QStringLiteral("in/e.txt"), "data"));
        QAction *refresh = Window->findChild<QAction *>(QStringLiteral("actRemoteExplorerRefresh"));
        ASSERT_NE(refresh, nullptr);
        refresh->trigger();
        EXPECT_EQ(RemoteNames().size(), 6);
        EXPECT_EQ(RemoteCount(), QStringLiteral("6 item(s)"));
    }
};

TEST_F(ViewsAfterTransfersTest, OverFtp)
{
    TRemoteServerInfo *site = AddSite(QStringLiteral("vsftpd"), Server->Port(), Server->User(), Server->Password());
    site->HostDirName = QStringLiteral("/in");
    ConnectWithFourFiles(site, Server->Folder());
    if (HasFatalFailure())
        return;
    UploadShowsAtOnce(QStringLiteral("/in"));
    RefreshCountsWhatItShows(Server->Folder());
}

TEST_F(ViewsAfterTransfersTest, OverSftp)
{
    SshdServer server;
    UploadOverSftp(server);
    if (!HasFatalFailure())
        RefreshCountsWhatItShows(server.Folder());
}

// The SFTP upload drawn by a real X server: "sftp-upload-shown.png" has the uploaded file in the
// list and "5 item(s)" in the bar.
TEST_F(ViewsAfterTransfersTest, SftpUploadShownScreenshot)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    SshdServer server;
    UploadOverSftp(server);
    if (HasFatalFailure())
        return;
    Window->resize(1100, 700);
    EXPECT_FALSE(SaveScreenshot(*Window, QStringLiteral("sftp-upload-shown")).isEmpty());
}

// A download into the folder the local list shows, done: the list has the file at its full size,
// and its part file is gone from it.
TEST_F(ViewsAfterTransfersTest, TheLocalListShowsADownloadAtItsFullSize)
{
    constexpr qint64 size = 3 * 1024 * 1024;
    DownloadIntoTheShownFolder(QStringLiteral("down.bin"), size, -1);
    ASSERT_TRUE(WaitForRowsToLeave());
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return ShownSize(QStringLiteral("down.bin")) == size; }, 10000))
        << ShownSize(QStringLiteral("down.bin"));
    EXPECT_LT(ShownSize(QStringLiteral("down.bin.part")), 0);
}

// A download into the folder the local list shows, cancelled on its way: the part file it leaves
// for a resume shows at the size it has, not at the size it had when the list first saw it.
TEST_F(ViewsAfterTransfersTest, TheLocalListShowsWhatACancelledDownloadLeft)
{
    constexpr qint64 size = 3 * 1024 * 1024;
    const QString part = Local.filePath(QStringLiteral("slow.bin.part"));
    DownloadIntoTheShownFolder(QStringLiteral("slow.bin"), size, 64);
    TTaskInfo *item = Window->Transfers().TransferView()->Model().ItemAt(0);
    ASSERT_NE(item, nullptr);
    // The list has seen the part file while it was still short.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return ShownSize(QStringLiteral("slow.bin.part")) >= 0; }));
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return item->TransferProgress.load() >= 256 * 1024; }));
    Window->TransferCommands().CancelTransfers(false);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([this] { return RunningThreadCount() == 0; }));
    const qint64 onDisk = QFileInfo::exists(part) ? QFileInfo(part).size() : -1;
    EXPECT_GT(onDisk, 0) << "the part file stays for a resume";
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] { return ShownSize(QStringLiteral("slow.bin.part")) == onDisk; }, 10000))
        << "shown " << ShownSize(QStringLiteral("slow.bin.part")) << ", on disk " << onDisk;
}

} // namespace
