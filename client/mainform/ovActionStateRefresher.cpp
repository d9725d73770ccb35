/*
 * Derives the enabled and visible states of a window's actions from a snapshot that registered
 * sources fill in turn. A state change calls Schedule, whose zero timer ends in Refresh; Refresh
 * gathers the snapshot, has the states worked out for the names the form really has, and applies
 * them. Suspension blocks the actions' signals and turns Refresh into a no-op until it is lifted.
 */
#include "client/mainform/ovActionStateRefresher.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace {

// A menu keeps the items it was built with, so that hiding one never hides it elsewhere: an
// action shared with a toolbar stays visible there.
const char *const AllItemsProperty = "ovAllItems";

// Looks the actions up afresh on each call, so ones added later are included. Unnamed actions are
// left out, and of two with the same name only the one found last is kept.
QHash<QString, QAction *> NamedActions(QWidget *AForm)
{
    QHash<QString, QAction *> result;
    const QList<QAction *> actions = AForm->findChildren<QAction *>();
    for (QAction *action : actions) {
        if (!action->objectName().isEmpty())
            result.insert(action->objectName(), action);
    }
    return result;
}

} // namespace

TActionStateRefresher::TActionStateRefresher(QWidget *AForm) : QObject(AForm), FForm(AForm)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(0);
    connect(&FTimer, &QTimer::timeout, this, &TActionStateRefresher::Refresh);
}

void TActionStateRefresher::AddSource(TSource ASource)
{
    FSources.push_back(std::move(ASource));
}

TActionStateSnapshot TActionStateRefresher::Snapshot() const
{
    TActionStateSnapshot snapshot;
    for (const TSource &source : FSources)
        source(snapshot);
    return snapshot;
}

void TActionStateRefresher::Schedule()
{
    if (!FTimer.isActive())
        FTimer.start();
}

void TActionStateRefresher::Refresh()
{
    // A direct call also covers an evaluation still waiting on the timer, which would otherwise
    // run a second time.
    FTimer.stop();
    if (FSuspended)
        return;
    const QHash<QString, QAction *> actions = NamedActions(FForm);
    const QList<QString> names = actions.keys();
    ApplyActionStates(FForm, RefreshActionStates(Snapshot(), QSet<QString>(names.begin(), names.end())));
}

void TActionStateRefresher::ShowOnlyEnabledItems(QMenu *AMenu)
{
    // Has to come first, because the filter below reads the enabled states it sets.
    Refresh();
    // The full list is stored on the first call only, so the menu must be complete by then: an
    // item inserted later is removed below and not put back.
    if (!AMenu->property(AllItemsProperty).isValid())
        AMenu->setProperty(AllItemsProperty, QVariant::fromValue(AMenu->actions()));
    const auto items = AMenu->property(AllItemsProperty).value<QList<QAction *>>();
    for (QAction *item : AMenu->actions())
        AMenu->removeAction(item);
    for (QAction *item : items) {
        if (item->isSeparator() || item->isEnabled())
            AMenu->addAction(item);
    }
}

void TActionStateRefresher::SetSuspended(bool AValue)
{
    if (AValue == FSuspended)
        return;
    FSuspended = AValue;
    if (AValue) {
        for (QAction *action : NamedActions(FForm)) {
            // Actions that were already blocked are not recorded, so resuming leaves them blocked.
            if (!action->signalsBlocked()) {
                action->blockSignals(true);
                FBlocked << action;
            }
        }
        return;
    }
    for (const QPointer<QAction> &action : std::as_const(FBlocked)) {
        // Null when the action was destroyed during the suspension.
        if (action)
            action->blockSignals(false);
    }
    FBlocked.clear();
    // Makes up for the evaluations that Refresh dropped while suspended.
    Schedule();
}

void ApplyActionStates(QWidget *AForm, const TActionStates &AStates)
{
    const QHash<QString, QAction *> actions = NamedActions(AForm);
    for (auto it = AStates.Enabled.cbegin(); it != AStates.Enabled.cend(); ++it) {
        // A state for a name without an action is skipped.
        if (QAction *action = actions.value(it.key()))
            action->setEnabled(it.value());
    }
    for (auto it = AStates.Visible.cbegin(); it != AStates.Visible.cend(); ++it) {
        if (QAction *action = actions.value(it.key()))
            action->setVisible(it.value());
    }
}
