// A user's work recorded from the main window, then replayed by the script runner. The window is
// driven through its commands, every question answered by script: it connects to a vsftpd site,
// uploads a folder, downloads a file, renames, makes folders, deletes and synchronises, on names
// holding a quote, a line break and é. Both sides then go back to their start, the saved script
// runs in the real client that the private session bus starts hidden, and the server's tree and
// the local one come out as the window left them (names, sizes, SHA-256).
#include "tests/client/scriptreplay/ScriptReplayTesting.h"
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovActionStateRefresher.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/sites/ovServers.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/tasks/ovTask.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QAction>
#include <QItemSelectionModel>

#include <map>

namespace {

/// A tree of files by relative path; a path ending in "/" is an empty folder.
using TReplayTree = std::map<QString, QByteArray>;

bool EmptyFolderContents(const QString &AFolder)
{
    bool removed = true;
    for (const QFileInfo &entry : QDir(AFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        removed = (entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                      : QFile::remove(entry.filePath()))
                  && removed;
    return removed;
}

class RecordedReplayTest : public TransferWindowTest
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bus.IsValid());
        if (!Bus.Start())
            GTEST_SKIP() << "no dbus-daemon";
        ASSERT_TRUE(Bus.ActivateClient());
        // In a folder of the site list: the script must name the site by its whole path.
        TRemoteServerInfo *folder = PersonalServers()->FTPServers().Add();
        folder->ProfileName = Q("Work \"é\"");
        folder->IsFolder = true;
        TRemoteServerInfo *site = folder->Servers().Add();
        site->ProfileName = Q("recorded");
        site->ServerID = Q("recorded-id");
        site->Hostname = Q("127.0.0.1");
        site->Port = QString::number(Server->Port());
        site->Username = Server->User();
        site->Password = Server->Password();
        site->Passive = true;
        site->HostDirName = Q("/");
        // Names go as UTF-8, so that é is the same name on both sides.
        site->UseUTF8 = true;
        // The client the bus starts reads the sites from the file.
        TfrmFTPServers::SaveServers();
        SitePath = TSiteStore::FullPathToProfile(site);
    }

    /// Puts both sides back to the start: the server's folder holds ServerStart, LocalRoot()
    /// holds LocalStart.
    bool RestoreStart()
    {
        if (!EmptyFolderContents(Server->Folder().Path()) || !EmptyFolderContents(LocalRoot()))
            return false;
        for (const auto &[path, content] : ServerStart) {
            if (!(path.endsWith(u'/') ? Server->Folder().MakeFolder(path) : Server->Folder().WriteFile(path, content)))
                return false;
        }
        for (const auto &[path, content] : LocalStart) {
            if (!(path.endsWith(u'/') ? QDir().mkpath(LocalRoot() + path) : WriteReplayFile(LocalRoot() + path, content)))
                return false;
        }
        return true;
    }

    QString LocalRoot() const { return Local.filePath(Q("side")) + u'/'; }
    QString ServerRoot() const { return Server->Folder().Path(); }

    /// Runs a command as a click does: only when its state allows it.
    void Trigger(const char *AName)
    {
        QAction *action = Window->findChild<QAction *>(QLatin1String(AName));
        ASSERT_NE(action, nullptr) << AName;
        Window->ActionStates().Refresh();
        ASSERT_TRUE(action->isEnabled()) << AName;
        action->trigger();
    }
    /// The user's click into a part of a pane.
    void Focus(QWidget *APart)
    {
        Window->activateWindow();
        APart->setFocus();
        QCoreApplication::processEvents();
    }
    /// The local pane shows the folder APath below the local side.
    void SelectLocalFolder(const QString &APath)
    {
        const QString folder = LocalRoot() + APath;
        Window->LocalExplorer()->SetSelectedFolder(folder);
        QCoreApplication::processEvents();
        ASSERT_EQ(QDir(Window->LocalExplorer()->SelectedLocalFolder()), QDir(folder));
    }
    /// The remote pane shows AFolder, listed afresh.
    void ShowRemoteFolder(const QString &AFolder)
    {
        ASSERT_TRUE(GotoDirectory(*Window, AFolder)) << AFolder.toStdString();
        RefreshSmart(*Window);
    }
    /// The row AName of the remote folder AFolder is the one selected.
    void SelectRemoteRow(const QString &AFolder, const QString &AName)
    {
        ASSERT_NO_FATAL_FAILURE(ShowRemoteFolder(AFolder));
        SelectListRows({AName});
    }
    /// Until every worker has ended (a failed item stays in the list).
    bool TransfersDone()
    {
        return TTransferRecorder::PumpUntil(
            [this] {
                return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                       && !Window->Transfers().TransferStarted();
            },
            300'000);
    }

    TScriptReplayBus Bus;
    QString SitePath;
    TReplayTree ServerStart, LocalStart;
};

TEST_F(RecordedReplayTest, AScriptRecordedFromTheWindowReplaysToTheSameTrees)
{
    const QByteArray renamed = "to be renamed", gone = "to be deleted", synchronised = PseudoRandomBytes(4000, 4);
    ServerStart = {
        {Q("old \"name\" é.txt"), renamed},
        {Q("gone \"é\".txt"), gone},
        {Q("pub/é \"file\".bin"), PseudoRandomBytes(40000, 1)},
        {Q("pub/other.bin"), PseudoRandomBytes(900, 2)},
        {Q("sync/r \"é\".bin"), synchronised},
    };
    LocalStart = {
        {Q("up \"é\"/a \"q\".bin"), PseudoRandomBytes(70000, 5)},
        {Q("up \"é\"/sub é/b.bin"), PseudoRandomBytes(3000, 6)},
        // Passed over by every upload: no server takes a line break in a name.
        {Q("up \"é\"/line\nbreak.bin"), "never sent"},
        {Q("down\nhere/"), {}},
        {Q("sync é/l \"é\".bin"), PseudoRandomBytes(6000, 7)},
        {Q("unused/u.bin"), "stays here"},
    };
    ASSERT_TRUE(RestoreStart());
    const QStringList serverAtStart = ReplayTreeLines(ServerRoot());
    const QStringList localAtStart = ReplayTreeLines(LocalRoot());

    // Recording, the user's clicks.
    MakeConnectWindow();
    Trigger("aStartRecord");
    ASSERT_TRUE(Window->RecordingStarted());
    Dialogs.Expect(Q("SiteManager"), mrOk).Text = SitePath;
    Trigger("aConnect");
    ASSERT_TRUE(Pane().CorrectConnected()) << Lines.join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(SelectLocalFolder(Q("up \"é\"")));
    ASSERT_NO_FATAL_FAILURE(ShowRemoteFolder(Q("/")));
    Focus(Window->LocalExplorer()->Dirs());
    Trigger("actRemoteExplorerUploadFolder");
    ASSERT_TRUE(TransfersDone()) << Lines.join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(SelectLocalFolder(Q("down\nhere")));
    ASSERT_NO_FATAL_FAILURE(SelectRemoteRow(Q("/pub"), Q("é \"file\".bin")));
    Focus(Pane().Files());
    Trigger("actRemoteExplorerDownload");
    ASSERT_TRUE(TransfersDone()) << Lines.join(u'\n').toStdString();

    ASSERT_NO_FATAL_FAILURE(SelectRemoteRow(Q("/"), Q("old \"name\" é.txt")));
    Focus(Pane().Files());
    Dialogs.Expect(Q("InputQuery"), mrOk, Q("Rename file")).Text = Q("new é.txt");
    Trigger("actRemoteExplorerRenameFile");

    // The second name can never be made: the call is recorded all the same, and fails again.
    for (const QString &name : {Q("made é"), Q("n\nd")}) {
        ASSERT_NO_FATAL_FAILURE(ShowRemoteFolder(Q("/")));
        Focus(Pane().Dirs());
        Dialogs.Expect(Q("InputQuery"), mrOk, Q("Create new remote directory")).Text = name;
        Trigger("actRemoteExplorerNewFolder");
    }

    ASSERT_NO_FATAL_FAILURE(SelectRemoteRow(Q("/"), Q("gone \"é\".txt")));
    Focus(Pane().Files());
    Dialogs.Expect(Q("TaskDialog"), mrYes, Q("\"gone \"é\".txt\""));
    Trigger("actRemoteExplorerDeleteFile");

    ASSERT_NO_FATAL_FAILURE(SelectLocalFolder(Q("sync é")));
    ASSERT_NO_FATAL_FAILURE(ShowRemoteFolder(Q("/sync")));
    Dialogs.Expect(Q("ExecuteSynchroRules"), mrOk).Number = AllSynchroOptions;
    Dialogs.Expect(Q("MessageDlg"), mrYes, Q("will now gather file information"));
    Dialogs.Expect(Q("ExecuteSynchroPreview"), mrOk, Q("uploads 1, downloads 1"));
    Focus(Pane().Dirs());
    Trigger("aSynchronize");
    ASSERT_TRUE(TransfersDone()) << Lines.join(u'\n').toStdString();

    Trigger("aDisconnect");
    const QString script = Local.filePath(Q("recorded.vbs"));
    Dialogs.Expect(Q("SaveFileName"), mrOk, Q("Select script file name...")).Text = script;
    Trigger("aStopRecord");
    ASSERT_FALSE(Window->RecordingStarted());
    Window.reset();

    const QStringList serverRecorded = ReplayTreeLines(ServerRoot());
    const QStringList localRecorded = ReplayTreeLines(LocalRoot());
    // The window did the work: every operation shows on one side or the other.
    const QString serverText = serverRecorded.join(u'\n');
    for (const char *done : {"made é/", "new é.txt 13 ", "up \"é\"/a \"q\".bin 70000 ", "up \"é\"/sub é/b.bin 3000 ",
                             "sync/l \"é\".bin 6000 "})
        EXPECT_TRUE(serverText.contains(Q(done))) << done << "\n" << serverText.toStdString();
    EXPECT_FALSE(serverText.contains(Q("gone")));
    EXPECT_FALSE(serverText.contains(Q("line\nbreak")));
    const QString localText = localRecorded.join(u'\n');
    // Downloads keep every character a Linux name may hold.
    EXPECT_TRUE(localText.contains(Q("down\nhere/é \"file\".bin 40000 "))) << localText.toStdString();
    EXPECT_TRUE(localText.contains(Q("sync é/r \"é\".bin 4000 "))) << localText.toStdString();
    ASSERT_FALSE(HasFailure());

    // Replaying: both sides as at the start, then the script as the window saved it.
    ASSERT_TRUE(RestoreStart());
    ASSERT_EQ(ReplayTreeLines(ServerRoot()), serverAtStart);
    ASSERT_EQ(ReplayTreeLines(LocalRoot()), localAtStart);
    QFile saved(script);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string recorded = saved.readAll().toStdString();
    // The file whose name holds a line break fails again: the status tells that not all was done.
    QString errors;
    EXPECT_EQ(Bus.Run(script, &errors), 1) << recorded;
    EXPECT_EQ(errors, script + Q("(10): UploadDirWait: 1 file(s) failed:\n  ") + LocalRoot()
                          + Q("up \"é\"/line<U+000A>break.bin\n"))
        << recorded;
    EXPECT_EQ(ReplayTreeLines(ServerRoot()).join(u'\n').toStdString(), serverText.toStdString()) << recorded;
    EXPECT_EQ(ReplayTreeLines(LocalRoot()).join(u'\n').toStdString(), localText.toStdString()) << recorded;
}

} // namespace
