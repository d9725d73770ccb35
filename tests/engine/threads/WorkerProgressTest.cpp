// Progress reports of a worker run inside the data connection's events: a report must not
// deliver the next event into itself, or a big upload nests one call per block until the stack
// is gone.
#include "engine/threads/ovRemoteFileStorageThread.h"
#include "tests/engine/threads/TransferItems.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A worker whose "data sent" events are handed in by the test, counting how deep they nest.
class TBlockCountingThread : public TCustomRemoteFileStorageThread
{
public:
    explicit TBlockCountingThread(TTaskInfo *AItem, qint64 AFileSize)
        : TCustomRemoteFileStorageThread(nullptr, nullptr, AItem, 0)
    {
        FFileSize = AFileSize;
    }
    void BlockSent(qint64 ACount)
    {
        Deepest = std::max(Deepest, ++FDepth);
        ++Events;
        bool abort = false;
        DoProgress(nullptr, ACount, abort);
        --FDepth;
    }
    void FailAttempt() { AttemptFailed(); }
    void Run(bool AResumed, quint32 AMsAgo)
    {
        BeginRun(AResumed);
        TI->DownloadStartTime = TickCount() - AMsAgo;
    }
    int Deepest = 0;
    int Events = 0;

private:
    int FDepth = 0;
};

TEST(WorkerProgress, AReportDoesNotRunTheNextDataSentEventInsideItself)
{
    constexpr int blocks = 200;
    constexpr qint64 blockSize = 32768;
    TTransferItems items;
    items.MakeSite(TRemoteConnectionProtocol::rcpFTP, 21, QStringLiteral("u"), QStringLiteral("p"));
    TTaskInfo *item = items.MakeItem(ttPut, QStringLiteral("/big.bin"), QStringLiteral("/nonexistent/big.bin"),
                                     blocks * blockSize * 2);
    TBlockCountingThread thread(item, blocks * blockSize * 2);
    // The events of the blocks the socket has sent meanwhile wait in the thread's queue.
    QObject socket;
    for (int i = 1; i <= blocks; ++i)
        QMetaObject::invokeMethod(&socket, [&thread, i] { thread.BlockSent(i * blockSize); }, Qt::QueuedConnection);
    thread.BlockSent(0);
    EXPECT_EQ(thread.Deepest, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(thread.Events, blocks + 1);
    EXPECT_EQ(thread.Deepest, 1);
}

// A run's speed counts the bytes it moved: a resumed run does not count those it found in place.
// Ten seconds or more have gone, so no speed may pass the moved bytes over ten seconds.
TEST(WorkerProgress, ARunsSpeedCountsOnlyTheBytesItMoved)
{
    constexpr qint64 MB = 1 << 20;
    const struct
    {
        const char *Name;
        bool Resumed;
        qint64 FirstReport;
        qint64 FileSize;
        qint64 Moved;
    } cases[] = {
        {"fresh", false, 0, MB, MB},
        {"fresh, first report after a block", false, 64 * 1024, MB, MB},
        {"resumed at 100 MB", true, 100 * MB, 101 * MB, MB},
        {"resumed, nothing found", true, 0, MB, MB},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTransferItems items;
        items.MakeSite(TRemoteConnectionProtocol::rcpFTP, 21, QStringLiteral("u"), QStringLiteral("p"));
        TTaskInfo *item = items.MakeItem(ttGet, QStringLiteral("/big.bin"), QStringLiteral("/nonexistent/big.bin"),
                                         c.FileSize);
        TBlockCountingThread thread(item, c.FileSize);
        thread.Run(c.Resumed, 10000);
        thread.BlockSent(c.FirstReport);
        thread.BlockSent(c.FileSize);
        EXPECT_EQ(item->TransferProgress.load(), c.FileSize);
        EXPECT_GT(item->Speed(), 0u);
        EXPECT_LE(qint64(item->Speed()), c.Moved * 1000 / 10000);
    }
}

// A failed attempt keeps no speed: nothing moves until the next one.
TEST(WorkerProgress, AFailedAttemptKeepsNoSpeed)
{
    TTransferItems items;
    items.MakeSite(TRemoteConnectionProtocol::rcpFTP, 21, QStringLiteral("u"), QStringLiteral("p"));
    TTaskInfo *item = items.MakeItem(ttGet, QStringLiteral("/big.bin"), QStringLiteral("/nonexistent/big.bin"), 1000);
    TBlockCountingThread thread(item, 1000);
    thread.Run(false, 1000);
    thread.BlockSent(500);
    ASSERT_GT(item->Speed(), 0u);
    thread.FailAttempt();
    EXPECT_EQ(item->TaskState(), TTaskInfo::tsRetrying);
    EXPECT_EQ(item->Speed(), 0u);
}

} // namespace
