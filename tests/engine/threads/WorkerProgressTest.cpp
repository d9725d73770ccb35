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

} // namespace
