/*
 * Keeps the favourites as a tree of owned items and moves it to and from files and streams. The
 * Published tables name the stored fields and drive both ReadComponent and WriteComponent, so
 * loading and saving follow one description. The file methods throw when they fail, whereas the
 * stream methods and AddMRU swallow exceptions, so their callers learn nothing of a failure.
 */
#include "engine/favorites/ovClasses.h"

#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Exception.h"
#include "platform/streaming/ComponentStream.h"

#include <algorithm>

// ---- TOrvoFavoriteCollection ----

TOrvoFavoriteCollection::~TOrvoFavoriteCollection() = default;

TOrvoFavoriteItem *TOrvoFavoriteCollection::Add()
{
    // The collection owns the item. The pointer stays valid while others are added or sorted,
    // since only the unique_ptrs move, and ends with Delete or Clear.
    return FItems.emplace_back(std::make_unique<TOrvoFavoriteItem>(this)).get();
}

TOrvoFavoriteItem *TOrvoFavoriteCollection::Insert(int Index)
{
    // A place out of range is clamped: in a list of three, -1 inserts at the front and 99 appends.
    const auto at = FItems.begin() + std::clamp(Index, 0, Count());
    return FItems.insert(at, std::make_unique<TOrvoFavoriteItem>(this))->get();
}

void TOrvoFavoriteCollection::Delete(int Index)
{
    // Index must lie between 0 and Count() - 1, as it is not clamped here. Deleting a folder
    // destroys everything below it.
    FItems.erase(FItems.begin() + Index);
}

void TOrvoFavoriteCollection::Clear()
{
    FItems.clear();
}

void TOrvoFavoriteCollection::Sort()
{
    // The stable sort leaves items of the same kind whose names compare equal in their present
    // order.
    std::stable_sort(FItems.begin(), FItems.end(), [](const auto &a, const auto &b) {
        if (a->IsFolder != b->IsFolder)
            return a->IsFolder;
        return QString::localeAwareCompare(a->name, b->name) < 0;
    });
}

// ---- TOrvoFavoriteItem ----

const PersistentClass<TOrvoFavoriteItem> &TOrvoFavoriteItem::Published()
{
    using C = TOrvoFavoriteItem;
    // Built once, at the first call. The quoted names belong to the stored format, so a renamed
    // one would no longer match files already saved. SubItems refers back to this same table,
    // which lets it describe folders nested to any depth.
    static const PersistentClass<C> published = PersistentClass<C>("TOrvoFavoriteItem")
        .Boolean("IsFolder", &C::IsFolder, AlwaysStored)
        .String("name", &C::name)
        .String("ProfileID", &C::ProfileID)
        .String("Hint", &C::Hint)
        .Float("CreatedOn", &C::CreatedOn)
        .Integer("LocalSortColumn", &C::LocalSortColumn, AlwaysStored)
        .Integer("LocalSortOrder", &C::LocalSortOrder, AlwaysStored)
        .Integer("RemoteSortColumn", &C::RemoteSortColumn, AlwaysStored)
        .Integer("RemoteSortOrder", &C::RemoteSortOrder, AlwaysStored)
        .Collection("SubItems", &C::FSubItems, &C::Published);
    return published;
}

// ---- TOrvoFavorites ----

const PersistentClass<TOrvoFavorites> &TOrvoFavorites::Published()
{
    using C = TOrvoFavorites;
    static const PersistentClass<C> published = PersistentClass<C>("TOrvoFavorites")
        .Collection("Items", &C::FItems, &TOrvoFavoriteItem::Published);
    return published;
}

void TOrvoFavorites::LoadFromFile(const QString &FileName)
{
    QByteArray data;
    bool exists = false;
    QString error;
    if (!ReadWholeFile(FileName, data, exists, &error))
        throw Exception(error);
    if (!exists)
        return;
    // Cleared only once the bytes have been read, so a file that cannot be read leaves the present
    // tree as it was.
    FItems.Clear();
    ReadComponent(data, *this, Published());
}

void TOrvoFavorites::LoadFromStream(QIODevice &Stream)
{
    FItems.Clear();
    try {
        // When the stream cannot go back to its start, nothing is read and the tree stays empty,
        // for the old items are already gone.
        if (Stream.seek(0))
            ReadComponent(Stream.readAll(), *this, Published());
    } catch (...) {
    }
}

void TOrvoFavorites::SaveToFile(const QString &FileName) const
{
    QString error;
    if (!WriteFileAtomically(FileName, WriteComponent(*this, Published()), false, &error))
        throw Exception(error);
}

void TOrvoFavorites::SaveToStream(QIODevice &Stream) const
{
    try {
        if (Stream.seek(0))
            Stream.write(WriteComponent(*this, Published()));
    } catch (...) {
    }
}

void TOrvoFavorites::AddMRU(const TRemoteServerInfo &Site)
{
    try {
        // The recent folder is found by its position alone. An empty root gets three unnamed
        // folders, at 0, 1 and 2, so that the index exists.
        while (FItems.Count() <= RecentFolderIndex)
            FItems.Add()->IsFolder = true;
        TOrvoFavoriteCollection &recent = FItems.Items(RecentFolderIndex)->SubItems();
        for (int i = 0; i < recent.Count(); ++i) {
            // The old entry is removed and a new one made at the top, so a changed profile name or
            // hint is taken over as well.
            if (recent.Items(i)->ProfileID.compare(Site.ServerID, Qt::CaseInsensitive) == 0) {
                recent.Delete(i);
                break;
            }
        }
        TOrvoFavoriteItem *entry = recent.Insert(0);
        entry->name = Site.ProfileName;
        entry->ProfileID = Site.ServerID;
        entry->Hint = Site.GetDisplayName();
        // Adding a new site to a full folder makes eleven entries, and the last, the one used
        // longest ago, is dropped. A longer list loaded from a file is cut down here too.
        while (recent.Count() > MaxRecentSites)
            recent.Delete(recent.Count() - 1);
    } catch (...) {
    }
}

QString GetFavoritesFileName()
{
    // The name is appended without a separator, so the folder's path has to end in one.
    return GetUserDataFolder() + QStringLiteral("favorites.bin");
}
