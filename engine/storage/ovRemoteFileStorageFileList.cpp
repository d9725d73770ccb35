/*
 * Holds the entries of a remote folder and lets an entry grow into a tree node. An item starts
 * with a plain pointer to its list; setters make a folder part on the heap when there is a value
 * the list cannot supply. On assignment, file names and ownership texts go through the list's
 * pools, and the site is looked up in the list unless the item has its own. Lists construct items
 * in their own block store, so they run the destructors by hand before giving the memory back.
 */
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include "ftp/listing/IdFTPListTypes.h"

namespace {

// A string of its own, no longer than the text.
QString CompactCopy(const QString &AText)
{
    // A plain QString copy would share the source's buffer; building from pointer and length
    // allocates a new one of just that size.
    return AText.isEmpty() ? AText : QString(AText.constData(), AText.size());
}

} // namespace

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TCustomRemoteFileList *AOwner)
    : FPlace(reinterpret_cast<std::uintptr_t>(AOwner))
{
}

TCustomRemoteFileListItem::TCustomRemoteFileListItem(TRemoteServerInfo *ARemoteServerInfo)
    : TCustomRemoteFileListItem(static_cast<TCustomRemoteFileList *>(nullptr))
{
    // The delegated constructor has already set FPlace, which this call reads. A null site leaves
    // the item without a folder part.
    SetRemoteServerInfo(ARemoteServerInfo);
}

TCustomRemoteFileListItem::~TCustomRemoteFileListItem()
{
    delete FolderPart();
}

TCustomRemoteFileListItem::TFolderPart *TCustomRemoteFileListItem::FolderPart() const
{
    // The lowest bit is free as a mark because both pointed-to types are aligned to more than one
    // byte. A folder part at 0x1000 is stored as 0x1001, and subtracting 1 gives the address back.
    return (FPlace & 1) ? reinterpret_cast<TFolderPart *>(FPlace - 1) : nullptr;
}

TCustomRemoteFileList *TCustomRemoteFileListItem::OwnerList() const
{
    const TFolderPart *folder = FolderPart();
    return folder ? folder->OwnerList : reinterpret_cast<TCustomRemoteFileList *>(FPlace);
}

bool TCustomRemoteFileListItem::Active() const
{
    const TFolderPart *folder = FolderPart();
    return folder && folder->Active;
}

void TCustomRemoteFileListItem::SetActive(bool Value)
{
    // Clearing the flag on an item without a folder part needs no work, as Active() already reads
    // false there.
    if (Value || FolderPart())
        Folder().Active = Value;
}

void TCustomRemoteFileListItem::Assign(const TIdFTPListItem &source)
{
    AssignValues(source);
    const auto *owner = dynamic_cast<const TIdOwnerFTPListItem *>(&source);
    const auto *unixItem = dynamic_cast<const TIdUnixBaseFTPListItem *>(&source);
    // An entry that carries no owner or group passes the item's present texts back in, so those
    // survive the assignment.
    SetOwnership(owner ? owner->OwnerName() : FileOwner(), unixItem ? unixItem->GroupName() : FileGroup(),
                 source.PermissionDisplay());
    if (unixItem)
        SetLinkPath(Pooled(unixItem->LinkedItemName()));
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
    // The kind has to be set before the name, since IsFolder() reads it to choose between an own
    // copy and the pool.
    FItemType = source.ItemType();
    FSize = source.Size();
    FModifiedDate = source.ModifiedDate();
    // A folder's name also names its node in the window's tree, which keeps it after this list
    // went: from the pool it would keep a whole block of other names alive with it.
    SetFileName(IsFolder() ? CompactCopy(source.FileName()) : Pooled(source.FileName()));
    SetLocalFileName(source.LocalFileName());
}

QString TCustomRemoteFileListItem::Pooled(const QString &AText) const
{
    TCustomRemoteFileList *list = OwnerList();
    return list ? list->Names().Copy(AText) : AText;
}

const TRemoteItemOwnership *TCustomRemoteFileListItem::Ownership() const
{
    // A nonzero number is set only for an item with a list, so OwnerList() is not null here.
    if (FOwnership)
        return OwnerList()->Ownerships().At(FOwnership);
    const TFolderPart *folder = FolderPart();
    return folder ? folder->Ownership.data() : nullptr;
}

const QString &TCustomRemoteFileListItem::FileOwner() const
{
    static const QString none;
    const TRemoteItemOwnership *texts = Ownership();
    return texts ? texts->Owner : none;
}

void TCustomRemoteFileListItem::SetFileOwner(const QString &Value)
{
    SetOwnership(Value, FileGroup(), PermissionDisplay());
}

const QString &TCustomRemoteFileListItem::FileGroup() const
{
    static const QString none;
    const TRemoteItemOwnership *texts = Ownership();
    return texts ? texts->Group : none;
}

void TCustomRemoteFileListItem::SetFileGroup(const QString &Value)
{
    SetOwnership(FileOwner(), Value, PermissionDisplay());
}

const QString &TCustomRemoteFileListItem::PermissionDisplay() const
{
    static const QString none;
    const TRemoteItemOwnership *texts = Ownership();
    return texts ? texts->Permissions : none;
}

void TCustomRemoteFileListItem::SetPermissionDisplay(const QString &Value)
{
    SetOwnership(FileOwner(), FileGroup(), Value);
}

void TCustomRemoteFileListItem::SetOwnership(const QString &AOwner, const QString &AGroup, const QString &APermissions)
{
    // Copies first: the texts may be the ones the item holds now.
    const TRemoteItemOwnership texts{{}, AOwner, AGroup, APermissions};
    if (TCustomRemoteFileList *list = OwnerList()) {
        FOwnership = list->Ownerships().Shared(texts);
        return;
    }
    TRemoteItemOwnershipRef own = UnsharedOwnership(texts);
    // An existing folder part is written even when there is nothing to keep, so that its old texts
    // go.
    if (own || FolderPart())
        Folder().Ownership = std::move(own);
}

TCustomRemoteFileListItem::TFolderPart &TCustomRemoteFileListItem::Folder()
{
    if (TFolderPart *folder = FolderPart())
        return *folder;
    auto *folder = new TFolderPart;
    // Must come before FPlace is overwritten: OwnerList() decodes the list from it.
    folder->OwnerList = OwnerList();
    FPlace = reinterpret_cast<std::uintptr_t>(folder) | 1;
    return *folder;
}

QStringList TCustomRemoteFileListItem::ListResult() const
{
    const TFolderPart *folder = FolderPart();
    return folder ? folder->ListResult.Lines() : QStringList();
}

void TCustomRemoteFileListItem::SetListResult(const TRemoteListingText &Value)
{
    if (FolderPart() || !Value.IsEmpty())
        Folder().ListResult = Value;
}

int TCustomRemoteFileListItem::UnreadListingLines() const
{
    const TFolderPart *folder = FolderPart();
    return folder ? folder->UnreadListingLines : 0;
}

void TCustomRemoteFileListItem::SetUnreadListingLines(int Value)
{
    if (FolderPart() || Value != 0)
        Folder().UnreadListingLines = Value;
}

TRemoteServerInfo *TCustomRemoteFileListItem::RemoteServerInfo() const
{
    const TFolderPart *folder = FolderPart();
    // OwnSite is tested rather than Site, so a null site set on an item overrides its list's site.
    if (folder && folder->OwnSite)
        return folder->Site;
    const TCustomRemoteFileList *list = OwnerList();
    return list ? list->RemoteServerInfo() : nullptr;
}

void TCustomRemoteFileListItem::SetRemoteServerInfo(TRemoteServerInfo *Value)
{
    // The many items of a list have the list's site and keep none of their own.
    const TCustomRemoteFileList *list = OwnerList();
    // Without a list the value is compared with null, so a root item given a real site keeps it as
    // its own.
    const bool listed = Value == (list ? list->RemoteServerInfo() : nullptr);
    if (!listed || FolderPart()) {
        TFolderPart &folder = Folder();
        folder.OwnSite = !listed;
        folder.Site = Value;
    }
    const TFolderPart *folder = FolderPart();
    if (folder && folder->SubItems)
        folder->SubItems->SetRemoteServerInfo(Value);
}

TCustomRemoteFileList *TCustomRemoteFileListItem::SubItems()
{
    // Folder() makes the folder part if needed, so even asking a file item for its children costs
    // it one.
    std::unique_ptr<TCustomRemoteFileList> &children = Folder().SubItems;
    if (!children) {
        children = MakeSubItems();
        children->SetRemoteServerInfo(RemoteServerInfo());
    }
    return children.get();
}

std::unique_ptr<TCustomRemoteFileList> TCustomRemoteFileListItem::MakeSubItems()
{
    return std::make_unique<TCustomRemoteFileList>(TCustomRemoteFileList::TItemClass::Of<TCustomRemoteFileListItem>(),
                                                   this);
}

TCustomRemoteFileList::TCustomRemoteFileList(TItemClass AItemClass, TCustomRemoteFileListItem *AParent)
    : FItemClass(std::move(AItemClass)), FParentItem(AParent)
{
}

TCustomRemoteFileList::~TCustomRemoteFileList()
{
    Clear();
}

TCustomRemoteFileListItem *TCustomRemoteFileList::Add()
{
    // Size and alignment come from the item class, which lets the same list code hold derived
    // items.
    void *place = FStore.Allocate(FItemClass.Size, FItemClass.Align);
    TCustomRemoteFileListItem *item = nullptr;
    try {
        item = FItemClass.Make(place, this);
        FItems.push_back(item);
    } catch (...) {
        // Set only if Make succeeded and push_back threw; the item must then be destroyed before
        // its place is released.
        if (item)
            item->~TCustomRemoteFileListItem();
        FStore.Release(place);
        throw;
    }
    item->SetRemoteServerInfo(FRemoteServerInfo);
    return item;
}

void TCustomRemoteFileList::Delete(int AIndex)
{
    // at() throws for a bad index before anything has changed; a negative one becomes a huge
    // size_t and throws too.
    TCustomRemoteFileListItem *item = FItems.at(static_cast<size_t>(AIndex));
    FItems.erase(FItems.begin() + AIndex);
    Destroy(item);
}

void TCustomRemoteFileList::Clear()
{
    // The items lie in the store's blocks, so their destructors must run before FStore.Clear().
    // The ownership pool goes last, when no item holds a number into it.
    for (TCustomRemoteFileListItem *item : FItems)
        item->~TCustomRemoteFileListItem();
    FItems.clear();
    FStore.Clear();
    FOwnerships.Clear();
}

void TCustomRemoteFileList::DeleteWhere(const std::function<bool(const TCustomRemoteFileListItem &)> &AMatch)
{
    // Compacts in place: next reads, kept writes. With A B C D and a match on B and C, D moves to
    // position 1 and the last two slots are cut. If AMatch throws on D instead, slots 1 and 2 are
    // erased and A D remain. AMatch must not add or delete items of this list, which would
    // invalidate both iterators.
    auto kept = FItems.begin();
    auto next = FItems.begin();
    try {
        for (; next != FItems.end(); ++next) {
            if (AMatch(**next))
                Destroy(*next);
            else
                *kept++ = *next;
        }
    } catch (...) {
        // The items not looked at yet stay, after those kept.
        FItems.erase(kept, next);
        throw;
    }
    FItems.erase(kept, FItems.end());
}

void TCustomRemoteFileList::Destroy(TCustomRemoteFileListItem *AItem)
{
    // Gives the start of the complete object, the address the store handed out, even if the base
    // part lies elsewhere in a derived item. It has to be taken while the object is still alive.
    void *place = dynamic_cast<void *>(AItem);
    AItem->~TCustomRemoteFileListItem();
    FStore.Release(place);
}

int TCustomRemoteFileList::IndexOf(const TCustomRemoteFileListItem *AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i] == AItem)
            return static_cast<int>(i);
    return -1;
}

int TCustomRemoteFileList::IndexOf(const QString &AFileName) const
{
    // Scans from the front on each call: finding every name of a 1000-entry folder this way takes
    // about 500,000 comparisons.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FileName() == AFileName)
            return static_cast<int>(i);
    return -1;
}
