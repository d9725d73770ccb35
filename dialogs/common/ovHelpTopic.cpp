#include "dialogs/common/ovHelpTopic.h"

#include "engine/globals/ovServices.h"

#include <QAction>

void ShowHelpTopic(int AHelpContext)
{
    // The main window's Help command opens the guide; it reads the topic from its action's data.
    QObject *mainForm = MainForm();
    if (auto *help = mainForm ? mainForm->findChild<QAction *>(QStringLiteral("aHelp")) : nullptr) {
        help->setData(AHelpContext);
        help->trigger();
    }
}
