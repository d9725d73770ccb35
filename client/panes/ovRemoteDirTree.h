#pragma once
// The folder tree of a remote page. Each node carries the remote entry of its folder; the entries
// belong to the tree's root item, which the tree owns.
#include <QIcon>
#include <QTreeWidget>

#include <functional>
#include <memory>

class TCustomRemoteFileList;
class TCustomRemoteFileListItem;

/// True when ANode is AAncestor or lies below it.
bool IsWithin(const QTreeWidgetItem *ANode, const QTreeWidgetItem *AAncestor);
/// ANode belongs to a tree of a VMS server's folders.
bool InVMSTree(const QTreeWidgetItem *ANode);
/// ANode's folder has a parent folder: it is not the root, nor in a VMS tree a first-level node.
bool HasParentFolder(const QTreeWidgetItem *ANode);

class TRemoteDirTree : public QTreeWidget
{
public:
    explicit TRemoteDirTree(QWidget *AParent = nullptr);
    ~TRemoteDirTree() override;

    /// The entry behind a node; null for none.
    static TCustomRemoteFileListItem *ItemOf(const QTreeWidgetItem *ANode);
    static void SetItemOf(QTreeWidgetItem *ANode, TCustomRemoteFileListItem *AItem);
    /// A new node named AName for AItem's folder, the last child of AParent. It holds the entry
    /// and shows the folder picture without a stored one: a listing of many folders gives as
    /// many nodes. It never reads the entry for what it shows.
    static QTreeWidgetItem *NewNode(QTreeWidgetItem *AParent, const QString &AName, TCustomRemoteFileListItem *AItem);
    /// A node per folder among AEntries under AParent, and AParent's children sorted by name.
    static void AddFolderNodes(QTreeWidgetItem *AParent, TCustomRemoteFileList &AEntries);

    TCustomRemoteFileListItem *RootItem() const { return FRootItem.get(); }
    void SetRootItem(std::unique_ptr<TCustomRemoteFileListItem> AItem);

    /// Removes every node and frees the root item with all entries below it.
    void ClearDirectoryTree();

    /// The tree shows a VMS server's folders: a node of the first level is a whole folder in the
    /// bracket form ("DISK$USER:[DIR]"), each node below it one level, and the root "/" stands
    /// for no folder. Set when the tree is built.
    bool IsVMS() const { return FVMS; }
    void SetVMS(bool AValue) { FVMS = AValue; }

    /// Asked when the current node has moved to ANode: false moves it back. Then OnChange runs
    /// for the node that stays current (null when none).
    std::function<bool(QTreeWidgetItem *ANode)> OnChanging;
    std::function<void(QTreeWidgetItem *ANode)> OnChange;
    /// While events are detached (nesting), moves of the current node run neither event.
    void DetachEvents() { ++FDetached; }
    void AttachEvents() { --FDetached; }
    bool EventsDetached() const { return FDetached > 0; }
    /// Deletes the node's children with the events detached; its entry, when it has one, loses
    /// its cached listing and is marked not loaded.
    void EmptyNode(QTreeWidgetItem *ANode);

    /// The picture of every folder node: made once, as the style's pictures are read from their
    /// files each time they are asked for.
    const QIcon &FolderPicture() const;

protected:
    void rowsInserted(const QModelIndex &AParent, int AStart, int AEnd) override;
    void changeEvent(QEvent *AEvent) override;

private:
    void CurrentChanged(QTreeWidgetItem *ACurrent, QTreeWidgetItem *APrevious);

    std::unique_ptr<TCustomRemoteFileListItem> FRootItem;
    mutable QIcon FFolderPicture;
    int FDetached = 0;
    bool FVMS = false;
};

/// The events of a tree detached for the lifetime of the object.
class TTreeEventsDetached
{
public:
    explicit TTreeEventsDetached(TRemoteDirTree &ATree) : FTree(ATree) { FTree.DetachEvents(); }
    ~TTreeEventsDetached() { FTree.AttachEvents(); }
    TTreeEventsDetached(const TTreeEventsDetached &) = delete;
    TTreeEventsDetached &operator=(const TTreeEventsDetached &) = delete;

private:
    TRemoteDirTree &FTree;
};
