#pragma once
// Works the action states of a window out again after its state changed: a coalesced zero-timer
// evaluation, and an evaluation before a context menu opens. Each pane and view adds a source
// that fills its part of the snapshot.
#include "engine/window/ovActionStates.h"

#include <QAction>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class QMenu;
class QWidget;

class TActionStateRefresher : public QObject
{
public:
    using TSource = std::function<void(TActionStateSnapshot &)>;

    /// AForm holds the actions and menu items by object name.
    explicit TActionStateRefresher(QWidget *AForm);

    /// A source is asked in the order added; later ones see what earlier ones filled.
    void AddSource(TSource ASource);
    TActionStateSnapshot Snapshot() const;
    /// Evaluates once the events queued now have run; several calls give one evaluation.
    void Schedule();
    /// Evaluates now and applies the states to the form's actions and menu items.
    void Refresh();
    /// Refreshes, then shows exactly the enabled top-level items of AMenu.
    void ShowOnlyEnabledItems(QMenu *AMenu);
    /// While suspended, the form's named actions neither update nor run their commands: they keep
    /// their looks, and triggering one does nothing. Resuming schedules an evaluation.
    void SetSuspended(bool AValue);
    bool Suspended() const { return FSuspended; }

private:
    QWidget *FForm;
    std::vector<TSource> FSources;
    QTimer FTimer;
    bool FSuspended = false;
    /// The actions whose signals the suspension blocked.
    QList<QPointer<QAction>> FBlocked;
};

/// Sets the enabled states and visibilities on the QActions of AForm named in AStates.
void ApplyActionStates(QWidget *AForm, const TActionStates &AStates);
