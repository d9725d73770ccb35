#pragma once
// Which worker threads hold which transfer items, and the items that wait to be freed until
// they do not. A worker keeps a plain pointer to its item from the moment the scheduler hands it
// over until it hands it back (WM_TRANSFER_COMPLETED, WM_PUMP_AND_START_NEXT) or ends
// (WM_TRANSFER_THREAD_FINISHED). An item deleted meanwhile (a cancelled one whose worker has not
// yet noticed) leaves its view at once but stays in its container until then.
//
// A worker may also take an item the scheduler offered it (ovTransferHandOver.h) on its own
// thread: from then until the window has handled its WM_TRANSFER_TOOK_NEXT the hand-over counts
// the item as held, and FreeItem withdraws an offer before it frees the item.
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
    /// The scheduler gave the worker the item (started or restarted it).
    void WorkerTook(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem);
    /// The worker took the item offered to it (WM_TRANSFER_TOOK_NEXT): from now on the keeper, no
    /// longer the hand-over, knows it holds it.
    void WorkerTookOffered(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem);
    /// A message of the worker names the item. A worker not known yet holds it (the further parts
    /// of a segmented download); one that holds another item already was given that one after it
    /// sent the message, which is about its item before.
    void WorkerNamed(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem);
    /// The worker handed the item back (null: whatever it holds, as it ends); a hand-back of an
    /// item it no longer holds changes nothing. Items waiting for it and no other worker are freed.
    void WorkerReleased(TCustomRemoteFileStorageThread *AThread, const TTaskInfo *AItem);
    /// A worker holds the item (one that took it offered included).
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
