#include "engine/storage/ovRemoteFileStorageFileList.h"

#include "ftp/listing/IdFTPListTypes.h"

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TCustomRemoteFileList *AOwner) : FOwnerList(AOwner) {}

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileListItem(static_cast<TCustomRemoteFileList *>(nullptr))
{
    SetRemoteServerInfo(ARemoteServerInfo);
}

TCustomRemoteFileListItem::~TCustomRemoteFileListItem() = default;

void TCustomRemoteFileListItem::Assign(const TIdFTPListItem &source)
{
    AssignValues(source);
    const auto *owner = dynamic_cast<const TIdOwnerFTPListItem *>(&source);
    const auto *unixItem = dynamic_cast<const TIdUnixBaseFTPListItem *>(&source);
    SetOwnership(owner ? owner->OwnerName() : FileOwner(), unixItem ? unixItem->GroupName() : FileGroup(),
                 source.PermissionDisplay());
    if (unixItem)
        SetLinkPath(unixItem->LinkedItemName());
}

void TCustomRemoteFileListItem::Assign(const TCustomRemoteFileListItem &source)
{
    if (&source == this)
        return;
    AssignValues(source);
    SetPermissionDisplay(source.PermissionDisplay());
}

void TCustomRemoteFileListItem::AssignValues(const TIdFTPListItemBase &source)
{
    FItemType = source.ItemType();
    FSize = source.Size();
    FModifiedDate = source.ModifiedDate();
    SetFileName(source.FileName());
    SetLocalFileName(source.LocalFileName());
}

const QString &TCustomRemoteFileListItem::FileOwner() const
{
    static const QString none;
    return FOwnership ? FOwnership->Owner : none;
}

void TCustomRemoteFileListItem::SetFileOwner(const QString &Value)
{
    SetOwnership(Value, FileGroup(), PermissionDisplay());
}

const QString &TCustomRemoteFileListItem::FileGroup() const
{
    static const QString none;
    return FOwnership ? FOwnership->Group : none;
}

void TCustomRemoteFileListItem::SetFileGroup(const QString &Value)
{
    SetOwnership(FileOwner(), Value, PermissionDisplay());
}

const QString &TCustomRemoteFileListItem::PermissionDisplay() const
{
    static const QString none;
    return FOwnership ? FOwnership->Permissions : none;
}

void TCustomRemoteFileListItem::SetPermissionDisplay(const QString &Value)
{
    SetOwnership(FileOwner(), FileGroup(), Value);
}

void TCustomRemoteFileListItem::SetOwnership(const QString &AOwner, const QString &AGroup, const QString &APermissions)
{
    // Copies first: the texts may be the ones the item holds now.
    const TRemoteItemOwnership texts{{}, AOwner, AGroup, APermissions};
    FOwnership = FOwnerList ? FOwnerList->Ownerships().Shared(texts) : UnsharedOwnership(texts);
}

TCustomRemoteFileListItem::TFolderPart &TCustomRemoteFileListItem::Folder()
{
    if (!FFolder)
        FFolder = std::make_unique<TFolderPart>();
    return *FFolder;
}

QStringList TCustomRemoteFileListItem::ListResult() const
{
    return FFolder ? FFolder->ListResult.Lines() : QStringList();
}

void TCustomRemoteFileListItem::SetListResult(const TRemoteListingText &Value)
{
    if (FFolder || !Value.IsEmpty())
        Folder().ListResult = Value;
}

TRemoteServerInfo *TCustomRemoteFileListItem::RemoteServerInfo() const
{
    if (FFolder && FFolder->OwnSite)
        return FFolder->Site;
    return FOwnerList ? FOwnerList->RemoteServerInfo() : nullptr;
}

void TCustomRemoteFileListItem::SetRemoteServerInfo(TRemoteServerInfo *Value)
{
    // The many items of a list have the list's site and keep none of their own.
    const bool listed = Value == (FOwnerList ? FOwnerList->RemoteServerInfo() : nullptr);
    if (!listed || FFolder) {
        Folder().OwnSite = !listed;
        FFolder->Site = Value;
    }
    if (FFolder && FFolder->SubItems)
        FFolder->SubItems->SetRemoteServerInfo(Value);
}

TCustomRemoteFileList *TCustomRemoteFileListItem::SubItems()
{
    std::unique_ptr<TCustomRemoteFileList> &children = Folder().SubItems;
    if (!children) {
        children = MakeSubItems();
        children->SetRemoteServerInfo(RemoteServerInfo());
    }
    return children.get();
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
