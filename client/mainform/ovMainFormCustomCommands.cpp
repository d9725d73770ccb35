// The commands of the custom-command list and of the shortcut keys.
#include "client/mainform/ovMainForm.h"

#include "client/usermenus/ovCustomCommandsMenu.h"

#include "dialogs/common/ovDialogs.h"
#include "dialogs/options/ovActionsShortcuts.h"

#include <QAction>
#include <QMenu>

// CreateCustomCommandsMenu runs first, so the lookup of aConfigureCC by object name comes after
// it; if no such action is found, nothing is connected and the rest still runs.
void TfrmFTPTrakonMain::CreateCustomCommandActions()
{
    CreateCustomCommandsMenu(*this);
    if (QAction *configure = findChild<QAction *>(QStringLiteral("aConfigureCC"))) {
        connect(configure, &QAction::triggered, this, [this] {
            SwallowExceptions([this] {
                // Only a true answer from the dialog builds the menu again, through the hooks;
                // after false it stays as it is.
                if (Dialogs().ExecuteCustomCommandsDialog(FCCContainer.Commands(), ActionList(this)))
                    Step(TMainFormStep::CustomCommandsMenu);
            });
        });
    }
    // The window is the parent, so the action lives as long as the window even without an mnuTools
    // menu.
    auto *shortcuts = new QAction(QStringLiteral("Shortcut keys"), this);
    shortcuts->setObjectName(QStringLiteral("aShortcutKeys"));
    shortcuts->setProperty("Category", QStringLiteral("Tools"));
    connect(shortcuts, &QAction::triggered, this, [this] {
        SwallowExceptions([this] { Dialogs().ExecuteCustomizeShortcuts(ActionList(this), FCCContainer.Commands()); });
    });
    if (auto *tools = findChild<QMenu *>(QStringLiteral("mnuTools")))
        tools->addAction(shortcuts);
}
