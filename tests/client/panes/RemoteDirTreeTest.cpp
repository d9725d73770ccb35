// The remote folder tree on its own.
#include "client/panes/ovRemoteDirTree.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QStyle>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

// Every node gets the folder picture, whether its folder was listed or not, and however the node
// came into the tree: made under a node of the tree, or added with nodes made before. They share
// one picture, read from its files once rather than at every node and every paint.
TEST(RemoteDirTree, EveryNodeHasTheFolderPicture)
{
    TRemoteDirTree tree;
    TCustomRemoteFileListItem entry;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
    auto *listed = new QTreeWidgetItem(root, {QStringLiteral("pub")});
    auto *branch = new QTreeWidgetItem({QStringLiteral("home")});
    auto *below = new QTreeWidgetItem(branch, {QStringLiteral("user")});
    root->addChild(branch);
    QTreeWidgetItem *ofEntry = TRemoteDirTree::NewNode(root, QStringLiteral("doc"), &entry);
    for (const QTreeWidgetItem *node : {root, listed, branch, below, ofEntry}) {
        EXPECT_FALSE(node->icon(0).isNull()) << node->text(0).toStdString();
        EXPECT_EQ(node->icon(0).cacheKey(), root->icon(0).cacheKey()) << node->text(0).toStdString();
    }
}

// A node made for an entry's folder holds the entry until it is taken away, shows the folder
// picture until it is given another, and sorts and reads like any node.
TEST(RemoteDirTree, NodesOfEntriesHoldTheirEntryAndPicture)
{
    TRemoteDirTree tree;
    TCustomRemoteFileListItem pub, doc;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
    QTreeWidgetItem *node = TRemoteDirTree::NewNode(root, QStringLiteral("pub"), &pub);
    TRemoteDirTree::NewNode(root, QStringLiteral("doc"), &doc);
    EXPECT_EQ(TRemoteDirTree::ItemOf(node), &pub);
    EXPECT_EQ(node->text(0), QStringLiteral("pub"));
    EXPECT_FALSE(node->icon(0).isNull());
    root->sortChildren(0, Qt::AscendingOrder);
    EXPECT_EQ(TRemoteDirTree::ItemOf(root->child(0)), &doc);
    EXPECT_EQ(root->child(1), node);

    const QIcon other = tree.style()->standardIcon(QStyle::SP_FileIcon);
    node->setIcon(0, other);
    EXPECT_EQ(node->icon(0).cacheKey(), other.cacheKey());
    TRemoteDirTree::SetItemOf(node, nullptr);
    EXPECT_EQ(TRemoteDirTree::ItemOf(node), nullptr);
    EXPECT_EQ(TRemoteDirTree::ItemOf(root->child(0)), &doc);
}

// A node shows the name it was given whatever becomes of its entry: a walk that lists a folder
// again frees the entries its nodes were made from, and the tree may paint them before they go.
TEST(RemoteDirTree, ANodeShowsItsNameWithoutReadingItsEntry)
{
    struct TCase
    {
        const char *Name;
        std::function<void(QTreeWidgetItem &, std::unique_ptr<TCustomRemoteFileListItem> &)> Then;
        const char *Shown;
    };
    const TCase cases[] = {
        {"as made", [](auto &, auto &) {}, "pub"},
        {"entry renamed", [](auto &, auto &AEntry) { AEntry->SetFileName(QStringLiteral("doc")); }, "pub"},
        {"entry freed", [](auto &, auto &AEntry) { AEntry.reset(); }, "pub"},
        {"node renamed", [](auto &ANode, auto &) { ANode.setText(0, QStringLiteral("new")); }, "new"},
        {"entry taken away", [](auto &ANode, auto &) { TRemoteDirTree::SetItemOf(&ANode, nullptr); }, "pub"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto entry = std::make_unique<TCustomRemoteFileListItem>();
        entry->SetFileName(QStringLiteral("pub"));
        TRemoteDirTree tree;
        auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
        QTreeWidgetItem *node = TRemoteDirTree::NewNode(root, QStringLiteral("pub"), entry.get());
        c.Then(*node, entry);
        EXPECT_EQ(node->text(0), QLatin1String(c.Shown));
        EXPECT_EQ(node->data(0, Qt::EditRole).toString(), QLatin1String(c.Shown));
        tree.clear();
    }
}

// The folders of a listing, and links to folders, get a node each, sorted by name and holding
// their entries; files and links to files get none.
TEST(RemoteDirTree, FolderNodesOfAListing)
{
    TCustomRemoteFileListItem folder;
    TCustomRemoteFileList &entries = *folder.SubItems();
    const std::pair<const char *, TIdDirItemType> listed[] = {
        {"zeta", ditDirectory}, {"a.txt", ditFile}, {"beta", ditSymbolicLinkDir}, {"link", ditSymbolicLink}, {"alpha", ditDirectory}};
    for (const auto &[name, type] : listed) {
        TCustomRemoteFileListItem *entry = entries.Add();
        entry->SetFileName(QLatin1String(name));
        entry->SetItemType(type);
    }
    TRemoteDirTree tree;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
    TRemoteDirTree::AddFolderNodes(root, entries);
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i) {
        names << root->child(i)->text(0);
        EXPECT_EQ(TRemoteDirTree::ItemOf(root->child(i))->FileName(), root->child(i)->text(0));
        EXPECT_FALSE(root->child(i)->icon(0).isNull());
    }
    EXPECT_EQ(names, QStringList({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
    tree.clear();
}
