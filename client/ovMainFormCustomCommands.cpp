// The commands of the custom-command list and of the shortcut keys.
#include "client/ovMainForm.h"

#include "client/ovCustomCommandsMenu.h"

#include "dialogs/ovActionsShortcuts.h"
#include "dialogs/ovDialogs.h"

#include <QAction>
#include <QMenu>

// The custom commands menu is built before the lookups by object name, which find only children
// that already exist. If aConfigureCC or mnuTools is not found, that connection or menu entry is
// left out without an error.
void TfrmFTPTrakonMain::CreateCustomCommandActions()
{
    CreateCustomCommandsMenu(*this);
    if (QAction *configure = findChild<QAction *>(QStringLiteral("aConfigureCC"))) {
        connect(configure, &QAction::triggered, this, [this] {
            SwallowExceptions([this] {
                // The action list is collected when the command runs, so it includes actions added
                // after this method. The menu step follows only when the dialog returns true.
                if (Dialogs().ExecuteCustomCommandsDialog(FCCContainer.Commands(), ActionList(this)))
                    Step(TMainFormStep::CustomCommandsMenu);
            });
        });
    }
    auto *shortcuts = new QAction(QStringLiteral("Shortcut keys"), this);
    shortcuts->setObjectName(QStringLiteral("aShortcutKeys"));
    shortcuts->setProperty("Category", QStringLiteral("Tools"));
    connect(shortcuts, &QAction::triggered, this, [this] {
        SwallowExceptions([this] { Dialogs().ExecuteCustomizeShortcuts(ActionList(this), FCCContainer.Commands()); });
    });
    if (auto *tools = findChild<QMenu *>(QStringLiteral("mnuTools")))
        tools->addAction(shortcuts);
}
