/*
 * Shows the favourites as a tree and applies each edit straight to the TOrvoFavorites it was
 * given, then makes the nodes again from that data. Each node carries a raw pointer to its item;
 * ItemOf and NodeOf go from one to the other. An edit changes the collection and calls Rebuild
 * with the item to select, and the selection change then refreshes the labels and the command
 * states. FBuilding is set while the code itself changes nodes, so that the tree's signals are
 * ignored meanwhile. A drop is handed to the dialog through a zero timer and ends in the same
 * Rebuild.
 */
#include "dialogs/favorites/ovManageFavorites.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/common/ovFileNameChoice.h"
#include "dialogs/common/ovNamedControl.h"
#include "dialogs/favorites/ovFavoritesTree.h"
#include "engine/favorites/ovClasses.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/translations/ovBuiltInTranslations.h"
#include "engine/ui/ovFormLangBinding.h"
#include "platform/core/Exception.h"

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr TTranslationRow kManageFavoritesRows[] = {
    {"frmManageFavorites.Caption", "Manage Favorites"},
    {"frmManageFavorites.aNewFolder.Caption", "New Folder"},
    {"frmManageFavorites.aRename.Caption", "Rename"},
    {"frmManageFavorites.aDelete.Caption", "Delete"},
    {"frmManageFavorites.aMoveUp.Caption", "Move Up"},
    {"frmManageFavorites.aMoveDown.Caption", "Move Down"},
    {"frmManageFavorites.aSort.Caption", "Sort by Name"},
    {"frmManageFavorites.aBackup.Caption", "Backup"},
    {"frmManageFavorites.aRestore.Caption", "Restore"},
    {"frmManageFavorites.aClose.Caption", "Close"},
    {"frmManageFavorites.strCreatedOn", "Created on: %s"},
    {"frmManageFavorites.strLastAccessed", "Last accessed: %s"},
    {"frmManageFavorites.strDeleteFolder",
     "Would you like really to delete the selected favorites folder and all its content?"},
    {"frmManageFavorites.strDeleteItem", "Would you like really to delete the selected item?"},
    {"frmManageFavorites.strNameTaken",
     "Another favorites item with the same name already exists. Please specify different name."},
    {"frmManageFavorites.strDropClash", "Another item with the same name already exists in the target folder."},
    {"frmManageFavorites.strReplace", "Would you like to replace the existing item?"},
    {"frmManageFavorites.strFilter", "Favorites Backup Files (*.fvn);;All Files (*)"},
    {"frmManageFavorites.strBackup", "Backup"},
    {"frmManageFavorites.strRestore", "Restore"},
    {"frmManageFavorites.strReplaceFile", "%s already exists.\nDo you want to replace it?"},
};
const TTranslationRowsRegistrar kManageFavoritesRegistrar{kManageFavoritesRows};

constexpr int kRecentPicture = 2;

// AId is the key without the form's prefix: "strBackup" looks up "frmManageFavorites.strBackup".
QString manageText(const char *AId)
{
    return MainText(QStringLiteral("frmManageFavorites.") + QLatin1String(AId), QString());
}

QString dateText(TDateTime AValue)
{
    return QLocale().toString(DateTimeToQDateTime(AValue), QLocale::ShortFormat);
}

} // namespace

// ---- TFavoritesTreeView ----

TFavoritesTreeView::TFavoritesTreeView(QWidget *AParent) : QTreeWidget(AParent)
{
    setHeaderHidden(true);
    setSelectionMode(SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(InternalMove);
    // Only the platform's edit key starts an edit from the tree itself, so a double click does not
    // rename. RenameClick calls editItem, which does not depend on these triggers.
    setEditTriggers(EditKeyPressed);
}

void TFavoritesTreeView::startDrag(Qt::DropActions AActions)
{
    QTreeWidgetItem *node = currentItem();
    if (!node || !OnCanDrag || !OnCanDrag(node))
        return;
    // The base call runs the drag to its end before it returns, so FDragged is set for every move
    // and drop event of this drag and null outside one. The two handlers below use that to tell a
    // drag of their own.
    FDragged = node;
    QTreeWidget::startDrag(AActions);
    FDragged = nullptr;
}

void TFavoritesTreeView::dragMoveEvent(QDragMoveEvent *AEvent)
{
    QTreeWidgetItem *target = itemAt(AEvent->position().toPoint());
    // Anything without a known dragged node, a node under the pointer and a yes from the dialog is
    // refused, including drags from other widgets.
    if (AEvent->source() != this || !FDragged || !target || !OnCanDrop || !OnCanDrop(FDragged, target)) {
        AEvent->ignore();
        return;
    }
    QTreeWidget::dragMoveEvent(AEvent);
    // The base class handles scrolling and the drop indicator but may ignore the event by its own
    // rules, so the acceptance has to come after it.
    AEvent->accept();
}

void TFavoritesTreeView::dropEvent(QDropEvent *AEvent)
{
    QTreeWidgetItem *target = itemAt(AEvent->position().toPoint());
    // The view moves nothing itself: the dialog moves the favourite and builds the nodes again
    // once the drag has ended.
    AEvent->setDropAction(Qt::CopyAction);
    // The base dropEvent is left out on purpose, as it would move the node. With a copy as the
    // result, the base startDrag does not remove the dragged row either, which it would do after a
    // move.
    AEvent->accept();
    if (FDragged && target && OnDrop) {
        QTreeWidgetItem *dragged = FDragged;
        // Both nodes are captured by value because FDragged is reset as soon as startDrag returns.
        // With this view as the context, the call is dropped if the view is destroyed first.
        QTimer::singleShot(0, this, [this, dragged, target] { OnDrop(dragged, target); });
    }
}

// ---- TfrmManageFavorites ----

TfrmManageFavorites::TfrmManageFavorites(QWidget *AOwner, TOrvoFavorites &AFavorites)
    : QDialog(AOwner), FFavorites(AFavorites)
{
    setObjectName(QStringLiteral("frmManageFavorites"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(520, 420);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    tvFavorites = Named(new TFavoritesTreeView(this), QStringLiteral("tvFavorites"));
    left->addWidget(tvFavorites, 1);
    lblName = PlainLabel(this, QStringLiteral("lblName"));
    lblHint = PlainLabel(this, QStringLiteral("lblHint"));
    lblDate = PlainLabel(this, QStringLiteral("lblDate"));
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    for (QLabel *label : {lblName, lblHint, lblDate})
        left->addWidget(label);
    layout->addLayout(left, 1);

    auto *buttons = new QVBoxLayout;
    // Makes one command: an action and a button that shows it. The button follows the action's
    // text and enabled state, so UpdateActions only has to deal with the actions.
    const auto action = [this, buttons](const char *AName, std::function<void()> ARun) {
        auto *result = new QAction(this);
        result->setObjectName(QLatin1String(AName));
        connect(result, &QAction::triggered, this, std::move(ARun));
        auto *button = new QToolButton(this);
        // AName + 1 skips the leading "a": "aNewFolder" gives the button name "btNewFolder".
        button->setObjectName(QStringLiteral("bt") + QLatin1String(AName + 1));
        button->setDefaultAction(result);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumWidth(110);
        buttons->addWidget(button);
        return result;
    };
    aNewFolder = action("aNewFolder", [this] { NewFolderClick(); });
    aRename = action("aRename", [this] { RenameClick(); });
    aDelete = action("aDelete", [this] { DeleteClick(); });
    buttons->addSpacing(8);
    aMoveUp = action("aMoveUp", [this] { MoveClick(-1); });
    aMoveDown = action("aMoveDown", [this] { MoveClick(1); });
    aSort = action("aSort", [this] { SortClick(); });
    buttons->addSpacing(8);
    aBackup = action("aBackup", [this] { BackupClick(); });
    aRestore = action("aRestore", [this] { RestoreClick(); });
    buttons->addStretch(1);
    aClose = action("aClose", [this] { accept(); });
    layout->addLayout(buttons);
    // The context menu is built from the tree's own actions, so it has the same commands and
    // states as the buttons, except for Close.
    tvFavorites->setContextMenuPolicy(Qt::ActionsContextMenu);
    tvFavorites->addActions({aNewFolder, aRename, aDelete, aMoveUp, aMoveDown, aSort, aBackup, aRestore});

    tvFavorites->OnCanDrag = [](QTreeWidgetItem *ANode) { return CanDragFavorite(ItemOf(ANode)); };
    tvFavorites->OnCanDrop = [](QTreeWidgetItem *ADragged, QTreeWidgetItem *ATarget) {
        // A folder never goes into itself or one of its sub-folders.
        for (const QTreeWidgetItem *node = ATarget; node; node = node->parent()) {
            // The walk starts at the target itself, so a drop on the dragged node is refused too.
            // Dragging A onto C in A/B/C visits C, B and then A, and stops there with false.
            if (node == ADragged)
                return false;
        }
        return true;
    };
    // The nodes are turned into items before DropOn runs, because its Rebuild destroys the nodes.
    tvFavorites->OnDrop = [this](QTreeWidgetItem *ADragged, QTreeWidgetItem *ATarget) {
        DropOn(ItemOf(ADragged), ItemOf(ATarget));
    };
    connect(tvFavorites, &QTreeWidget::itemSelectionChanged, this, &TfrmManageFavorites::SelectionChanged);
    connect(tvFavorites, &QTreeWidget::itemChanged, this, &TfrmManageFavorites::ItemRenamed);

    FLang = std::make_unique<TFormLangBinding>(this);
    // The roots need their names before BuildTree, which copies each name into the node's text.
    // BuildTree comes last because it also fills the labels and sets the actions made above.
    NameFavoritesRoots(FFavorites);
    BuildTree();
}

// Defined here because the header only declares TFormLangBinding, and unique_ptr needs the
// complete type to delete it.
TfrmManageFavorites::~TfrmManageFavorites() = default;

// The pointer is kept as void* in the node's user data and does not own the item. It must not be
// followed once the favourite has been deleted, so the tree has to be rebuilt after a removal.
TOrvoFavoriteItem *TfrmManageFavorites::ItemOf(const QTreeWidgetItem *ANode)
{
    return ANode ? static_cast<TOrvoFavoriteItem *>(ANode->data(0, Qt::UserRole).value<void *>()) : nullptr;
}

// Searches the whole tree from the top and compares addresses only. AItem is never followed, so
// null or an item that is not shown simply gives null.
QTreeWidgetItem *TfrmManageFavorites::NodeOf(const TOrvoFavoriteItem *AItem) const
{
    for (QTreeWidgetItemIterator it(tvFavorites); *it; ++it) {
        if (ItemOf(*it) == AItem)
            return *it;
    }
    return nullptr;
}

TOrvoFavoriteItem *TfrmManageFavorites::SelectedItem() const
{
    return ItemOf(tvFavorites->currentItem());
}

void TfrmManageFavorites::Select(const TOrvoFavoriteItem *AItem)
{
    if (QTreeWidgetItem *node = NodeOf(AItem))
        tvFavorites->setCurrentItem(node);
}

// Adds AItem and then, recursively, everything below it in the order of the collection. It must
// run with FBuilding set, because setting text and data on a node in the tree raises itemChanged.
void TfrmManageFavorites::AddNodes(QTreeWidgetItem *AParent, TOrvoFavoriteItem *AItem)
{
    auto *node = new QTreeWidgetItem(AParent);
    node->setText(0, AItem->name);
    node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(AItem)));
    node->setIcon(0, FavoritesPicture(AItem->IsFolder ? kFolderPicture : kFavoritePicture));
    // Nodes are not editable by default. The roots made in BuildTree don't get this flag, so they
    // can't be renamed with the edit key.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    for (int i = 0; i < AItem->SubItems().Count(); ++i)
        AddNodes(node, AItem->SubItems().Items(i));
}

void TfrmManageFavorites::BuildTree()
{
    // Clearing and filling the tree raises selection and change signals; the flag makes both
    // handlers return at once.
    FBuilding = true;
    tvFavorites->clear();
    TOrvoFavoriteCollection &roots = FFavorites.Items();
    // The recent connections first, then the menu and the toolbar.
    for (const int root : {TOrvoFavorites::RecentFolderIndex, 0, 1}) {
        auto *node = new QTreeWidgetItem(tvFavorites);
        TOrvoFavoriteItem *item = roots.Items(root);
        node->setText(0, item->name);
        node->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(item)));
        node->setIcon(0, FavoritesPicture(root == TOrvoFavorites::RecentFolderIndex ? kRecentPicture : kFolderPicture));
        for (int i = 0; i < item->SubItems().Count(); ++i)
            AddNodes(node, item->SubItems().Items(i));
    }
    // The flag is dropped before Select below, so that this selection does reach SelectionChanged
    // and fills the labels.
    FBuilding = false;
    NodeOf(roots.Items(0))->setExpanded(true);
    NodeOf(roots.Items(1))->setExpanded(true);
    Select(roots.Items(0));
    UpdateActions();
}

void TfrmManageFavorites::Rebuild(const TOrvoFavoriteItem *AItem)
{
    // Open folders are remembered by item and not by node, since BuildTree destroys the nodes. The
    // set may hold the address of an item that was just deleted; it is only compared, never
    // followed.
    std::set<const TOrvoFavoriteItem *> expanded;
    for (QTreeWidgetItemIterator it(tvFavorites); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(ItemOf(*it));
    }
    BuildTree();
    // This also overrides the expansion BuildTree gives the first two roots, so a root the user
    // had closed stays closed.
    for (QTreeWidgetItemIterator it(tvFavorites); *it; ++it)
        (*it)->setExpanded(expanded.count(ItemOf(*it)) > 0);
    // With null or an item no longer in the tree, the selection stays on the root BuildTree chose.
    if (QTreeWidgetItem *node = NodeOf(AItem)) {
        if (node->parent())
            node->parent()->setExpanded(true);
        tvFavorites->setCurrentItem(node);
    }
}

void TfrmManageFavorites::SelectionChanged()
{
    // While the nodes are made again, the items of the old ones may be gone.
    if (FBuilding)
        return;
    lblName->clear();
    lblHint->clear();
    lblDate->clear();
    if (const TOrvoFavoriteItem *item = SelectedItem()) {
        lblName->setText(item->name);
        lblHint->setText(item->Hint);
        if (item->IsFolder) {
            // A value of 1 or less counts as no date, and the label stays empty.
            if (item->CreatedOn > 1)
                lblDate->setText(FormatText(manageText("strCreatedOn"), {dateText(item->CreatedOn)}));
        } else if (const TRemoteServerInfo *site = TSiteStore::FindProfileByID(item->ProfileID);
                   site && site->LastAccessed > 1) {
            // Reached only for a favourite whose profile was found and has an access date;
            // otherwise the label stays empty.
            lblDate->setText(FormatText(manageText("strLastAccessed"), {dateText(site->LastAccessed)}));
        }
    }
    UpdateActions();
}

void TfrmManageFavorites::UpdateActions()
{
    const TOrvoFavoriteItem *item = SelectedItem();
    // True for an item below a root. The roots are fixed, so they can't be renamed, deleted or
    // moved.
    const bool below = item && !IsFavoritesRoot(item);
    const TOrvoFavoriteCollection *folder = item ? &CollectionOf(FFavorites, item) : nullptr;
    const int index = folder ? IndexOf(*folder, item) : -1;
    aNewFolder->setEnabled(item && item->IsFolder && item != FFavorites.Items().Items(TOrvoFavorites::RecentFolderIndex));
    aRename->setEnabled(below);
    aDelete->setEnabled(below);
    // With three items in the folder, index 0 can only go down and index 2 only up, as 2 < 2
    // fails. Testing "below" first also keeps the next line from using a null folder.
    aMoveUp->setEnabled(below && index > 0);
    aMoveDown->setEnabled(below && index < folder->Count() - 1);
    aSort->setEnabled(item != nullptr);
}

void TfrmManageFavorites::NewFolderClick()
{
    TOrvoFavoriteItem *parent = SelectedItem();
    // The click methods are public, so they check the state again instead of relying on a disabled
    // button.
    if (!aNewFolder->isEnabled() || !parent)
        return;
    if (TOrvoFavoriteItem *folder = AskNewFavoritesFolder(parent->SubItems()))
        Rebuild(folder);
}

void TfrmManageFavorites::RenameClick()
{
    if (aRename->isEnabled())
        tvFavorites->editItem(tvFavorites->currentItem());
}

void TfrmManageFavorites::ItemRenamed(QTreeWidgetItem *ANode)
{
    TOrvoFavoriteItem *item = ItemOf(ANode);
    // itemChanged comes for every change of a node, not just for an edit. Only a text that differs
    // from the item's name is a rename.
    if (FBuilding || !item || ANode->text(0) == item->name)
        return;
    const TFavoriteRename renamed = RenameFavorite(FFavorites, item, ANode->text(0));
    if (renamed == TFavoriteRename::NameTaken)
        Dialogs().MessageDlg(manageText("strNameTaken"), TMsgDlgType::mtInformation, mbOK, 0);
    // The node takes whatever name the item holds now, which drops a refused text. Without the
    // flag this setText would call ItemRenamed again.
    FBuilding = true;
    ANode->setText(0, item->name);
    FBuilding = false;
    // The editor that raised this signal is still closing, so a new one is opened only from the
    // event loop.
    if (renamed == TFavoriteRename::NameTaken)
        QTimer::singleShot(0, tvFavorites, [this, item] {
            // The node is looked up again because the tree may have been rebuilt before the timer
            // fires.
            if (QTreeWidgetItem *node = NodeOf(item))
                tvFavorites->editItem(node);
        });
    SelectionChanged();
}

void TfrmManageFavorites::DeleteClick()
{
    TOrvoFavoriteItem *item = SelectedItem();
    if (!aDelete->isEnabled() || !item)
        return;
    // An empty folder gets the plain item question, as there is no content to warn about.
    const bool folder = item->IsFolder && item->SubItems().Count() > 0;
    if (Dialogs().MessageDlg(manageText(folder ? "strDeleteFolder" : "strDeleteItem"), TMsgDlgType::mtConfirmation,
                             mbYes | mbNo, 0)
        != mrYes)
        return;
    // The parent is read first, because the item must not be used after Delete. It then becomes
    // the selection.
    TOrvoFavoriteItem *parent = item->GetParent();
    TOrvoFavoriteCollection &collection = CollectionOf(FFavorites, item);
    collection.Delete(IndexOf(collection, item));
    Rebuild(parent);
}

void TfrmManageFavorites::MoveClick(int ADelta)
{
    QAction *action = ADelta < 0 ? aMoveUp : aMoveDown;
    if (!action->isEnabled() || !SelectedItem())
        return;
    // Null means nothing was moved, and the tree stays as it is.
    if (TOrvoFavoriteItem *moved = ShiftFavorite(FFavorites, SelectedItem(), ADelta))
        Rebuild(moved);
}

void TfrmManageFavorites::SortClick()
{
    TOrvoFavoriteItem *item = SelectedItem();
    if (!item)
        return;
    // Only a selected root sorts its own children. For anything else the folder around it is
    // sorted: with the sub-folder "Work" selected, "Work" and its siblings are ordered, not its
    // content.
    TOrvoFavoriteItem *folder = IsFavoritesRoot(item) ? item : item->GetParent();
    folder->SubItems().Sort();
    Rebuild(item);
    // Rebuild opens the parent of the selected item, which a root does not have, so the sorted
    // folder is opened here.
    NodeOf(folder)->setExpanded(true);
}

void TfrmManageFavorites::BackupClick()
{
    bool asked = false;
    const QString fileName = AskSaveFileName(manageText("strBackup"), QString(), manageText("strFilter"), QStringLiteral("fvn"), &asked);
    if (fileName.isEmpty())
        return;
    // A name that got its extension here was never shown to the user's save dialog.
    if (!asked && QFileInfo::exists(fileName)
        && Dialogs().MessageDlg(FormatText(manageText("strReplaceFile"), {fileName}), TMsgDlgType::mtConfirmation,
                                mbYes | mbNo, 0)
               != mrYes)
        return;
    try {
        FFavorites.SaveToFile(fileName);
    } catch (const Exception &error) {
        // A failed save is reported and the dialog stays open, so the user can try another place.
        Dialogs().MessageDlg(error.Message(), TMsgDlgType::mtWarning, mbOK, 0);
    }
}

void TfrmManageFavorites::RestoreClick()
{
    const QString fileName = Dialogs().OpenFileName(manageText("strRestore"), QString(), manageText("strFilter"));
    if (fileName.isEmpty())
        return;
    QString error;
    if (!RestoreFavorites(FFavorites, fileName, error)) {
        Dialogs().MessageDlg(error, TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // Unlike after the other edits, open folders are not carried over, and the selection goes back
    // to the root BuildTree picks.
    BuildTree();
}

void TfrmManageFavorites::DropOn(TOrvoFavoriteItem *ADragged, TOrvoFavoriteItem *ATarget)
{
    // Passed to DropFavorite as the question for a name clash; anything but Yes counts as a
    // refusal.
    const auto replace = [] {
        bool unused = false;
        return Dialogs().TaskDialog(QApplication::applicationDisplayName(), manageText("strDropClash"), manageText("strReplace"),
                                    TMsgDlgType::mtWarning, mbYes | mbNo, QString(), unused)
               == mrYes;
    };
    // The folder to open afterwards: the target itself if it is a folder, otherwise the one
    // holding it. It is worked out before DropFavorite changes the collections.
    TOrvoFavoriteItem *targetFolder = ATarget && ATarget->IsFolder ? ATarget : (ATarget ? ATarget->GetParent() : nullptr);
    if (TOrvoFavoriteItem *moved = DropFavorite(FFavorites, ADragged, ATarget, replace)) {
        Rebuild(moved);
        if (QTreeWidgetItem *node = NodeOf(targetFolder ? targetFolder : moved->GetParent()))
            node->setExpanded(true);
    }
}
