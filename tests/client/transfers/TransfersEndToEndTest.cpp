// A user's transfers from start to end, drawn by a real X server against vsftpd and a site of the
// sites file: connect from the server menu, browse into a folder, two downloads, Quick Connect
// with "Download file", an upload and "Load tasks from file", all throttled so that they run side
// by side. While they run the progress and speed cells move and "transfers-running.png" is kept
// in the build tree's screenshots folder; at the end every file matches, the rows are gone and
// the status panels are empty. Last, the window is closed during a throttled download and the
// prompt answered "Interrupt".
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "dialogs/sites/ovServers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QMenu>

namespace {

class TransfersEndToEndTest : public TransferWindowTest
{
protected:
    /// A site in the sites file only; the window's start-up reads it.
    void WriteSitesFile()
    {
        AddSite(Q("e2e"), Server->Port(), Server->User(), Server->Password())->HostDirName = Q("/");
        TfrmFTPServers::SaveServers();
        PersonalServers()->FTPServers().Clear();
    }
    QAction *ServerMenuEntry(const QString &AName) const
    {
        for (QAction *action : Window->RemoteExplorer().ServerListMenuItem()->findChildren<QAction *>()) {
            if (action->text() == AName)
                return action;
        }
        return nullptr;
    }
    TCustomRemoteFileListItem *ShownEntry(const QString &AName)
    {
        TCustomRemoteFileList *files = Pane().SelectedDirectory()->SubItems();
        const int index = files->IndexOf(AName);
        return index < 0 ? nullptr : files->Items(index);
    }
    QString Panel(int AIndex) const
    {
        const auto *panel = Window->findChild<QLabel *>(QStringLiteral("stsbrMainPanel%1").arg(AIndex));
        return panel ? panel->text() : Q("(no panel)");
    }
    static bool PumpUntil(const std::function<bool()> &ACondition)
    {
        return TTransferRecorder::PumpUntil(ACondition, 300000);
    }
    QString LocalPath(const char *AName) const { return Local.filePath(Q(AName)); }
};

TEST_F(TransfersEndToEndTest, UnderXvfb)
{
    if (!IsScreenshotChild())
        return RunScreenshotChild();
    const struct
    {
        const char *Name;
        int Size;
        bool Download;
    } files[] = {{"pub/one.bin", 400000, true}, {"pub/two.bin", 300000, true}, {"quick.bin", 250000, true},
                 {"up.bin", 300000, false},     {"listed.bin", 200000, false}};
    for (const auto &file : files) {
        const QByteArray content = PseudoRandomBytes(file.Size, quint32(file.Size));
        ASSERT_TRUE(file.Download ? Server->Folder().WriteFile(Q(file.Name), content)
                                  : WriteLocal(LocalPath(file.Name), content));
    }
    WriteSitesFile();
    g_LimitTransferSpeed = true;
    g_DownloadSpeedLimit = 32; // KB/s: every transfer takes seconds
    g_UploadSpeedLimit = 32;

    MakeConnectWindow();
    QCoreApplication::processEvents();
    const TRemoteServerInfo *site = TSiteStore::FindProfileByID(Q("e2e-id"));
    ASSERT_NE(site, nullptr) << "read from the sites file";
    Window->resize(1300, 900);
    Window->LoadToolbarImages();
    Pane().BuildServerMenuItems();
    QAction *entry = ServerMenuEntry(Q("e2e"));
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    ASSERT_NE(Pane().FileStorage(), nullptr);
    ASSERT_TRUE(Pane().FileStorage()->Connected()) << Lines.join(u'\n').toStdString();
    ASSERT_TRUE(GotoDirectory(*Window, Q("/pub")));
    ASSERT_EQ(Pane().Dirs()->currentItem()->text(0), Q("pub"));

    // Two downloads as the pane's Download command makes them; the first row's cells as made.
    quint32 id = 0;
    PVirtualNode first = nullptr;
    QSet<QString> progressSeen, speedSeen;
    for (const char *name : {"one.bin", "two.bin"}) {
        TCustomRemoteFileListItem *shown = ShownEntry(Q(name));
        ASSERT_NE(shown, nullptr) << name;
        ASSERT_NE(Window->Transfers().ItemMaker().Download(shown, Q("/pub/") + Q(name), LocalPath(name), false, id,
                                                           false, false, false),
                  nullptr);
        if (!first) {
            const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
            first = rows.NodeAt(0);
            progressSeen.insert(rows.CellText(0, 4));
            speedSeen.insert(rows.CellText(0, 6));
        }
    }
    // Quick Connect with the site's path and a file name, "Download file" ticked.
    TScriptedDialogs::TAnswer &address = Dialogs.Expect(Q("ExecuteOpenURLDialog"), mrOk);
    address.Text = WithTrailing(TSiteStore::FullPathToProfile(site), u'\\') + Q("quick.bin");
    address.Check = true;
    Dialogs.Expect(Q("SaveFileName"), mrOk, Q("Download to")).Text = LocalPath("quick.bin");
    Window->findChild<QAction *>(Q("aQuickConnect"))->trigger();
    // An upload, and one from a saved list.
    quint32 upload = 0;
    ASSERT_NE(
        Window->Transfers().ItemMaker().Upload(Q("/pub/up.bin"), LocalPath("up.bin"), false, upload, false, false),
        nullptr);
    TTaskInfoContainer saved;
    TTaskInfo *listed = saved.TaskInfoItems().Add();
    listed->TaskType = ttPut;
    listed->LocalFile = LocalPath("listed.bin");
    listed->RemoteURL = Q("/pub/listed.bin");
    listed->Hostname = site->Hostname;
    listed->Port = site->Port;
    listed->Username = site->Username;
    listed->Password = site->Password;
    listed->Passive = true;
    listed->Binary = true;
    listed->SetFilesize(200000);
    listed->ProfileName = site->ProfileName;
    saved.SaveToFile(LocalPath("list.otf"));
    Dialogs.Expect(Q("OpenFileName"), mrOk).Text = LocalPath("list.otf");
    Dialogs.Expect(Q("ReviewTransferList"), mrYes, Q("1 transfers (1 uploads, 0 downloads)"));
    Window->findChild<QAction *>(Q("aLoadFromFile"))->trigger();

    // While they run, the first row's progress and speed cells move on from what it showed when
    // it was made.
    const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
    QStringList shown;
    for (int row = 0; row < rows.NodeCount(); ++row)
        shown << LastPathPart(rows.ItemAt(row)->LocalFile);
    ASSERT_EQ(shown.size(), 5) << shown.join(u' ').toStdString() << Lines.join(u'\n').toStdString();
    ASSERT_TRUE(PumpUntil([&] {
        const int row = rows.RowOf(first);
        if (row < 0)
            return true;
        progressSeen.insert(rows.CellText(row, 4));
        speedSeen.insert(rows.CellText(row, 6));
        return progressSeen.size() > 1 && speedSeen.size() > 1;
    }));
    ASSERT_GE(rows.RowOf(first), 0) << "finished before its cells moved";
    EXPECT_FALSE(Panel(6).isEmpty());
    const QString picture = SaveScreenshot(*Window, Q("transfers-running"));
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_FALSE(QImage(picture).isNull());

    // The end: the same files on both sides, no rows, empty panels.
    ASSERT_TRUE(PumpUntil([&] {
        return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
               && !Window->Transfers().TransferStarted() && Panel(4).isEmpty() && Panel(6).isEmpty();
    })) << Panel(4).toStdString()
        << " / " << Panel(6).toStdString();
    for (const auto &file : files) {
        const QString name = LastPathPart(Q(file.Name));
        const QString remote = Server->Folder().FilePath(file.Download ? Q(file.Name) : Q("pub/") + name);
        EXPECT_EQ(FileSha256(Local.filePath(name)), FileSha256(remote)) << file.Name;
        EXPECT_FALSE(FileSha256(remote).isEmpty()) << file.Name;
    }
    EXPECT_EQ(rows.NodeCount(), 0);
    EXPECT_TRUE(Panel(5).isEmpty());

    // Closing during a throttled download, answered "Interrupt".
    g_DownloadSpeedLimit = 16;
    ASSERT_TRUE(Server->Folder().WriteFile(Q("pub/slow.bin"), PseudoRandomBytes(4 * 1048576, 9)));
    RefreshSmart(*Window);
    TCustomRemoteFileListItem *slow = ShownEntry(Q("slow.bin"));
    ASSERT_NE(slow, nullptr);
    id = 0;
    ASSERT_NE(Window->Transfers().ItemMaker().Download(slow, Q("/pub/slow.bin"), LocalPath("slow.bin"), false, id,
                                                       false, false, false),
              nullptr);
    TTaskInfo *running = rows.ItemAt(0);
    ASSERT_TRUE(PumpUntil([&] { return running->TransferProgress.load() > 0; }));
    Dialogs.Expect(Q("ClosePrompt"), 6);
    EXPECT_TRUE(Window->close());
    Window.reset();
    EXPECT_EQ(RunningThreadCount(), 0) << "the window went only after its last worker";
    EXPECT_LT(QFileInfo(LocalPath("slow.bin")).size(), 4 * 1048576);
}

} // namespace
