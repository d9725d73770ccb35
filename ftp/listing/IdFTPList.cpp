#include "ftp/listing/IdFTPList.h"

#include <algorithm>
#include <stdexcept>

namespace {

bool hasLowerAsciiLetter(const QString &text)
{
    for (QChar ch : text)
        if (ch >= u'a' && ch <= u'z')
            return true;
    return false;
}

} // namespace

void TIdFTPListItem::Assign(const TIdFTPListItem &source)
{
    if (&source == this)
        return;
    FData = source.FData;
    FItemType = source.FItemType;
    FSize = source.FSize;
    FModifiedDate = source.FModifiedDate;
    FModifiedDateGMT = source.FModifiedDateGMT;
    FFileName = source.FFileName;
    SetLocalFileName(source.LocalFileName());
    FSizeAvail = source.FSizeAvail;
    FModifiedAvail = source.FModifiedAvail;
    FPermissionDisplay = source.FPermissionDisplay;
}

void TIdFTPListItemBase::SetFileName(const QString &value)
{
    // A local name set apart from the remote name survives renames.
    const QString &local = LocalFileName();
    const bool follows = local.isEmpty() || local.compare(FFileName, Qt::CaseInsensitive) == 0;
    FFileName = value;
    if (follows)
        SetLocalFileName(hasLowerAsciiLetter(value) ? value : value.toLower());
}

void TIdFTPListItemBase::SetLocalFileName(const QString &value)
{
    // Kept apart only when it differs from the name.
    FOwnLocalFileName = value != FFileName;
    FMoreTexts.SetText(TIdItemText::LocalFileName, FOwnLocalFileName ? value : QString());
}

TIdFTPListItems::~TIdFTPListItems()
{
    Clear();
}

int TIdFTPListItems::IndexOf(const TIdFTPListItem *item) const
{
    // From the end: the entry looked for is nearly always the newest (a line that failed).
    for (size_t i = FItems.size(); i-- > 0;)
        if (FItems[i] == item)
            return static_cast<int>(i);
    return -1;
}

void TIdFTPListItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("list index out of bounds");
    TIdFTPListItem *item = FItems[static_cast<size_t>(index)];
    FItems.erase(FItems.begin() + index);
    void *place = dynamic_cast<void *>(item);
    item->~TIdFTPListItem();
    FStores[FCurrentStore].Release(place);
}

void TIdFTPListItems::Clear()
{
    FUnreadLines.clear();
    for (TIdFTPListItem *item : FItems)
        item->~TIdFTPListItem();
    FItems.clear();
    for (TIdFTPListItemStore &store : FStores)
        store.Clear();
}

void TIdFTPListItems::HandOverBefore(const TIdFTPListItem *newest)
{
    // Two entries at least: the newest one was then made after the last hand-over.
    if (!FConsumer || FItems.size() < std::max<std::size_t>(FHandOverBatch, 2) || FItems.back() != newest)
        return;
    HandOver(FItems.size() - 1);
    // The newest entry was made in the current store after the last hand-over; the other store
    // held only entries that went now.
    const std::size_t other = 1 - FCurrentStore;
    FStores[other].Clear();
    FCurrentStore = other;
}

void TIdFTPListItems::HandOverAll()
{
    if (!FConsumer)
        return;
    HandOver(FItems.size());
    for (TIdFTPListItemStore &store : FStores)
        store.Clear();
}

void TIdFTPListItems::HandOver(std::size_t count)
{
    std::size_t done = 0;
    try {
        for (; done < count; ++done) {
            TIdFTPListItem *item = FItems[done];
            FConsumer(*item);
            item->~TIdFTPListItem();
        }
    } catch (...) {
        FItems.erase(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(done));
        throw;
    }
    FItems.erase(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(count));
}

void TIdFTPListItems::SetDirectoryName(const QString &value)
{
    if (FDirectoryName.compare(value, Qt::CaseInsensitive) == 0)
        return;
    FDirectoryName = value;
    Clear();
}
