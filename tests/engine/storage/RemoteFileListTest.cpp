#include "engine/ftpstorage/ovRemoteFTPStorageFileList.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "ftp/listing/IdFTPListTypes.h"

#include <gtest/gtest.h>

namespace {

TFilePermissions bits(std::initializer_list<TFilePermission> permissions)
{
    TFilePermissions result = 0;
    for (TFilePermission p : permissions)
        result |= PermissionBit(p);
    return result;
}

TEST(FTPFileListItem, PermissionsFromTheTenCharacterText)
{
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
        EXPECT_EQ(item.PermissionDisplay(), c.text);
    }
}

TEST(FTPFileListItem, AssignCopiesOwnerGroupAndLinkFromUnixEntries)
{
    TIdUnixBaseFTPListItem source;
    source.SetData("lrwxrwxrwx 1 alice staff 7 Jan 1 2020 ln -> target");
    source.SetItemType(ditSymbolicLinkDir);
    source.SetSize(0x1'0000'0001LL);
    source.SetModifiedDate(43831.5);
    source.SetFileName("ln");
    source.SetLocalFileName("Local-ln");
    source.SetPermissionDisplay("lrwxrwxrwx");
    source.SetOwnerName("alice");
    source.SetGroupName("staff");
    source.SetLinkedItemName("target");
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
    EXPECT_EQ(item.Permissions(), 0);
}

// A folder's entries share their owner and group names and permission texts; each entry still
// reads back its own, also once the folder has more sets than it shares, and after one changes.
TEST(FTPFileList, EntriesShareTheirOwnerAndGroupNames)
{
    constexpr int kPairs = 3000;
    TFTPFileListItem folder;
    TCustomRemoteFileList *list = folder.SubItems();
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
    EXPECT_EQ(list->Items(0)->FileOwner().constData(), list->Items(kPairs)->FileOwner().constData());

    TCustomRemoteFileListItem *changed = list->Items(0);
    changed->SetFileGroup(QStringLiteral("wheel"));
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
    children->SetRemoteServerInfo(site);
    TCustomRemoteFileListItem *child = children->Add();
    ASSERT_NE(dynamic_cast<TFTPFileListItem *>(child), nullptr);
    EXPECT_EQ(child->RemoteServerInfo(), site);
    EXPECT_EQ(child->SubItems()->RemoteServerInfo(), site);
    EXPECT_EQ(child->OwnerList(), children);
    // A site set on one item is that item's alone.
    TRemoteServerInfo *other = sites.NewItem();
    TCustomRemoteFileListItem *sibling = children->Add();
    child->SetRemoteServerInfo(other);
    EXPECT_EQ(child->RemoteServerInfo(), other);
    EXPECT_EQ(child->SubItems()->RemoteServerInfo(), other);
    EXPECT_EQ(sibling->RemoteServerInfo(), site);
    child->SetRemoteServerInfo(site);
    EXPECT_EQ(child->RemoteServerInfo(), site);

    TFTPFileList orphans(nullptr);
    TFTPFileListItem *lone = orphans.Add();
    EXPECT_EQ(lone->RemoteServerInfo(), nullptr);
    EXPECT_EQ(lone->SubItems()->RemoteServerInfo(), nullptr);
}

TEST(CustomRemoteFileList, IndexOfByItemAndByExactName)
{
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
    EXPECT_THROW(list->GetItem(2), std::out_of_range);
}

} // namespace
