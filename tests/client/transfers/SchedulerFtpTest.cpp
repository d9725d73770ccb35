// The transfer scheduler with the FTP workers against vsftpd: how many items of each family a
// pass starts, where a pass stops, the reuse of a parked worker, the pending timer, and items
// that cannot start.
#include "client/mainform/ovMainUnit.h"
#include "client/transfers/ovTransfers.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/transfers/ovTransferTexts.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "tests/client/transfers/SchedulerTesting.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

#include <QFile>
#include <QLabel>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace {

using P = TRemoteConnectionProtocol;

class SchedulerFtpTest : public SchedulerTest
{
protected:
    void SetUp() override
    {
        SchedulerTest::SetUp();
        ASSERT_TRUE(Server.Start()) << Server.Diagnostics();
        Sites.MakeSite(P::rcpFTP, Server.Port(), Server.User(), Server.Password());
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(Server.Folder().WriteFile(QStringLiteral("f%1.bin").arg(i), PseudoRandomBytes(2000 + i, i)));
    }
    TTaskInfo *AddFtp(int AFile, P AProtocol = P::rcpFTP)
    {
        return AddItem(AProtocol, QStringLiteral("/f%1.bin").arg(AFile));
    }
    int Logins() const
    {
        QFile log(Server.LogPath());
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("\"USER ")) : -1;
    }

    VsftpdServer Server;
};

TEST_F(SchedulerFtpTest, APassStartsWhatTheFamiliesAllow)
{
    const struct
    {
        const char *Name;
        int MaxThreads;
        bool Hidden;
        std::vector<int> Protocols;
        const char *After; // states after one pass
    } cases[] = {
        {"three of five FTP items", 3, false, {0, 0, 0, 0, 0}, "QQQKK"},
        {"FTP and FTPES share one limit", 1, false, {0, 3, 0}, "QKK"},
        {"a Dropbox item behind an exhausted FTP family waits", 1, false, {0, 0, 4}, "QKK"},
        {"hidden: one per family", 3, true, {0, 2, 0}, "QKK"},
        {"an unknown protocol fails, the rest run", 3, false, {7, 0, 200, 0}, "!Q!Q"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        g_MaxThreadsCount = c.MaxThreads;
        SetHiddenMode(c.Hidden);
        TransferTokenPools().Reset();
        Window->Transfers().TransferView()->Model().Clear();
        int file = 0;
        for (int protocol : c.Protocols)
            AddFtp(file++ % 5, P(quint8(protocol)));
        Pass();
        EXPECT_EQ(States(), Q(c.After));
        EXPECT_TRUE(Window->Transfers().TransferStarted());
        for (TTokenFamily family : {TTokenFamily::tfFTP, TTokenFamily::tfSFTP, TTokenFamily::tfDropbox}) {
            ASSERT_NE(TransferTokenPools().Pool(family), nullptr);
            EXPECT_EQ(TransferTokenPools().Pool(family)->Maximum(),
                      c.Hidden ? 1 : (family == TTokenFamily::tfSFTP ? qMin(c.MaxThreads, 3) : c.MaxThreads));
        }
        // The workers end with their items before the next case.
        for (int row = 0; row < Window->Transfers().TransferView()->Model().NodeCount(); ++row)
            Window->Transfers().TransferView()->Model().ItemAt(row)->SetTaskState(TTaskInfo::tsCancelled);
        ASSERT_TRUE(TTransferRecorder::PumpUntil(
            [this] { return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0; }));
    }
    SetHiddenMode(false);
}

TEST_F(SchedulerFtpTest, AnItemThatCannotStartFailsWithALogLine)
{
    TTaskInfo *odd = AddFtp(0, P(quint8(7)));
    odd->TaskID = 4000000000u;
    Pass();
    EXPECT_EQ(odd->TaskState(), TTaskInfo::tsFailed);
    EXPECT_TRUE(IsTaskFinished(4000000000u, 1)) << "the waits count it as done";
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP)->Available(), g_MaxThreadsCount);
}

TEST_F(SchedulerFtpTest, AParkedWorkerStartsTheNextItemOfItsLogin)
{
    g_MaxThreadsCount = 3;
    for (int i = 0; i < 5; ++i)
        AddFtp(i);
    Pass();
    EXPECT_EQ(States(), Q("QQQKK"));
    // A worker that finished parks and reports idle; the pass it starts gives it the fourth.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([] { return IdleThreads().Count() > 0; }));
    Pass();
    EXPECT_NE(States().at(3), QChar(u'K'));
}

TEST_F(SchedulerFtpTest, OneThreadServesTwoItemsOfTheSameLoginWithOneLogin)
{
    g_MaxThreadsCount = 1;
    TTaskInfo *first = AddFtp(0);
    TTaskInfo *second = AddFtp(1);
    Pass();
    EXPECT_EQ(States(), Q("QK"));
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return second->TaskState() == TTaskInfo::tsCompleted; }));
    EXPECT_EQ(first->TaskState(), TTaskInfo::tsCompleted);
    EXPECT_EQ(ReadLocal(second->LocalFile), PseudoRandomBytes(2001, 1));
    EXPECT_EQ(Logins(), 1);
}

// While a worker logs in ahead for its login an item waits, as behind an exhausted family; once
// the worker has parked, a pass starts the item on it: one login in all.
TEST_F(SchedulerFtpTest, AnItemWaitsForTheWorkerThatLogsInAheadForIt)
{
    g_MaxThreadsCount = 1;
    TTaskInfo *item = AddFtp(0);
    TTransferWorkers &workers = Window->Transfers().Workers();
    TCustomRemoteFileStorageThread *ahead =
        TCustomRemoteFileStorageThread::LogInAhead(workers.Receiver(), Sites.MakeLogin());
    ASSERT_NE(ahead, nullptr);
    workers.Adopt(ahead);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] {
        // The window's workers report to no one here: the passes are the test's.
        if (item->TaskState() == TTaskInfo::tsPending)
            Pass();
        return item->TaskState() == TTaskInfo::tsCompleted;
    }));
    EXPECT_EQ(ReadLocal(item->LocalFile), PseudoRandomBytes(2000, 0));
    EXPECT_EQ(Logins(), 1);
}

TEST_F(SchedulerFtpTest, AParkedWorkerIsGivenAnItemNoWorkerWasOffered)
{
    g_MaxThreadsCount = 1;
    TTaskInfo *first = AddFtp(0);
    Pass();
    // The worker may park before its report of the item reaches the window.
    ASSERT_TRUE(TTransferRecorder::PumpUntil(
        [&] { return IdleThreads().Count() == 1 && first->TaskState() == TTaskInfo::tsCompleted; }));
    // Queued after the worker parked: the next pass restarts it.
    TTaskInfo *second = AddFtp(1);
    Pass();
    EXPECT_EQ(IdleThreads().Count(), 0) << "taken for the second item";
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return second->TaskState() == TTaskInfo::tsCompleted; }));
    EXPECT_EQ(ReadLocal(second->LocalFile), PseudoRandomBytes(2001, 1));
    EXPECT_EQ(Logins(), 1);
}

TEST_F(SchedulerFtpTest, AWorkerGoesOnWithTheNextItemsWhileTheWindowsThreadIsBusy)
{
    g_MaxThreadsCount = 1;
    std::vector<TTaskInfo *> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(AddFtp(i));
    Pass();
    EXPECT_EQ(States(), Q("QKKKK"));
    // The connect asks the window (a sent message); from then on the window's thread handles
    // nothing and runs no pass until every item is done.
    ASSERT_TRUE(TTransferRecorder::PumpUntil([&] { return items[0]->TaskState() == TTaskInfo::tsCompleted; }));
    QElapsedTimer bound;
    bound.start();
    const auto allDone = [&] { return States() == Q("OOOOO"); };
    while (!allDone() && bound.elapsed() < 60000)
        QThread::msleep(5);
    EXPECT_EQ(States(), Q("OOOOO"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadLocal(items[size_t(i)]->LocalFile), PseudoRandomBytes(2000 + i, i));
    EXPECT_EQ(Logins(), 1) << "one worker moved them all";
}

TEST_F(SchedulerFtpTest, RowsThatMoveOrGoTakeTheirOffersBack)
{
    g_MaxThreadsCount = 1;
    for (int i = 0; i < 4; ++i)
        AddFtp(i);
    // The worker waits on its first connect for the window, which handles nothing here.
    Pass();
    const TMessageReceiver *window = Window->Transfers().Workers().Receiver();
    TTransferViewModel &list = Window->Transfers().TransferView()->Model();
    EXPECT_EQ(TransferHandOver().OfferCount(window), 3) << "the items behind the exhausted family";
    list.DeleteNodes({list.NodeAt(3)});
    EXPECT_EQ(TransferHandOver().OfferCount(window), 2);
    Window->Transfers().TransferView()->HeaderClick(tcRemoteName);
    EXPECT_EQ(TransferHandOver().OfferCount(window), 0) << "sorted: the next pass offers them in the new order";
    Pass();
    EXPECT_EQ(TransferHandOver().OfferCount(window), 2);
}

TEST_F(SchedulerFtpTest, ThePendingTimerWaitsWhileAWorkerLives)
{
    g_MaxThreadsCount = 3;
    AddFtp(0);
    Pass();
    TTaskInfo *later = AddFtp(1);
    QTimer timer;
    timer.setInterval(10000);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([] { return RunningThreadCount() > 0; }));
    Window->Transfers().Scheduler().CheckPendingTasks(timer);
    EXPECT_EQ(later->TaskState(), TTaskInfo::tsPending);
    EXPECT_TRUE(timer.isActive());
    // Once the last worker (parked ones included) has ended, the timer starts what waits.
    ASSERT_TRUE(TTransferRecorder::PumpUntil(
        [this] { return Window->Transfers().Workers().Count() == 0 && RunningThreadCount() == 0; }));
    Window->Transfers().Scheduler().CheckPendingTasks(timer);
    EXPECT_NE(later->TaskState(), TTaskInfo::tsPending);
    EXPECT_TRUE(timer.isActive());
}

TEST_F(SchedulerFtpTest, SortingChangesWhichItemStartsFirst)
{
    g_MaxThreadsCount = 1;
    TTaskInfo *second = AddFtp(1);
    TTaskInfo *first = AddFtp(0);
    Window->Transfers().TransferView()->HeaderClick(tcRemoteName);
    Pass();
    EXPECT_EQ(first->TaskState(), TTaskInfo::tsDownloading);
    EXPECT_EQ(second->TaskState(), TTaskInfo::tsPending);
}

TEST_F(SchedulerFtpTest, StatusPanelsShowTheCounters)
{
    const auto panel = [this](int AIndex) {
        return Window->findChild<QLabel *>(QStringLiteral("stsbrMainPanel%1").arg(AIndex))->text();
    };
    // An empty list: the panels are refreshed and no pool is made.
    Window->findChild<QLabel *>(QStringLiteral("stsbrMainPanel4"))->setText(Q("stale"));
    ResetPendingTaskCount();
    Pass();
    EXPECT_EQ(panel(4), QString());
    EXPECT_EQ(TransferTokenPools().Pool(TTokenFamily::tfFTP), nullptr);
    EXPECT_FALSE(Window->Transfers().TransferStarted());

    g_MaxThreadsCount = 1;
    AddFtp(0);
    AddFtp(1);
    TransferTotals() = {2, 3 * 1048576, 1048576 / 2};
    Pass();
    // The pass ended at the exhausted family: the panels show what its start found.
    EXPECT_EQ(panel(4), Q("Remaining: 2 of 2"));
    EXPECT_EQ(panel(5), QStringLiteral("Transferred (MB): %1 of %2").arg(QLocale().toString(0.5, 'f', 2), QLocale().toString(3.0, 'f', 2)));
    EXPECT_TRUE(panel(6).startsWith(Q("Threads: ")));
}

} // namespace
