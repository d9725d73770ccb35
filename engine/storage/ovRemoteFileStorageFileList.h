#pragma once
// Remote directory items: one entry of a remote folder with its children, and the list of the
// entries of one folder. The storages derive the items of their protocol family from these.
#include "engine/storage/ovRemoteItemOwnership.h"
#include "engine/storage/ovRemoteListingText.h"
#include "engine/storage/ovRemoteNamePool.h"
#include "ftp/listing/IdFTPList.h"
#include "ftp/listing/IdFTPListItemStore.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

class TCustomRemoteFileList;
class TRemoteServerInfo;

/// One remote directory entry. Freeing it frees its whole subtree; the site is shared. A long
/// folder holds many of them: what only folders use waits behind the pointer to the list, and
/// the texts most entries share (owner, group, permissions) are a number in the folder's pool.
class TCustomRemoteFileListItem : public TIdFTPListItemBase
{
public:
    /// An item of a list (or of none); it takes the list's site.
    explicit TCustomRemoteFileListItem(TCustomRemoteFileList *AOwner = nullptr);
    /// A root item of a remote tree.
    explicit TCustomRemoteFileListItem(TRemoteServerInfo *ARemoteServerInfo);
    ~TCustomRemoteFileListItem() override;

    /// Copies the listing values (kind, size, date, names, permission text) and, from owner and
    /// Unix entries, the owner, group and link target. The raw line stays behind (the folder
    /// keeps its lines); availability flags and this class's other fields stay as they are. A
    /// folder's name is a string of its own, the other names come from the list's pool.
    void Assign(const TIdFTPListItem &source);
    /// The same values of another remote item but its owner, group and link target.
    void Assign(const TCustomRemoteFileListItem &source);

    /// Whether the folder's entries are loaded; a file item never is.
    bool Active() const;
    void SetActive(bool Value);
    /// The owner and group names, shared with the folder's other entries of the same ones.
    const QString &FileOwner() const;
    void SetFileOwner(const QString &Value);
    const QString &FileGroup() const;
    void SetFileGroup(const QString &Value);
    /// The permission text as the listing gave it ("-rw-r--r--").
    const QString &PermissionDisplay() const;
    void SetPermissionDisplay(const QString &Value);
    /// A link's target; kept with the texts few entries have.
    const QString &LinkPath() const { return FMoreTexts.Text(TIdItemText::LinkedItemName); }
    void SetLinkPath(const QString &Value) { FMoreTexts.SetText(TIdItemText::LinkedItemName, Value); }
    /// The raw listing lines of this folder.
    QStringList ListResult() const;
    /// Keeps the listing text the folder was read from (a folder's many file items keep none).
    void SetListResult(const TRemoteListingText &Value);
    /// The lines of the folder's listing that could not be read: entries it is missing.
    int UnreadListingLines() const;
    void SetUnreadListingLines(int Value);
    /// The site set on the item, else its list's.
    TRemoteServerInfo *RemoteServerInfo() const;
    /// Also passes the site to the child list when there is one.
    void SetRemoteServerInfo(TRemoteServerInfo *Value);
    /// The children, made on first use with the item's site (a folder's many file items need
    /// none).
    TCustomRemoteFileList *SubItems();
    /// The list that holds the item; null for a root item.
    TCustomRemoteFileList *OwnerList() const;

    bool IsFolder() const { return FItemType == ditDirectory || FItemType == ditSymbolicLinkDir; }
    bool IsLink() const { return FItemType == ditSymbolicLink || FItemType == ditSymbolicLinkDir; }
    bool IsDeviceFile() const
    {
        return FItemType == ditBlockDev || FItemType == ditCharDev || FItemType == ditFIFO || FItemType == ditSocket;
    }

protected:
    /// A new, empty child list; subclasses make lists of their own item class.
    virtual std::unique_ptr<TCustomRemoteFileList> MakeSubItems();

private:
    /// What only a folder has, and what an item without a list keeps itself.
    struct TFolderPart
    {
        TCustomRemoteFileList *OwnerList = nullptr;
        std::unique_ptr<TCustomRemoteFileList> SubItems;
        TRemoteListingText ListResult;
        int UnreadListingLines = 0;
        bool Active = false;
        // A root item's site, or one set on the item that is not its list's.
        bool OwnSite = false;
        TRemoteServerInfo *Site = nullptr;
        // The texts of an item without a list, which has no pool.
        TRemoteItemOwnershipRef Ownership;
    };

    /// The values an entry and an item have in common.
    void AssignValues(const TIdFTPListItemBase &source);
    /// A copy of a name or link target, in the list's pool when the item has a list.
    QString Pooled(const QString &AText) const;
    /// Sets the three texts through the list's pool.
    void SetOwnership(const QString &AOwner, const QString &AGroup, const QString &APermissions);
    const TRemoteItemOwnership *Ownership() const;
    /// The folder part when the item has one.
    TFolderPart *FolderPart() const;
    TFolderPart &Folder();

    // In the base's padding: the number of the item's texts in its list's pool, 0 for none.
    TRemoteOwnershipPool::TIndex FOwnership = 0;
    // The list, or the folder part (which names the list) with the lowest bit set: most items
    // have no folder part, and the two pointers would cost one more word each.
    std::uintptr_t FPlace;
};

/// The entries of one remote folder; owns them. They are made in a few large blocks of the list
/// (a long folder's entries would each cost a heap block), which go with the list or its Clear.
class TCustomRemoteFileList
{
public:
    /// How the list makes its items: their class's size and alignment, and its constructor on a
    /// place of the list's blocks.
    struct TItemClass
    {
        std::size_t Size;
        std::size_t Align;
        TCustomRemoteFileListItem *(*Make)(void *APlace, TCustomRemoteFileList *AList);

        template <class T>
        static TItemClass Of()
        {
            return {sizeof(T), alignof(T),
                    [](void *APlace, TCustomRemoteFileList *AList) -> TCustomRemoteFileListItem * {
                        return new (APlace) T(AList);
                    }};
        }
    };

    TCustomRemoteFileList(TItemClass AItemClass, TCustomRemoteFileListItem *AParent);
    virtual ~TCustomRemoteFileList();
    TCustomRemoteFileList(const TCustomRemoteFileList &) = delete;
    TCustomRemoteFileList &operator=(const TCustomRemoteFileList &) = delete;

    /// A new item at the end with the list's site.
    TCustomRemoteFileListItem *Add();
    /// Room for the given number of items, when a folder's entry count is known.
    void Reserve(int ACount) { FItems.reserve(static_cast<size_t>(ACount)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    /// Throws std::out_of_range outside the list.
    TCustomRemoteFileListItem *GetItem(int AIndex) const { return FItems.at(static_cast<size_t>(AIndex)); }
    TCustomRemoteFileListItem *Items(int AIndex) const { return GetItem(AIndex); }
    /// Assigns the given entry into the item at that position.
    void SetItem(int AIndex, const TIdFTPListItem &AValue) { GetItem(AIndex)->Assign(AValue); }
    void Delete(int AIndex);
    void Clear();
    /// Frees every item AMatch holds for, in one pass; the others keep their order.
    void DeleteWhere(const std::function<bool(const TCustomRemoteFileListItem &)> &AMatch);
    /// Position of that very item, -1 when absent.
    int IndexOf(const TCustomRemoteFileListItem *AItem) const;
    /// Position of the first item with exactly this name (case-sensitive), -1 when none.
    int IndexOf(const QString &AFileName) const;

    TCustomRemoteFileListItem *ParentItem() const { return FParentItem; }
    TRemoteServerInfo *RemoteServerInfo() const { return FRemoteServerInfo; }
    void SetRemoteServerInfo(TRemoteServerInfo *Value) { FRemoteServerInfo = Value; }
    /// The owner, group and permission texts of the list's items.
    TRemoteOwnershipPool &Ownerships() { return FOwnerships; }
    /// The names and link targets of the list's items.
    TRemoteNamePool &Names() { return FNames; }

private:
    /// Destroys an item; its room is taken back when it was the newest.
    void Destroy(TCustomRemoteFileListItem *AItem);

    TItemClass FItemClass;
    TCustomRemoteFileListItem *FParentItem;
    TRemoteServerInfo *FRemoteServerInfo = nullptr;
    TIdFTPListItemStore FStore;
    std::vector<TCustomRemoteFileListItem *> FItems;
    TRemoteOwnershipPool FOwnerships;
    TRemoteNamePool FNames;
};
