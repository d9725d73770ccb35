/*
 * Checks the lists and entries that hold a remote folder's contents in memory. Parsed listing
 * entries are copied with Assign into items that a parent's SubItems list creates through Add, and
 * the tests read them back through the item. Much of the code is about shared state: entries of
 * one folder share texts and take their site from the list, yet a change to one entry or to a
 * copied string must show nowhere else. The rest covers lookup, deletion and strings that outlive
 * the folder or the name pool they came from.
 */
#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/storage/ovRemoteNamePool.h"
#include "ftp/listing/IdFTPListTypes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Joins the single bits with OR, so order and repeats make no difference and an empty list gives
// 0.
TFilePermissions bits(std::initializer_list<TFilePermission> permissions)
{
    TFilePermissions result = 0;
    for (TFilePermission p : permissions)
        result |= PermissionBit(p);
    return result;
}

TEST(FTPFileListItem, PermissionsFromTheTenCharacterText)
{
    // The first character is the entry's type and adds no bit; the next nine are read by position
    // and in lower case only. An s, S, t or T in an execute place gives no execute bit, so
    // "drwsr-sr-t" yields just R1, W1, R2 and R3. Fewer than ten characters yield 0 for the whole
    // text, not the bits of the part that is there.
    const struct
    {
        const char *text;
        TFilePermissions expected;
    } cases[] = {
        {"-rwxr-xr--", bits({fpR1, fpW1, fpX1, fpR2, fpX2, fpR3})},
        {"drwsr-sr-t", bits({fpR1, fpW1, fpR2, fpR3})},
        {"-rwSrwSrwT", bits({fpR1, fpW1, fpR2, fpW2, fpR3, fpW3})},
        {"lrwxrwxrwx", bits({fpR1, fpW1, fpX1, fpR2, fpW2, fpX2, fpR3, fpW3, fpX3})},
        {"-RWXRWXRWX", 0},
        {"-rwxrwxrw", 0}, // too short
        {"", 0},
        {"----------+", 0},
        {"-r--------@", bits({fpR1})}, // characters after the tenth are ignored
    };
    for (const auto &c : cases) {
        TIdFTPListItem source;
        source.SetPermissionDisplay(c.text);
        TFTPFileListItem item;
        item.Assign(source);
        EXPECT_EQ(item.Permissions(), c.expected) << c.text;
        // The text is kept as it came even when no bits could be read from it: "-rwxrwxrw" has
        // permissions 0 but still reads back in full.
        EXPECT_EQ(item.PermissionDisplay(), c.text);
    }
}

TEST(FTPFileListItem, AssignCopiesOwnerGroupAndLinkFromUnixEntries)
{
    TIdUnixBaseFTPListItem source;
    source.SetData("lrwxrwxrwx 1 alice staff 7 Jan 1 2020 ln -> target");
    source.SetItemType(ditSymbolicLinkDir);
    // This is 4294967297, one more than 32 bits can count, so a size narrowed on the way would
    // come back as 1.
    source.SetSize(0x1'0000'0001LL);
    // A fraction of one half has an exact binary form, so the exact comparison below holds.
    source.SetModifiedDate(43831.5);
    source.SetFileName("ln");
    source.SetLocalFileName("Local-ln");
    source.SetPermissionDisplay("lrwxrwxrwx");
    source.SetOwnerName("alice");
    source.SetGroupName("staff");
    source.SetLinkedItemName("target");
    // Both flags are set against the item's expected true; otherwise the checks below could not
    // tell a copied flag from an untouched one.
    source.SetSizeAvail(false);
    source.SetModifiedAvail(false);

    TFTPFileListItem item;
    item.Assign(source);
    EXPECT_EQ(item.ItemType(), ditSymbolicLinkDir);
    EXPECT_EQ(item.Size(), 0x1'0000'0001LL);
    EXPECT_EQ(item.ModifiedDate(), 43831.5);
    EXPECT_EQ(item.FileName(), "ln");
    EXPECT_EQ(item.LocalFileName(), "Local-ln");
    EXPECT_EQ(item.FileOwner(), "alice");
    EXPECT_EQ(item.FileGroup(), "staff");
    EXPECT_EQ(item.LinkPath(), "target");
    EXPECT_TRUE(item.SizeAvail()); // availability flags are not copied
    EXPECT_TRUE(item.ModifiedAvail());
    EXPECT_TRUE(item.IsFolder());
    EXPECT_TRUE(item.IsLink());
    EXPECT_FALSE(item.IsDeviceFile());

    // An owner entry that is no Unix entry brings the owner only; a plain entry neither.
    TIdOwnerFTPListItem owner;
    // The same item is assigned again without being reset, so what stays from the first source
    // shows which fields a source of each type writes. Here the owner changes from "alice" to
    // "bob", while the group and the link remain.
    owner.SetOwnerName("bob");
    item.Assign(owner);
    EXPECT_EQ(item.FileOwner(), "bob");
    EXPECT_EQ(item.FileGroup(), "staff");
    EXPECT_EQ(item.LinkPath(), "target");
    TIdFTPListItem plain;
    plain.SetFileName("plain");
    item.Assign(plain);
    EXPECT_EQ(item.FileOwner(), "bob");
    EXPECT_EQ(item.LinkPath(), "target");
    // Permissions belong to every source type: the plain entry's empty permission text replaces
    // the earlier one and gives 0, although owner and link survive.
    EXPECT_EQ(item.Permissions(), 0);
}

// A folder's entries share their owner and group names and permission texts; each entry still
// reads back its own, also once the folder has more sets than it shares, and after one changes.
TEST(FTPFileList, EntriesShareTheirOwnerAndGroupNames)
{
    // The list gets 6000 entries, so entry i and entry i + 3000 have the same number in their user
    // name. Entries 0 and 3000 also agree in group and permissions, which the checks on sharing
    // further down rely on.
    constexpr int kPairs = 3000;
    TFTPFileListItem folder;
    TCustomRemoteFileList *list = folder.SubItems();
    // The empty values come at different steps, every seventh owner, fifth group and fourth
    // permission text, so empty and filled fields meet in many combinations.
    const auto owner = [](int i) { return i % 7 == 6 ? QString() : QStringLiteral("user%1").arg(i % kPairs); };
    const auto group = [](int i) { return i % 5 == 4 ? QString() : QStringLiteral("group%1").arg(i % 3); };
    const auto permissions = [](int i) {
        return i % 4 == 3 ? QString() : i % 2 ? QStringLiteral("-rw-r--r--") : QStringLiteral("drwxr-x---");
    };
    for (int i = 0; i < 2 * kPairs; ++i) {
        TIdUnixBaseFTPListItem source;
        source.SetFileName(QStringLiteral("f%1").arg(i));
        source.SetOwnerName(owner(i));
        source.SetGroupName(group(i));
        source.SetPermissionDisplay(permissions(i));
        list->Add()->Assign(source);
    }
    for (int i = 0; i < 2 * kPairs; ++i) {
        EXPECT_EQ(list->Items(i)->FileOwner(), owner(i)) << i;
        EXPECT_EQ(list->Items(i)->FileGroup(), group(i)) << i;
        EXPECT_EQ(list->Items(i)->PermissionDisplay(), permissions(i)) << i;
    }
    // Comparing the data pointers proves that both entries use one buffer for "user0"; comparing
    // the texts would pass for two separate copies as well.
    EXPECT_EQ(list->Items(0)->FileOwner().constData(), list->Items(kPairs)->FileOwner().constData());

    // Entry 0 has the same owner, group and permission text as entry 3000. If a setter wrote into
    // shared data instead of giving the entry its own, the change would show in the checks on
    // entry 3000 below.
    TCustomRemoteFileListItem *changed = list->Items(0);
    changed->SetFileGroup(QStringLiteral("wheel"));
    // The new owner is read from the item that is being changed, so the value must survive the
    // replacement of the item's own data.
    changed->SetFileOwner(changed->FileGroup());
    EXPECT_EQ(changed->FileOwner(), "wheel");
    EXPECT_EQ(changed->FileGroup(), "wheel");
    EXPECT_EQ(changed->PermissionDisplay(), permissions(0));
    changed->SetPermissionDisplay(QStringLiteral("-rwx------"));
    EXPECT_EQ(changed->PermissionDisplay(), "-rwx------");
    EXPECT_EQ(changed->FileOwner(), "wheel");
    EXPECT_EQ(list->Items(kPairs)->PermissionDisplay(), permissions(kPairs));
    EXPECT_EQ(list->Items(kPairs)->FileOwner(), owner(kPairs));
    EXPECT_EQ(list->Items(kPairs)->FileGroup(), group(kPairs));
    // Clearing must work too: a null string replaces "wheel" and does not bring back the shared
    // "user0".
    changed->SetFileOwner(QString());
    changed->SetFileGroup(QString());
    EXPECT_TRUE(changed->FileOwner().isEmpty());
    EXPECT_TRUE(changed->FileGroup().isEmpty());
}

TEST(FTPFileList, ChildrenCarryTheSiteAndTheListIsMadeOnce)
{
    TRemoteServers sites(nullptr);
    TRemoteServerInfo *site = sites.NewItem();
    TFTPFileListItem root(site);
    TCustomRemoteFileList *children = root.SubItems();
    EXPECT_EQ(root.SubItems(), children);
    EXPECT_EQ(children->ParentItem(), &root);
    ASSERT_NE(dynamic_cast<TFTPFileList *>(children), nullptr);
    // The list gets its site before the first Add; the child then reports it without a call of its
    // own, and so does the child's own list.
    children->SetRemoteServerInfo(site);
    TCustomRemoteFileListItem *child = children->Add();
    ASSERT_NE(dynamic_cast<TFTPFileListItem *>(child), nullptr);
    EXPECT_EQ(child->RemoteServerInfo(), site);
    EXPECT_EQ(child->SubItems()->RemoteServerInfo(), site);
    EXPECT_EQ(child->OwnerList(), children);
    // A site set on one item is that item's alone.
    TRemoteServerInfo *other = sites.NewItem();
    TCustomRemoteFileListItem *sibling = children->Add();
    // The child's sub-list was already made while the old site applied. It must report the new one
    // as well, so it cannot keep a copy from the time it was made.
    child->SetRemoteServerInfo(other);
    EXPECT_EQ(child->RemoteServerInfo(), other);
    EXPECT_EQ(child->SubItems()->RemoteServerInfo(), other);
    EXPECT_EQ(sibling->RemoteServerInfo(), site);
    child->SetRemoteServerInfo(site);
    EXPECT_EQ(child->RemoteServerInfo(), site);

    // A list without a parent item has no site to pass on, so its entries and their sub-lists
    // answer null.
    TFTPFileList orphans(nullptr);
    TFTPFileListItem *lone = orphans.Add();
    EXPECT_EQ(lone->RemoteServerInfo(), nullptr);
    EXPECT_EQ(lone->SubItems()->RemoteServerInfo(), nullptr);
}

TEST(CustomRemoteFileList, IndexOfByItemAndByExactName)
{
    // The two names differ only in case. Finding "readme.txt" at 1 instead of 0 shows that the
    // search is case-sensitive, and a spelling that neither entry has gives -1.
    TCustomRemoteFileListItem root;
    TCustomRemoteFileList *list = root.SubItems();
    list->Add()->SetFileName("Readme.txt");
    TCustomRemoteFileListItem *second = list->Add();
    second->SetFileName("readme.txt");
    EXPECT_EQ(list->IndexOf(QString("readme.txt")), 1);
    EXPECT_EQ(list->IndexOf(QString("README.TXT")), -1);
    EXPECT_EQ(list->IndexOf(second), 1);
    TCustomRemoteFileListItem other;
    EXPECT_EQ(list->IndexOf(&other), -1);
    // With two entries, 2 is the first index past the end, and GetItem must throw there.
    EXPECT_THROW(list->GetItem(2), std::out_of_range);
}

// A folder's entries get their names from the folder's shared blocks; a name copied from an entry
// stays valid after the folder goes, and changing one copy changes no other name.
TEST(FTPFileList, NamesOutliveTheirFolderAndChangeAlone)
{
    // The mix covers plain ASCII, letters beyond Latin-1, a character that takes two UTF-16 units,
    // a name too long for the pool, upper case and a blank.
    const QString names[] = {
        QStringLiteral("plain.txt"),
        QStringLiteral("\u0444\u0430\u0439\u043b.txt"),
        QStringLiteral("x") + QString::fromUcs4(U"\U0001F600") + QStringLiteral(".png"),
        QString(300, u'n'), // longer than the pooled names
        QStringLiteral("UPPER.TXT"),
        QStringLiteral("with blank"),
    };
    constexpr int kEntries = 5000; // several blocks
    // The index at the end makes each name unique, so an entry that reads a neighbour's text is
    // noticed. Entry 4, for example, is "UPPER.TXT4".
    const auto nameOf = [&](int i) { return names[i % std::size(names)] + QString::number(i); };
    // Declared outside the inner block, so these copies and the link target are still in use after
    // the folder has been destroyed.
    std::vector<QString> kept;
    QString target;
    {
        TFTPFileListItem folder;
        TCustomRemoteFileList *list = folder.SubItems();
        for (int i = 0; i < kEntries; ++i) {
            TIdUnixBaseFTPListItem source;
            source.SetFileName(nameOf(i));
            source.SetLinkedItemName(i % 10 == 1 ? QStringLiteral("target/%1").arg(i) : QString());
            list->Add()->Assign(source);
        }
        for (int i = 0; i < kEntries; ++i) {
            ASSERT_EQ(list->Items(i)->FileName(), nameOf(i)) << i;
            kept.push_back(list->Items(i)->FileName());
        }
        // No local name was set on the source; the entry's local name is its file name in lower
        // case.
        EXPECT_EQ(list->Items(4)->LocalFileName(), QStringLiteral("upper.txt4"));
        target = list->Items(11)->LinkPath();
        EXPECT_EQ(target, QStringLiteral("target/11"));
        EXPECT_EQ(list->Items(1)->LinkPath(), QStringLiteral("target/1"));
        EXPECT_TRUE(list->Items(2)->LinkPath().isEmpty());

        // A renamed entry and a changed copy leave the names beside them as they were.
        list->Items(7)->SetFileName(list->Items(7)->FileName() + QStringLiteral("-renamed"));
        // The kept copies may still share their text with the entries. Writing to them has to
        // detach first, or entries 8 and 9 would change too. Entry 9 is one of the long names that
        // are not pooled, so both kinds of storage are covered.
        kept[8].append(QStringLiteral("-changed"));
        kept[9][0] = u'Z';
        EXPECT_EQ(list->Items(7)->FileName(), nameOf(7) + QStringLiteral("-renamed"));
        EXPECT_EQ(list->Items(8)->FileName(), nameOf(8));
        EXPECT_EQ(list->Items(9)->FileName(), nameOf(9));
        EXPECT_EQ(list->Items(10)->FileName(), nameOf(10));
    }
    for (int i = 0; i < kEntries; ++i) {
        // Entry 7 was renamed only after its copy was taken, so its copy keeps the old name; just
        // 8 and 9 were edited as copies.
        const QString expected = i == 8 ? nameOf(i) + QStringLiteral("-changed")
                                 : i == 9 ? u'Z' + nameOf(i).mid(1)
                                          : nameOf(i);
        ASSERT_EQ(kept[size_t(i)], expected) << i;
        // Every name ends with its zero, as a string handed to C functions must.
        ASSERT_EQ(kept[size_t(i)].utf16()[kept[size_t(i)].size()], u'\0') << i;
    }
    EXPECT_EQ(target, QStringLiteral("target/11"));
}

// The window's tree keeps a folder's name after the folder's list went: such a name holds no
// block of the other entries' names.
TEST(FTPFileList, AFolderNameHoldsNoOtherNames)
{
    // The 20 entries go through the five kinds in turn, so folders lie between files, links and
    // devices, where a shared block would hold names of both.
    const TIdDirItemType kinds[] = {ditFile, ditDirectory, ditSymbolicLink, ditSymbolicLinkDir, ditCharDev};
    TFTPFileListItem root;
    TCustomRemoteFileList *list = root.SubItems();
    for (int i = 0; i < 20; ++i) {
        TIdUnixBaseFTPListItem source;
        source.SetItemType(kinds[i % std::size(kinds)]);
        source.SetFileName(QStringLiteral("entry-%1").arg(i));
        list->Add()->Assign(source);
    }
    for (int i = 0; i < list->Count(); ++i) {
        const TCustomRemoteFileListItem *item = list->Items(i);
        ASSERT_EQ(item->FileName(), QStringLiteral("entry-%1").arg(i));
        if (item->IsFolder()) {
            // Capacity shows how much memory the string holds on to. "entry-1" has 7 characters,
            // so its capacity must stay below 14; a string that kept a block of several names
            // would report more or need not be separate at all.
            EXPECT_LT(item->FileName().capacity(), 2 * item->FileName().size()) << i;
        }
    }
}

// A name left alone in its block (the pool and every other name gone) is changed in place or
// moved out like any string, without reaching past its own text.
TEST(RemoteNamePool, ANameAloneInItsBlockChangesLikeAnyString)
{
    // Returns the last of AIndex + 1 names. Each pass drops the previous name and the pool goes on
    // return, so the result is the only user left, yet its text starts behind the earlier names.
    // Qt may then treat the string as unshared and edit it in place.
    const auto alone = [](int AIndex) {
        TRemoteNamePool pool;
        QString name;
        for (int i = 0; i <= AIndex; ++i)
            name = pool.Copy(QStringLiteral("name-%1").arg(i));
        return name;
    };
    QString grown = alone(5);
    // Growing by 5000 characters must move the text out instead of running on behind it.
    grown.append(QString(5000, u'g'));
    EXPECT_EQ(grown, QStringLiteral("name-5") + QString(5000, u'g'));
    QString squeezed = alone(7);
    squeezed.squeeze();
    EXPECT_EQ(squeezed, QStringLiteral("name-7"));
    QString cut = alone(3);
    cut.truncate(2);
    cut += u'!';
    EXPECT_EQ(cut, QStringLiteral("na!"));
    QString front = alone(9);
    // Prepending is the case where a string may use room in front of its text, which here once
    // held other names.
    front.prepend(QStringLiteral("the "));
    front.remove(0, 1);
    EXPECT_EQ(front, QStringLiteral("he name-9"));
    QString reserved = alone(1);
    // The request is smaller than the six characters present, so it must not cut the text; only
    // the resize to 3 does.
    reserved.reserve(1);
    reserved.resize(3);
    EXPECT_EQ(reserved, QStringLiteral("nam"));
}

// Entries are deleted one by one, by a test, or all, and the list goes on being filled; an entry
// with its own entries takes them along.
TEST(CustomRemoteFileList, DeletesAndAddsItemsInAnyOrder)
{
    TFTPFileListItem root;
    TCustomRemoteFileList *list = root.SubItems();
    // Every hundredth entry gets an entry of its own, so the deletions below also remove items
    // that have a filled sub-list.
    const auto fill = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            TCustomRemoteFileListItem *item = list->Add();
            item->SetFileName(QStringLiteral("f%1").arg(i));
            if (i % 100 == 0)
                item->SubItems()->Add()->SetFileName(QStringLiteral("inner%1").arg(i));
        }
    };
    const auto names = [&] {
        QStringList result;
        for (int i = 0; i < list->Count(); ++i)
            result << list->Items(i)->FileName();
        return result;
    };
    fill(0, 3000);
    list->Delete(2999); // the newest
    list->Delete(0);
    // Entry f0 is gone by now and the others have moved down by one, so index 1000 is f1001, the
    // name the expected list leaves out.
    list->Delete(1000);
    // Three of 3000 entries are gone, so 2997 is the count and the first index past the end.
    EXPECT_THROW(list->Delete(2997), std::out_of_range);
    list->DeleteWhere([](const TCustomRemoteFileListItem &AItem) { return AItem.FileName().endsWith(u'7'); });
    QStringList expected;
    for (int i = 1; i < 2999; ++i)
        if (i != 1001 && i % 10 != 7)
            expected << QStringLiteral("f%1").arg(i);
    EXPECT_EQ(names(), expected);

    // A test that fails half way deletes what it matched so far and keeps every other item.
    int asked = 0;
    // The throw comes at the 50th call, after answers for indexes 0 to 48. This counts on the test
    // being asked once for each item, in list order.
    EXPECT_THROW(list->DeleteWhere([&](const TCustomRemoteFileListItem &AItem) {
        if (++asked == 50)
            throw std::runtime_error("stop");
        return AItem.FileName().endsWith(u'1');
    }),
                 std::runtime_error);
    QStringList afterFailure;
    // Mirrors the break-off: names ending in 1 are missing only among the first 49, and from index
    // 49 on everything stays.
    for (qsizetype i = 0; i < expected.size(); ++i)
        if (i >= 49 || !expected[i].endsWith(u'1'))
            afterFailure << expected[i];
    EXPECT_EQ(names(), afterFailure);

    // Adds 200 entries after deletions and a failed deletion. Counted from the end, the first of
    // them is f5000, which has the inner entry checked below.
    fill(5000, 5200);
    EXPECT_EQ(list->Items(list->Count() - 1)->FileName(), QStringLiteral("f5199"));
    EXPECT_EQ(list->Items(list->Count() - 200)->SubItems()->Items(0)->FileName(), QStringLiteral("inner5000"));
    list->Clear();
    EXPECT_EQ(list->Count(), 0);
    fill(0, 10);
    EXPECT_EQ(names().size(), 10);
}

} // namespace
