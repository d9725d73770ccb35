/*
 * Makes the actions for changing local files, names them and puts them in the pane's menus. Each
 * action calls a method without arguments that asks the user first; in-place editing skips the
 * rename dialog and calls RenameFile with the typed name. The constructor uses the form's local
 * explorer at once, so that pane must exist before this object is made.
 */
#include "client/localops/ovLocalFileOperations.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalPanePopups.h"
#include "client/panes/ovRenameDelegate.h"
#include "client/panes/ovSortListView.h"
#include "engine/globals/ovServices.h"

#include <QAction>

TLocalFileOperations::TLocalFileOperations(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    AddActions();
}

void TLocalFileOperations::AddActions()
{
    // ARun is a member pointer, called on this object with exceptions kept out of Qt's event loop.
    const auto make = [this](const char *AName, const char *ACaption, void (TLocalFileOperations::*ARun)()) {
        auto *action = new QAction(MainText(QLatin1String(AName), QString::fromUtf8(ACaption)), &FForm);
        action->setObjectName(QLatin1String(AName));
        connect(action, &QAction::triggered, this, [this, ARun] { SwallowExceptions([&] { (this->*ARun)(); }); });
        return action;
    };
    QAction *newFolder = make("actLocalExplorerNewFolder", "New directory", &TLocalFileOperations::MakeDirectory);
    QAction *byMask = make("actLocalExplorerDeleteByMask", "Delete with mask...", &TLocalFileOperations::DeleteByMask);
    QAction *deleteFile = make("actLocalExplorerDeleteFile", "Delete", &TLocalFileOperations::DeleteFile);
    // The rename methods are overloaded, so the cast picks the one without arguments, which asks
    // for the name.
    QAction *renameFile =
        make("actLocalExplorerRenameFile", "Rename", static_cast<void (TLocalFileOperations::*)()>(&TLocalFileOperations::RenameFile));
    QAction *deleteFolder = make("actLocalExplorerDeleteFolder", "Delete", &TLocalFileOperations::DeleteFolder);
    QAction *renameFolder = make("actLocalExplorerRenameFolder", "Rename",
                                 static_cast<void (TLocalFileOperations::*)()>(&TLocalFileOperations::RenameFolder));
    TLocalExplorer &pane = *FForm.LocalExplorer();
    // The first list holds the folder versions of Rename and Delete, the second the file versions.
    AddLocalPaneGroup(pane, {newFolder, renameFolder, deleteFolder, byMask}, {newFolder, renameFile, deleteFile, byMask});
    // F2 edits a row's name in place; the typed name goes to the command's own rename.
    TSortListView *files = pane.Files();
    files->setEditTriggers(QAbstractItemView::EditKeyPressed);
    files->setItemDelegateForColumn(0, new TRenameDelegate(files, [this](const QString &AName) {
                                        SwallowExceptions([&] { RenameFile(AName); });
                                    }));
}
