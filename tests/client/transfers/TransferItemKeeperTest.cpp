// Which worker holds which item, when a worker's posted messages about its item before arrive
// after the scheduler has given it the next one.
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovTransferHandOver.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "platform/messaging/Message.h"
#include "platform/messaging/MessageReceiver.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The keeper only tells workers apart: it never reaches into one.
TCustomRemoteFileStorageThread *Worker(std::uintptr_t AId)
{
    return reinterpret_cast<TCustomRemoteFileStorageThread *>(AId * alignof(std::max_align_t));
}

TEST(TransferItemKeeper, WordsAboutTheItemBeforeLeaveTheItemAWorkerHoldsNow)
{
    TTaskInfoContainer container;
    TTaskInfo *first = container.TaskInfoItems().Add();
    TTaskInfo *next = container.TaskInfoItems().Add();
    TTransferItemKeeper keeper;
    TCustomRemoteFileStorageThread *worker = Worker(1);

    keeper.WorkerTook(worker, first);
    // The worker parked after the first item; the scheduler gave it the next one before the
    // window read "done", "completed" and "parked" about the first.
    keeper.WorkerTook(worker, next);
    keeper.WorkerNamed(worker, first);
    keeper.WorkerReleased(worker, first);
    keeper.WorkerReleased(worker, first);
    EXPECT_TRUE(keeper.HasWorker(next));
    EXPECT_FALSE(keeper.HasWorker(first));

    keeper.FreeItem(next);
    EXPECT_TRUE(keeper.FreeScheduled(next)) << "freed under a worker that still moves it";
    EXPECT_EQ(container.TaskInfoItems().Count(), 2);
    keeper.WorkerReleased(worker, next);
    EXPECT_EQ(container.TaskInfoItems().Count(), 1);
}

TEST(TransferItemKeeper, APartNamedByItsFirstMessageHoldsTheItemUntilItEnds)
{
    TTaskInfoContainer container;
    TTaskInfo *item = container.TaskInfoItems().Add();
    TTransferItemKeeper keeper;
    keeper.WorkerTook(Worker(1), item);
    keeper.WorkerNamed(Worker(2), item);
    keeper.WorkerReleased(Worker(1), item);

    keeper.FreeItem(item);
    EXPECT_EQ(container.TaskInfoItems().Count(), 1);
    keeper.WorkerReleased(Worker(2), nullptr);
    EXPECT_EQ(container.TaskInfoItems().Count(), 0);
}

// A worker takes an offered item on its own thread; the window hears of it later.
TEST(TransferItemKeeper, AnItemAWorkerTookBeforeTheWindowKnowsIsFreedOnlyAfterItsRelease)
{
    TTaskInfoContainer container;
    TTaskInfo *taken = container.TaskInfoItems().Add();
    TTaskInfo *offered = container.TaskInfoItems().Add();
    TMessageReceiver window([](const TMessage &) { return qint64(0); });
    TTransferItemKeeper keeper;
    const TTransferLogin login = TTransferLogin::Of(*taken);
    TransferHandOver().Offer(&window, {{taken, nullptr, login, {}}, {offered, nullptr, login, {}}}, nullptr);
    ASSERT_TRUE(TransferHandOver().Take(&window, login));

    keeper.FreeItem(taken);
    EXPECT_TRUE(keeper.FreeScheduled(taken)) << "the worker that took it moves it";
    EXPECT_TRUE(keeper.HasWorker(taken));
    keeper.FreeItem(offered);
    EXPECT_EQ(container.TaskInfoItems().Count(), 1) << "an offer nobody took is withdrawn and freed at once";
    EXPECT_FALSE(TransferHandOver().Take(&window, login)) << "and no worker can take it any more";

    // WM_TRANSFER_TOOK_NEXT, then the worker's hand-back.
    keeper.WorkerTookOffered(Worker(1), taken);
    EXPECT_FALSE(TransferHandOver().Taken(taken));
    EXPECT_EQ(container.TaskInfoItems().Count(), 1);
    keeper.WorkerReleased(Worker(1), taken);
    EXPECT_EQ(container.TaskInfoItems().Count(), 0);
    TransferHandOver().Forget(&window);
}

} // namespace
