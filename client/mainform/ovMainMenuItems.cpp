/*
 * Rearranges the finished main menu: nine commands get menu items of their own, the
 * synchronization commands move into a submenu, and two context menus of the transfer area are
 * also hung under Transfer. Everything is looked up by object name, and what is not found is
 * skipped, so the actions and menus must exist before CreateMainMenuItems runs. Triggering an item
 * triggers its action, and a change of the action is copied back to the item, so the action stays
 * the one to change.
 */
#include "client/mainform/ovMainMenuItems.h"

#include "client/mainform/ovMainForm.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// An item of its own for an action: a menu item can then be hidden while the toolbar button and
// the shortcut of the action stay. The shortcut is only shown: a second action with the same
// shortcut would make it ambiguous.
QAction *itemFor(TfrmFTPTrakonMain &AForm, const char *AName, QAction *AAction, bool AFollowEnabled)
{
    auto *item = new QAction(&AForm);
    item->setObjectName(QLatin1String(AName));
    const auto follow = [item, AAction, AFollowEnabled] {
        const QString shortcut = AAction->shortcut().toString(QKeySequence::NativeText);
        // What follows the tab is drawn in the shortcut column: Open and Ctrl+O would give Open, a
        // tab and Ctrl+O.
        item->setText(shortcut.isEmpty() ? AAction->text() : AAction->text() + u'\t' + shortcut);
        item->setIcon(AAction->icon());
        if (AFollowEnabled)
            item->setEnabled(AAction->isEnabled());
    };
    // The signal reports only later changes, so the first copy is made by hand.
    follow();
    // With the item as context the connection ends when the item is deleted, and the captured
    // pointer is not used after that.
    QObject::connect(AAction, &QAction::changed, item, follow);
    QObject::connect(item, &QAction::triggered, AAction, &QAction::trigger);
    return item;
}

QMenu *menuHolding(TfrmFTPTrakonMain &AForm, QAction *AAction)
{
    // Searches menus whose parent is the menu bar or lies below it; a menu parented to the window
    // is not found. The first match wins.
    for (QMenu *menu : AForm.menuBar()->findChildren<QMenu *>()) {
        if (menu->actions().contains(AAction))
            return menu;
    }
    return nullptr;
}

void replaceInMenu(TfrmFTPTrakonMain &AForm, QAction *AAction, QAction *AItem)
{
    if (QMenu *menu = menuHolding(AForm, AAction)) {
        // The action marks the place, so the item goes in before the action comes out. Removing it
        // does not delete it: toolbars and shortcuts keep it.
        menu->insertAction(AAction, AItem);
        menu->removeAction(AAction);
    }
}

// A context menu of the transfer area, also as a submenu at the end of the Transfer menu.
void addSubmenu(TfrmFTPTrakonMain &AForm, const char *AMenu, const char *AName, const QString &ATitle)
{
    auto *menu = AForm.findChild<QMenu *>(QLatin1String(AMenu));
    auto *transfer = AForm.findChild<QMenu *>(QStringLiteral("mnuTransfer"));
    if (!menu || !transfer)
        return;
    menu->setTitle(ATitle);
    menu->menuAction()->setObjectName(QLatin1String(AName));
    // The menu does not change its owner and can still pop up as a context menu.
    transfer->addMenu(menu);
}

} // namespace

void CreateMainMenuItems(TfrmFTPTrakonMain &AForm)
{
    const auto action = [&AForm](const char *AName) { return AForm.findChild<QAction *>(QLatin1String(AName)); };
    const struct
    {
        const char *Item;
        const char *Action;
        bool FollowEnabled; // the rules switch only the item's visibility
    } items[] = {
        {"miConnect", "aConnect", true},
        {"miConnectNew", "aConnectNew", true},
        {"miDisconnect", "aDisconnect", true},
        {"miDuplicate", "aDuplicate", true},
        {"miCancel", "aCancel", true},
        {"miUploadfile", "actRemoteExplorerUpload", false},
        {"miUploaddirectory", "actRemoteExplorerUploadFolder", false},
        {"miDownloadfile", "actRemoteExplorerDownload", false},
        {"miDownloaddirectory", "actRemoteExplorerDownloadFolder", false},
    };
    for (const auto &entry : items) {
        if (QAction *command = action(entry.Action))
            replaceInMenu(AForm, command, itemFor(AForm, entry.Item, command, entry.FollowEnabled));
    }

    auto *synchronization = new QMenu(&AForm);
    QAction *synchronize = action("aSynchronize");
    // Done before the loop, which takes aSynchronize out of its menu and with it the mark for the
    // place. If no menu holds the action, the submenu is filled but not inserted.
    if (QMenu *transfer = synchronize ? menuHolding(AForm, synchronize) : nullptr)
        transfer->insertMenu(synchronize, synchronization);
    for (const char *name : {"aSynchronize", "aMirrorOnLocal", "aMirrorOnRemote"}) {
        if (QAction *command = action(name)) {
            // An action may sit in several menus at once, so it is taken out of the old one to
            // avoid a second entry.
            if (QMenu *menu = menuHolding(AForm, command); menu && menu != synchronization)
                menu->removeAction(command);
            synchronization->addAction(command);
        }
    }
    synchronization->setTitle(MainText("miSynchronization", "S&ynchronization"));
    synchronization->menuAction()->setObjectName(QStringLiteral("miSynchronization"));
    addSubmenu(AForm, "popTransfers", "miTransferList", MainText("miTransferList", "Transfer &list"));
    addSubmenu(AForm, "popQueueItems", "miQueue", MainText("miQueue", "&Queue"));
}
