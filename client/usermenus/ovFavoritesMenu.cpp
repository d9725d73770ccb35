/*
 * Shows the favourites tree as a menu and a toolbar and opens the site behind a chosen entry. The
 * fixed commands are added to the menu first; each rebuild then frees what follows them and
 * creates the entries anew from the tree. Entries refer to favourites by plain pointer, so a click
 * is queued and the pointer is looked up in the tree before it is used. Opening a favourite sorts
 * the local pane, connects, and then sorts the remote pane from values copied beforehand.
 */
#include "client/usermenus/ovFavoritesMenu.h"

#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/favorites/ovFavoritesTree.h"
#include "engine/favorites/ovClasses.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/ui/ovImageList.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int RecentConnectionsPicture = 2;
// "Add to favorites", "Organize favorites" and the separator stay when the menu is rebuilt.
constexpr int FixedFavoritesEntries = 3;

QMenu *FavoritesMenuOf(const TfrmFTPTrakonMain &AForm)
{
    return AForm.findChild<QMenu *>(QStringLiteral("FTPFavorites2"));
}

QToolBar *FavoritesToolbarOf(const TfrmFTPTrakonMain &AForm)
{
    return AForm.findChild<QToolBar *>(QStringLiteral("tlbFavorites"));
}

// Menus and buttons read "&" as an accelerator mark.
QString FavoriteCaption(const TOrvoFavoriteItem &AItem)
{
    // Works on a copy, so the stored name keeps its single "&": "R&D" becomes "R&&D" here and is
    // displayed as "R&D".
    QString caption = AItem.name;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Searches the tree depth first and compares addresses. AItem itself is never dereferenced, so the
// caller may pass a pointer whose favourite has been freed meanwhile.
bool FavoriteInTree(const TOrvoFavoriteCollection &ACollection, const TOrvoFavoriteItem *AItem)
{
    for (int i = 0; i < ACollection.Count(); ++i) {
        const TOrvoFavoriteItem *item = ACollection.Items(i);
        if (item == AItem || FavoriteInTree(item->SubItems(), AItem))
            return true;
    }
    return false;
}

// The click runs once the menu or button has finished with it: a connect rebuilds the menus
// (the recent connections change), which frees the entry that was clicked.
void ConnectFavoriteEntry(TfrmFTPTrakonMain &AForm, QAction *AEntry, TOrvoFavoriteItem *AFavorite)
{
    QObject::connect(AEntry, &QAction::triggered, &AForm, [&AForm, AFavorite] {
        // The queued call captures the favourite but not AEntry, which a rebuild may have deleted
        // by the time the call runs. With the window as context, Qt drops the call if the window
        // is destroyed first.
        QMetaObject::invokeMethod(
            &AForm,
            [&AForm, AFavorite] {
                // The tree may have changed meanwhile.
                if (Favorites() && FavoriteInTree(Favorites()->Items(), AFavorite))
                    SwallowExceptions([&] { FavoriteClick(AForm, AFavorite); });
            },
            Qt::QueuedConnection);
    });
}

// An entry of the menu or the toolbar with everything that hangs from it: a submenu owns its
// entry, a toolbar button's drop-down does not.
void FreeFavoriteEntry(QAction *AEntry)
{
    // Read before anything is deleted, as the entry may go first. A submenu's entry is a child of
    // that submenu and goes with it, so deleting it separately would be wrong. A toolbar button
    // belongs to the bar, so button and drop-down are deleted one by one. For a plain entry the
    // drop-down is null and the last delete does nothing.
    QMenu *dropDown = AEntry->menu();
    if (!dropDown || AEntry->parent() != dropDown)
        delete AEntry;
    delete dropDown;
}

QAction *AddToolbarButton(QToolBar &ABar, const QIcon &AIcon, const QString &ACaption)
{
    auto *button = new QAction(AIcon, ACaption, &ABar);
    // The button's text is the icon text, which would otherwise lose the doubled "&".
    button->setIconText(ACaption);
    ABar.addAction(button);
    return button;
}

void AddDropDown(TfrmFTPTrakonMain &AForm, QToolBar &ABar, QAction *AButton, TOrvoFavoriteCollection &AItems)
{
    // setMenu() does not take ownership. The bar is the parent, and FreeFavoriteEntry deletes the
    // drop-down at the next rebuild.
    auto *dropDown = new QMenu(&ABar);
    AddFavoriteMenuItems(AForm, *dropDown, AItems);
    AButton->setMenu(dropDown);
    // The tool button exists once the action has been added to the bar, so this has to come after
    // AddToolbarButton. InstantPopup opens the list on a press, since the button has no action of
    // its own.
    if (auto *button = qobject_cast<QToolButton *>(ABar.widgetForAction(AButton)))
        button->setPopupMode(QToolButton::InstantPopup);
}

void FillFavoritesToolbar(TfrmFTPTrakonMain &AForm, QToolBar &ABar, TOrvoFavorites &AFavorites)
{
    // actions() returns a copy of the list, so deleting buttons during the loop does not disturb
    // it. Unlike the menu, the bar has no fixed entries and is emptied completely.
    for (QAction *button : ABar.actions())
        FreeFavoriteEntry(button);
    ABar.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const TImageList *images = AForm.GetImageList();
    TOrvoFavoriteItem *recent = AFavorites.Items().Items(TOrvoFavorites::RecentFolderIndex);
    QAction *recentButton =
        AddToolbarButton(ABar, images->Icons.value(RecentConnectionsPicture), FavoriteCaption(*recent));
    AddDropDown(AForm, ABar, recentButton, recent->SubItems());
    // That theme draws it as a plain button rather than as a text button of the bar.
    if (auto *button = qobject_cast<QToolButton *>(ABar.widgetForAction(recentButton)))
        button->setAutoRaise(g_Theme != QLatin1String("Turquoise Gray"));
    TOrvoFavoriteCollection &items = AFavorites.Items().Items(1)->SubItems();
    for (int i = 0; i < items.Count(); ++i) {
        TOrvoFavoriteItem *item = items.Items(i);
        QAction *button = AddToolbarButton(
            ABar, images->Icons.value(item->IsFolder ? kFolderPicture : kFavoritePicture), FavoriteCaption(*item));
        if (item->IsFolder)
            AddDropDown(AForm, ABar, button, item->SubItems());
        else
            ConnectFavoriteEntry(AForm, button, item);
    }
}

} // namespace

void CreateFavoritesCommands(TfrmFTPTrakonMain &AForm)
{
    QMenu *menu = FavoritesMenuOf(AForm);
    // The action belongs to the window and is created even when the menu is not found; it can then
    // still be looked up by its object name.
    const auto command = [&AForm, menu](const char *AName, const QString &ACaption, std::function<void()> ARun) {
        auto *action = new QAction(ACaption, &AForm);
        action->setObjectName(QLatin1String(AName));
        action->setProperty("Category", QStringLiteral("Favorites"));
        // Qt does not support exceptions that leave a slot, hence the wrapper around each command.
        QObject::connect(action, &QAction::triggered, &AForm, [run = std::move(ARun)] { SwallowExceptions(run); });
        if (menu)
            menu->addAction(action);
    };
    command("aAddToFavor", QStringLiteral("&Add to favorites"), [&AForm] {
        const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
        // Without a storage or its server information there is nothing to add, and the dialog does
        // not open.
        const TRemoteServerInfo *site = storage ? storage->ServerInfo() : nullptr;
        if (site && Dialogs().ExecuteAddFavorite(*Favorites(), *site))
            BuildFavoritesMenu(AForm);
    });
    command("aOrganizeFavorites", QStringLiteral("&Organize favorites"), [&AForm] {
        Dialogs().ManageFavorites(*Favorites());
        // The dialog's outcome is not asked for, so the menu is rebuilt after every visit.
        BuildFavoritesMenu(AForm);
    });
    // This is the third of the fixed entries; FixedFavoritesEntries has to be changed together
    // with what is added here.
    if (menu)
        menu->addSeparator();
}

void BuildFavoritesMenu(TfrmFTPTrakonMain &AForm)
{
    TOrvoFavorites *favorites = Favorites();
    if (!favorites)
        return;
    // Has to come first: the code below reaches the root folders by index without checking that
    // they exist.
    NameFavoritesRoots(*favorites);
    if (QMenu *menu = FavoritesMenuOf(AForm)) {
        const QList<QAction *> entries = menu->actions();
        // Starts behind the fixed entries: of five actions, those at 3 and 4 are freed. The list
        // is a copy, so the indexes hold while actions disappear from the menu.
        for (qsizetype i = FixedFavoritesEntries; i < entries.size(); ++i)
            FreeFavoriteEntry(entries[i]);
        AddFavoriteMenuItems(AForm, *menu, favorites->Items().Items(0)->SubItems());
    }
    if (QToolBar *bar = FavoritesToolbarOf(AForm))
        FillFavoritesToolbar(AForm, *bar, *favorites);
}

void AddFavoriteMenuItems(TfrmFTPTrakonMain &AForm, QMenu &AParent, TOrvoFavoriteCollection &ACollection)
{
    const QList<QIcon> &images = AForm.SmallImages()->Icons;
    for (int i = 0; i < ACollection.Count(); ++i) {
        TOrvoFavoriteItem *item = ACollection.Items(i);
        if (item->IsFolder) {
            item->Hint = MainText("IDS_108", "Favorites Folder");
            // The parent menu owns the submenu, so freeing an outer folder also frees the folders
            // nested in it.
            auto *folder = new QMenu(FavoriteCaption(*item), &AParent);
            folder->setIcon(images.value(kFolderPicture));
            AddFavoriteMenuItems(AForm, *folder, item->SubItems());
            // Can be decided only after the recursive call has filled the submenu.
            folder->menuAction()->setEnabled(!folder->actions().isEmpty());
            AParent.addMenu(folder);
            continue;
        }
        auto *entry = new QAction(images.value(kFavoritePicture), FavoriteCaption(*item), &AParent);
        // A status tip does not treat "&" as a mark, so it gets the name as stored and not the
        // caption.
        entry->setStatusTip(FormatText(MainText("IDS_324", "Connect to \"%s\" profile"), {item->name}));
        ConnectFavoriteEntry(AForm, entry, item);
        AParent.addAction(entry);
    }
}

void FavoriteClick(TfrmFTPTrakonMain &AForm, TOrvoFavoriteItem *AFavorite)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!AFavorite || pane.ConnectStarted())
        return;
    TRemoteServerInfo *site = TSiteStore::FindProfileByID(AFavorite->ProfileID);
    if (!site) {
        Dialogs().MessageDlg(MainText("IDS_227", "Cannot find the server information. Probably the server profile was deleted"),
                             TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    // Has to be written before connecting, while the favourite is certain to exist.
    AFavorite->Hint = site->GetDisplayName();
    // Connecting updates the recent connections, which may free the favourite.
    const auto order = [](int AOrder) { return AOrder == 0 ? 1 : AOrder; };
    // The remote values are copied now because they are needed after the connect. A stored order
    // of 0 becomes 1, while other values, such as -1, stay as they are.
    const int remoteColumn = AFavorite->RemoteSortColumn;
    const int remoteOrder = order(AFavorite->RemoteSortOrder);
    // The local pane is optional. It is sorted before the connect, so it can still read the
    // favourite directly.
    if (TLocalExplorer *local = AForm.LocalExplorer()) {
        local->Files()->SortOrder = order(AFavorite->LocalSortOrder);
        local->Files()->SortColumn = AFavorite->LocalSortColumn;
        local->Files()->MakeSort();
    }
    AForm.Connector().ConnectToProfile(site);
    // From here on AFavorite may be gone; use the copies made above.
    TSortListView *remote = pane.Files();
    remote->SortOrder = remoteOrder;
    remote->SortColumn = remoteColumn;
    remote->MakeSort();
}
