#pragma once
// Which worker threads hold which transfer items, and the items that wait to be freed until
// they do not. A worker keeps a plain pointer to its item from the moment the scheduler hands it
// over until it hands it back (WM_TRANSFER_COMPLETED, WM_PUMP_AND_START_NEXT) or ends
// (WM_TRANSFER_THREAD_FINISHED). An item deleted meanwhile (a cancelled one whose worker has not
// yet noticed) leaves its view at once but stays in its container until then.
//
// The window's workers (ovTransferWorkers.h) feed the worker side from their messages; the views
// and the message handlers free items only through FreeItem.
#include <functional>
#include <map>
#include <set>

class TCustomRemoteFileStorageThread;
class TTaskInfo;

class TTransferItemKeeper
{
public:
    /// The worker was given the item (started or restarted by the scheduler, or named with it in
    /// a message: the further parts of a segmented download).
    void WorkerTook(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem);
    /// The worker handed its item back; items waiting for it and no other worker are freed.
    void WorkerReleased(TCustomRemoteFileStorageThread *AThread);
    /// A worker holds the item.
    bool HasWorker(const TTaskInfo *AItem) const;
    /// Takes the item out of its container and frees it: now when no worker holds it, else once
    /// the last one released it. The caller has removed its rows.
    void FreeItem(TTaskInfo *AItem);
    /// The item is waiting for its workers before it is freed.
    bool FreeScheduled(const TTaskInfo *AItem) const { return FToFree.count(AItem) > 0; }

    /// Takes the item out of its container and frees it at once.
    static void FreeNow(TTaskInfo *AItem);

    /// Run after FreeItem or WorkerReleased has freed an item.
    std::function<void()> OnItemFreed;

private:
    std::map<TCustomRemoteFileStorageThread *, TTaskInfo *> FHeld;
    std::set<const TTaskInfo *> FToFree;
};
