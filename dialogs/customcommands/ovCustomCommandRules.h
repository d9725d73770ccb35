#pragma once
// The rules behind the custom-command and shortcut dialogs: button states of the command list,
// who already holds a hot key, and the working copy of the window's actions.
#include "engine/options/ovShortCutValue.h"

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QObject;
class TCustomCommandItem;
class TCustomCommands;

/// The command list's buttons for the selected row (-1: none) of ACount rows.
struct TCustomConfButtons
{
    bool Edit = false;
    bool Delete = false;
    bool MoveUp = false;
    bool MoveDown = false;
    bool operator==(const TCustomConfButtons &) const = default;
};
TCustomConfButtons CustomConfButtons(int ASelected, int ACount);

/// A caption without every "&" and every "...".
QString StrippedCaption(const QString &ACaption);
/// The action's shortcut value.
TShortCut ActionShortCut(const QAction *AAction);
/// Its category; empty for none.
QString ActionCategory(const QAction *AAction);

/// Who holds AShortCut already, for the command editor: the caption of the first action with it,
/// else the title of the first command of ACommands other than AEdited; empty when nobody does
/// or AShortCut is none.
QString HotKeyHolder(TShortCut AShortCut, const QList<QAction *> &AActions, const TCustomCommands &ACommands,
                     const TCustomCommandItem *AEdited);

/// The shortcut dialog's conflict text for AShortCut given to AAction: "<category> | <caption>"
/// of the first other working action with it, else "Custom Command | <command>"; empty for none.
QString ShortcutConflict(TShortCut AShortCut, const QAction *AAction, const QList<QAction *> &AWorking,
                         const TCustomCommands &ACommands);

/// The categories of AActions, each once, in order of first appearance.
QStringList ActionCategories(const QList<QAction *> &AActions);
/// A working copy of every action with a category, owned by AOwner: caption, hints, category,
/// shortcut and name, and the action's index in AActions as "Tag".
QList<QAction *> CopyActions(const QList<QAction *> &AActions, QObject *AOwner);
/// Every action of AActions with a category takes the shortcut of the working action with the
/// same name (without regard to case).
void ApplyShortcuts(const QList<QAction *> &AWorking, const QList<QAction *> &AActions);
