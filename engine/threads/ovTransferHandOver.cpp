/*
 * Lets a worker that has finished one item take the next from its window's queue directly. A
 * window offers its pending items, and Take gives out the first one if it needs the worker's
 * login, moving it from FOffers to FTaken. The entry in FTaken stays until the window acknowledges
 * the item or is forgotten. Both lists are guarded by FMutex, which each public method locks;
 * FirstPending expects it to be held already.
 */
#include "engine/threads/ovTransferHandOver.h"

#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "platform/core/DateTime.h"

#include <algorithm>

void TTransferHandOver::Offer(const TMessageReceiver *AWindow, std::vector<TOffer> AOffers, TSettingsPtr ASettings)
{
    std::lock_guard lock(FMutex);
    // A new offer replaces the window's whole earlier list, while entries of other windows keep
    // their place.
    std::erase_if(FOffers, [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; });
    for (TOffer &offer : AOffers)
        FOffers.push_back({AWindow, std::move(offer), ASettings});
}

void TTransferHandOver::WithdrawAll(const TMessageReceiver *AWindow)
{
    std::lock_guard lock(FMutex);
    std::erase_if(FOffers, [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; });
}

bool TTransferHandOver::Withdraw(const TTaskInfo *AItem)
{
    std::lock_guard lock(FMutex);
    std::erase_if(FOffers, [AItem](const TEntry &AEntry) { return AEntry.Offer.Item == AItem; });
    // True means a worker already has the item, so withdrawing came too late. Both steps share one
    // lock, so the item cannot slip from FOffers to FTaken between them.
    return std::any_of(FTaken.begin(), FTaken.end(), [AItem](const auto &ATaken) { return ATaken.second == AItem; });
}

bool TTransferHandOver::Taken(const TTaskInfo *AItem) const
{
    std::lock_guard lock(FMutex);
    return std::any_of(FTaken.begin(), FTaken.end(), [AItem](const auto &ATaken) { return ATaken.second == AItem; });
}

void TTransferHandOver::Acknowledge(const TTaskInfo *AItem)
{
    std::lock_guard lock(FMutex);
    std::erase_if(FTaken, [AItem](const auto &ATaken) { return ATaken.second == AItem; });
}

void TTransferHandOver::Forget(const TMessageReceiver *AWindow)
{
    std::lock_guard lock(FMutex);
    std::erase_if(FOffers, [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; });
    // Unlike WithdrawAll, this also drops the record of items already taken, so Taken then returns
    // false for them.
    std::erase_if(FTaken, [AWindow](const auto &ATaken) { return ATaken.first == AWindow; });
}

int TTransferHandOver::OfferCount(const TMessageReceiver *AWindow) const
{
    std::lock_guard lock(FMutex);
    return int(std::count_if(FOffers.begin(), FOffers.end(), [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; }));
}

std::optional<TTransferHandOver::THanded> TTransferHandOver::Take(const TMessageReceiver *AWindow,
                                                                  const TTransferLogin &ALogin)
{
    std::lock_guard lock(FMutex);
    auto entry = std::find_if(FOffers.begin(), FOffers.end(), [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; });
    // Entries that are no longer pending are dropped on the way. With A cancelled, B pending under
    // another login and C matching, A is erased and the result is empty.
    while (entry != FOffers.end()) {
        TTaskInfo *item = entry->Offer.Item;
        // Offers stay in the queue until taken or withdrawn: the item lives while its offer does.
        if (item->TaskState() != TTaskInfo::tsPending && item->TaskState() != TTaskInfo::tsPendingSecondLeg) {
            entry = FOffers.erase(entry);
        } else if (!(entry->Offer.Login == ALogin)) {
            // The queue order is kept: a worker may not pass over the first pending item to reach
            // a later one that fits its login.
            return std::nullopt;
        } else if (item->TakePending(item->TaskType == ttPut ? TTaskInfo::tsUploading : TTaskInfo::tsDownloading)) {
            item->StartTime = Now();
            // Copied before the erase below, which invalidates entry.
            THanded handed{item, entry->Offer.Node, entry->Settings};
            FTaken.emplace_back(AWindow, item);
            FOffers.erase(entry);
            return handed;
        } else {
            entry = FOffers.erase(entry); // cancelled meanwhile
        }
        // The search resumes where the erase left off; everything before that point belongs to
        // other windows.
        entry = std::find_if(entry, FOffers.end(), [AWindow](const TEntry &AEntry) { return AEntry.Window == AWindow; });
    }
    return std::nullopt;
}

TTransferHandOver::TOffer TTransferHandOver::TOffer::Of(TTaskInfo *AItem, PVirtualNode ANode)
{
    // Items that are neither downloads nor uploads get an empty remote name. The login and file
    // data are copied now, so later comparisons use the values from the time of the offer.
    const bool fileItem = AItem->TaskType == ttGet || AItem->TaskType == ttPut;
    return TOffer{AItem,
                  ANode,
                  TTransferLogin::Of(*AItem),
                  fileItem ? AItem->RemoteURL : QString(),
                  AItem->TaskType == ttGet,
                  AItem->Binary,
                  AItem->Filesize()};
}

const TTransferHandOver::TOffer *TTransferHandOver::FirstPending(const TMessageReceiver *AWindow,
                                                                  const TTransferLogin &ALogin) const
{
    for (const TEntry &entry : FOffers) {
        // 0 marks an entry of another window, whose item is not read at all. This works only while
        // neither pending state has the value 0.
        const quint8 state = entry.Window == AWindow ? entry.Offer.Item->TaskState() : 0;
        // The first pending entry decides, as in Take, but stale entries are skipped rather than
        // erased. The pointer refers into FOffers and is valid only while the caller holds the
        // lock.
        if (state == TTaskInfo::tsPending || state == TTaskInfo::tsPendingSecondLeg)
            return entry.Offer.Login == ALogin ? &entry.Offer : nullptr;
    }
    return nullptr;
}

QString TTransferHandOver::NextDownload(const TMessageReceiver *AWindow, const TTransferLogin &ALogin) const
{
    std::lock_guard lock(FMutex);
    const TOffer *offer = FirstPending(AWindow, ALogin);
    // An upload, another login and an empty queue all give an empty string.
    return offer && offer->Download ? offer->RemoteFile : QString();
}

std::optional<TTransferHandOver::TOffer> TTransferHandOver::NextOffer(const TMessageReceiver *AWindow,
                                                                      const TTransferLogin &ALogin) const
{
    std::lock_guard lock(FMutex);
    const TOffer *offer = FirstPending(AWindow, ALogin);
    // Returned as a copy, because the entry may be erased once the lock is released. This only
    // looks ahead: the item stays on offer, and a later Take may find a different one.
    return offer ? std::optional<TOffer>(*offer) : std::nullopt;
}

TTransferHandOver &TransferHandOver()
{
    static TTransferHandOver handOver;
    return handOver;
}
