#pragma once
// The rules of the favourites dialogs over the program's favourites tree, without widgets: the
// three root folders, names unique in a folder, new folders, renaming, moving, dropping and the
// restore from a backup file.
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class TOrvoFavoriteCollection;
class TOrvoFavoriteItem;
class TOrvoFavorites;

/// Root folder 0 (the favourites menu), 1 (the favourites toolbar) and 2 (the recent connections).
inline constexpr int FavoritesRootCount = 3;

/// Adds folders while the root holds fewer than three items, then names and describes the three
/// root folders in the active language.
void NameFavoritesRoots(TOrvoFavorites &AFavorites);

/// The collection that holds AItem.
TOrvoFavoriteCollection &CollectionOf(TOrvoFavorites &AFavorites, const TOrvoFavoriteItem *AItem);
/// AItem's place in its collection; -1 when it is not there.
int IndexOf(const TOrvoFavoriteCollection &ACollection, const TOrvoFavoriteItem *AItem);
/// A root item (one that no folder holds).
bool IsFavoritesRoot(const TOrvoFavoriteItem *AItem);

/// The item of AFolder named AName, letters compared without regard to case; AExcept never
/// counts. Null when there is none.
TOrvoFavoriteItem *ChildNamed(const TOrvoFavoriteCollection &AFolder, const QString &AName,
                              const TOrvoFavoriteItem *AExcept = nullptr);

/// A new folder at the end of AFolder: "Favorites Folder" as its hint, created now.
TOrvoFavoriteItem *AddFavoritesFolder(TOrvoFavoriteCollection &AFolder, const QString &AName);

/// "New Folder" of both dialogs: asks for a name; blanks or Cancel do nothing, a name AParent
/// already holds (any letter case) is refused with a warning. The new folder, or null.
TOrvoFavoriteItem *AskNewFavoritesFolder(TOrvoFavoriteCollection &AParent);

/// Picture 43 (folder), 42 (favourite) or 2 (recent connections) of the main window's small or
/// large toolbar images; none without a main window.
QIcon FavoritesPicture(int AIndex, bool ALarge = false);
/// The pictures of a favourite and of a folder of favourites.
constexpr int kFavoritePicture = 42;
constexpr int kFolderPicture = 43;

/// A folder the add dialog offers, with its depth below its root.
struct TFavoritesFolderEntry
{
    TOrvoFavoriteItem *Folder = nullptr;
    int Depth = 0;
};
/// Root folder 0 and its sub-folders depth first, then root folder 1 the same way.
QList<TFavoritesFolderEntry> FavoritesFolderEntries(TOrvoFavorites &AFavorites);

enum class TFavoriteRename { Unchanged, Renamed, NameTaken };
/// The trimmed text becomes AItem's name unless it is empty or another item of its folder has it.
TFavoriteRename RenameFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem, const QString &AText);

/// Moves AItem, with everything it holds, to AIndex of ATarget (counted without AItem); the item
/// in its new place.
TOrvoFavoriteItem *MoveFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem,
                                TOrvoFavoriteCollection &ATarget, int AIndex);
/// Moves AItem one place up (ADelta -1) or down (1) in its folder; null when it cannot.
TOrvoFavoriteItem *ShiftFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *AItem, int ADelta);

/// A drag may start on an item below the roots.
bool CanDragFavorite(const TOrvoFavoriteItem *AItem);
/// Drops ADragged on ATarget: into a folder at its end, before a favourite in that favourite's
/// folder. An item of the same name in that folder is replaced when AReplace answers true, else
/// the drop is cancelled. A drop onto the item's own folder, onto itself, or of a folder into
/// itself or one of its sub-folders changes nothing. The moved item, or null.
TOrvoFavoriteItem *DropFavorite(TOrvoFavorites &AFavorites, TOrvoFavoriteItem *ADragged, TOrvoFavoriteItem *ATarget,
                                const std::function<bool()> &AReplace);

/// Replaces the favourites by those of a backup file; a file that cannot be read or is damaged
/// leaves them as they were and answers false with the reason. The root folders are completed.
bool RestoreFavorites(TOrvoFavorites &AFavorites, const QString &AFileName, QString &AError);

class TRemoteServerInfo;

/// The sort settings of both panes that a favourite keeps: columns by list item, orders by the
/// item of "Ascending" (0) or "Descending" (1).
struct TFavoriteSorting
{
    int LocalColumn = 0;
    int LocalOrder = 0;
    int RemoteColumn = 0;
    int RemoteOrder = 0;
};
/// A favourite of ASite named AName at the end of AFolder.
TOrvoFavoriteItem *AddFavorite(TOrvoFavoriteCollection &AFolder, const QString &AName, const TRemoteServerInfo &ASite,
                               const TFavoriteSorting &ASorting);
