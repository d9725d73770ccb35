// A reload of the site lists frees their entries while items wait and workers run: waiting items
// are bound to the site's successor (or to a copy when the site is gone), and workers work on a
// copy of their own (the sanitizer checks that no one reads a freed entry).
#include "client/transfers/ovQueueCommands.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"
#include "engine/sites/ovSiteStore.h"
#include "tests/client/transfers/TransferItemsTesting.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TestText.h"

namespace {

TEST_F(TransferItemsTest, WaitingItemsAndRunningWorkersOutliveAReloadOfTheSites)
{
    const QString siteID = Site->ServerID;
    g_LimitTransferSpeed = true;
    g_DownloadSpeedLimit = 16; // KB/s: the running download takes seconds
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "the site is kept" : "the site is gone");
        const QString slow = Q(kept ? "slow-1.bin" : "slow-2.bin"), queued = Q(kept ? "queued-1.bin" : "queued-2.bin");
        ASSERT_TRUE(Server->Folder().WriteFile(slow, PseudoRandomBytes(40000, 1)));
        ASSERT_TRUE(Server->Folder().WriteFile(queued, PseudoRandomBytes(3000, 2)));
        quint32 id = 0;
        ShowQueuePage(true);
        ASSERT_NE(Maker().Download(RemoteEntry(queued, 3000), RemotePath(queued), LocalPath(queued), false, id, false,
                                   false, false),
                  nullptr);
        TTaskInfo *waiting = Window->Transfers().QueueView()->Model().ItemAt(0);
        ShowQueuePage(false);
        id = 0;
        ASSERT_NE(Maker().Download(RemoteEntry(slow, 40000), RemotePath(slow), LocalPath(slow), false, id, false, false,
                                   false),
                  nullptr);
        TTaskInfo *running = Window->Transfers().TransferView()->Model().ItemAt(0);
        ASSERT_TRUE(TTransferRecorder::PumpUntil([running] { return running->TransferProgress.load() > 0; }));

        TServers fresh;
        if (kept) {
            TRemoteServerInfo *successor = fresh.FTPServers().NewItem();
            TSiteStore::FindProfileByID(siteID)->AssignTo(*successor);
            successor->ServerID = siteID;
        }
        {
            TServersReload reload;
            reload.Replace(*PersonalServers(), fresh);
            reload.Finish();
        }
        ASSERT_NE(waiting->ServerInfo, nullptr);
        if (kept)
            EXPECT_EQ(waiting->ServerInfo, TSiteStore::FindProfileByID(siteID));
        else
            EXPECT_EQ(TSiteStore::FindProfileByID(siteID), nullptr);
        EXPECT_EQ(waiting->ServerInfo->ServerID, siteID);
        EXPECT_EQ(waiting->ServerInfo->ProfileName, Q("items"));

        Window->Transfers().QueueView()->selectAll();
        ActivateQueueItems(Window->Transfers());
        ASSERT_TRUE(WaitForRunEnd());
        EXPECT_EQ(ReadLocal(LocalPath(slow)), PseudoRandomBytes(40000, 1));
        EXPECT_EQ(ReadLocal(LocalPath(queued)), PseudoRandomBytes(3000, 2));
        EXPECT_EQ(Window->Transfers().TransferView()->Model().NodeCount(), 0);
    }
}

} // namespace
