// The remote folder tree on its own.
#include "client/panes/ovRemoteDirTree.h"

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
