#pragma once
// Actions as the main window makes them: a name, a caption, a category and a shortcut.
#include <QAction>
#include <QList>

/// A new action of AOwner, also appended to AActions.
inline QAction *AddWindowAction(QObject &AOwner, QList<QAction *> &AActions, const char *AName, const char *ACaption,
                                const char *ACategory, const char *AKeys)
{
    auto *action = new QAction(QString::fromUtf8(ACaption), &AOwner);
    action->setObjectName(QLatin1String(AName));
    action->setProperty("Category", QLatin1String(ACategory));
    action->setShortcut(QKeySequence(QLatin1String(AKeys)));
    AActions << action;
    return action;
}
