/*
 * Answers questions for the custom command and shortcut dialogs without touching any widget. Two
 * lookups search actions first and custom commands second, and return a text naming the holder of
 * a shortcut. Shortcut editing works on copies: CopyActions makes them, and ApplyShortcuts later
 * writes their shortcuts back to the real actions, pairing the two by object name.
 */
#include "dialogs/customcommands/ovCustomCommandRules.h"

#include "dialogs/options/ovShortCuts.h"
#include "engine/customcommands/ovCustomCommands.h"

#include <QAction>
#include <QVariant>

TCustomConfButtons CustomConfButtons(int ASelected, int ACount)
{
    // Row 0 of 3 gives Edit, Delete and MoveDown; row 2 of 3 gives MoveUp instead of MoveDown; a
    // single row gives neither move.
    const bool selected = ASelected >= 0 && ASelected < ACount;
    return {selected, selected, selected && ASelected > 0, selected && ASelected < ACount - 1};
}

QString StrippedCaption(const QString &ACaption)
{
    // "&Edit..." becomes "Edit".
    QString result = ACaption;
    return result.remove(u'&').remove(QStringLiteral("..."));
}

TShortCut ActionShortCut(const QAction *AAction)
{
    return KeySequenceToShortCut(AAction->shortcut());
}

QString ActionCategory(const QAction *AAction)
{
    return AAction->property("Category").toString();
}

QString HotKeyHolder(TShortCut AShortCut, const QList<QAction *> &AActions, const TCustomCommands &ACommands,
                     const TCustomCommandItem *AEdited)
{
    // Commands without a hot key store scNone, so without this test they would count as holders of
    // it.
    if (AShortCut == scNone)
        return QString();
    for (const QAction *action : AActions) {
        if (ActionShortCut(action) == AShortCut)
            return action->text();
    }
    for (int i = 0; i < ACommands.Count(); ++i) {
        const TCustomCommandItem *item = ACommands.Items(i);
        // The edited command is told apart by address, so keeping its own key is no conflict.
        if (item != AEdited && item->ShortCut == AShortCut)
            return item->Title();
    }
    return QString();
}

QString ShortcutConflict(TShortCut AShortCut, const QAction *AAction, const QList<QAction *> &AWorking,
                         const TCustomCommands &ACommands)
{
    if (AShortCut == scNone)
        return QString();
    for (const QAction *action : AWorking) {
        // AAction must be one of the AWorking objects. The comparison is by address, so an
        // original action would meet its own copy as a conflict.
        if (action != AAction && ActionShortCut(action) == AShortCut)
            return ActionCategory(action) + QStringLiteral(" | ") + StrippedCaption(action->text());
    }
    for (int i = 0; i < ACommands.Count(); ++i) {
        if (ACommands.Items(i)->ShortCut == AShortCut)
            return QStringLiteral("Custom Command | ") + ACommands.Items(i)->Command;
    }
    return QString();
}

QStringList ActionCategories(const QList<QAction *> &AActions)
{
    QStringList categories;
    for (const QAction *action : AActions) {
        const QString category = ActionCategory(action);
        if (!category.isEmpty() && !categories.contains(category))
            categories << category;
    }
    return categories;
}

QList<QAction *> CopyActions(const QList<QAction *> &AActions, QObject *AOwner)
{
    QList<QAction *> copies;
    for (int i = 0; i < AActions.size(); ++i) {
        const QAction *action = AActions[i];
        if (ActionCategory(action).isEmpty())
            continue;
        auto *copy = new QAction(action->text(), AOwner);
        copy->setToolTip(action->toolTip());
        copy->setStatusTip(action->statusTip());
        copy->setProperty("Category", ActionCategory(action));
        copy->setShortcut(action->shortcut());
        copy->setObjectName(action->objectName());
        // The index counts skipped actions too: if only actions 0 and 2 have a category, the tags
        // are 0 and 2.
        copy->setProperty("Tag", i);
        copies << copy;
    }
    return copies;
}

void ApplyShortcuts(const QList<QAction *> &AWorking, const QList<QAction *> &AActions)
{
    for (QAction *action : AActions) {
        if (ActionCategory(action).isEmpty())
            continue;
        for (const QAction *working : AWorking) {
            // The first copy with the name decides. An action without a matching copy keeps its
            // shortcut.
            if (working->objectName().compare(action->objectName(), Qt::CaseInsensitive) == 0) {
                action->setShortcut(working->shortcut());
                break;
            }
        }
    }
}
