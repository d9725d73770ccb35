// The main window's handling of its workers' messages, sent as the workers send them: counters,
// site statistics, completed rows, dropped messages and the end of a run of transfers.
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferMessages.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferTexts.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/client/MainFormTesting.h"
#include "tests/support/TestText.h"

#include <QElapsedTimer>

namespace {

// The ID outlives the entry that carries it: the reload test gives a second entry the same ID and
// finds it again by this value.
const QString SiteID = QStringLiteral("{6A1F2B3C-0000-4000-8000-0000000000A1}");

// Each test adds items that point to one personal site, hands a message straight to the window's
// handler and then reads what changed: the site's statistics for today, the session totals, the
// finished count of the task, or the rows and items of the list. No worker runs, so the results
// come from the messages alone.
class TransferMessagesTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Totals, pending count and token pools are reached through free functions, not through
        // the window, so values from an earlier test would still be there. They are cleared before
        // the window exists.
        TransferTotals() = {};
        ResetPendingTaskCount();
        TransferTokenPools().Reset();
        MakeWindow();
        // The personal list owns the entry; the fixture just keeps a pointer, which a reload makes
        // stale.
        Site = PersonalServers()->FTPServers().NewItem();
        Site->ServerID = SiteID;
    }
    void TearDown() override
    {
        MainFormTest::TearDown();
        // A test that stops early can leave a pool behind, so the pools are emptied once more
        // after the window's own teardown.
        TransferTokenPools().Reset();
    }

    /// A running item of the transfer list, for the personal site.
    TTaskInfo *AddItem(TTaskType AType, quint32 ATaskID)
    {
        TTaskInfo *item = Window->Transfers().TaskContainer()->TaskInfoItems().Add();
        item->TaskType = AType;
        item->TaskID = ATaskID;
        item->ServerInfo = Site;
        // The state has to match the direction, as a worker would have set it: ttGet is
        // downloading, any other type uploading.
        item->SetTaskState(AType == ttGet ? TTaskInfo::tsDownloading : TTaskInfo::tsUploading);
        Window->Transfers().TransferView()->Model().AddNode(item);
        return item;
    }
    // Looks the row up by its item, so a test that deletes the row has to fetch the node first.
    PVirtualNode Node(const TTaskInfo *AItem) const
    {
        return Window->Transfers().TransferView()->Model().NodeOf(AItem);
    }
    // Calls the handler directly instead of posting, so its direct effects can be checked as soon
    // as this returns. The end of a worker is sent with null for both item and node.
    qint64 Send(TMessageNumber ANumber, TTaskInfo *AItem, PVirtualNode ANode)
    {
        return Window->Transfers().Messages().Handle(TMessage(ANumber, TTransferMessage{AItem, ANode, nullptr}));
    }
    // Goes through Site at each call, so once a test repoints Site, the new entry's numbers are
    // read.
    TDailyServerLogItem &Today() const { return *Site->ServerStatistics().TodayStats(); }

    TRemoteServerInfo *Site = nullptr;
};

TEST_F(TransferMessagesTest, AFinishedFileCountsForTheSiteTheSessionAndItsTask)
{
    const struct
    {
        const char *Name;
        bool Statistics;
        TTaskType Type;
        // The upload's 5000000000 bytes lie above 4294967295; a counter cut to 32 bits would show
        // 705032704 instead.
        qint64 Bytes;
        qint64 FilesDown, BytesDown, FilesUp, BytesUp;
    } cases[] = {
        {"download, statistics on", true, ttGet, 3000, 1, 3000, 0, 0},
        {"upload, statistics on", true, ttPut, 5000000000LL, 0, 0, 1, 5000000000LL},
        {"statistics off", false, ttGet, 3000, 0, 0, 0, 0},
        {"a 0-byte download is a file", true, ttGet, 0, 1, 0, 0, 0},
    };
    // Each case gets its own task, 101 to 104, so a file finished in an earlier case can't satisfy
    // the checks of a later one.
    quint32 taskID = 100;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Site->ServerStatistics().Clear();
        Site->StatisticsActive = c.Statistics;
        TransferTotals() = {};
        TTaskInfo *item = AddItem(c.Type, ++taskID);
        // The item has no file size set; the bytes that get counted are those in TransferProgress.
        item->TransferProgress = c.Bytes;
        EXPECT_EQ(Send(WM_TRANSFER_DONE, item, Node(item)), 0);
        EXPECT_EQ(Today().FilesDown(), c.FilesDown);
        EXPECT_EQ(Today().BytesDown(), c.BytesDown);
        EXPECT_EQ(Today().FilesUp(), c.FilesUp);
        EXPECT_EQ(Today().BytesUp(), c.BytesUp);
        EXPECT_EQ(TransferTotals().TransferDoneBytes, c.Bytes) << "the session counts with statistics off too";
        // True for 1 and false for 2 together pin the count to exactly one file, also when the
        // site's statistics are off.
        EXPECT_TRUE(IsTaskFinished(taskID, 1));
        EXPECT_FALSE(IsTaskFinished(taskID, 2));
    }
}

TEST_F(TransferMessagesTest, FailedFilesCountAsFinishedForTheirTask)
{
    Site->StatisticsActive = true;
    // Above the signed 32-bit range.
    const quint32 taskID = 4000000000u;
    // All three items share one task, whose count must reach 3 through one success and two
    // failures.
    TTaskInfo *done = AddItem(ttGet, taskID);
    TTaskInfo *failed = AddItem(ttGet, taskID);
    TTaskInfo *failedUp = AddItem(ttPut, taskID);
    // Each is named by where it comes from.
    for (TTaskInfo *item : {done, failed, failedUp}) {
        // Both paths are filled in for each item, so the list of failed files shows which was
        // picked: the remote one for a download, the local one for an upload.
        item->RemoteURL = Q("/r/%1.bin").arg(item->TaskType == ttPut ? Q("up") : Q("down"));
        item->LocalFile = Q("/l/%1.bin").arg(item->TaskType == ttPut ? Q("up") : Q("down"));
    }
    Send(WM_TRANSFER_DONE, done, Node(done));
    EXPECT_FALSE(IsTaskFinished(taskID, 2));
    EXPECT_EQ(TaskFailedCount(taskID), 0);
    Send(WM_TRANSFER_FAILED, failed, Node(failed));
    Send(WM_TRANSFER_FAILED, failedUp, Node(failedUp));
    EXPECT_EQ(failed->TaskState(), TTaskInfo::tsFailed);
    EXPECT_EQ(Today().FailedTransfers(), 2);
    EXPECT_TRUE(IsTaskFinished(taskID, 3));
    EXPECT_EQ(TaskFailedCount(taskID), 2) << "the waits tell it";
    EXPECT_EQ(TaskFailedFiles(taskID), QStringList({Q("/r/down.bin"), Q("/l/up.bin")}));
}

TEST_F(TransferMessagesTest, MessagesForRowsThatAreGoneAreDropped)
{
    // Statistics are on so that a count of 0 at the end means the messages were dropped, not that
    // counting was off.
    Site->StatisticsActive = true;
    TTaskInfo *item = AddItem(ttGet, 7);
    TTaskInfo *other = AddItem(ttGet, 8);
    // Taken before the row is deleted; afterwards it stands for the stale node a late message
    // still carries.
    const PVirtualNode node = Node(item);
    ASSERT_TRUE(Window->Transfers().TransferView()->Model().DeleteNode(node));
    for (TMessageNumber number : {WM_TRANSFER_DONE, WM_TRANSFER_FAILED, WM_TRANSFER_COMPLETED, WM_TRANSFER_PROGRESS})
        Send(number, item, node);
    // A row that names another item than the message.
    Send(WM_TRANSFER_DONE, item, Node(other));
    EXPECT_FALSE(IsTaskFinished(7, 1));
    EXPECT_FALSE(IsTaskFinished(8, 1));
    EXPECT_EQ(Today().FilesDown(), 0);
    // The state is unchanged although WM_TRANSFER_FAILED was among the messages, which for a live
    // row sets tsFailed.
    EXPECT_EQ(item->TaskState(), TTaskInfo::tsDownloading);
    // Deleting a row leaves its item in the container, so both are still there.
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 2);
}

TEST_F(TransferMessagesTest, CompletedItemsLeaveOnlyWhenFinishedRowsAreDeleted)
{
    // The deleting pass goes first and empties the list, so the second pass can expect exactly one
    // row, at index 0.
    for (bool deleteCompleted : {true, false}) {
        SCOPED_TRACE(deleteCompleted);
        g_DelCompleted = deleteCompleted;
        TTaskInfo *item = AddItem(ttGet, 9);
        item->SetTaskState(TTaskInfo::tsCompleted);
        const int items = Window->Transfers().TaskContainer()->TaskInfoItems().Count();
        Send(WM_TRANSFER_COMPLETED, item, Node(item));
        if (deleteCompleted) {
            // Completed rows leave together at the next sweep.
            QElapsedTimer clock;
            clock.start();
            // The sweep doesn't run inside the handler, so messages are pumped until the row is
            // gone. After 5 seconds the loop gives up and the checks below fail instead of the
            // test hanging.
            while (Window->Transfers().TransferView()->Model().NodeCount() > 0 && clock.elapsed() < 5000)
                TWorkerThread::PumpMessages(20);
            EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
            EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), items - 1);
        } else {
            ASSERT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 1);
            EXPECT_EQ(Window->Transfers().TransferView()->Model().CellText(0, tcStatus), QStringLiteral("OK"));
        }
    }
}

TEST_F(TransferMessagesTest, TheLastWorkersEndClosesTheRun)
{
    // The list must hold an item here: with an empty list the same message would forget the
    // pending count and the first check would not hold.
    TTaskInfo *item = AddItem(ttGet, 11);
    item->SetTaskState(TTaskInfo::tsCompleted);
    TransferTotals() = {3, 3000, 2000};
    TransferTokenPools().Create(TTokenFamily::tfFTP, 2);
    Window->Transfers().SetTransferStarted(true);

    // A pending item keeps the run open.
    TTaskInfo pending;
    Send(WM_TRANSFER_THREAD_FINISHED, nullptr, nullptr);
    EXPECT_TRUE(Window->Transfers().TransferStarted());
    EXPECT_EQ(TransferTotals().TransferTotalCount, 3);

    // Cancelling takes the item off the pending count, so the same message that changed nothing
    // before now ends the run, zeroes the totals and drops the pool.
    pending.SetTaskState(TTaskInfo::tsCancelled);
    Send(WM_TRANSFER_THREAD_FINISHED, nullptr, nullptr);
    EXPECT_FALSE(Window->Transfers().TransferStarted());
    EXPECT_EQ(TransferTotals().TransferTotalCount, 0);
    EXPECT_EQ(TransferTotals().TransferTotalBytes, 0);
    EXPECT_EQ(TransferTotals().TransferDoneBytes, 0);
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP), nullptr);
}

TEST_F(TransferMessagesTest, AnEmptyTransferListForgetsThePendingCount)
{
    TTaskInfo stray; // counted pending, shown nowhere
    // Without a pending count above 0 to start from, the check for 0 below would prove nothing.
    ASSERT_GT(PendingTaskCount(), 0);
    Send(WM_TRANSFER_THREAD_FINISHED, nullptr, nullptr);
    EXPECT_EQ(PendingTaskCount(), 0);
}

TEST_F(TransferMessagesTest, StatisticsFindTheSiteOfAnItemAfterTheSitesReload)
{
    TTaskInfo *item = AddItem(ttGet, 13);
    item->TransferProgress = 10;
    // The reload frees the entry the item points to; its successor has the same ServerID.
    TServers fresh;
    TRemoteServerInfo *successor = fresh.FTPServers().NewItem();
    successor->ServerID = SiteID;
    // Statistics are switched on for the successor alone, so the download is counted just when the
    // handler finds this entry.
    successor->StatisticsActive = true;
    {
        TServersReload reload;
        reload.Replace(*PersonalServers(), fresh);
        reload.Finish();
    }
    // The old pointer is stale after the reload, and Today() reads through Site, so it has to be
    // looked up again before any check.
    Site = TSiteStore::FindProfileByID(SiteID);
    ASSERT_NE(Site, nullptr);
    Send(WM_TRANSFER_DONE, item, Node(item));
    EXPECT_EQ(Today().FilesDown(), 1);
    EXPECT_EQ(Today().BytesDown(), 10);
}

TEST_F(TransferMessagesTest, TheDialUpRequestIsAllowed)
{
    // Here the handler's return value is the answer: 1 allows the request, while a finished
    // transfer returns 0.
    EXPECT_EQ(Window->Transfers().Messages().Handle(TMessage(WM_DIALUP_REQUEST)), 1);
}

} // namespace
