#include "client/ovRemoteDirTree.h"

#include "engine/ovRemoteFileStorageFileList.h"

#include <QHeaderView>

namespace {

constexpr int ItemRole = Qt::UserRole + 1;

} // namespace

TRemoteDirTree::TRemoteDirTree(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setMinimumHeight(60);
}

TRemoteDirTree::~TRemoteDirTree()
{
    // The nodes point into the entries: they go first.
    clear();
}

TCustomRemoteFileListItem *TRemoteDirTree::ItemOf(const QTreeWidgetItem *ANode)
{
    return ANode ? static_cast<TCustomRemoteFileListItem *>(ANode->data(0, ItemRole).value<void *>()) : nullptr;
}

void TRemoteDirTree::SetItemOf(QTreeWidgetItem *ANode, TCustomRemoteFileListItem *AItem)
{
    ANode->setData(0, ItemRole, QVariant::fromValue(static_cast<void *>(AItem)));
}

void TRemoteDirTree::SetRootItem(std::unique_ptr<TCustomRemoteFileListItem> AItem)
{
    FRootItem = std::move(AItem);
}

void TRemoteDirTree::ClearDirectoryTree()
{
    // The nodes point into the entries: they go first.
    clear();
    FRootItem.reset();
}
