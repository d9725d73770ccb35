/*
 * Builds the Quick View and edit actions of both panes and puts them into the menus. Each action's
 * triggered signal runs its command through SwallowExceptions, and the commands themselves are the
 * free functions of ovQuickView.h. The remote actions are placed by name, so they must exist
 * before the placing; the local ones go straight to the front of the pane's file menu and are
 * skipped when there is no local pane.
 */
#include "client/quickview/ovQuickView.h"

#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QMenu>

#include <functional>

namespace {

// The sub-menu "Edit" of a pane's menus, holding the pane's edit actions; AName is the name its
// item carries for the action states.
QMenu *QuickViewEditMenu(TfrmFTPTrakonMain &AForm, const char *AName, const QList<QAction *> &AActions)
{
    // The form owns the menu, so a caller may drop the returned pointer, as the remote part does.
    auto *menu = new QMenu(MainText(AName, "&Edit"), &AForm);
    menu->menuAction()->setObjectName(QLatin1String(AName));
    menu->addActions(AActions);
    return menu;
}

} // namespace

TQuickViewCommands::TQuickViewCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    const auto wire = [this](QAction *AAction, std::function<void()> ARun) {
        connect(AAction, &QAction::triggered, this, [run = std::move(ARun)] { SwallowExceptions(run); });
        return AAction;
    };
    const auto remote = [&](const char *AName, const char *ACaption, TQuickViewAction AAction) {
        // AAction is copied into the handler, which runs long after this helper's parameters are
        // gone.
        return wire(RemoteExplorerAction(FForm, AName, ACaption),
                    [this, AAction] { aQuickViewExecute(FForm, AAction); });
    };
    remote("aQuickView", "Quick View", TQuickViewAction::QuickView);
    remote("aEditRemote", "Edit", TQuickViewAction::EditRemote);
    QuickViewEditMenu(
        FForm, "miEdit",
        {remote("aEditRemoteInternal", "Edit with internal editor", TQuickViewAction::EditRemoteInternal),
         remote("aEditRemoteAssoc", "Edit with associated editor", TQuickViewAction::EditRemoteAssoc),
         remote("aEditRemoteWith", "Edit with...", TQuickViewAction::EditRemoteWith)});
    // The second call anchors on what the first has just placed, so the order matters: move to
    // local, Quick View, then the Edit sub-menu.
    PlaceActionAfter(FForm, "actRemoteExplorerMoveToLocal", "aQuickView");
    PlaceActionAfter(FForm, "aQuickView", "miEdit");

    TLocalExplorer *localPane = FForm.LocalExplorer();
    if (!localPane)
        return;
    const auto local = [&](const char *AName, const char *ACaption, std::function<void()> ARun) {
        auto *action = new QAction(MainText(AName, ACaption), &FForm);
        action->setObjectName(QLatin1String(AName));
        action->setProperty("Category", QStringLiteral("Local Explorer"));
        return wire(action, std::move(ARun));
    };
    QAction *open = local("aOpenLocFile", "Open", [this] { aOpenLocFileExecute(FForm); });
    QMenu *localEdit = QuickViewEditMenu(
        FForm, "Edit1",
        {local("aEditLocFileAssociated", "Edit with associated editor",
               [this] { aEditLocalExecute(FForm, TLocalEditAction::Associated); }),
         local("aEditInternalLoc", "Edit with internal editor",
               [this] { aEditLocalExecute(FForm, TLocalEditAction::Internal); }),
         local("aEditLocalWith", "Edit with...", [this] { aEditLocalExecute(FForm, TLocalEditAction::With); })});
    QMenu *files = localPane->FilesPopup();
    // For an empty menu this is null, and insertActions then appends.
    QAction *first = files->actions().value(0);
    files->insertActions(first, {open, localEdit->menuAction()});
}
