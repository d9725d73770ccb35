/*
 * Assigns the built-in keys from one table and limits some of them to a kind of view.
 * SetDefaultShortcuts first sets keys and contexts on the actions it finds by name, then adds the
 * limited actions to the file lists and folder trees of both panes. Remote pages come and go, so
 * existing ones are handled at once and later ones through the pane's page-created callback. The
 * actions must exist before the call, since missing names are skipped.
 */
#include "client/mainform/ovDefaultShortcuts.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovSortListView.h"

#include <QAction>
#include <QKeySequence>
#include <QTabWidget>

namespace {

// Where a key works: anywhere in the window, or in one kind of view only, so that the same key
// reaches the command of the view that has the focus.
enum class TKeyScope { Window, RemoteList, RemoteTree, LocalList, LocalTree };

// One row of the table: the action's object name, its keys and where they work.
struct TDefaultShortcut
{
    const char *Action;
    QList<QKeySequence> Keys;
    TKeyScope Scope;
};

const QList<TDefaultShortcut> &DefaultShortcuts()
{
    using S = TKeyScope;
    // Delete stands here four times and F2 twice; a key may repeat only if its rows have different
    // view scopes.
    static const QList<TDefaultShortcut> shortcuts = {
        {"actRemoteExplorerRefresh", {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}, S::Window},
        // The command makes the folder in the local pane while that pane is active.
        {"actRemoteExplorerNewFolder", {QKeySequence(Qt::Key_F7)}, S::Window},
        {"actRemoteExplorerUpload", {QKeySequence(Qt::CTRL | Qt::Key_U)}, S::Window},
        {"actRemoteExplorerDownload", {QKeySequence(Qt::CTRL | Qt::Key_D)}, S::Window},
        {"actRemoteExplorerDeleteFile", {QKeySequence(Qt::Key_Delete)}, S::RemoteList},
        {"actRemoteExplorerDeleteFolder", {QKeySequence(Qt::Key_Delete)}, S::RemoteTree},
        {"actRemoteExplorerRenameFile", {QKeySequence(Qt::Key_F2)}, S::RemoteList},
        {"actLocalExplorerDeleteFile", {QKeySequence(Qt::Key_Delete)}, S::LocalList},
        {"actLocalExplorerDeleteFolder", {QKeySequence(Qt::Key_Delete)}, S::LocalTree},
        {"actLocalExplorerRenameFile", {QKeySequence(Qt::Key_F2)}, S::LocalList},
    };
    return shortcuts;
}

// Gives the view the actions of its scope.
void AddScopedActions(TfrmFTPTrakonMain &AForm, QWidget *AView, TKeyScope AScope)
{
    for (const TDefaultShortcut &shortcut : DefaultShortcuts()) {
        if (shortcut.Scope != AScope)
            continue;
        // A key limited to a widget fires only if the action belongs to that widget, so without
        // this the key would do nothing in the view.
        if (QAction *action = AForm.findChild<QAction *>(QLatin1String(shortcut.Action)))
            AView->addAction(action);
    }
}

void AddRemotePageActions(TfrmFTPTrakonMain &AForm, TRemoteExplorerPage *APage)
{
    AddScopedActions(AForm, APage->Files(), TKeyScope::RemoteList);
    AddScopedActions(AForm, APage->Dirs(), TKeyScope::RemoteTree);
}

} // namespace

void SetDefaultShortcuts(TfrmFTPTrakonMain &AForm)
{
    for (const TDefaultShortcut &shortcut : DefaultShortcuts()) {
        QAction *action = AForm.findChild<QAction *>(QLatin1String(shortcut.Action));
        if (!action)
            continue;
        action->setShortcuts(shortcut.Keys);
        // With the default window-wide context the four Delete actions would be ambiguous, and Qt
        // would trigger none of them. Now the focus decides: Delete in the remote list reaches
        // actRemoteExplorerDeleteFile, in the remote tree actRemoteExplorerDeleteFolder.
        if (shortcut.Scope != TKeyScope::Window)
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (TLocalExplorer *local = AForm.LocalExplorer()) {
        AddScopedActions(AForm, local->Files(), TKeyScope::LocalList);
        AddScopedActions(AForm, local->Dirs(), TKeyScope::LocalTree);
    }
    TRemoteExplorer &remote = AForm.RemoteExplorer();
    for (int i = 0; i < remote.PageControl()->count(); ++i) {
        // A tab that is not a connection page gives null and is passed over.
        if (auto *page = dynamic_cast<TRemoteExplorerPage *>(remote.PageControl()->widget(i)))
            AddRemotePageActions(AForm, page);
    }
    // The callback keeps a reference to the form, which owns the remote pane and so must outlive
    // any page creation.
    remote.OnPageCreated.push_back([&AForm](TRemoteExplorerPage *APage) { AddRemotePageActions(AForm, APage); });
}
