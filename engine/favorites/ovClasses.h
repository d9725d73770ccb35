#pragma once
// The favourites: a tree of folders and entries naming site profiles, with the folder of the
// recently used sites, kept in "favorites.bin".
#include "platform/core/DateTime.h"
#include "platform/streaming/PersistentClass.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

class TOrvoFavoriteItem;
class TRemoteServerInfo;

/// One level of favourites; owns its items.
class TOrvoFavoriteCollection
{
public:
    /// FParent: the item whose SubItems this is; null for the root level.
    explicit TOrvoFavoriteCollection(TOrvoFavoriteItem *parent = nullptr) : FParent(parent) {}
    TOrvoFavoriteCollection(const TOrvoFavoriteCollection &) = delete;
    TOrvoFavoriteCollection &operator=(const TOrvoFavoriteCollection &) = delete;
    ~TOrvoFavoriteCollection();

    TOrvoFavoriteItem *Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TOrvoFavoriteItem *Items(int Index) const { return FItems.at(static_cast<size_t>(Index)).get(); }

    /// A new item at the end.
    TOrvoFavoriteItem *Add();
    /// A new item at Index.
    TOrvoFavoriteItem *Insert(int Index);
    void Delete(int Index);
    void Clear();
    /// Folders before entries, each kind by name (locale-aware, letter case counts); this level
    /// only.
    void Sort();

private:
    TOrvoFavoriteItem *FParent;
    std::vector<std::unique_ptr<TOrvoFavoriteItem>> FItems;
};

/// A folder of favourites or an entry that opens a site profile with its panes' sort settings.
class TOrvoFavoriteItem
{
public:
    explicit TOrvoFavoriteItem(TOrvoFavoriteCollection *collection) : FCollection(collection), FSubItems(this) {}
    TOrvoFavoriteItem(const TOrvoFavoriteItem &) = delete;
    TOrvoFavoriteItem &operator=(const TOrvoFavoriteItem &) = delete;

    bool IsFolder = false;
    QString name; // the caption (spelled in lower case in the file)
    QString ProfileID; // ServerID of the site an entry opens
    QString Hint;
    TDateTime CreatedOn = 0;
    int LocalSortColumn = 0;
    int LocalSortOrder = 0;
    int RemoteSortColumn = 0;
    int RemoteSortOrder = 0;

    TOrvoFavoriteCollection &SubItems() { return FSubItems; }
    const TOrvoFavoriteCollection &SubItems() const { return FSubItems; }
    QString GetDisplayName() const { return name; }
    /// The item whose SubItems hold this one; null at the root.
    TOrvoFavoriteItem *GetParent() const { return FCollection ? FCollection->Parent() : nullptr; }

    static const PersistentClass<TOrvoFavoriteItem> &Published();

private:
    TOrvoFavoriteCollection *FCollection;
    TOrvoFavoriteCollection FSubItems;
};

/// The favourites of the client.
class TOrvoFavorites
{
public:
    /// Root item 2, the folder of the recently used sites.
    static constexpr int RecentFolderIndex = 2;
    /// The most sites the recent folder keeps.
    static constexpr int MaxRecentSites = 10;

    TOrvoFavoriteCollection &Items() { return FItems; }
    const TOrvoFavoriteCollection &Items() const { return FItems; }

    /// Loads the file when it exists; a missing file changes nothing. Raises Exception when an
    /// existing file cannot be read.
    void LoadFromFile(const QString &FileName);
    /// Replaces the tree by the stream's from its start. Damage ends the load without an
    /// error; the items read before it stay.
    void LoadFromStream(QIODevice &Stream);
    /// Replaces the file atomically; raises Exception when it cannot be written (the old file
    /// then stays).
    void SaveToFile(const QString &FileName) const;
    /// Writes the tree from the stream's start; errors are swallowed.
    void SaveToStream(QIODevice &Stream) const;

    /// Puts Site at the top of the recent folder (made, with the root items before it, when
    /// missing); an entry with the same ServerID (any letter case) moves there rather than
    /// doubling, and the folder keeps the MaxRecentSites most recent entries.
    void AddMRU(const TRemoteServerInfo &Site);

    static const PersistentClass<TOrvoFavorites> &Published();

private:
    TOrvoFavoriteCollection FItems;
};

/// The favourites file: the per-user data folder + "favorites.bin".
QString GetFavoritesFileName();
