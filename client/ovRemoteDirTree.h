#pragma once
// The folder tree of a remote page. Each node carries the remote entry of its folder; the entries
// belong to the tree's root item, which the tree owns.
#include <QTreeWidget>

#include <memory>

class TCustomRemoteFileListItem;

class TRemoteDirTree : public QTreeWidget
{
public:
    explicit TRemoteDirTree(QWidget *AParent = nullptr);
    ~TRemoteDirTree() override;

    /// The entry behind a node; null for none.
    static TCustomRemoteFileListItem *ItemOf(const QTreeWidgetItem *ANode);
    static void SetItemOf(QTreeWidgetItem *ANode, TCustomRemoteFileListItem *AItem);

    TCustomRemoteFileListItem *RootItem() const { return FRootItem.get(); }
    void SetRootItem(std::unique_ptr<TCustomRemoteFileListItem> AItem);

    /// Removes every node and frees the root item with all entries below it.
    void ClearDirectoryTree();

private:
    std::unique_ptr<TCustomRemoteFileListItem> FRootItem;
};
