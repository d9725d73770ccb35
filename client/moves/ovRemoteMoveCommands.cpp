/*
 * Runs the move commands of the remote pane from the selection to the refreshed view. A move on
 * the server takes the names and the source folder from the pane, asks for a target, checks it,
 * moves inside a transfer batch and then refreshes the source before the target. The two moves
 * between the systems are handed to the folder transfers instead. The command object connects the
 * menu actions to these functions and keeps exceptions inside each handler.
 */
#include "client/moves/ovRemoteMoveCommands.h"

#include "client/browsing/ovRemoteNodeRefresh.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "client/moves/ovMoveToFolderPick.h"
#include "client/moves/ovRemoteMoves.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/fileops/ovMoveToFolderRules.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"

#include <QAction>
#include <QPersistentModelIndex>

namespace {

// A target the folder picker would not offer (the moved folder itself, below it, or where the
// objects already are) is refused before anything is sent.
bool MoveTargetAllowed(TfrmFTPTrakonMain &AForm, bool AForFiles, const QString &ACurrent, const QStringList &ANames,
                       const QString &ATarget)
{
    if (TMoveToFolderRules(AForFiles, ACurrent, ANames).Allows(ATarget))
        return true;
    TSharedTaskDialog &dialog = AForm.TaskDialog();
    dialog.Reset();
    dialog.Title =
        MainText("IDS_Move_UnableToMoveObjectToNewLocationTitle", "Unable to move the object to new location.");
    dialog.Text = FormatText(MainText("IDS_Move_TheObjectCouldNotBeMovedText",
                                      "The object \"%s\" could not be moved to a new location."),
                             {ANames.join(QStringLiteral(", "))})
                  + QStringLiteral("\n\n") + FormatText(MainText("IDS_Move_From", "From: %s"), {ACurrent})
                  + QStringLiteral("\n\n") + FormatText(MainText("IDS_Move_To", "To: %s"), {ATarget});
    dialog.DlgType = TMsgDlgType::mtError;
    dialog.Buttons = mbOK;
    dialog.Execute();
    return false;
}

// The move inside the batch bracket; False when nothing was moved or the batch could not start.
bool MoveInBatch(TfrmFTPTrakonMain &AForm, const QString &AFrom, const QString &ATo, const QStringList &ANames)
{
    // Stays False when the batch or the move throws, so the callers then leave the view as it is.
    bool result = false;
    SwallowExceptions([&] {
        // The batch object lives to the end of the lambda, so the batch also ends when the move
        // throws.
        const TTransferBatch batch(AForm.RemoteExplorer());
        // Both answers start empty for each command: an answer given for all objects lasts through
        // this move and its subfolders, not into the next command.
        TModalResult fileAnswer = 0;
        TModalResult folderAnswer = 0;
        result = MoveRemoteObjects(AForm, AFrom, ATo, ANames, fileAnswer, folderAnswer);
    });
    return result;
}

} // namespace

void MoveRemoteRowsToFolder(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QStringList names = SelectedRemoteNames(AForm);
    QTreeWidgetItem *folder = pane.Dirs()->currentItem();
    if (names.isEmpty() || !folder || MoveRefusedOnVMS(AForm))
        return;
    // The names and the source path are read before the dialog opens, so the move uses what was
    // selected when the command started.
    const QString source = SelectedDirectoryPath(folder);
    QString picked;
    if (!ExecuteMoveToFolder(AForm, true, picked))
        return;
    const QString target = WithTrailing(picked, u'/');
    // False from the move means that the source could not be listed, the first object was
    // cancelled, or the batch failed. Single objects that failed to move still give True, so the
    // view is refreshed after a partial move.
    if (!MoveTargetAllowed(AForm, true, source, names, target) || !MoveInBatch(AForm, source, target, names))
        return;
    if (QTreeWidgetItem *node = FindTreeNodeByPath(AForm, source)) {
        pane.Dirs()->setCurrentItem(node);
        RefreshRemoteNode(AForm, pane.Dirs()->currentItem());
    }
    // The target node is looked up only after the source has been refreshed, so no node pointer is
    // carried across that refresh.
    RefreshRemoteNode(AForm, FindTreeNodeByPath(AForm, target));
    SwallowExceptions([&] { pane.Files()->setFocus(); });
}

void MoveRemoteFolderToFolder(TfrmFTPTrakonMain &AForm)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QTreeWidgetItem *folder = pane.Dirs()->currentItem();
    // The root moves nowhere.
    if (!folder || !folder->parent() || MoveRefusedOnVMS(AForm))
        return;
    const QString name = folder->text(0);
    // The parent is the source and the folder is its one named object, so the move treats it like
    // a selected row of the parent's list.
    const QString source = SelectedDirectoryPath(folder->parent());
    QString picked;
    if (!ExecuteMoveToFolder(AForm, false, picked))
        return;
    const QString target = WithTrailing(picked, u'/');
    // The rules need the full path of the folder itself, the move its parent and name. For b in
    // /a/ going to /c/, the check sees /a/b, and the move gets /a/, /c/ and the name b.
    if (!MoveTargetAllowed(AForm, false, source + name, {name}, target) || !MoveInBatch(AForm, source, target, {name}))
        return;
    TRemoteDirTree *tree = pane.Dirs();
    tree->clearSelection();
    RefreshRemoteNode(AForm, FindTreeNodeByPath(AForm, source));
    // Without a node at the new place, for example when it is not in the tree, the current item
    // stays as the refresh left it.
    if (QTreeWidgetItem *moved = FindTreeNodeByPath(AForm, target + name))
        pane.Dirs()->setCurrentItem(moved);
    SwallowExceptions([&] { pane.Dirs()->setFocus(); });
}

// The form is the parent of this object, so the handlers go with the form whose pointer they
// capture.
TRemoteMoveCommands::TRemoteMoveCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    TfrmFTPTrakonMain *form = &AForm;
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *Kin; // placed after it in the menus
        std::function<void()> Run;
    } commands[] = {
        {"aMoveRemoteToFolder", "Move to...", "actRemoteExplorerRenameFile", [form] { MoveRemoteRowsToFolder(*form); }},
        {"aMoveFldr", "Move directory to...", "actRemoteExplorerRenameFolder",
         [form] { MoveRemoteFolderToFolder(*form); }},
        {"actRemoteExplorerMoveToRemote", "Move to server", "actRemoteExplorerUpload",
         [form] {
             // The local pane may be absent; the command then does nothing.
             if (const TLocalExplorer *local = form->LocalExplorer())
                 UploadLocalDirectoryContent(*form, local->SelectedLocalFolder(),
                                             SelectedDirectoryPath(form->RemoteExplorer().Dirs()->currentItem()),
                                             local->GetSelectedFileNames(), false, false, true, false, false);
         }},
        {"actRemoteExplorerMoveToLocal", "Move to local system", "actRemoteExplorerDownloadTo",
         [form] { DownloadRemoteDirectoryContent(*form, false, false, false, true); }},
    };
    for (const auto &command : commands) {
        QAction *action = RemoteExplorerAction(FForm, command.Name, command.Caption);
        // The function is copied into the connection because the table of commands ends with the
        // constructor. An exception must not leave a slot and pass through Qt's event loop.
        connect(action, &QAction::triggered, this, [run = command.Run] { SwallowExceptions(run); });
        PlaceActionAfter(FForm, command.Kin, command.Name);
    }
}
