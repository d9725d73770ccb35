// Making transfer items from the connected pane: duplicates of active transfers, the queue page,
// items callers made themselves, local files that cannot be read, and real transfers to vsftpd.
#include "tests/client/transfers/TransferItemsTesting.h"

#include "client/transfers/ovQueueFile.h"
#include "client/transfers/ovTransferCommands.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/transfers/ovTransferTexts.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

// Finds the label by its object name, the prefix plus AIndex, so index 4 reads stsbrMainPanel4. A
// missing label gives "(no panel)", which makes a comparison fail with readable text instead of
// dereferencing null.
QString Panel(const TfrmFTPTrakonMain &AWindow, int AIndex)
{
    const auto *panel = AWindow.findChild<QLabel *>(QStringLiteral("stsbrMainPanel%1").arg(AIndex));
    return panel ? panel->text() : QStringLiteral("(no panel)");
}

TEST_F(TransferItemsTest, OnlyPendingAndRunningItemsBlockTheSameLocalFile)
{
    ShowQueuePage(true); // nothing starts there
    // Each case sets the state of a first item and then asks for the same remote file again under
    // the local name in Second. Refused tells whether that second request must come back as null.
    const struct
    {
        const char *Name;
        quint8 State;
        const char *Second;
        bool Refused;
    } cases[] = {
        {"pending", TTaskInfo::tsPending, "a.bin", true},
        {"downloading", TTaskInfo::tsDownloading, "a.bin", true},
        {"uploading", TTaskInfo::tsUploading, "a.bin", true},
        {"second leg", TTaskInfo::tsPendingSecondLeg, "a.bin", true},
        {"retrying", TTaskInfo::tsRetrying, "a.bin", false},
        {"failed", TTaskInfo::tsFailed, "a.bin", false},
        {"done", TTaskInfo::tsCompleted, "a.bin", false},
        {"another letter case is another file", TTaskInfo::tsPending, "A.bin", false},
    };
    // With the warning on, a refused duplicate opens a dialog. Here the refusal should show as
    // nothing but the null node.
    Maker().SetWarnOnSameTask(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs an empty queue: ItemAt(0) must be this case's first item, and the node
        // counts below start from zero.
        Window->Transfers().QueueView()->Model().Clear();
        quint32 id = 0;
        ASSERT_NE(Maker().AddDownloadTask(RemoteEntry(Q("a.bin"), 10), RemotePath(Q("a.bin")), LocalPath(Q("a.bin")),
                                          false, false, false, false, false, 0, QString(), id),
                  nullptr);
        // The state is set by hand because nothing runs on the queue page, so a new item would
        // stay pending in all the cases.
        Window->Transfers().QueueView()->Model().ItemAt(0)->SetTaskState(c.State);
        // Back to 0 so that the second call counts as a request of its own and does not carry on
        // with the first item's id.
        id = 0;
        // The remote side is the same in both calls, so the local path decides. For "a.bin"
        // against a pending "a.bin" the result is null and one row; "A.bin" is accepted and makes
        // two.
        const PVirtualNode second = Maker().AddDownloadTask(RemoteEntry(Q("a.bin"), 10), RemotePath(Q("a.bin")),
                                                            LocalPath(Q(c.Second)), false, false, false, false, false,
                                                            0, QString(), id);
        EXPECT_EQ(second == nullptr, c.Refused);
        EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), c.Refused ? 1 : 2);
    }
}

TEST_F(TransferItemsTest, UploadsOfTheSameNameAreRefusedOnTheSameHostOnly)
{
    ShowQueuePage(true);
    const QString local = LocalPath(Q("up.txt"));
    ASSERT_TRUE(WriteLocal(local, "upload"));
    quint32 id = 0;
    ASSERT_NE(Maker().Upload(RemotePath(Q("up.txt")), local, false, id, false, false), nullptr);
    TTaskInfo *first = Window->Transfers().QueueView()->Model().ItemAt(0);
    const struct
    {
        const char *Host;
        bool Same;
    } cases[] = {{"127.0.0.1", true}, {"FTP.Example.ORG", true}, {"ftp.example.org", true}, {"other.example.org", false}};
    first->Hostname = Q("ftp.example.org");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Host);
        if (QLatin1String(c.Host) == QLatin1String("127.0.0.1"))
            first->Hostname = Q("127.0.0.1");
        // The local path passed in is empty, so the match has to come from the remote path and the
        // host.
        EXPECT_EQ(Maker().IsSameActiveTask(RemotePath(Q("up.txt")), QString(), Q(c.Host), false), c.Same);
        // Restored for the next case, and also for the upload after the loop: the waiting item
        // must be on another host there, or that upload would be refused as a duplicate.
        first->Hostname = Q("ftp.example.org");
    }
    // The item of the other host does not block an upload to this one.
    EXPECT_NE(Maker().Upload(RemotePath(Q("up.txt")), local, false, id, false, false), nullptr);
}

TEST_F(TransferItemsTest, ARefusedDuplicateWarnsUntilWarningsAreTurnedOff)
{
    ShowQueuePage(true);
    quint32 id = 0;
    // The arguments are the same at each call, so the calls after the first are duplicates while
    // the first item is pending. The id is captured by reference and carries over from call to
    // call.
    const auto add = [&] {
        return Maker().Download(RemoteEntry(Q("b.bin"), 1), RemotePath(Q("b.bin")), LocalPath(Q("b.bin")), false, id,
                                false, false, false);
    };
    ASSERT_NE(add(), nullptr);
    // The answer has to be registered before the call that opens the dialog. Check = false stands
    // for the user clearing the check box, and this is what turns WarnOnSameTask() off.
    Dialogs.Expect(Q("MessageDlgWithCheck"), mrOk, Q("Another transfer task with the same parameters")).Check = false;
    EXPECT_EQ(add(), nullptr);
    EXPECT_FALSE(Maker().WarnOnSameTask());
    // Turning the warning off silences the dialog but does not let the duplicate in: the result is
    // still null and the queue keeps its one row.
    EXPECT_EQ(add(), nullptr) << "no second warning";
    EXPECT_EQ(Window->Transfers().QueueView()->Model().NodeCount(), 1);
}

TEST_F(TransferItemsTest, TheQueuePageAddsNoTotalsAndStartsNothing)
{
    ShowQueuePage(true);
    quint32 id = 0;
    // The file is never created on the server, which does not matter here because no worker is
    // started for an item on the queue page.
    const PVirtualNode node = Maker().Download(RemoteEntry(Q("c.bin"), 4096), RemotePath(Q("c.bin")),
                                               LocalPath(Q("c.bin")), false, id, false, false, false);
    ASSERT_NE(node, nullptr);
    // An id of 0 asks for a new one. It comes back through the reference and must be the one
    // stored in the item.
    EXPECT_NE(id, 0u);
    TTaskInfo *item = Window->Transfers().QueueView()->Model().Item(node);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->TaskID, id);
    EXPECT_EQ(item->TaskState(), TTaskInfo::tsPending);
    // The page shown decides which container owns the item; here it is the queue's and not the one
    // of the running transfers.
    EXPECT_EQ(item->Collection(), &Window->Transfers().QueueContainer()->TaskInfoItems());
    // SetUp clears the totals, so a zero here means that the 4096 bytes of this item were not
    // counted.
    EXPECT_EQ(TransferTotals().TransferTotalCount, 0);
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 0);
    EXPECT_EQ(Window->Transfers().Workers().Count(), 0);
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
}

TEST_F(TransferItemsTest, ItemsOfCallersKeepTheirIdOnTheQueueAndGetANewOneOnTheTransferList)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("d.bin"), PseudoRandomBytes(3000, 4)));
    // The item is made by the storage and not by the maker, with the id 77 of its caller, and
    // lives in the transfer list's container before it is handed over.
    TTaskInfo *item = Pane().FileStorage()->CreateDownloadTask(
        Window->Transfers().TaskContainer(), RemoteEntry(Q("d.bin"), 3000), RemotePath(Q("d.bin")),
        LocalPath(Q("d.bin")), false, false, false, false, false, false, 0, QString(), 77);
    ShowQueuePage(true);
    quint32 id = 77;
    // With the queue page in front the item is queued as it is: neither the caller's variable nor
    // TaskID may change.
    Maker().DownloadEx(*item, id);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(item->TaskID, 77u);
    EXPECT_NE(Window->Transfers().QueueView()->Model().NodeOf(item), nullptr);
    EXPECT_TRUE(QFile::exists(QueueFileName())) << "the queue is saved";

    // The same item is now handed over a second time, with the transfer list in front, where it
    // starts to run.
    ShowQueuePage(false);
    // The variable still holds 77 on entry and is overwritten through the reference, so the wait
    // below has to ask for the new id.
    Maker().DownloadEx(*item, id);
    EXPECT_NE(id, 77u);
    EXPECT_EQ(item->TaskID, id);
    EXPECT_NE(Window->Transfers().TransferView()->Model().NodeOf(item), nullptr);
    ASSERT_TRUE(WaitForRunEnd());
    // Asks by id and not through the item pointer, because a completed item leaves the list.
    EXPECT_TRUE(IsTaskFinished(id, 1));
    EXPECT_EQ(ReadLocal(LocalPath(Q("d.bin"))), PseudoRandomBytes(3000, 4));
}

TEST_F(TransferItemsTest, UploadsOfFilesThatCannotBeReadAreRefused)
{
    // A file that went away before the caller handed its item over.
    TTaskInfo *item = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
    // The item is added straight to the container, so it has no row, and its local file was never
    // written.
    item->LocalFile = LocalPath(Q("gone.txt"));
    quint32 id = 5;
    // The id goes in as 5 to show that a refusal resets it to 0; a caller can tell from this that
    // nothing was started.
    Maker().UploadEx(*item, id);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);

    // A name the system cannot open: the log line carries the system's reason.
    id = 0;
    EXPECT_EQ(Maker().Upload(RemotePath(Q("gone.txt")), LocalPath(Q("gone.txt")), false, id, false, false), nullptr);
    const QString line = Q("! Could not open file \"") + LocalPath(Q("gone.txt")) + Q("\". Error: No such file or directory");
    // The prefixes P and S tell apart the two logs the line is written to, and the same text must
    // reach both.
    EXPECT_TRUE(Lines.contains(Q("P ") + line)) << Lines.join(u'\n').toStdString();
    EXPECT_TRUE(Lines.contains(Q("S ") + line));
    // A folder cannot be uploaded as a file either.
    EXPECT_EQ(Maker().Upload(RemotePath(Q("dir")), Local.path(), false, id, false, false), nullptr);
    // The one item left is the one added by hand above. The refused Upload calls leave nothing
    // behind in the container, and UploadEx does not free an item it refuses.
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 1);
}

TEST_F(TransferItemsTest, DownloadsAndUploadsRunToTheEndAndLeaveTheList)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("one.bin"), PseudoRandomBytes(200000, 1)));
    ASSERT_TRUE(Server->Folder().WriteFile(Q("two.bin"), PseudoRandomBytes(5000, 2)));
    ASSERT_TRUE(WriteLocal(LocalPath(Q("three.bin")), PseudoRandomBytes(70000, 3)));
    // Recording has to be on before the transfers are requested, since the script is checked for
    // their lines at the end.
    Window->SetRecordingStarted(true);
    quint32 id = 0;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("one.bin"), 200000), RemotePath(Q("one.bin")), LocalPath(Q("one.bin")),
                               false, id, false, false, false),
              nullptr);
    // Kept aside because id goes into the next call as it is. A nonzero id is reused, so both
    // downloads belong to one request.
    const quint32 downloads = id;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("two.bin"), 5000), RemotePath(Q("two.bin")), LocalPath(Q("two.bin")),
                               false, id, false, false, false),
              nullptr);
    EXPECT_EQ(id, downloads) << "one request, one id";
    // A fresh 0 gives the upload a request of its own, which can then be asked about separately
    // from the downloads.
    quint32 upload = 0;
    ASSERT_NE(Maker().Upload(RemotePath(Q("three.bin")), LocalPath(Q("three.bin")), false, upload, false, false), nullptr);
    EXPECT_EQ(TransferTotals().TransferTotalCount, 3);
    // The sum of the three files: 200000 + 5000 + 70000 = 275000. It is read before the wait
    // because the count is back at 0 when the run has closed.
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 275000);

    ASSERT_TRUE(WaitForRunEnd());
    // The second argument is the number of files of the request: two downloads share one id, the
    // upload has its own.
    EXPECT_TRUE(IsTaskFinished(downloads, 2));
    EXPECT_TRUE(IsTaskFinished(upload, 1));
    // Comparing the local file with the server's copy works for both directions, so one loop
    // covers the downloads and the upload.
    for (const char *name : {"one.bin", "two.bin", "three.bin"})
        EXPECT_EQ(FileSha256(LocalPath(Q(name))), FileSha256(Server->Folder().FilePath(Q(name)))) << name;
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
    EXPECT_EQ(TransferTotals().TransferTotalCount, 0);
    const QString script = Window->RecordingScript()->join(u'\n');
    // One line for each file, although the two downloads share a request id.
    EXPECT_EQ(script.count(Q("DownloadFileWait")), 2) << script.toStdString();
    EXPECT_EQ(script.count(Q("UploadFileWait")), 1);
    Window->RecordingScript()->clear();
}

TEST_F(TransferItemsTest, ARunningFileCountsAsRemainingWithItsBytesAndItsStart)
{
    // 2 MiB at 256 KB/s take about 8 seconds, which leaves time to look at the row and the status
    // bar while the file is under way.
    constexpr int Size = 2 * 1048576;
    ASSERT_TRUE(Server->Folder().WriteFile(Q("big.bin"), PseudoRandomBytes(Size, 5)));
    g_LimitTransferSpeed = true;
    g_DownloadSpeedLimit = 256; // KB/s: the file takes seconds
    quint32 id = 0;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("big.bin"), Size), RemotePath(Q("big.bin")), LocalPath(Q("big.bin")),
                               false, id, false, false, false),
              nullptr);
    const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
    TTaskInfo *item = rows.ItemAt(0);
    ASSERT_NE(item, nullptr);
    // No events have been pumped since Download returned, so the call itself must have put the
    // item into its running state.
    ASSERT_EQ(item->TaskState(), TTaskInfo::tsDownloading);
    // Active from the pass on: its start is the pass's, not day 0 of the calendar.
    EXPECT_GT(item->StartTime.load(), EncodeDate(2020, 1, 1));
    // Eight characters are the length of a time such as 00:00:01.
    EXPECT_EQ(rows.CellText(0, tcTimeElapsed).size(), 8) << rows.CellText(0, tcTimeElapsed).toStdString();
    EXPECT_EQ(rows.CellText(0, tcRetry), Q("0")) << "the first attempt is no retry";

    // A quarter is 524288 bytes, the first point at which the panel can be expected to show 0.50.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return item->TransferProgress.load() >= Size / 4; }));
    // The status bar follows the running file's bytes as its row does, with no other event: a
    // quarter of the file is 0.50 MB.
    const auto shownMegabytes = [&] { return QLocale().toDouble(Panel(*Window, 5).section(u' ', 2, 2)); };
    // Split at spaces, "Transferred (MB): 0.50 of 2.00" has the number as field 2. The second
    // condition ends the wait at three quarters of the file, so a panel that does not follow fails
    // the check below while the transfer is still running.
    ASSERT_TRUE(TTransferRecorder::PumpUntil(
        [&] { return shownMegabytes() >= 0.5 || item->TransferProgress.load() >= Size * 3 / 4; }));
    // The running file still counts as remaining; it would be "0 of 1" if starting a file took it
    // off the count.
    EXPECT_EQ(Panel(*Window, 4), Q("Remaining: 1 of 1"));
    EXPECT_EQ(rows.CellText(0, tcRetry), Q("0"));
    const QString transferred = Panel(*Window, 5);
    EXPECT_TRUE(transferred.startsWith(Q("Transferred (MB): ")) && transferred.endsWith(Q(" of 2.00")))
        << transferred.toStdString();
    EXPECT_GE(shownMegabytes(), 0.5) << transferred.toStdString() << ": the running file's bytes count";
    // The rest of the file is of no interest, and cancelling saves waiting for it at the limited
    // speed.
    Window->TransferCommands().CancelTransfers(false);
    ASSERT_TRUE(WaitForRunEnd());
}

TEST_F(TransferItemsTest, ALoadedListCountsInTheRunsFigures)
{
    // Stands for the list of an earlier session. It is a container of its own, so its items reach
    // the window through the file alone.
    TTaskInfoContainer saved;
    for (const char *name : {"l1.bin", "l2.bin"}) {
        ASSERT_TRUE(Server->Folder().WriteFile(Q(name), PseudoRandomBytes(3000, 6)));
        TTaskInfo *item = saved.TaskInfoItems().Add();
        item->TaskType = ttGet;
        item->LocalFile = LocalPath(Q(name));
        item->RemoteURL = RemotePath(Q(name));
        // No pane fills in the login of a loaded item, so each one has to carry the complete data
        // of the connected site.
        item->Hostname = Site->Hostname;
        item->Port = Site->Port;
        item->Username = Site->Username;
        item->Password = Site->Password;
        item->Passive = true;
        item->Binary = true;
        item->SetFilesize(3000);
    }
    saved.SaveToFile(LocalPath(Q("saved.otf")));
    LoadTransfers(*Window, LocalPath(Q("saved.otf")));
    // Loading counts the items like new requests: two files of 3000 bytes make 6000. The figures
    // are read before any events are pumped, so neither file has finished.
    EXPECT_EQ(TransferTotals().TransferTotalCount, 2);
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 6000);
    EXPECT_EQ(Panel(*Window, 4), Q("Remaining: 2 of 2"));
    ASSERT_TRUE(WaitForRunEnd());
    for (const char *name : {"l1.bin", "l2.bin"})
        EXPECT_EQ(ReadLocal(LocalPath(Q(name))), PseudoRandomBytes(3000, 6)) << name;
}

TEST_F(TransferItemsTest, ADownloadWhoseServerGoesAwaySaysWhyInTheLog)
{
    // A server of its own, because it is stopped halfway while the pane stays connected to the
    // fixture's server.
    VsftpdServer server;
    ASSERT_TRUE(server.Start()) << server.Diagnostics();
    constexpr int Size = 4 * 1048576;
    ASSERT_TRUE(server.Folder().WriteFile(Q("gone.bin"), PseudoRandomBytes(Size, 9)));
    g_RetryAmount = 2; // the second attempt finds no server
    // Built by hand and passed to DownloadEx, since the pane's storage would make an item for the
    // server it is connected to.
    TTaskInfo *item = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
    item->TaskType = ttGet;
    item->LocalFile = LocalPath(Q("gone.bin"));
    item->RemoteURL = Q("/gone.bin");
    item->Hostname = Q("127.0.0.1");
    item->Port = QString::number(server.Port());
    item->Username = server.User();
    item->Password = server.Password();
    item->Passive = true;
    item->Binary = true;
    item->SetFilesize(Size);
    item->MaxTransferSpeed = 256 * 1024; // the server goes while the file is under way
    quint32 id = 0;
    Maker().DownloadEx(*item, id);
    // The server may stop only after the first bytes have arrived. Otherwise the first attempt
    // could fail on connecting too, and the log would not show a connection lost during the
    // transfer.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return item->TransferProgress.load() > 0; }));
    // Drops the lines of the connection and the start, so that what follows is what was logged
    // once the server went away.
    Lines.clear();
    server.Stop();
    ASSERT_TRUE(WaitForRunEnd());
    const QString log = Lines.join(u'\n');
    const TTransferViewModel &rows = Window->Transfers().TransferView()->Model();
    // A failed item keeps its row, unlike a completed one, so its state can still be read after
    // the run.
    ASSERT_EQ(rows.NodeCount(), 1);
    EXPECT_EQ(rows.ItemAt(0)->TaskState(), TTaskInfo::tsFailed);
    // The attempt that lost its server says so when the row turns to "Error", the last one
    // when the transfer fails.
    // Both in the client's own words, not as replies of the server.
    const QStringList failures = Lines.filter(Q("!! Transfer of "));
    // One line for each of the two attempts. The assertion also guards the indexes 0 and 1 used
    // below.
    ASSERT_EQ(failures.size(), 2) << log.toStdString();
    // The first attempt loses a running connection. Either wording is accepted, as the loss can be
    // noticed in more than one way.
    EXPECT_TRUE(failures[0].contains(Q("gone.bin failed: the server closed the connection"))
                || failures[0].contains(Q("gone.bin failed: the connection to the server was lost")))
        << log.toStdString();
    // The second attempt never gets a connection, so its reason is a different one. The text ends
    // at the colon because the port changes with the server.
    EXPECT_TRUE(failures[1].contains(Q("failed: could not connect to 127.0.0.1:"))) << log.toStdString();
    EXPECT_TRUE(failures[1].contains(Q("refused"))) << log.toStdString();
    EXPECT_TRUE(Lines.filter(Q("< 999")).isEmpty() && Lines.filter(Q("< 500")).isEmpty()) << log.toStdString();
    // The simple log says that the transfer failed, and why.
    const QStringList simple = Lines.filter(QRegularExpression(Q("^S Downloading .*gone\\.bin.* failed: could not connect")));
    // The pattern is anchored at the S of the simple log and asks for the last attempt's reason,
    // which must appear there once.
    EXPECT_EQ(simple.size(), 1) << log.toStdString();
    // Some bytes did arrive, but they must not appear under the final name, where they would pass
    // for the whole file.
    EXPECT_FALSE(QFile::exists(LocalPath(Q("gone.bin")))) << "a broken download never becomes the file";
}

} // namespace
