// The remote folder tree on its own.
#include "client/panes/ovRemoteDirTree.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QStyle>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

// Every node gets the folder picture, whether its folder was listed or not, and however the node
// came into the tree: made under a node of the tree, or added with nodes made before.
TEST(RemoteDirTree, EveryNodeHasTheFolderPicture)
{
    TRemoteDirTree tree;
    auto *root = new QTreeWidgetItem(&tree, {QStringLiteral("/")});
    auto *listed = new QTreeWidgetItem(root, {QStringLiteral("pub")});
    auto *branch = new QTreeWidgetItem({QStringLiteral("home")});
    auto *below = new QTreeWidgetItem(branch, {QStringLiteral("user")});
    root->addChild(branch);
    for (const QTreeWidgetItem *node : {root, listed, branch, below})
        EXPECT_FALSE(node->icon(0).isNull()) << node->text(0).toStdString();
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
