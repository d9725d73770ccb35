#pragma once
// "Manage Favorites": the whole favourites tree with folders, renaming, deleting, ordering,
// sorting, drag and drop, and backup and restore to ".fvn" files. It changes the program's
// favourites at once; the main window saves them when it closes.
#include <QDialog>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <set>

class QAction;
class QLabel;
class TFormLangBinding;
class TOrvoFavoriteItem;
class TOrvoFavorites;

/// The tree of the dialog: a drag starts only where the dialog allows it and a drop only tells
/// the dialog, which moves the item itself.
class TFavoritesTreeView : public QTreeWidget
{
public:
    explicit TFavoritesTreeView(QWidget *AParent);

    std::function<bool(QTreeWidgetItem *)> OnCanDrag;
    std::function<bool(QTreeWidgetItem *, QTreeWidgetItem *)> OnCanDrop;
    std::function<void(QTreeWidgetItem *, QTreeWidgetItem *)> OnDrop;

protected:
    void startDrag(Qt::DropActions AActions) override;
    void dragMoveEvent(QDragMoveEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;

private:
    QTreeWidgetItem *FDragged = nullptr;
};

class TfrmManageFavorites : public QDialog
{
public:
    TfrmManageFavorites(QWidget *AOwner, TOrvoFavorites &AFavorites);
    ~TfrmManageFavorites() override;

    /// The favourite of a node; null for none.
    static TOrvoFavoriteItem *ItemOf(const QTreeWidgetItem *ANode);
    /// The node showing AItem; null when it is not shown.
    QTreeWidgetItem *NodeOf(const TOrvoFavoriteItem *AItem) const;
    TOrvoFavoriteItem *SelectedItem() const;
    void Select(const TOrvoFavoriteItem *AItem);

    void NewFolderClick();
    void RenameClick();
    void DeleteClick();
    void MoveClick(int ADelta);
    void SortClick();
    void BackupClick();
    void RestoreClick();
    /// The drop of ADragged's node on ATarget's.
    void DropOn(TOrvoFavoriteItem *ADragged, TOrvoFavoriteItem *ATarget);
    /// The command states for the selected node.
    void UpdateActions();

    TFavoritesTreeView *tvFavorites;
    QLabel *lblName;
    QLabel *lblHint;
    QLabel *lblDate;
    QAction *aNewFolder;
    QAction *aRename;
    QAction *aDelete;
    QAction *aMoveUp;
    QAction *aMoveDown;
    QAction *aSort;
    QAction *aBackup;
    QAction *aRestore;
    QAction *aClose;

private:
    void BuildTree();
    void AddNodes(QTreeWidgetItem *AParent, TOrvoFavoriteItem *AItem);
    /// Builds the tree again, with the folders that were open still open, AItem selected and
    /// its folder open.
    void Rebuild(const TOrvoFavoriteItem *AItem);
    void SelectionChanged();
    void ItemRenamed(QTreeWidgetItem *ANode);

    TOrvoFavorites &FFavorites;
    bool FBuilding = false;
    std::unique_ptr<TFormLangBinding> FLang;
};
