/*
 * Inserts ready-made groups of actions into the local pane's two context menus, each ahead of an
 * entry found by its object name.
 */
#include "client/panes/ovLocalPanePopups.h"

#include "client/panes/ovLocalExplorer.h"

#include <QAction>
#include <QMenu>

namespace {

void InsertLocalGroup(QMenu *AMenu, const char *APaneCommand, const QList<QAction *> &AGroup)
{
    if (AGroup.isEmpty())
        return;
    // Stays null when no entry has the name; the group and its separator then go to the end.
    QAction *before = nullptr;
    for (QAction *item : AMenu->actions()) {
        if (item->objectName() == QLatin1String(APaneCommand))
            before = item;
    }
    AMenu->insertActions(before, AGroup);
    AMenu->insertSeparator(before);
}

} // namespace

void AddLocalPaneGroup(TLocalExplorer &APane, const QList<QAction *> &ATree, const QList<QAction *> &AFiles)
{
    InsertLocalGroup(APane.TreePopup(), "actLocalExplorerUp", ATree);
    InsertLocalGroup(APane.FilesPopup(), "actLocalExplorerRefreshFiles", AFiles);
}
