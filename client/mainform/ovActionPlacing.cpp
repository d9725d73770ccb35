/*
 * Slots extra commands into menus that already exist: an action is looked up or made by object
 * name, then inserted behind a related one wherever a menu shows that one.
 */
#include "client/mainform/ovActionPlacing.h"

#include "engine/globals/ovServices.h"

#include <QAction>
#include <QMenu>

void PlaceActionAfter(const QObject &AOwner, const char *AKin, const char *AName)
{
    QAction *kin = AOwner.findChild<QAction *>(QLatin1String(AKin));
    QAction *action = AOwner.findChild<QAction *>(QLatin1String(AName));
    if (!kin || !action)
        return;
    for (QObject *object : kin->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(object);
        if (!menu || menu->actions().contains(action))
            continue;
        const QList<QAction *> actions = menu->actions();
        // With [A, kin, B], at is 2 and the action goes before B; when kin is last, at equals the
        // size and the null makes insertAction append.
        const qsizetype at = actions.indexOf(kin) + 1;
        menu->insertAction(at < actions.size() ? actions.at(at) : nullptr, action);
    }
}

QAction *RemoteExplorerAction(QObject &AOwner, const char *AName, const char *ACaption)
{
    auto *action = AOwner.findChild<QAction *>(QLatin1String(AName));
    if (!action) {
        action = new QAction(MainText(QLatin1String(AName), QString::fromUtf8(ACaption)), &AOwner);
        // The name lets the next call find this action instead of making a second one.
        action->setObjectName(QLatin1String(AName));
        action->setProperty("Category", QStringLiteral("Remote Explorer"));
    }
    return action;
}
