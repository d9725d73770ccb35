#pragma once
// The groups of commands that the window's parts add to the local pane's context menus.
#include <QList>

class QAction;
class TLocalExplorer;

/// Adds the commands as one group to the folder tree's menu (ATree) and to the file list's menu
/// (AFiles), each group before the pane's own commands and closed by a separator. Groups must
/// be added before a menu first shows.
void AddLocalPaneGroup(TLocalExplorer &APane, const QList<QAction *> &ATree, const QList<QAction *> &AFiles);
