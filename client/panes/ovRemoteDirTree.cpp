#include "client/panes/ovRemoteDirTree.h"

#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QEvent>
#include <QHeaderView>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QStyle>

namespace {

constexpr int ItemRole = Qt::UserRole + 1;

constexpr int FolderNodeType = QTreeWidgetItem::UserType + 1;

// A folder node keeping its entry and its name in members and answering the folder picture while
// it has no other: a listing of many folders gives as many nodes, and they need no list of
// values. The name shares the text of the entry's name but never reads the entry: a node can
// outlive its entry for a while (a walk that lists a folder again frees the entries its nodes
// were made from), and the tree may paint it meanwhile. A name set later is kept as a value.
class TFolderNode : public QTreeWidgetItem
{
public:
    TFolderNode(const QString &AName, TCustomRemoteFileListItem *AItem)
        : QTreeWidgetItem(FolderNodeType), FName(AName), FItem(AItem)
    {
    }

    QVariant data(int AColumn, int ARole) const override
    {
        if (AColumn == 0 && ARole == ItemRole)
            return QVariant::fromValue(static_cast<void *>(FItem));
        const QVariant value = QTreeWidgetItem::data(AColumn, ARole);
        if (AColumn != 0 || value.isValid())
            return value;
        if (ARole == Qt::DisplayRole || ARole == Qt::EditRole)
            return FName;
        const auto *tree = ARole == Qt::DecorationRole ? dynamic_cast<const TRemoteDirTree *>(treeWidget()) : nullptr;
        if (tree)
            return tree->FolderPicture();
        return value;
    }
    void setData(int AColumn, int ARole, const QVariant &AValue) override
    {
        if (AColumn == 0 && ARole == ItemRole)
            FItem = static_cast<TCustomRemoteFileListItem *>(AValue.value<void *>());
        else
            QTreeWidgetItem::setData(AColumn, ARole, AValue);
    }

private:
    QString FName;
    TCustomRemoteFileListItem *FItem;
};

// Gives the node and the nodes below it the folder picture where they have none.
void GiveFolderPicture(QTreeWidgetItem *ANode, const QIcon &AFolder)
{
    // A folder node answers the picture itself.
    if (ANode->type() != FolderNodeType && ANode->icon(0).isNull())
        ANode->setIcon(0, AFolder);
    for (int i = 0; i < ANode->childCount(); ++i)
        GiveFolderPicture(ANode->child(i), AFolder);
}

} // namespace

// Every node is a folder, listed or not: without the picture the ones not listed yet would look
// as if they sat a level deeper.
void TRemoteDirTree::rowsInserted(const QModelIndex &AParent, int AStart, int AEnd)
{
    QTreeWidget::rowsInserted(AParent, AStart, AEnd);
    const QIcon &folder = FolderPicture();
    QTreeWidgetItem *parent = AParent.isValid() ? itemFromIndex(AParent) : invisibleRootItem();
    for (int row = AStart; parent && row <= AEnd && row < parent->childCount(); ++row)
        GiveFolderPicture(parent->child(row), folder);
}

bool InVMSTree(const QTreeWidgetItem *ANode)
{
    const auto *tree = ANode ? dynamic_cast<const TRemoteDirTree *>(ANode->treeWidget()) : nullptr;
    return tree && tree->IsVMS();
}

bool HasParentFolder(const QTreeWidgetItem *ANode)
{
    return ANode && ANode->parent() && (ANode->parent()->parent() || !InVMSTree(ANode));
}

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

const QIcon &TRemoteDirTree::FolderPicture() const
{
    if (FFolderPicture.isNull())
        FFolderPicture = QIcon::fromTheme(QStringLiteral("folder"), style()->standardIcon(QStyle::SP_DirIcon));
    return FFolderPicture;
}

void TRemoteDirTree::changeEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::StyleChange)
        FFolderPicture = QIcon();
    QTreeWidget::changeEvent(AEvent);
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

QTreeWidgetItem *TRemoteDirTree::NewNode(QTreeWidgetItem *AParent, const QString &AName, TCustomRemoteFileListItem *AItem)
{
    // Made whole before it joins the tree: the tree asks a node joining it for its picture.
    auto *node = new TFolderNode(AName, AItem);
    AParent->addChild(node);
    return node;
}

void TRemoteDirTree::AddFolderNodes(QTreeWidgetItem *AParent, TCustomRemoteFileList &AEntries)
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < AEntries.Count(); ++i) {
        TCustomRemoteFileListItem *entry = AEntries.Items(i);
        if (entry->IsFolder())
            nodes.append(new TFolderNode(entry->FileName(), entry));
    }
    // In one insertion: the tree and its view hear of them once.
    AParent->addChildren(nodes);
    AParent->sortChildren(0, Qt::AscendingOrder);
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
    FVMS = false;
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
