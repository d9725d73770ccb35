// Server-to-server copies between two connection tabs, run by the real workers: one item per
// selected file, downloaded into a private folder of its own and uploaded to the second server.
// Sources are vsftpd (the suite's server) and pyftpdlib, the target a vsftpd of each test.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovConnectionTabCaption.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/transfers/ovTransferCommands.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "tests/fixtures/PyftpdlibServer.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

namespace {

/// The permission bits of a file or folder; -1 when it is missing.
int FileModeBits(const QString &APath)
{
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky. A folder therefore compares equal to 0700 only when none of these
    // extra bits is set either.
    struct stat info = {};
    return ::stat(QFile::encodeName(APath).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The calls build on one another: SetUp starts the target server and makes the window, ConnectBoth
// or ConnectTab fills the two page pointers, Select marks source rows, Copy queues them with the
// workers held, and WaitForRunEnd lets them go and waits. Items are inspected between the last two
// steps, while nothing can change them.
class ServerToServerTest : public TransferWindowTest
{
protected:
    void SetUp() override
    {
        TransferWindowTest::SetUp();
        // A fatal assertion in the base class's SetUp only leaves that function. Without this test
        // the set-up would go on with a fixture that is half made.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Target.Start()) << Target.Diagnostics();
        ASSERT_TRUE(Target.Folder().MakeFolder(Q("in")));
        MakeConnectWindow();
    }
    void TearDown() override
    {
        // A test that stops between Copy and WaitForRunEnd leaves the global thread limit at 0. It
        // is put back here so that the next test does not inherit it; after a normal run the call
        // does nothing.
        ReleaseWorkers();
        TransferWindowTest::TearDown();
    }

    /// A new tab connected to the site; its page.
    TRemoteExplorerPage *ConnectTab(TRemoteServerInfo *ASite)
    {
        // The start folder is overwritten before connecting, so the tab lists the login's root.
        // That is why the tests can pass "/" as the source folder for files written at the top of
        // the server's folder.
        ASite->HostDirName = Q("/");
        Pane().OnCreateNewConnection(ASite);
        // FileStorage() and ActivePage() speak of the active tab, so the result is the new page
        // only because creating a connection leaves its tab active.
        if (!Pane().FileStorage() || !Pane().FileStorage()->Connected())
            return nullptr;
        return Pane().ActivePage();
    }
    /// The source tab on the suite's vsftpd, then the target tab (the active one).
    bool ConnectBoth(bool ATargetPassive = true)
    {
        // The target is connected second, which leaves it active. It is tried even when the source
        // failed, so Situation() can then report on both tabs.
        Source = ConnectTab(AddSite(Q("source"), Server->Port(), Server->User(), Server->Password()));
        TRemoteServerInfo *target = AddSite(Q("target"), Target.Port(), Target.User(), Target.Password());
        target->Passive = ATargetPassive;
        TargetPage = ConnectTab(target);
        return Source && TargetPage;
    }
    /// Selects the rows of the page's list with these captions; false when one is missing.
    static bool Select(TRemoteExplorerPage &APage, const QStringList &ANames)
    {
        // The position in this row list is also the row number in the view's model; the selection
        // below relies on the two having the same order.
        const TRemoteFileListModel::TRows rows = APage.FileRows()->Rows();
        QItemSelectionModel *selection = APage.Files()->selectionModel();
        selection->clearSelection();
        int found = 0;
        for (size_t row = 0; row < rows.size(); ++row) {
            if (!ANames.contains(rows[row].Caption))
                continue;
            selection->select(APage.Files()->model()->index(int(row), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            ++found;
        }
        // Rows are counted against names, so a name given twice makes the result false. With four
        // names and three matching rows the result is false too, although those three rows stay
        // selected.
        return found == ANames.size();
    }
    /// Shows the folder in the source tab, then makes the target tab active again.
    bool ShowSourceFolder(const QString &AFolder)
    {
        // GotoDirectory gets the window and no page, so the source tab has to be the current one
        // while it runs. The result is kept until the target tab is back in front, which happens
        // after a failure as well.
        Pane().PageControl()->setCurrentWidget(Source);
        const bool shown = GotoDirectory(*Window, AFolder);
        Pane().PageControl()->setCurrentWidget(TargetPage);
        return shown;
    }
    /// The storage of a connection tab's page; null when it has none.
    TCustomRemoteFileStorage *StorageOf(const TRemoteExplorerPage *APage)
    {
        const int index = APage ? Pane().PageControl()->indexOf(APage) : -1;
        // Tab 0 has no storage, so the storages are numbered one lower than the tabs: the page on
        // tab 2 has storage 1. A null page, or one that is not in the page control, gives -1 and
        // ends as null.
        return index >= 1 ? Pane().FileStorages().value(index - 1) : nullptr;
    }
    /// For failure messages: the connection of each tab, the copy items and the last log lines.
    std::string Situation()
    {
        QStringList lines;
        // Usable at any stage of a test: a page pointer that is still null is reported as "none".
        for (const auto &[name, page] : {std::pair{"source", Source}, std::pair{"target", TargetPage}}) {
            const TCustomRemoteFileStorage *storage = StorageOf(page);
            lines << QLatin1String(name) + QLatin1String(" tab: ")
                         + QLatin1String(!storage               ? "none"
                                         : storage->Connected() ? "connected"
                                                                : "lost its connection");
        }
        for (const TTaskInfo *item : CopyItems()) {
            lines << QStringLiteral("copy item %1: state '%2', %3")
                         .arg(item->Server2ServerInfo().FileFrom, QChar(item->TaskState()),
                              QLatin1String(item->TaskType == ttPut ? "second leg" : "first leg"));
        }
        lines << QStringLiteral("last log lines:") << Lines.mid(std::max<qsizetype>(0, Lines.size() - 20));
        return lines.join(u'\n').toStdString();
    }
    /// Queues the copy of the selected rows. No worker starts before WaitForRunEnd, so that the
    /// items can be looked at as they were made: a running one switches to its second leg, a
    /// finished one may leave the list.
    void Copy(const QString &ATargetFolder, const QString &ASourceFolder)
    {
        HoldWorkers();
        // The folders are given with their closing slash because names are appended to them:
        // "/in/" and "big.bin" make "/in/big.bin".
        Window->StartServerToServerCopy(Source->Files(), TargetPage->Files(), ATargetFolder, ASourceFolder);
    }
    /// Every scheduler pass starts nothing until ReleaseWorkers, the pending-transfer timer's too,
    /// which fires when a test step takes more than its interval.
    void HoldWorkers()
    {
        // Copy may be called twice before a run. With a limit of 3, the first call stores 3 and
        // sets 0; without this test the second would store 0, and the release would then restore 0
        // and start nothing.
        if (HeldThreadsCount >= 0)
            return;
        HeldThreadsCount = g_MaxThreadsCount;
        g_MaxThreadsCount = 0;
        // The limit is changed before the reset, so that pools made afterwards are sized by the
        // new number and not by the one in force before.
        TTransferScheduler::ResetTransferSemaphores();
    }
    void ReleaseWorkers()
    {
        // Both WaitForRunEnd and TearDown call this. The -1 marks that nothing is held, so the
        // second call cannot overwrite the limit with a stale value.
        if (HeldThreadsCount < 0)
            return;
        g_MaxThreadsCount = HeldThreadsCount;
        HeldThreadsCount = -1;
        TTransferScheduler::ResetTransferSemaphores();
    }
    /// The copy items of the transfer list.
    std::vector<TTaskInfo *> CopyItems() const
    {
        std::vector<TTaskInfo *> items;
        const TTaskInfoItems &all = Window->Transfers().TaskContainer()->TaskInfoItems();
        for (int i = 0; i < all.Count(); ++i) {
            // Ordinary transfers share the list, and only this flag tells a copy item apart. The
            // pointers still belong to the container: read one after a run only if its item is
            // sure to have stayed, as a failed one does.
            if (all.Items(i)->Server2ServerInfo().Activated)
                items.push_back(all.Items(i));
        }
        return items;
    }
    QStringList TemporaryFiles() const
    {
        QStringList files;
        for (const TTaskInfo *item : CopyItems())
            files << item->LocalFile;
        return files;
    }
    bool WaitForRunEnd()
    {
        // The release has to come before the pass, because a pass made under the limit 0 starts
        // nothing.
        ReleaseWorkers();
        Window->Transfers().Scheduler().StartQueuedTransfers();
        // The end of a run takes three things together: the window's worker list is empty, no
        // thread is counted as running and the window no longer marks a transfer as started.
        // Events are pumped meanwhile, since the workers report to the window through messages.
        return TTransferRecorder::PumpUntil([this] {
            return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0
                   && !Window->Transfers().TransferStarted();
        });
    }
    /// The target's copy of a file has the content.
    bool Arrived(const QString &APath, const QByteArray &AContent)
    {
        // The digests cover the exact bytes, so a text file whose line ends were changed on the
        // way does not count as arrived.
        return FileSha256(Target.Folder().FilePath(APath))
               == QCryptographicHash::hash(AContent, QCryptographicHash::Sha256);
    }
    /// The FTP commands a vsftpd has logged since AFrom bytes of its log.
    static QByteArray LoggedSince(const VsftpdServer &AServer, qint64 AFrom)
    {
        QFile log(AServer.LogPath());
        // A log that cannot be opened gives an empty result. A check that some command is present
        // then fails, while a check that one is absent would pass, so tests need the first kind as
        // well.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        log.seek(AFrom);
        return log.readAll();
    }
    static qint64 LogSize(const VsftpdServer &AServer) { return QFileInfo(AServer.LogPath()).size(); }

    // Keeps text files in its own (LF) form, as FTP's type A has it: a text file crosses in type
    // A and arrives unchanged.
    VsftpdServer Target{VsftpdOptions{.AsciiDownload = true, .AsciiUpload = true}};
    // Both are null until a tab has been connected, and Copy uses them unchecked; a test has to
    // assert the connections first.
    TRemoteExplorerPage *Source = nullptr;
    TRemoteExplorerPage *TargetPage = nullptr;
    /// The thread limit while the workers are held; -1 when they are not.
    int HeldThreadsCount = -1;
};

TEST_F(ServerToServerTest, SelectedFilesArriveByteForByteThroughPrivateFolders)
{
    const QByteArray big = PseudoRandomBytes(700000, 1);
    const QByteArray text = "<html>one</html>\n";
    const QByteArray small = PseudoRandomBytes(3000, 2);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("big.bin"), big));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("page.html"), text));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("small.dat"), small));
    // The file inside makes "folder" appear as a row of the source list, so that the selection
    // holds something that is not a file.
    ASSERT_TRUE(Server->Folder().WriteFile(Q("folder/inner.txt"), "inner"));
    ASSERT_TRUE(ConnectBoth()) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("big.bin"), Q("folder"), Q("page.html"), Q("small.dat")}));

    Copy(Q("/in/"), Q("/"));
    const std::vector<TTaskInfo *> items = CopyItems();
    ASSERT_EQ(items.size(), 3u) << "the folder is passed over";
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 3);
    // The items are compared with these names by index, so the names stand in the order in which
    // the selected rows are queued.
    const QStringList names = {Q("big.bin"), Q("page.html"), Q("small.dat")};
    const QStringList temporary = TemporaryFiles();
    QStringList folders;
    for (size_t i = 0; i < items.size(); ++i) {
        const TTaskInfo &item = *items[i];
        const TServer2ServerInfo &legs = item.Server2ServerInfo();
        EXPECT_EQ(legs.FileFrom, u'/' + names[int(i)]);
        EXPECT_EQ(legs.FileTo, Q("/in/") + names[int(i)]);
        EXPECT_EQ(legs.PortFrom, QString::number(Server->Port()));
        EXPECT_EQ(legs.PortTo, QString::number(Target.Port()));
        EXPECT_EQ(legs.PasswordTo, Target.Password());
        EXPECT_EQ(item.TaskState(), TTaskInfo::tsPending);
        // Before the run an item describes its first leg: its own address fields equal the source
        // side of the leg data, and the target side waits in the fields ending in "To".
        EXPECT_EQ(item.RemoteURL, legs.FileFrom);
        EXPECT_EQ(item.Port, legs.PortFrom);
        EXPECT_EQ(QFileInfo(item.LocalFile).fileName(), names[int(i)]);
        const QString folder = QFileInfo(item.LocalFile).path();
        EXPECT_EQ(FileModeBits(folder), 0700);
        folders << folder;
    }
    // Three items with distinct folders leave three entries; two items sharing one would leave
    // two.
    folders.removeDuplicates();
    EXPECT_EQ(folders.size(), 3) << "one private folder per item";

    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    // The folder paths were collected before the run because the items may be gone by now; from
    // here on only the paths are used.
    EXPECT_TRUE(Arrived(Q("in/big.bin"), big));
    EXPECT_TRUE(Arrived(Q("in/page.html"), text));
    EXPECT_TRUE(Arrived(Q("in/small.dat"), small));
    EXPECT_FALSE(QFileInfo::exists(Target.Folder().FilePath(Q("in/folder"))));
    // A folder goes when the file system reports its copy removed, a moment after the run.
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&] {
        return std::none_of(folders.begin(), folders.end(), [](const QString &AFolder) { return QFileInfo::exists(AFolder); });
    })) << folders.join(u' ').toStdString();
    // The passwords travel only inside the items.
    EXPECT_FALSE(Lines.join(u'\n').contains(Server->Password()));
}

TEST_F(ServerToServerTest, APassiveSourceAndAnActiveTargetRunBothLegsPassive)
{
    const QByteArray content = PseudoRandomBytes(50000, 3);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("mode.bin"), content));
    // The false turns passive mode off for the target site only, so the two sites disagree about
    // the mode.
    ASSERT_TRUE(ConnectBoth(false)) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("mode.bin")}));
    // The sizes are taken after both tabs have connected and before the copy. What the tabs
    // themselves sent while listing is thereby left out, and only the commands of the two legs are
    // examined.
    const qint64 sourceLog = LogSize(*Server);
    const qint64 targetLog = LogSize(Target);

    Copy(Q("/in/"), Q("/"));
    ASSERT_EQ(CopyItems().size(), 1u);
    EXPECT_TRUE(CopyItems()[0]->Passive);
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    EXPECT_TRUE(Arrived(Q("in/mode.bin"), content));
    for (const QByteArray &log : {LoggedSince(*Server, sourceLog), LoggedSince(Target, targetLog)}) {
        // The opening quote ties the match to the start of a logged command. PASV has no argument,
        // so its closing quote is matched too; EPSV may have one, so its end is left open. PORT
        // and EPRT below are followed by a space and their argument.
        EXPECT_TRUE(log.contains("\"PASV\"") || log.contains("\"EPSV")) << log.toStdString();
        EXPECT_FALSE(log.contains("\"PORT ") || log.contains("\"EPRT ")) << log.toStdString();
    }
}

TEST_F(ServerToServerTest, EqualNamesFromTwoFoldersKeepTheirOwnContent)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("site1/index.html"), "<p>first site</p>"));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("site2/index.html"), "<p>second site, longer</p>"));
    ASSERT_TRUE(Target.Folder().MakeFolder(Q("site1")));
    ASSERT_TRUE(Target.Folder().MakeFolder(Q("site2")));
    ASSERT_TRUE(ConnectBoth()) << Situation();
    size_t queued = 0;
    for (const char *site : {"site1", "site2"}) {
        // The source and target folders have the same path on both servers, "/site1/" and then
        // "/site2/", so one string serves for both arguments of Copy.
        const QString folder = u'/' + Q(site) + u'/';
        ASSERT_TRUE(ShowSourceFolder(folder)) << "the source tab did not show " << site << '\n' << Situation();
        ASSERT_TRUE(Select(*Source, {Q("index.html")})) << "no index.html in " << site << '\n' << Situation();
        Copy(folder, folder);
        ++queued;
        // The count grows from 1 to 2 because the workers stay held across both copies; otherwise
        // the first item might have finished and left the list.
        ASSERT_EQ(CopyItems().size(), queued) << "the copy from " << site << " was not queued\n" << Situation();
    }
    const QStringList temporary = TemporaryFiles();
    // With a shared path the second download could replace the first file before it was uploaded,
    // and both targets would receive the same page.
    EXPECT_NE(temporary[0], temporary[1]);

    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    EXPECT_TRUE(Arrived(Q("site1/index.html"), "<p>first site</p>"));
    EXPECT_TRUE(Arrived(Q("site2/index.html"), "<p>second site, longer</p>"));
}

TEST_F(ServerToServerTest, AFailedSecondLegKeepsItsFilePrivateUntilTheItemGoes)
{
    const QByteArray content = PseudoRandomBytes(20000, 4);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("kept.bin"), content));
    // A folder of root's: the login may not write into it.
    ASSERT_TRUE(QDir().mkdir(Target.Folder().FilePath(Q("locked"))));
    // The folder stays closed to the login however often the upload is tried, so a low retry
    // amount brings the item to its failed state soon.
    g_RetryAmount = 1;
    ASSERT_TRUE(ConnectBoth()) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("kept.bin")}));

    Copy(Q("/locked/"), Q("/"));
    ASSERT_EQ(CopyItems().size(), 1u);
    TTaskInfo *item = CopyItems()[0];
    const QString file = item->LocalFile;
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    // The item pointer taken before the run is still good here because a failed item stays in the
    // list. The assertion ends the test if it did not fail, before the checks that depend on it.
    ASSERT_EQ(item->TaskState(), TTaskInfo::tsFailed);
    EXPECT_EQ(item->TaskType, ttPut) << "the upload failed";
    // The file still has the whole content that the first leg fetched, so the failure of the
    // second leg has cost nothing of it.
    EXPECT_EQ(FileSha256(file), QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    EXPECT_EQ(FileModeBits(QFileInfo(file).path()), 0700);

    Window->Transfers().TransferView()->SelectRow(0, true);
    Dialogs.Expect(Q("TaskDialog"), mrYes);
    Window->TransferCommands().DeleteTransfers();
    EXPECT_TRUE(CopyItems().empty());
    // Checked at once, without pumping events: deleting the item has to remove the folder before
    // DeleteTransfers returns.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(file).path()));
}

TEST_F(ServerToServerTest, WithTheQueuePageShownTheItemsStillGoToTheTransferList)
{
    const QByteArray content = PseudoRandomBytes(10000, 5);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("queued.bin"), content));
    ASSERT_TRUE(ConnectBoth()) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("queued.bin")}));
    // The queue page is in front when the copy is made, which must not steer the item into the
    // queue's own container.
    Window->TransferPages()->setCurrentWidget(Window->Transfers().QueueView());

    Copy(Q("/in/"), Q("/"));
    EXPECT_EQ(CopyItems().size(), 1u);
    EXPECT_EQ(Window->Transfers().QueueContainer()->TaskInfoItems().Count(), 0);
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    EXPECT_TRUE(Arrived(Q("in/queued.bin"), content));
}

TEST_F(ServerToServerTest, ACompletedRowThatStaysLeavesNoTemporaryFile)
{
    const QByteArray content = PseudoRandomBytes(15000, 7);
    ASSERT_TRUE(Server->Folder().WriteFile(Q("stays.bin"), content));
    // Keeps the completed row and its item, which is what allows the item pointer to be read after
    // the run.
    g_DelCompleted = false;
    ASSERT_TRUE(ConnectBoth()) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("stays.bin")}));

    Copy(Q("/in/"), Q("/"));
    ASSERT_EQ(CopyItems().size(), 1u);
    const TTaskInfo *item = CopyItems()[0];
    const QString folder = QFileInfo(item->LocalFile).path();
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    EXPECT_EQ(item->TaskState(), TTaskInfo::tsCompleted);
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 1);
    EXPECT_TRUE(Arrived(Q("in/stays.bin"), content));
    // The item still exists, so the removal of its folder is tied to the completed copy and not to
    // the item being freed.
    EXPECT_TRUE(TTransferRecorder::PumpUntil([&folder] { return !QFileInfo::exists(folder); }));
}

TEST_F(ServerToServerTest, APyftpdlibSourceCopiesToVsftpd)
{
    PyftpdlibServer source;
    ASSERT_TRUE(source.Start()) << source.Diagnostics();
    const QByteArray content = PseudoRandomBytes(120000, 6);
    QFile file(source.Root() + Q("/from-pyftpdlib.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    // The file is written out and closed before the tab connects, because the listing made on
    // connecting is what Select searches.
    file.close();
    Source = ConnectTab(AddSite(Q("pyftpdlib"), source.Port(), source.User(), source.Password()));
    TargetPage = ConnectTab(AddSite(Q("target"), Target.Port(), Target.User(), Target.Password()));
    ASSERT_TRUE(Source && TargetPage) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("from-pyftpdlib.bin")}));

    Copy(Q("/in/"), Q("/"));
    ASSERT_EQ(CopyItems().size(), 1u);
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    EXPECT_TRUE(Arrived(Q("in/from-pyftpdlib.bin"), content));
}

TEST_F(ServerToServerTest, ACopyOntoATabWhoseConnectionIsClosedSaysWhyNothingWasQueued)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("unsent.bin"), "data"));
    ASSERT_TRUE(ConnectBoth()) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("unsent.bin")}));
    TCustomRemoteFileStorage *target = StorageOf(TargetPage);
    // Closed by the client itself: no lost session, so nothing connects again.
    target->Disconnect();
    ASSERT_FALSE(target->Connected());

    Copy(Q("/in/"), Q("/"));
    // Only a count of the whole container shows that nothing was queued; CopyItems would pass over
    // an item without its copy flag.
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
    const QString why = Q("The copy from server to server did not start: the connection \"")
                        + ConnectionTabCaption(*target) + Q("\" is closed.");
    // Whole log lines are compared, so the wording and the caption have to match exactly. The same
    // sentence is expected twice, under two different prefixes.
    EXPECT_TRUE(Lines.contains(Q("S ") + why)) << Situation();
    EXPECT_TRUE(Lines.contains(Q("P ! ") + why)) << Situation();
}

// Two SFTP servers that each take only their own key: the upload leg must log in with the target
// tab's key (here one with a pass phrase), not the source's.
TEST_F(ServerToServerTest, BetweenSftpTabsEachLegLogsInWithItsOwnKey)
{
    SshdServer from;
    SshdServer to;
    ASSERT_TRUE(from.Start()) << from.Diagnostics();
    ASSERT_TRUE(to.Start()) << to.Diagnostics();
    ASSERT_TRUE(to.Folder().MakeFolder(Q("in")));
    const QByteArray data = PseudoRandomBytes(5000, 3);
    ASSERT_TRUE(from.Folder().WriteFile(Q("key.bin"), data));
    // ConnectTab does not serve here: it would set the start folder to "/", while these tabs open
    // in the server's own root folder. The dialog's answer also has to be registered before the
    // connection is made, since the question comes up during it.
    const auto connect = [this](SshdServer &AServer, const char *AName, const QString &AKey, const QString &APhrase) {
        TRemoteServerInfo *site = AddSite(Q(AName), AServer.Port(), AServer.User(), QString(),
                                          TRemoteConnectionProtocol::rcpSFTP);
        site->Authentication = 2;
        site->PrivateKey = AKey;
        site->KeyPassword = APhrase;
        site->HostDirName = AServer.Root();
        // The host key is kept, so that the workers, who cannot ask, accept it.
        Dialogs.Expect(Q("MessageDlg"), mrYes, Q("is not saved on this computer"));
        Pane().OnCreateNewConnection(site);
        return Pane().FileStorage() && Pane().FileStorage()->Connected() ? Pane().ActivePage() : nullptr;
    };
    Source = connect(from, "sftp source", from.PrivateKeyPath(), QString());
    TargetPage = connect(to, "sftp target", to.PassPhraseKeyPath(), SshdServer::PassPhrase());
    ASSERT_TRUE(Source && TargetPage) << Situation();
    ASSERT_TRUE(Select(*Source, {Q("key.bin")}));

    // Both paths start with the server's Root(), matching the start folders set above, whereas the
    // FTP tests use paths from "/".
    Copy(to.Root() + Q("/in/"), from.Root() + u'/');
    const std::vector<TTaskInfo *> items = CopyItems();
    ASSERT_EQ(items.size(), 1u);
    // The item holds the source's key for the first leg, and the target's key is kept apart from
    // it for the second. The two paths differ, so an upload made with the first key would be
    // refused.
    EXPECT_EQ(items[0]->PrivateKey, from.PrivateKeyPath());
    EXPECT_EQ(items[0]->Server2ServerInfo().AuthenticationTo, 2);
    EXPECT_EQ(items[0]->Server2ServerInfo().PrivateKeyTo, to.PassPhraseKeyPath());
    ASSERT_TRUE(WaitForRunEnd()) << Situation();
    QFile arrived(to.Folder().FilePath(Q("in/key.bin")));
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly)) << Situation();
    EXPECT_EQ(arrived.readAll(), data);
}

TEST_F(ServerToServerTest, AnSftpTabOntoAnFtpTabIsRefusedWithoutAnItem)
{
    SshdServer sshd;
    ASSERT_TRUE(sshd.Start());
    ASSERT_TRUE(sshd.Folder().WriteFile(Q("secure.bin"), "data"));
    TRemoteServerInfo *site =
        AddSite(Q("sshd"), sshd.Port(), sshd.User(), sshd.Password(), TRemoteConnectionProtocol::rcpSFTP);
    site->HostDirName = sshd.Root();
    // Declining to save the key still lets the tab connect, as the assertion below requires. That
    // is enough here, because no worker has to log in to this server.
    Dialogs.Expect(Q("MessageDlg"), mrNo, Q("is not saved on this computer"));
    Pane().OnCreateNewConnection(site);
    ASSERT_TRUE(Pane().FileStorage() && Pane().FileStorage()->Connected());
    Source = Pane().ActivePage();
    TargetPage = ConnectTab(AddSite(Q("target"), Target.Port(), Target.User(), Target.Password()));
    ASSERT_TRUE(TargetPage);
    ASSERT_TRUE(Select(*Source, {Q("secure.bin")}));

    Dialogs.Expect(Q("MessageDlg"), mrOk, Q("(here SFTP (using SSH2) to FTP (default))"));
    Copy(Q("/in/"), sshd.Root() + u'/');
    // Both places are checked, since an item could be left in the container without a row, or a
    // row be shown in the view.
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
}

} // namespace
