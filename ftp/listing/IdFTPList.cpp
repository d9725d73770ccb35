#include "ftp/listing/IdFTPList.h"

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

void TIdFTPListItem::SetFileName(const QString &value)
{
    // A local name set apart from the remote name survives renames.
    const QString &local = LocalFileName();
    const bool follows = local.isEmpty() || local.compare(FFileName, Qt::CaseInsensitive) == 0;
    FFileName = value;
    if (follows)
        SetLocalFileName(hasLowerAsciiLetter(value) ? value : value.toLower());
}

void TIdFTPListItem::SetLocalFileName(const QString &value)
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
    FStore.Release(place);
}

void TIdFTPListItems::Clear()
{
    for (TIdFTPListItem *item : FItems)
        item->~TIdFTPListItem();
    FItems.clear();
    FStore.Clear();
}

void TIdFTPListItems::SetDirectoryName(const QString &value)
{
    if (FDirectoryName.compare(value, Qt::CaseInsensitive) == 0)
        return;
    FDirectoryName = value;
    Clear();
}
