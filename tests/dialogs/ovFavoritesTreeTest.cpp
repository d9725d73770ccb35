// The rules of the favourites dialogs over the tree: root folders, the add dialog's folders,
// renaming, moving, dropping and the restore from a backup.
#include "dialogs/favorites/ovFavoritesTree.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/dialogs/FavoritesSamples.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The tests call the tree functions directly, without a dialog, on trees built from short texts
// and compared as such texts. A name with brackets is a folder with its content, a bare name a
// favourite. The sample holds b and B as well as x and X, because the clash of names that differ
// only in letter case is what many rows turn on. In the tables of moves and drops each row gets a
// new tree, since a row may change it; the renames and the damaged files keep one tree from row to
// row.
const QString kSample = QStringLiteral("M[A[x y] b c] T[d B[e]] R[X]");

// The match has to respect letter case: the tests tell b from B and x from X through it.
TOrvoFavoriteItem *find(TOrvoFavorites &AFavorites, const char *AName)
{
    return FindFavorite(AFavorites.Items(), QLatin1String(AName));
}

} // namespace

TEST(FavoritesTree, MissingRootFoldersAreAddedAndEveryRootNamed)
{
    // The start trees have no root, one root and four roots, so the expected counts are 3, 3 and
    // 4; a fourth root is kept.
    for (const char *start : {"", "Old[a]", "x[] y[] z[] extra"}) {
        SCOPED_TRACE(start);
        TOrvoFavorites favorites;
        BuildFavorites(favorites.Items(), QLatin1String(start));
        const int before = favorites.Items().Count();
        NameFavoritesRoots(favorites);
        // An ASSERT, because the loop below reads the items 0 to 2.
        ASSERT_EQ(favorites.Items().Count(), std::max(before, 3));
        const QStringList names = {"Favorites Menu", "Favorites Toolbar", "Recent Connections"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(favorites.Items().Items(i)->IsFolder);
            EXPECT_EQ(favorites.Items().Items(i)->name, names[i]);
            EXPECT_FALSE(favorites.Items().Items(i)->Hint.isEmpty());
        }
    }
    TOrvoFavorites kept;
    BuildFavorites(kept.Items(), QStringLiteral("Old[a b]"));
    NameFavoritesRoots(kept);
    // The root at index 0 becomes the menu whatever it was called, and it keeps its content.
    EXPECT_EQ(DescribeFavorites(kept.Items()), QStringLiteral("Favorites Menu[a b] Favorites Toolbar[] Recent Connections[]"));
}

TEST(FavoritesTree, TheAddDialogOffersMenuAndToolbarFoldersByDepth)
{
    TOrvoFavorites favorites;
    BuildFavorites(favorites.Items(), QStringLiteral("M[A[x B[]] c D[]] T[E[]] R[F[]]"));
    QStringList listed;
    // The entries follow the tree, each folder before the folders inside it. The favourites x and
    // c are left out, and so is the third root together with its folder F.
    for (const TFavoritesFolderEntry &entry : FavoritesFolderEntries(favorites))
        listed << QStringLiteral("%1:%2").arg(entry.Folder->name).arg(entry.Depth);
    EXPECT_EQ(listed, (QStringList{"M:0", "A:1", "B:2", "D:1", "T:0", "E:1"}));
}

TEST(FavoritesTree, NamesAreUniqueInAFolderWhateverTheCase)
{
    TOrvoFavorites favorites;
    BuildFavorites(favorites.Items(), kSample);
    TOrvoFavoriteItem *menu = find(favorites, "M");
    EXPECT_EQ(ChildNamed(menu->SubItems(), QStringLiteral("a")), find(favorites, "A")) << "a folder counts too";
    // This is the favourite b of the menu, not the folder B, which lies below T.
    EXPECT_EQ(ChildNamed(menu->SubItems(), QStringLiteral("B")), find(favorites, "b"));
    EXPECT_EQ(ChildNamed(menu->SubItems(), QStringLiteral("x")), nullptr) << "only the folder's own items";

    const struct
    {
        const char *Text;
        TFavoriteRename Result;
        const char *Name;
    } renames[] = {{"  ", TFavoriteRename::Unchanged, "x"},
                   {" Y ", TFavoriteRename::NameTaken, "x"},
                   {"X", TFavoriteRename::Renamed, "X"},
                   {" z ", TFavoriteRename::Renamed, "z"}};
    TOrvoFavoriteItem *x = find(favorites, "x");
    // The rows build on each other: x keeps its name through the first two, becomes X in the third
    // and z in the last. " Y " meets y once its blanks are cut. "X" is allowed because an item
    // does not clash with itself, so changing only the case works, and the X in R lies in another
    // folder.
    for (const auto &c : renames) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(RenameFavorite(favorites, x, QLatin1String(c.Text)), c.Result);
        EXPECT_EQ(x->name, QLatin1String(c.Name));
    }

    TOrvoFavoriteItem *folder = AddFavoritesFolder(menu->SubItems(), QStringLiteral("New"));
    EXPECT_TRUE(folder->IsFolder);
    EXPECT_EQ(folder->Hint, QStringLiteral("Favorites Folder"));
    // CreatedOn counts days, so a value above 1 shows that a date was set.
    EXPECT_GT(folder->CreatedOn, 1);
    EXPECT_EQ(IndexOf(menu->SubItems(), folder), menu->SubItems().Count() - 1);
}

TEST(FavoritesTree, MovingUpAndDownStaysInTheFolder)
{
    // A Delta of -1 moves up and 1 moves down. The first item of a folder cannot go up nor the
    // last one down, and neither slips into a neighbouring folder. The root T stays although there
    // is room above it.
    const struct
    {
        const char *Item;
        int Delta;
        bool Moved;
        const char *Expected;
    } cases[] = {
        {"x", -1, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        {"x", 1, true, "M[A[y x] b c] T[d B[e]] R[X]"},
        {"c", -1, true, "M[A[x y] c b] T[d B[e]] R[X]"},
        {"c", 1, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        {"A", 1, true, "M[b A[x y] c] T[d B[e]] R[X]"},
        {"T", -1, false, "M[A[x y] b c] T[d B[e]] R[X]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Item) + " " + std::to_string(c.Delta));
        TOrvoFavorites favorites;
        BuildFavorites(favorites.Items(), kSample);
        // A null result means that nothing moved; the tree text must then equal the sample.
        TOrvoFavoriteItem *moved = ShiftFavorite(favorites, find(favorites, c.Item), c.Delta);
        EXPECT_EQ(moved != nullptr, c.Moved);
        if (moved) {
            EXPECT_EQ(moved->name, QLatin1String(c.Item));
        }
        EXPECT_EQ(DescribeFavorites(favorites.Items()), QLatin1String(c.Expected));
    }
}

TEST(FavoritesTree, DropsMoveReplaceOrRefuse)
{
    // The place is the one in front of the target once the dragged item has left: b onto c takes b
    // out of "A b c" and puts it back before c, so the order stays. When the answer replaces a
    // folder, its content goes with it: b onto T removes B together with e and gives T[d b]. For X
    // onto x the target itself is removed, so its place must be known before that.
    const struct
    {
        const char *Dragged;
        const char *Target;
        bool Replace;      // the answer to the question about an item of the same name
        bool Asked;
        const char *Expected;
    } cases[] = {
        // Onto a favourite of another folder: before it.
        {"x", "d", false, false, "M[A[y] b c] T[x d B[e]] R[X]"},
        {"b", "x", false, false, "M[A[b x y] c] T[d B[e]] R[X]"},
        // Onto a favourite of its own folder: before it.
        {"c", "b", false, false, "M[A[x y] c b] T[d B[e]] R[X]"},
        {"b", "c", false, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        // Onto a folder: at its end.
        {"b", "B", false, false, "M[A[x y] c] T[d B[e b]] R[X]"},
        {"A", "T", false, false, "M[b c] T[d B[e] A[x y]] R[X]"},
        // Onto its own folder, itself, into itself or from a root: nothing.
        {"x", "A", false, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        {"x", "x", false, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        {"A", "y", false, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        {"M", "T", false, false, "M[A[x y] b c] T[d B[e]] R[X]"},
        // A folder of the same name in the target folder, letters in another case.
        {"b", "T", true, true, "M[A[x y] c] T[d b] R[X]"},
        {"b", "T", false, true, "M[A[x y] b c] T[d B[e]] R[X]"},
        // The favourite dropped on is the one of the same name: the dragged one takes its place.
        {"X", "x", true, true, "M[A[X y] b c] T[d B[e]] R[]"},
        {"X", "y", false, true, "M[A[x y] b c] T[d B[e]] R[X]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Dragged) + " onto " + c.Target);
        TOrvoFavorites favorites;
        BuildFavorites(favorites.Items(), kSample);
        // Counts the calls of the question. A drop without a clash must ask nothing, and one with
        // a clash asks once.
        int asked = 0;
        TOrvoFavoriteItem *moved =
            DropFavorite(favorites, find(favorites, c.Dragged), find(favorites, c.Target), [&asked, &c] {
                ++asked;
                return c.Replace;
            });
        EXPECT_EQ(asked, c.Asked ? 1 : 0);
        EXPECT_EQ(DescribeFavorites(favorites.Items()), QLatin1String(c.Expected));
        // A drop may give back no item, so the name is checked only when there is one; the tree
        // text above covers the refused drops.
        if (moved) {
            EXPECT_EQ(moved->name, QLatin1String(c.Dragged));
        }
    }
}

TEST(FavoritesTree, AFavoriteKeepsItsSiteAndSorting)
{
    TOrvoFavorites favorites;
    BuildFavorites(favorites.Items(), kSample);
    TRemoteServerInfo site(nullptr);
    site.ProfileName = QStringLiteral("Web");
    site.ServerID = QStringLiteral("{ID}");
    // The braces hold the local column, the local order, the remote column and the remote order.
    // An order of 1 is stored as -1 and 0 as 1, as the checks below show.
    TOrvoFavoriteItem *favorite = AddFavorite(find(favorites, "B")->SubItems(), QStringLiteral(" Web "), site, {3, 1, 4, 0});
    // AddFavorite does not cut blanks: the separator and the name's own first blank make the two
    // blanks after e.
    EXPECT_EQ(DescribeFavorites(find(favorites, "B")->SubItems()), QStringLiteral("e  Web "));
    EXPECT_FALSE(favorite->IsFolder);
    EXPECT_EQ(favorite->ProfileID, QStringLiteral("{ID}"));
    EXPECT_EQ(favorite->Hint, site.GetDisplayName());
    EXPECT_EQ(favorite->LocalSortColumn, 3);
    EXPECT_EQ(favorite->LocalSortOrder, -1);
    EXPECT_EQ(favorite->RemoteSortColumn, 4);
    EXPECT_EQ(favorite->RemoteSortOrder, 1);
}

TEST(FavoritesTree, RestoreNeverLosesTheFavorites)
{
    QTemporaryDir folder;
    const QString backup = folder.filePath(QStringLiteral("backup.fvn"));
    TOrvoFavorites saved;
    BuildFavorites(saved.Items(), kSample);
    NameFavoritesRoots(saved);
    // The tree text shows names only, so the ID needs a check of its own after the restore.
    find(saved, "x")->ProfileID = QStringLiteral("{X}");
    saved.SaveToFile(backup);
    const QString tree = DescribeFavorites(saved.Items());

    TOrvoFavorites favorites;
    // A different tree from the saved one, so that a restore that did nothing would be noticed.
    BuildFavorites(favorites.Items(), QStringLiteral("Now[n] T[] R[]"));
    QString error;
    ASSERT_TRUE(RestoreFavorites(favorites, backup, error)) << error.toStdString();
    EXPECT_EQ(DescribeFavorites(favorites.Items()), tree);
    EXPECT_EQ(find(favorites, "x")->ProfileID, QStringLiteral("{X}"));

    // Garbage, a cut file and a missing one leave the favourites as they are.
    QFile::copy(backup, folder.filePath(QStringLiteral("whole.fvn")));
    QFile whole(backup);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The cut file lacks only its last 12 bytes, so it begins like a good one and fails near the
    // end. That would reveal a restore that changes the favourites while it is still reading.
    const struct
    {
        const char *Name;
        QByteArray Content;
    } damaged[] = {{"garbage.fvn", QByteArray("not a favourites file at all")},
                   {"cut.fvn", bytes.left(bytes.size() - 12)},
                   {"missing.fvn", QByteArray()}};
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.Name);
        const QString name = folder.filePath(QLatin1String(d.Name));
        // Empty content marks the row whose file is never created.
        if (!d.Content.isEmpty()) {
            // The file is closed at the end of this block, so its bytes are written before the
            // restore reads them.
            QFile file(name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(d.Content);
        }
        // Cleared so that the message of the row before cannot pass for one of this row.
        error.clear();
        EXPECT_FALSE(RestoreFavorites(favorites, name, error));
        EXPECT_FALSE(error.isEmpty());
        // Each row is compared with the same tree, since no failed restore may have changed it.
        EXPECT_EQ(DescribeFavorites(favorites.Items()), tree);
    }

    // A file with fewer than three roots gets them.
    TOrvoFavorites one;
    BuildFavorites(one.Items(), QStringLiteral("Only[a]"));
    const QString short_ = folder.filePath(QStringLiteral("one.fvn"));
    one.SaveToFile(short_);
    // The single root becomes the menu and keeps a, and the two missing roots are added empty.
    ASSERT_TRUE(RestoreFavorites(favorites, short_, error));
    EXPECT_EQ(DescribeFavorites(favorites.Items()),
              QStringLiteral("Favorites Menu[a] Favorites Toolbar[] Recent Connections[]"));
}
