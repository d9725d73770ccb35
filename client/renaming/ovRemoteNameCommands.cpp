/*
 * Connects the window's rename, new folder and find actions to the functions that carry them out,
 * and sets up renaming in place for the remote list and tree. Actions are looked up by name once
 * in the constructor, while each page of the remote pane gets its own delegates through WirePage.
 * Exceptions from a command or a rename stop at the handler.
 */
#include "client/renaming/ovRemoteNameCommands.h"

#include "client/mainform/ovActionStateRefresher.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRenameDelegate.h"
#include "client/panes/ovSortListView.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/renaming/ovRemoteRename.h"
#include "client/search/ovRemoteSearch.h"

#include <QAction>
#include <QPointer>

TRemoteNameCommands::TRemoteNameCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    const auto run = [this](const char *AName, void (*ARun)(TfrmFTPTrakonMain &)) {
        // A window without an action of this name simply goes without that command.
        if (QAction *action = FForm.findChild<QAction *>(QLatin1String(AName)))
            connect(action, &QAction::triggered, this, [this, ARun] { SwallowExceptions([&] { ARun(FForm); }); });
    };
    run("actRemoteExplorerRenameFile", RenameFile);
    run("actRemoteExplorerRenameFolder", RenameFolder);
    run("actRemoteExplorerNewFolder", [](TfrmFTPTrakonMain &AWindow) {
        // With the local pane active the folder is made there.
        const TActiveControl active = AWindow.ActionStates().Snapshot().ActiveControl;
        QAction *local = AWindow.findChild<QAction *>(QStringLiteral("actLocalExplorerNewFolder"));
        if (local && (active == TActiveControl::LocalList || active == TActiveControl::LocalTree))
            local->trigger();
        else
            MakeDirectory(AWindow);
    });
    run("aFindFile", FindFileExecute);
    TRemoteExplorer &pane = FForm.RemoteExplorer();
    // The hook covers pages created later, the loop below those that already exist; without
    // either, some tabs could not rename in place.
    pane.OnPageCreated.push_back([this](TRemoteExplorerPage *APage) { WirePage(APage); });
    for (int i = 0; i < pane.PageControl()->count(); ++i)
        WirePage(static_cast<TRemoteExplorerPage *>(pane.PageControl()->widget(i)));
}

void TRemoteNameCommands::WirePage(TRemoteExplorerPage *APage)
{
    TSortListView *files = APage->Files();
    files->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // A view does not own its delegate; the view passed as parent is what deletes it.
    files->setItemDelegateForColumn(0, new TRenameDelegate(files, [this](const QString &AName) {
                                        SwallowExceptions([&] { RenameFile(FForm, AName); });
                                    }));
    TRemoteDirTree *tree = APage->Dirs();
    tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    tree->setItemDelegate(new TRenameDelegate(tree, [this](const QString &AName) {
        SwallowExceptions([&] { RenameFolder(FForm, AName); });
    }));
    // Every folder node but the root can be renamed in place; F2 edits the current one.
    connect(tree, &QTreeWidget::currentItemChanged, tree, [](QTreeWidgetItem *ACurrent) {
        // The flag is added once per node, when it first becomes current, because setting flags
        // again would report a needless item change.
        if (ACurrent && ACurrent->parent() && !(ACurrent->flags() & Qt::ItemIsEditable))
            ACurrent->setFlags(ACurrent->flags() | Qt::ItemIsEditable);
    });
}
