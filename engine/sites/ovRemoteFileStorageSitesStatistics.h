#pragma once
// The daily statistics of a site: one item per day with the transfer counters of that day.
#include "platform/core/DateTime.h"
#include "platform/streaming/PersistentClass.h"

#include <memory>
#include <vector>

class TServers;
class TServerStatistics;

/// The counters of one day. A write of a new value marks the tree's root as changed.
class TDailyServerLogItem
{
public:
    explicit TDailyServerLogItem(TServerStatistics *collection) : FCollection(collection) {}

    qint64 BytesDown() const { return FBytesDown; }
    qint64 BytesUp() const { return FBytesUp; }
    qint64 Connections() const { return FConnections; }
    qint64 FailedTransfers() const { return FFailedTransfers; }
    qint64 FilesDown() const { return FFilesDown; }
    qint64 FilesUp() const { return FFilesUp; }
    /// The day, without time part.
    TDateTime LogDate() const { return FLogDate; }

    void SetBytesDown(qint64 value) { change(FBytesDown, value); }
    void SetBytesUp(qint64 value) { change(FBytesUp, value); }
    void SetConnections(qint64 value) { change(FConnections, value); }
    void SetFailedTransfers(qint64 value) { change(FFailedTransfers, value); }
    void SetFilesDown(qint64 value) { change(FFilesDown, value); }
    void SetFilesUp(qint64 value) { change(FFilesUp, value); }
    void SetLogDate(TDateTime value) { change(FLogDate, value); }

    static const PersistentClass<TDailyServerLogItem> &Published();

private:
    template <class V>
    void change(V &field, V value);

    TServerStatistics *FCollection;
    qint64 FBytesDown = 0;
    qint64 FBytesUp = 0;
    qint64 FConnections = 0;
    qint64 FFailedTransfers = 0;
    qint64 FFilesDown = 0;
    qint64 FFilesUp = 0;
    TDateTime FLogDate = 0;
};

/// The day items of one site, in the order they were added.
class TServerStatistics
{
public:
    explicit TServerStatistics(TServers *topOwner) : FTopOwner(topOwner) {}
    TServerStatistics(const TServerStatistics &) = delete;
    TServerStatistics &operator=(const TServerStatistics &) = delete;

    /// The root whose ChangedInternally a change sets; null for a site detached from its tree.
    TServers *TopOwner() const { return FTopOwner; }
    void SetTopOwner(TServers *value) { FTopOwner = value; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TDailyServerLogItem *Items(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    void Clear();

    /// The item of ADate's day; a new one (marking the root as changed) when there is none.
    TDailyServerLogItem *Add(TDateTime ADate);
    /// The item of today, found or made on first use and kept for the life of this object.
    TDailyServerLogItem *TodayStats();
    /// An empty item at the end, as the stream reader makes them.
    TDailyServerLogItem *NewItem();

    /// Marks the root, when there is one, as changed.
    void MarkChanged() const;

private:
    TServers *FTopOwner;
    std::vector<std::unique_ptr<TDailyServerLogItem>> FItems;
    TDailyServerLogItem *FTodayStats = nullptr;
};

template <class V>
void TDailyServerLogItem::change(V &field, V value)
{
    if (field == value)
        return;
    field = value;
    if (FCollection)
        FCollection->MarkChanged();
}
