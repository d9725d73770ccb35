/*
 * Keeps the daily counters of a site and reports changes upward: an item tells its collection,
 * which sets ChangedInternally on the root list if there is one.
 */
#include "engine/sites/ovRemoteFileStorageSitesStatistics.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <cmath>

const PersistentClass<TDailyServerLogItem> &TDailyServerLogItem::Published()
{
    using C = TDailyServerLogItem;
    static const PersistentClass<C> published = PersistentClass<C>("TDailyServerLogItem")
        .Int64("BytesDown", ReadWrite(&C::BytesDown, &C::SetBytesDown))
        .Int64("BytesUp", ReadWrite(&C::BytesUp, &C::SetBytesUp))
        .Int64("Connections", ReadWrite(&C::Connections, &C::SetConnections))
        .Int64("FailedTransfers", ReadWrite(&C::FailedTransfers, &C::SetFailedTransfers))
        .Int64("FilesDown", ReadWrite(&C::FilesDown, &C::SetFilesDown))
        .Int64("FilesUp", ReadWrite(&C::FilesUp, &C::SetFilesUp))
        .Float("LogDate", ReadWrite(&C::LogDate, &C::SetLogDate));
    return published;
}

void TServerStatistics::Clear()
{
    FItems.clear();
    // The pointer refers to an item just freed; without the reset TodayStats would return it.
    FTodayStats = nullptr;
}

TDailyServerLogItem *TServerStatistics::Add(TDateTime ADate)
{
    // The whole part of a date is its day, so 45000.25 and 45000.75 find the same item.
    const TDateTime day = std::trunc(ADate);
    for (const auto &item : FItems) {
        if (std::trunc(item->LogDate()) == day)
            return item.get();
    }
    TDailyServerLogItem *item = NewItem();
    item->SetLogDate(day);
    // SetLogDate marks the root only if the day differs from the initial 0, so the mark is set
    // here for every new item.
    MarkChanged();
    return item;
}

TDailyServerLogItem *TServerStatistics::TodayStats()
{
    if (!FTodayStats)
        FTodayStats = Add(Date());
    return FTodayStats;
}

TDailyServerLogItem *TServerStatistics::NewItem()
{
    // Items are held by pointer, so one handed out earlier stays valid when the vector grows.
    return FItems.emplace_back(std::make_unique<TDailyServerLogItem>(this)).get();
}

void TServerStatistics::MarkChanged() const
{
    if (FTopOwner)
        FTopOwner->ChangedInternally = true;
}
