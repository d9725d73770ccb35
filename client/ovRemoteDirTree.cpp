#include "client/ovRemoteDirTree.h"

#include "engine/ovRemoteFileStorageFileList.h"

#include <QHeaderView>
#include <QPersistentModelIndex>

namespace {

constexpr int ItemRole = Qt::UserRole + 1;

} // namespace

TRemoteDirTree::TRemoteDirTree(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(true);
    setMinimumHeight(60);
    // Every node is one line with an icon of one size: the layout of a tree of thousands of
    // folders then needs no text measured per node.
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::currentItemChanged, this, &TRemoteDirTree::CurrentChanged);
}

TRemoteDirTree::~TRemoteDirTree()
{
    // The nodes point into the entries: they go first.
    TTreeEventsDetached quiet(*this);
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
    TTreeEventsDetached quiet(*this);
    clear();
    FRootItem.reset();
}

void TRemoteDirTree::EmptyNode(QTreeWidgetItem *ANode)
{
    {
        TTreeEventsDetached quiet(*this);
        qDeleteAll(ANode->takeChildren());
    }
    if (TCustomRemoteFileListItem *item = ItemOf(ANode)) {
        item->SubItems()->Clear();
        item->SetActive(false);
    }
}

void TRemoteDirTree::CurrentChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious)
{
    if (EventsDetached())
        return;
    // The handlers wait for the server: nodes may go meanwhile.
    const QPersistentModelIndex previous(APrevious ? indexFromItem(APrevious) : QModelIndex());
    const QPersistentModelIndex current(ACurrent ? indexFromItem(ACurrent) : QModelIndex());
    if (ACurrent && OnChanging && !OnChanging(ACurrent)) {
        TTreeEventsDetached quiet(*this);
        setCurrentItem(previous.isValid() ? itemFromIndex(previous) : nullptr);
        return;
    }
    if (ACurrent && (!current.isValid() || currentItem() != itemFromIndex(current)))
        return;
    if (OnChange)
        OnChange(ACurrent);
}

bool IsWithin(const QTreeWidgetItem *ANode, const QTreeWidgetItem *AAncestor)
{
    for (; ANode; ANode = ANode->parent()) {
        if (ANode == AAncestor)
            return true;
    }
    return false;
}
