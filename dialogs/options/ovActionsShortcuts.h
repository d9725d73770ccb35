#pragma once
// The user's keyboard shortcuts of the window's actions: one string value per action that has a
// category, named like the action, holding its shortcut text. They lie in the section
// "Shortcuts" of an ini file the user chose or, without a file, in the registry key "Shortcuts"
// directly under HKEY_CURRENT_USER.
#include <QList>
#include <QString>

class QAction;
class QObject;
class TCustomIniFile;

/// The actions of AOwner (the window's action list), in the order they were made.
QList<QAction *> ActionList(QObject *AOwner);

/// An empty AFileName means the registry.
void LoadActionsShortcuts(const QString &AFileName, const QList<QAction *> &AActions);
void SaveActionsShortcuts(const QString &AFileName, const QList<QAction *> &AActions);

/// A missing value keeps the action's shortcut; an unreadable text gives none.
void LoadActionsShortcuts(const TCustomIniFile &AIni, const QList<QAction *> &AActions);
void SaveActionsShortcuts(TCustomIniFile &AIni, const QList<QAction *> &AActions);
