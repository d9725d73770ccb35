/*
 * Implements the operations that the favourites dialogs perform on the tree: looking up, naming,
 * adding, moving, dropping and restoring items. Collections own their items, and a parent pointer
 * leads from an item up to its root, so a lookup goes through CollectionOf and IndexOf. Moving
 * means copying, deleting and inserting, which makes earlier pointers to the moved item or its
 * contents invalid; callers must go on with the returned pointer. Name clashes are found by
 * clashIndex, and the functions that insert do not check for them on their own.
 */
#include "dialogs/favorites/ovFavoritesTree.h"

#include "dialogs/common/ovDialogs.h"
#include "engine/favorites/ovClasses.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovImageList.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DateTime.h"
#include "platform/streaming/ComponentStream.h"

#include <algorithm>

namespace {

// The question of "New Folder", shared by both dialogs.
constexpr TTranslationRow kFavoritesTreeRows[] = {
    {"frmFavoritesAdd.strNewFolder", "New Favorites Folder"},
    {"frmFavoritesAdd.strFolderName", "Folder Name:"},
    {"frmFavoritesAdd.strFolderExists", "Another favorites folder with the same name already exists."},
};
const TTranslationRowsRegistrar kFavoritesTreeRegistrar{kFavoritesTreeRows};

// These texts use the add dialog's id prefix although they are registered here.
QString favoritesText(const char *AId)
{
    return MainText(QStringLiteral("frmFavoritesAdd.") + QLatin1String(AId), QString());
}

// The item's fields and, recursively, everything it holds.
void copyFavorite(const TOrvoFavoriteItem &ASource, TOrvoFavoriteItem &ATarget)
{
    // A field added to the item class must be added here as well, or moving an item loses it.
    // ATarget should be freshly added, because sub-items are appended to whatever it already
    // holds.
    ATarget.IsFolder = ASource.IsFolder;
    ATarget.name = ASource.name;
    ATarget.ProfileID = ASource.ProfileID;
    ATarget.Hint = ASource.Hint;
    ATarget.CreatedOn = ASource.CreatedOn;
    ATarget.LocalSortColumn = ASource.LocalSortColumn;
    ATarget.LocalSortOrder = ASource.LocalSortOrder;
    ATarget.RemoteSortColumn = ASource.RemoteSortColumn;
    ATarget.RemoteSortOrder = ASource.RemoteSortOrder;
    for (int i = 0; i < ASource.SubItems().Count(); ++i)
        copyFavorite(*ASource.SubItems().Items(i), *ATarget.SubItems().Add());
}

// The index of another item of AFolder named like AName, searched from the last item or the
// first; -1 when there is none.
int clashIndex(const TOrvoFavoriteCollection &AFolder, const QString &AName, const TOrvoFavoriteItem *AExcept,
               bool AFromLast)
{
    // The direction matters when several items share the name: with three items, searching from
    // the last visits 2, 1, 0. AExcept is matched by pointer, so an item can be checked against
    // its siblings without finding itself.
    for (int n = 0; n < AFolder.Count(); ++n) {
        const int i = AFromLast ? AFolder.Count() - 1 - n : n;
        const TOrvoFavoriteItem *item = AFolder.Items(i);
        if (item != AExcept && item->name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// AItem is AOuter or lies somewhere inside it.
bool isWithin(const TOrvoFavoriteItem *AItem, const TOrvoFavoriteItem *AOuter)
{
    // Climbs the parent chain until it passes a root, whose parent is null. Starting at AItem
    // itself makes an item count as within itself.
    for (const TOrvoFavoriteItem *p = AItem; p; p = p->GetParent()) {
        if (p == AOuter)
            return true;
    }
    return false;
}

} // namespace

// Can be called repeatedly: existing roots are kept and just get their name and hint overwritten,
// so whatever text they had before is replaced.
void NameFavoritesRoots(TOrvoFavorites &AFavorites)
{
    TOrvoFavoriteCollection &roots = AFavorites.Items();
    while (roots.Count() < FavoritesRootCount)
        roots.Add()->IsFolder = true;
    const struct
    {
        const char *NameId, *Name, *HintId, *Hint;
    } texts[FavoritesRootCount] = {
        {"IDS_114", "Favorites Menu", "IDS_117", "Menu containing favorite FTP connections"},
        {"IDS_122", "Favorites Toolbar", "IDS_123", "Toolbar containing favorite FTP connections"},
        {"IDS_124", "Recent Connections", "IDS_127", "Resently used FTP connections"},
    };
    for (int i = 0; i < FavoritesRootCount; ++i) {
        roots.Items(i)->name = MainText(QLatin1String(texts[i].NameId), QLatin1String(texts[i].Name));
        roots.Items(i)->Hint = MainText(QLatin1String(texts[i].HintId), QLatin1String(texts[i].Hint));
    }
}

// A root item has no parent, so its siblings are the tree's top-level items.
TOrvoFavoriteCollection &CollectionOf(TOrvoFavorites &AFavorites, const TOrvoFavoriteItem *AItem)
{
    TOrvoFavoriteItem *parent = AItem->GetParent();
    return parent ? parent->SubItems() : AFavorites.Items();
}

int IndexOf(const TOrvoFavoriteCollection &ACollection, const TOrvoFavoriteItem *AItem)
{
    for (int i = 0; i < ACollection.Count(); ++i) {
        if (ACollection.Items(i) == AItem)
            return i;
    }
    return -1;
}

bool IsFavoritesRoot(const TOrvoFavoriteItem *AItem)
{
    return AItem && !AItem->GetParent();
}

TOrvoFavoriteItem *ChildNamed(const TOrvoFavoriteCollection &AFolder, const QString &AName,
                              const TOrvoFavoriteItem *AExcept)
{
    const int index = clashIndex(AFolder, AName, AExcept, false);
    return index < 0 ? nullptr : AFolder.Items(index);
}

// Does not check whether the name is taken; AskNewFavoritesFolder does so before calling.
TOrvoFavoriteItem *AddFavoritesFolder(TOrvoFavoriteCollection &AFolder, const QString &AName)
{
    TOrvoFavoriteItem *folder = AFolder.Add();
    folder->IsFolder = true;
    folder->name = AName;
    folder->Hint = MainText(QStringLiteral("IDS_108"), QStringLiteral("Favorites Folder"));
    folder->CreatedOn = Now();
    return folder;
}

// A menu root holding Work, which holds Clients, followed by an empty toolbar root, gives depths
// 0, 1, 2, 0. The upper bound leaves out the recent connections and also copes with a tree that
// has fewer roots. The entries point into the tree and become stale when a folder is deleted or
// moved.
QList<TFavoritesFolderEntry> FavoritesFolderEntries(TOrvoFavorites &AFavorites)
{
    QList<TFavoritesFolderEntry> entries;
    // A std::function because the lambda has to call itself by name.
    const std::function<void(TOrvoFavoriteItem *, int)> add = [&](TOrvoFavoriteItem *AFolder, int ADepth) {
        entries.append({AFolder, ADepth});
        for (int i = 0; i < AFolder->SubItems().Count(); ++i) {
            if (AFolder->SubItems().Items(i)->IsFolder)
                add(AFolder->SubItems().Items(i), ADepth + 1);
        }
    };
    // The recent connections are kept by the program, never by hand.
    for (int root = 0; root < std::min(AFavorites.Items().Count(), TOrvoFavorites::RecentFolderIndex); ++root)
        add(AFavorites.Items().Items(root), 0);
    return entries;
}

TFavoriteRename RenameFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem, const QString &AText)
{
    const QString name = AText.trimmed();
    if (name.isEmpty())
        return TFavoriteRename::Unchanged;
    // The item itself is left out of the check, so a change of letter case alone, "work" to
    // "Work", is accepted.
    if (ChildNamed(CollectionOf(AFavorites, AItem), name, AItem))
        return TFavoriteRename::NameTaken;
    AItem->name = name;
    return TFavoriteRename::Renamed;
}

// ATarget must not lie inside AItem, since deleting the original would destroy it; DropFavorite
// rules this out with isWithin.
TOrvoFavoriteItem *MoveFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem,
                                TOrvoFavoriteCollection &ATarget, int AIndex)
{
    // The collections own their items: the item goes over as a copy.
    TOrvoFavoriteCollection held;
    copyFavorite(*AItem, *held.Add());
    TOrvoFavoriteCollection &source = CollectionOf(AFavorites, AItem);
    source.Delete(IndexOf(source, AItem));
    // Clamped after the deletion, when ATarget may have become one item shorter, so an index that
    // is too large means the end.
    TOrvoFavoriteItem *moved = ATarget.Insert(std::clamp(AIndex, 0, ATarget.Count()));
    copyFavorite(*held.Items(0), *moved);
    return moved;
}

TOrvoFavoriteItem *ShiftFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem, int ADelta)
{
    // Because MoveFavorite counts without the item, adding ADelta is enough: in A, B, C, moving A
    // by 1 leaves B, C and inserts at 1, giving B, A, C. Roots are refused, as their position
    // determines their role.
    TOrvoFavoriteCollection &folder = CollectionOf(AFavorites, AItem);
    const int index = IndexOf(folder, AItem) + ADelta;
    if (IsFavoritesRoot(AItem) || index < 0 || index >= folder.Count())
        return nullptr;
    return MoveFavorite(AFavorites, AItem, folder, index);
}

bool CanDragFavorite(const TOrvoFavoriteItem *AItem)
{
    return AItem && !IsFavoritesRoot(AItem);
}

TOrvoFavoriteItem *DropFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *ADragged, TOrvoFavoriteItem *ATarget,
                                const std::function<bool()> &AReplace)
{
    // A folder never goes into itself: the tree would lose it.
    if (!CanDragFavorite(ADragged) || !ATarget || isWithin(ATarget, ADragged))
        return nullptr;
    // On a folder the item goes to the end, or into the slot of the item it replaces. The dragged
    // item is not a direct child here, so the index needs no correction for its removal.
    if (ATarget->IsFolder) {
        if (ADragged->GetParent() == ATarget)
            return nullptr;
        TOrvoFavoriteCollection &folder = ATarget->SubItems();
        int index = folder.Count();
        const int clash = clashIndex(folder, ADragged->name, ADragged, true);
        if (clash >= 0) {
            // Asked before anything is changed, so a refusal leaves the tree as it was.
            if (!AReplace())
                return nullptr;
            folder.Delete(clash);
            index = clash;
        }
        return MoveFavorite(AFavorites, ADragged, folder, index);
    }
    TOrvoFavoriteCollection &folder = CollectionOf(AFavorites, ATarget);
    int index = IndexOf(folder, ATarget);
    const int clash = clashIndex(folder, ADragged->name, ADragged, false);
    if (clash >= 0) {
        if (!AReplace())
            return nullptr;
        // Deleting an item before the target shifts the target up by one: with X, Y, T and a
        // dropped X from another folder, T moves from 2 to 1 and the result is Y, X, T. If the
        // target itself is the clash, its slot is reused.
        folder.Delete(clash);
        if (clash < index)
            --index;
    }
    // The place counted without the dragged item.
    const int dragged = IndexOf(folder, ADragged);
    // Within one folder the item's own removal shifts the target too. Dragging A onto D in A, B,
    // C, D turns 3 into 2, and the result is B, C, A, D.
    if (dragged >= 0 && dragged < index)
        --index;
    return MoveFavorite(AFavorites, ADragged, folder, index);
}

bool RestoreFavorites(TOrvoFavorites &AFavorites, const QString &AFileName, QString &AError)
{
    QByteArray data;
    bool exists = false;
    if (!ReadWholeFile(AFileName, data, exists, &AError))
        return false;
    // Read into a spare tree first: a damaged file must not cost the favourites.
    TOrvoFavorites restored;
    const ComponentReadResult result = ReadComponent(data, restored, TOrvoFavorites::Published());
    if (!exists || !result) {
        AError = exists ? result.Error : QStringLiteral("File not found");
        return false;
    }
    // Reached once the same bytes have been read successfully into the spare tree. Clearing
    // destroys the old items, so pointers to them must not be used after a restore.
    AFavorites.Items().Clear();
    ReadComponent(data, AFavorites, TOrvoFavorites::Published());
    // Runs last so that the root names follow the active language rather than the file, and roots
    // the file lacks are added.
    NameFavoritesRoots(AFavorites);
    return true;
}

TOrvoFavoriteItem *AddFavorite(TOrvoFavoriteCollection &AFolder, const QString &AName, const TRemoteServerInfo &ASite,
                               const TFavoriteSorting &ASorting)
{
    // Turns the list entry into a sort direction: entry 1, Descending, becomes -1 and other values
    // become 1. Columns are stored as the plain list index.
    const auto order = [](int AItem) { return AItem == 1 ? -1 : 1; };
    TOrvoFavoriteItem *favorite = AFolder.Add();
    favorite->name = AName;
    favorite->ProfileID = ASite.ServerID;
    favorite->Hint = ASite.GetDisplayName();
    favorite->LocalSortColumn = ASorting.LocalColumn;
    favorite->LocalSortOrder = order(ASorting.LocalOrder);
    favorite->RemoteSortColumn = ASorting.RemoteColumn;
    favorite->RemoteSortOrder = order(ASorting.RemoteOrder);
    return favorite;
}

TOrvoFavoriteItem *AskNewFavoritesFolder(TOrvoFavoriteCollection &AParent)
{
    QString name;
    if (!Dialogs().InputQuery(favoritesText("strNewFolder"), favoritesText("strFolderName"), name))
        return nullptr;
    // Trimmed before both checks, so blanks count as no name and " Work " clashes with an existing
    // "Work".
    name = name.trimmed();
    if (name.isEmpty())
        return nullptr;
    if (ChildNamed(AParent, name)) {
        Dialogs().MessageDlg(favoritesText("strFolderExists"), TMsgDlgType::mtWarning, mbOK, 0);
        return nullptr;
    }
    return AddFavoritesFolder(AParent, name);
}

// Without a main window that provides images, or with an index past the end of the list, the
// result is an empty icon, so callers need no check of their own.
QIcon FavoritesPicture(int AIndex, bool ALarge)
{
    auto *images = Supports<IMainImages>(MainForm());
    TImageList *list = images ? (ALarge ? images->LargeImages() : images->SmallImages()) : nullptr;
    return list && AIndex < list->Icons.size() ? list->Icons[AIndex] : QIcon();
}
