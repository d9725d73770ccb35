#include "engine/storage/ovRemoteFileStorageFileList.h"

#include "ftp/listing/IdFTPListTypes.h"

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TCustomRemoteFileList *AOwner) : FOwnerList(AOwner)
{
    if (AOwner)
        FRemoteServerInfo = AOwner->RemoteServerInfo();
}

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileListItem(static_cast<TCustomRemoteFileList *>(nullptr))
{
    FRemoteServerInfo = ARemoteServerInfo;
}

TCustomRemoteFileListItem::~TCustomRemoteFileListItem() = default;

void TCustomRemoteFileListItem::Assign(const TIdFTPListItem &source)
{
    if (&source == this)
        return;
    FItemType = source.ItemType();
    FSize = source.Size();
    FModifiedDate = source.ModifiedDate();
    SetFileName(source.FileName());
    SetLocalFileName(source.LocalFileName());
    FPermissionDisplay = source.PermissionDisplay();
    const auto *owner = dynamic_cast<const TIdOwnerFTPListItem *>(&source);
    const auto *unixItem = dynamic_cast<const TIdUnixBaseFTPListItem *>(&source);
    if (owner)
        SetOwnership(owner->OwnerName(), unixItem ? unixItem->GroupName() : FileGroup());
    if (unixItem)
        SetLinkPath(unixItem->LinkedItemName());
}

const QString &TCustomRemoteFileListItem::FileOwner() const
{
    static const QString none;
    return FOwnership ? FOwnership->Owner : none;
}

void TCustomRemoteFileListItem::SetFileOwner(const QString &Value)
{
    SetOwnership(Value, FileGroup());
}

const QString &TCustomRemoteFileListItem::FileGroup() const
{
    static const QString none;
    return FOwnership ? FOwnership->Group : none;
}

void TCustomRemoteFileListItem::SetFileGroup(const QString &Value)
{
    SetOwnership(FileOwner(), Value);
}

void TCustomRemoteFileListItem::SetOwnership(const QString &AOwner, const QString &AGroup)
{
    // Copies first: the names may be the ones the item holds now.
    const QString owner = AOwner, group = AGroup;
    FOwnership = FOwnerList ? FOwnerList->Ownerships().Shared(owner, group) : UnsharedOwnership(owner, group);
}

QStringList TCustomRemoteFileListItem::ListResult() const
{
    return FListResult ? FListResult->Lines() : QStringList();
}

void TCustomRemoteFileListItem::SetListResult(const TRemoteListingText &Value)
{
    FListResult = Value.IsEmpty() ? nullptr : std::make_unique<TRemoteListingText>(Value);
}

void TCustomRemoteFileListItem::SetRemoteServerInfo(TRemoteServerInfo *Value)
{
    FRemoteServerInfo = Value;
    if (FSubItems)
        FSubItems->SetRemoteServerInfo(Value);
}

TCustomRemoteFileList *TCustomRemoteFileListItem::SubItems()
{
    if (!FSubItems) {
        FSubItems = MakeSubItems();
        FSubItems->SetRemoteServerInfo(FRemoteServerInfo);
    }
    return FSubItems.get();
}

std::unique_ptr<TCustomRemoteFileList> TCustomRemoteFileListItem::MakeSubItems()
{
    return std::make_unique<TCustomRemoteFileList>(
        [](TCustomRemoteFileList *list) { return std::make_unique<TCustomRemoteFileListItem>(list); }, this);
}

TCustomRemoteFileList::TCustomRemoteFileList(TItemClass AItemClass, TCustomRemoteFileListItem *AParent)
    : FItemClass(std::move(AItemClass)), FParentItem(AParent)
{
}

TCustomRemoteFileList::~TCustomRemoteFileList() = default;

TCustomRemoteFileListItem *TCustomRemoteFileList::Add()
{
    FItems.push_back(FItemClass(this));
    TCustomRemoteFileListItem *item = FItems.back().get();
    item->SetRemoteServerInfo(FRemoteServerInfo);
    return item;
}

void TCustomRemoteFileList::DeleteWhere(const std::function<bool(const TCustomRemoteFileListItem &)> &AMatch)
{
    std::erase_if(FItems, [&](const std::unique_ptr<TCustomRemoteFileListItem> &AItem) { return AMatch(*AItem); });
}

int TCustomRemoteFileList::IndexOf(const TCustomRemoteFileListItem *AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return static_cast<int>(i);
    return -1;
}

int TCustomRemoteFileList::IndexOf(const QString &AFileName) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FileName() == AFileName)
            return static_cast<int>(i);
    return -1;
}
