#include "dialogs/common/ovHelpTopic.h"

#include "engine/globals/ovServices.h"

#include <QAction>

void ShowHelpTopic(int)
{
    // The desktop's help viewer opens no topic by number, so every topic opens the help file as
    // the main window's own Help command does; the dialogs reach it by name.
    QObject *mainForm = MainForm();
    if (auto *help = mainForm ? mainForm->findChild<QAction *>(QStringLiteral("aHelp")) : nullptr)
        help->trigger();
}
