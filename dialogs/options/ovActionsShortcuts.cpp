/*
 * Reads and writes action shortcuts as text under one section name, which serves both an ini file
 * and the registry. The overloads taking a file name open the right store and pass it to those
 * that walk the actions.
 */
#include "dialogs/options/ovActionsShortcuts.h"

#include "dialogs/options/ovShortCuts.h"
#include "platform/ini/IniFile.h"
#include "platform/registry/RegIniFile.h"

#include <QAction>

#include <memory>

namespace {

const QString Section = QStringLiteral("Shortcuts");

bool HasCategory(const QAction *AAction)
{
    return !AAction->property("Category").toString().isEmpty();
}

std::unique_ptr<TCustomIniFile> ShortcutsFile(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return std::make_unique<TRegIniFile>(QString());
    return std::make_unique<TIniFile>(AFileName);
}

} // namespace

QList<QAction *> ActionList(QObject *AOwner)
{
    return AOwner->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
}

void LoadActionsShortcuts(const TCustomIniFile &AIni, const QList<QAction *> &AActions)
{
    for (QAction *action : AActions) {
        // A missing value keeps every key of the action, a second one too.
        if (!HasCategory(action) || !AIni.ValueExists(Section, action->objectName()))
            continue;
        // This replaces the action's whole key list, so an action with two keys is left with at
        // most one.
        action->setShortcut(ShortCutToKeySequence(TextToShortCut(AIni.ReadString(Section, action->objectName(), QString()))));
    }
}

void SaveActionsShortcuts(TCustomIniFile &AIni, const QList<QAction *> &AActions)
{
    for (const QAction *action : AActions) {
        // Actions without a shortcut are written too, since a missing value would leave their
        // present keys in place on loading.
        if (HasCategory(action))
            AIni.WriteString(Section, action->objectName(), ShortCutToText(KeySequenceToShortCut(action->shortcut())));
    }
}

void LoadActionsShortcuts(const QString &AFileName, const QList<QAction *> &AActions)
{
    // The temporary store lives until the end of this statement, so the reference stays valid
    // during the call.
    LoadActionsShortcuts(*ShortcutsFile(AFileName), AActions);
}

void SaveActionsShortcuts(const QString &AFileName, const QList<QAction *> &AActions)
{
    const std::unique_ptr<TCustomIniFile> ini = ShortcutsFile(AFileName);
    SaveActionsShortcuts(*ini, AActions);
    ini->UpdateFile();
}
