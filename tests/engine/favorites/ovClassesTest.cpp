/*
 * Checks the favorites tree through its public calls: the list of recent sites kept in the third
 * root folder, the binary form written to streams and files, and sorting. Trees are built in
 * memory, and most checks compare either the names of one level or the whole saved stream, so two
 * trees count as equal when their bytes are. The file tests work in temporary folders and cover
 * missing, cut and unwritable files as well as the plain round trip.
 */
#include "engine/favorites/ovClasses.h"

#include "engine/sites/ovRemoteFileStorageSites.h"
#include "platform/core/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Prefixes the text with its length in a single byte, so "F" becomes 01 46 and an empty text
// becomes a lone 00. It suits only short texts, as a longer length would not fit the byte.
QByteArray S(const QByteArray &text)
{
    return char(text.size()) + text;
}

QByteArray H(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QStringList namesOf(const TOrvoFavoriteCollection &level)
{
    QStringList names;
    for (int i = 0; i < level.Count(); ++i)
        names << level.Items(i)->name;
    return names;
}

// data() returns the whole buffer whatever the current position, so no seek back to the start is
// needed after saving.
QByteArray streamOf(const TOrvoFavorites &favorites)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    favorites.SaveToStream(buffer);
    return buffer.data();
}

// A site of the tree, named and numbered.
TRemoteServerInfo &site(TServers &servers, int n)
{
    TRemoteServerInfo &site = *servers.FTPServers().Add();
    site.ProfileName = QStringLiteral("site %1").arg(n);
    site.Hostname = QStringLiteral("h%1").arg(n);
    site.HostDirName = QStringLiteral("/pub");
    return site;
}

} // namespace

TEST(Favorites, FirstRecentSiteMakesTheRootFolders)
{
    TServers servers;
    const TRemoteServerInfo &first = site(servers, 1);
    TOrvoFavorites favorites;
    favorites.AddMRU(first);

    // The recent folder sits at root index 2, so on an empty tree AddMRU has to create the two
    // folders before it as well.
    ASSERT_EQ(favorites.Items().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(favorites.Items().Items(i)->IsFolder);
        EXPECT_TRUE(favorites.Items().Items(i)->name.isEmpty());
    }
    const TOrvoFavoriteCollection &recent = favorites.Items().Items(2)->SubItems();
    ASSERT_EQ(recent.Count(), 1);
    const TOrvoFavoriteItem &entry = *recent.Items(0);
    EXPECT_FALSE(entry.IsFolder);
    EXPECT_EQ(entry.name, QStringLiteral("site 1"));
    EXPECT_EQ(entry.ProfileID, first.ServerID);
    EXPECT_EQ(entry.Hint, QStringLiteral("ftp://h1/pub"));
    EXPECT_EQ(entry.CreatedOn, 0);
    EXPECT_EQ(entry.GetParent(), favorites.Items().Items(2));
    EXPECT_EQ(favorites.Items().Items(2)->GetParent(), nullptr);
}

TEST(Favorites, RecentSitesAreUniqueNewestFirstAndAtMostTen)
{
    TServers servers;
    TOrvoFavorites favorites;
    // This item takes index 0, and the recent folder must still end up at index 2.
    favorites.Items().Add()->name = "kept 0";  // root items before the recent folder stay
    QList<TRemoteServerInfo *> sites;
    // Eleven sites are one more than the list holds, so "site 1", the oldest, drops out.
    for (int n = 1; n <= 11; ++n) {
        sites << &site(servers, n);
        favorites.AddMRU(*sites.last());
    }
    const TOrvoFavoriteCollection &recent = favorites.Items().Items(2)->SubItems();
    EXPECT_EQ(favorites.Items().Items(0)->name, QStringLiteral("kept 0"));
    EXPECT_EQ(namesOf(recent), QStringList({"site 11", "site 10", "site 9", "site 8", "site 7", "site 6", "site 5",
                                            "site 4", "site 3", "site 2"}));

    // The same site again, its id in other letter case: it moves to the top.
    TRemoteServerInfo again(nullptr);
    again.ProfileName = "site 5 renamed";
    // sites[4] is "site 5". The match goes by ServerID without regard to case, and the entry takes
    // the new name. As the old entry is replaced, the count stays at ten and "site 2" is not
    // pushed out.
    again.ServerID = sites[4]->ServerID.toLower();
    favorites.AddMRU(again);
    EXPECT_EQ(namesOf(recent), QStringList({"site 5 renamed", "site 11", "site 10", "site 9", "site 8", "site 7",
                                            "site 6", "site 4", "site 3", "site 2"}));
}

TEST(Favorites, TheStreamHoldsEveryPropertyOfAnEntryInOrder)
{
    TOrvoFavorites favorites;
    TOrvoFavoriteItem *folder = favorites.Items().Add();
    folder->IsFolder = true;
    folder->name = "F";
    TOrvoFavoriteItem *entry = folder->SubItems().Add();  // empty name, defaults elsewhere
    entry->RemoteSortOrder = 1;
    // In these bytes 0e opens a list, 01 opens an item, 09 and 08 are true and false, 06 precedes
    // a text and 02 a one-byte number. The sort fields are written even when 0, while empty texts
    // and a zero CreatedOn are left out, so the inner entry has no name. The closing zeros end, in
    // turn, the entry, its list, the folder, the root list, and the properties and children of the
    // whole object.
    const QByteArray expected = "TPF0" + S("TOrvoFavorites") + S("")
        + S("Items") + H("0e")
        +   H("01") + S("IsFolder") + H("09") + S("name") + H("06") + S("F")
        +     S("LocalSortColumn") + H("0200") + S("LocalSortOrder") + H("0200")
        +     S("RemoteSortColumn") + H("0200") + S("RemoteSortOrder") + H("0200")
        +     S("SubItems") + H("0e")
        +       H("01") + S("IsFolder") + H("08")
        +         S("LocalSortColumn") + H("0200") + S("LocalSortOrder") + H("0200")
        +         S("RemoteSortColumn") + H("0200") + S("RemoteSortOrder") + H("0201")
        +         S("SubItems") + H("0e00")
        +       H("00")
        +     H("00")
        +   H("00")
        + H("00")
        + H("00")
        + H("00");
    EXPECT_EQ(streamOf(favorites).toHex(' '), expected.toHex(' '));
}

TEST(Favorites, SaveAndLoadKeepATreeOfAnyDepth)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("favorites.bin");
    TOrvoFavorites favorites;
    TOrvoFavoriteCollection *level = &favorites.Items();
    for (int depth = 0; depth < 6; ++depth) {
        TOrvoFavoriteItem *entry = level->Add();
        entry->name = QStringLiteral("entry %1").arg(depth);
        entry->ProfileID = QStringLiteral("{ID-%1}").arg(depth);
        entry->Hint = QStringLiteral("ftp://h/\u00e9");
        // The half day checks that the fraction survives, as the accented letter in Hint and the
        // negative sort order do for texts and signs.
        entry->CreatedOn = 45000.5 + depth;
        entry->LocalSortColumn = depth;
        entry->LocalSortOrder = 1;
        entry->RemoteSortColumn = depth + 1;
        entry->RemoteSortOrder = -1;
        TOrvoFavoriteItem *folder = level->Add();
        folder->IsFolder = true;
        folder->name = QStringLiteral("folder %1").arg(depth);
        // Going down into the new folder gives six levels, each with an entry at index 0 and a
        // folder at index 1.
        level = &folder->SubItems();
    }
    favorites.SaveToFile(fileName);
    EXPECT_EQ(QFile(fileName).size(), streamOf(favorites).size());

    TOrvoFavorites loaded;
    // Loading must replace what the tree held, so this item may not show up in the comparison.
    loaded.Items().Add()->name = "replaced";
    loaded.LoadFromFile(fileName);
    EXPECT_EQ(streamOf(loaded), streamOf(favorites));
    const TOrvoFavoriteItem *deepest = &*loaded.Items().Items(1);
    // Starting at "folder 0", each step takes the last child, which is the next folder; after five
    // steps "folder 5" has no children and ends the loop.
    while (deepest->SubItems().Count())
        deepest = deepest->SubItems().Items(deepest->SubItems().Count() - 1);
    EXPECT_EQ(deepest->name, QStringLiteral("folder 5"));
    EXPECT_EQ(deepest->GetParent()->name, QStringLiteral("folder 4"));

    loaded.LoadFromFile(dir.filePath("missing.bin"));  // changes nothing
    EXPECT_EQ(streamOf(loaded), streamOf(favorites));
}

TEST(Favorites, DamagedFileStopsQuietlyWithTheItemsReadBefore)
{
    TOrvoFavorites favorites;
    for (const char *name : {"one", "two", "three"})
        favorites.Items().Add()->name = name;
    const QByteArray whole = streamOf(favorites);
    // The cut falls between the length byte of the third name and its text, so reading breaks off
    // inside that item. The check below therefore asks for at least two items and leaves open
    // whether a partial third one stays.
    const qsizetype cut = whole.indexOf("three");

    QBuffer buffer;
    buffer.setData(whole.left(cut));
    buffer.open(QIODevice::ReadOnly);
    TOrvoFavorites loaded;
    loaded.LoadFromStream(buffer);
    ASSERT_GE(loaded.Items().Count(), 2);
    EXPECT_EQ(namesOf(loaded.Items()).mid(0, 2), QStringList({"one", "two"}));

    // QBuffer ignores setData while it is open, so it is closed before the new bytes go in.
    buffer.close();
    // The signature is followed by a length of 5 and no text, so reading fails before any item.
    // The items of the previous load must be gone too.
    buffer.setData("TPF0\x05");
    buffer.open(QIODevice::ReadOnly);
    loaded.LoadFromStream(buffer);
    EXPECT_EQ(loaded.Items().Count(), 0);
}

TEST(Favorites, FailedSaveRaisesAndKeepsThePreviousFile)
{
    QTemporaryDir dir;
    TOrvoFavorites favorites;
    favorites.Items().Add()->name = "new";
    EXPECT_THROW(favorites.SaveToFile(dir.filePath("no/folder/favorites.bin")), Exception);

    // The longest name a file may have leaves no room for the temporary file beside it.
    const QString longest = dir.filePath(QString(255, u'f'));
    QFile old(longest);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_THROW(favorites.SaveToFile(longest), Exception);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST(Favorites, SortPutsFoldersFirstThenNamesOfThisLevelOnly)
{
    TOrvoFavorites favorites;
    TOrvoFavoriteCollection &root = favorites.Items();
    root.Add()->name = "b";
    root.Add()->name = "A";
    TOrvoFavoriteItem *folder = root.Add();
    folder->name = "z";
    folder->IsFolder = true;
    folder->SubItems().Add()->name = "y";
    folder->SubItems().Add()->name = "x";
    root.Sort();
    // "z" comes first only because it is a folder; the two plain items follow by name.
    EXPECT_EQ(namesOf(root), QStringList({"z", "A", "b"}));
    // Still in the order they were added, so Sort did not go down into the folder.
    EXPECT_EQ(namesOf(folder->SubItems()), QStringList({"y", "x"}));
}

TEST(Favorites, FileLivesInTheUserDataFolder)
{
    EXPECT_TRUE(GetFavoritesFileName().endsWith(QStringLiteral("/favorites.bin")));
    EXPECT_TRUE(GetFavoritesFileName().startsWith(qEnvironmentVariable("ORVO_USER_DATA_DIR")));
}
