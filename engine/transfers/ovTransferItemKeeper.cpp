/*
 * Tracks which worker holds which item and puts off freeing an item while one does. FreeItem frees
 * at once or notes the item in FToFree; WorkerReleased then frees it when its last holder lets go.
 * An item taken from an offer counts as held through the hand-over until WorkerTookOffered records
 * it here.
 */
#include "engine/transfers/ovTransferItemKeeper.h"

#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovTransferHandOver.h"

#include <algorithm>

void TTransferItemKeeper::WorkerTook(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem)
{
    if (AThread && AItem)
        FHeld[AThread] = AItem;
}

void TTransferItemKeeper::WorkerTookOffered(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem)
{
    WorkerTook(AThread, AItem);
    // Only once FHeld has the item: the other way round, neither side would count it as held
    // between the two calls.
    TransferHandOver().Acknowledge(AItem);
}

void TTransferItemKeeper::WorkerNamed(TCustomRemoteFileStorageThread *AThread, TTaskInfo *AItem)
{
    if (AThread && AItem)
        FHeld.try_emplace(AThread, AItem);
}

void TTransferItemKeeper::WorkerReleased(TCustomRemoteFileStorageThread *AThread, const TTaskInfo *AItem)
{
    const auto held = FHeld.find(AThread);
    if (held == FHeld.end() || (AItem && held->second != AItem))
        return;
    TTaskInfo *item = held->second;
    FHeld.erase(held);
    // Several workers may hold the same item, so only the last release frees it. The item leaves
    // FToFree first, as its address could later belong to a new item.
    if (FToFree.count(item) && !HasWorker(item)) {
        FToFree.erase(item);
        FreeNow(item);
        if (OnItemFreed)
            OnItemFreed();
    }
}

bool TTransferItemKeeper::HasWorker(const TTaskInfo *AItem) const
{
    return std::any_of(FHeld.begin(), FHeld.end(), [AItem](const auto &AHeld) { return AHeld.second == AItem; })
        || TransferHandOver().Taken(AItem);
}

void TTransferItemKeeper::FreeItem(TTaskInfo *AItem)
{
    if (!AItem)
        return;
    // No worker can take it once withdrawn; one that took it already holds it.
    if (TransferHandOver().Withdraw(AItem) || HasWorker(AItem)) {
        FToFree.insert(AItem);
        return;
    }
    FreeNow(AItem);
    if (OnItemFreed)
        OnItemFreed();
}

void TTransferItemKeeper::FreeNow(TTaskInfo *AItem)
{
    TTaskInfoItems *items = AItem->Collection();
    if (!items)
        return;
    for (int i = 0; i < items->Count(); ++i) {
        if (items->Items(i) == AItem) {
            items->Delete(i);
            return;
        }
    }
}
