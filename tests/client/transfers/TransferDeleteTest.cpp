// An item deleted while its worker still runs leaves its row at once and is freed only after the
// worker has ended (the sanitizer checks that no one touches it afterwards).
#include "client/transfers/ovTransferCommands.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/transfers/ovTransferItemKeeper.h"
#include "tests/client/transfers/TransferItemsTesting.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

namespace {

TEST_F(TransferItemsTest, AnItemDeletedMidTransferIsFreedAfterItsWorkerEnded)
{
    ASSERT_TRUE(Server->Folder().WriteFile(Q("slow.bin"), PseudoRandomBytes(80000, 9)));
    g_LimitTransferSpeed = true;
    g_DownloadSpeedLimit = 16; // KB/s: the transfer takes seconds
    quint32 id = 0;
    ASSERT_NE(Maker().Download(RemoteEntry(Q("slow.bin"), 80000), RemotePath(Q("slow.bin")), LocalPath(Q("slow.bin")),
                               false, id, false, false, false),
              nullptr);
    TTaskInfo *item = Window->Transfers().TransferView()->Model().ItemAt(0);
    ASSERT_TRUE(TTransferRecorder::PumpUntil([item] { return item->TransferProgress.load() > 0; }));

    Window->TransferCommands().CancelTransfers(false);
    Window->Transfers().TransferView()->SelectRow(0, true);
    Dialogs.Expect(Q("TaskDialog"), mrYes);
    Window->TransferCommands().DeleteTransfers();
    EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
    EXPECT_TRUE(Window->Transfers().Items().FreeScheduled(item));
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 1) << "kept while its worker holds it";

    ASSERT_TRUE(WaitForRunEnd());
    EXPECT_EQ(Window->Transfers().TaskContainer()->TaskInfoItems().Count(), 0);
}

} // namespace
