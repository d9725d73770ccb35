/*
 * Carries a rename from the typed name to the server and back into the panes. The commands ask for
 * a name and hand it to their overloads, which check it, build full paths from the selected tree
 * folder and look for a clash; RenameRemoteObject then sends, records and logs the rename and
 * updates the tree. DoRename is a separate way in that takes ready paths, does no name checks and
 * can replace an existing file over SFTP. The checks come before the sending because the lower
 * functions do not repeat them.
 */
#include "client/renaming/ovRemoteRename.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/renaming/ovRemoteNames.h"
#include "client/renaming/ovRemoteRenamedPaths.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>

namespace {

// True when AFolder already holds an object of the kind named ANewName, or cannot be listed to
// tell: a rename onto an unseen object would replace it on FTP. The user was told.
bool NameTaken(TfrmFTPTrakonMain &AForm, const QString &AFolder, const QString &ANewName, bool AIsFolder)
{
    // Three outcomes: no listing gives a message and true, an entry of the same kind gives another
    // message and true, and no such entry gives false without a message. Callers can therefore
    // just stop on true.
    const std::optional<bool> found = RemoteObjectFound(AForm, AFolder, ANewName, AIsFolder);
    if (!found)
        TellNameNotChecked(AFolder, ANewName);
    else if (*found)
        TellNameTaken(AIsFolder);
    return found.value_or(true);
}

} // namespace

void SelectRemoteRow(TRemoteExplorer &APane, const QString &AName)
{
    TSortListView *list = APane.Files();
    const TRemoteFileListModel::TRows rows = APane.ActivePage()->FileRows()->Rows();
    QItemSelectionModel *selection = list->selectionModel();
    // Clearing comes first, so when no row has the name the list ends up with nothing selected
    // instead of keeping the old row.
    selection->clear();
    for (size_t row = 0; row < rows.size(); ++row) {
        // The position in Rows() is used as the model's row number, so both must keep the same
        // order. The first exact match wins.
        if (rows[row].Caption == AName) {
            selection->setCurrentIndex(list->model()->index(int(row), 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
    }
}

namespace {

// Shared by the file and the folder rename. AOldPath and ANewPath are the paths shown in the log
// and compared with the tree, while the storage and the script get the forms from RenamedPaths,
// which differ for VMS folders.
bool RenameRemoteObject(TfrmFTPTrakonMain &AForm, const QString &AOldPath, const QString &ANewPath, bool ARefresh,
                        bool AFolder)
{
    // Kept outside the guarded block: an exception before the storage answers leaves it false, and
    // one thrown later by the log or a refresh does not turn a finished rename into a failure.
    bool result = false;
    SwallowExceptions([&] {
        TRemoteExplorer &pane = AForm.RemoteExplorer();
        pane.CheckConnection();
        TCustomRemoteFileStorage *storage = pane.FileStorage();
        const TRenamedPaths sent = RenamedPaths(AOldPath, ANewPath, AFolder);
        // An empty side means that the folder has no form that can be sent, so this ends as a
        // failure with nothing sent, recorded or logged.
        if (sent.From.isEmpty() || sent.To.isEmpty())
            return;
        result = storage->RenameFile(sent.From, sent.To);
        // Stands before the test of the result, so a rename the server refused is recorded too.
        if (storage->ServerInfo())
            TScriptWriter(&AForm).Rename(sent.From, sent.To, AFolder);
        if (!result)
            return;
        AForm.AddSimpleLogEvent(AFolder ? FormatText(MainText("IDS_223", "Renamed %s directory as %s"), {AOldPath, ANewPath})
                                        : FormatText(MainText("IDS_115", "Renamed %s as %s"), {AOldPath, ANewPath}));
        QTreeWidgetItem *node = pane.Dirs()->currentItem();
        // Only the selected folder itself renamed in its place: a folder of the same name elsewhere,
        // or one moved into another folder, leaves the node to the refreshes.
        if (AFolder && node && GetRelativeDirectory(node) == AOldPath && sent.SameParent) {
            const QString name = sent.NewName;
            node->setText(0, name);
            // The node's text and its item hold the name separately. Both are changed before the
            // path is read again for the combo box, so that it shows the new name.
            if (TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(node))
                item->SetFileName(name);
            pane.PathComboBox()->setEditText(GetRelativeDirectory(node));
        }
        if (ARefresh)
            RefreshSmart(AForm);
    });
    return result;
}

// Whether the folder of APath holds an object named like its last part, of any kind: one that
// is not a folder is returned in AIsFile.
bool TargetExists(TfrmFTPTrakonMain &AForm, const QString &APath, bool &AIsFile)
{
    // A folder that cannot be listed counts as having no such object, so DoRename then sends a
    // plain rename and leaves the outcome to the server. AIsFile is written only when an entry is
    // found.
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, ExtractUrlPath(APath));
    if (!listing)
        return false;
    TCustomRemoteFileList *entries = listing->SubItems();
    const QString name = ExtractUrlFileName(APath);
    for (int i = 0; i < entries->Count(); ++i) {
        if (entries->Items(i)->FileName() == name) {
            AIsFile = !entries->Items(i)->IsFolder();
            return true;
        }
    }
    return false;
}

// The SFTP rename onto an existing file: the file is moved aside, the source renamed, the aside
// file deleted. A failed rename gives the target its own name back.
bool ReplacingRename(TfrmFTPTrakonMain &AForm, TCustomRemoteFileStorage &AStorage, const QString &AFrom,
                     const QString &ATo)
{
    // The aside name stays in the target's own folder, with a new task number in front: for number
    // 17, "a.txt" becomes "17_copyof_a.txt".
    const QString aside = ExtractUrlPath(ATo) + QString::number(NewTaskID()) + QStringLiteral("_copyof_")
                          + ExtractUrlFileName(ATo);
    // If the target cannot be moved, nothing has changed yet and the source is left alone.
    if (!AStorage.RenameFile(ATo, aside))
        return false;
    if (AStorage.RenameFile(AFrom, ATo)) {
        // Deleting comes last, so the old content exists until the source has taken its place. A
        // failed delete is only logged: the rename itself succeeded, hence true.
        if (!AStorage.DeleteFile(aside))
            AForm.AddSimpleLogEvent(
                FormatText(MainText("strReplacedFileKept", "The replaced file %s was kept as %s"), {ATo, aside}));
        return true;
    }
    // The two log lines tell the user under which name the old target can now be found. Either way
    // the rename has failed.
    if (AStorage.RenameFile(aside, ATo))
        AForm.AddSimpleLogEvent(
            FormatText(MainText("strRenameFailedTargetKept", "Renaming %s as %s failed; %s was kept"), {AFrom, ATo, ATo}));
    else
        AForm.AddSimpleLogEvent(FormatText(MainText("strRenameFailedTargetAside", "Renaming %s as %s failed; %s is now %s"),
                                           {AFrom, ATo, ATo, aside}));
    return false;
}

} // namespace

void RenameFile(TfrmFTPTrakonMain &AForm)
{
    const TCustomRemoteFileListItem *item = AForm.RemoteExplorer().SelectedFile();
    if (!item)
        return;
    const bool folder = item->IsFolder();
    const QString oldName = item->FileName();
    QString name = oldName;
    const bool confirmed = folder ? Dialogs().InputQuery(MainText("IDS_28", "Rename directory"),
                                                         PaddedPrompt("IDS_29", "New directory name:"), name)
                                  : Dialogs().InputQuery(MainText("IDS_8", "Rename file"), PaddedPrompt("IDS_9", "New file name:"),
                                                         name);
    // An unchanged name ends the command silently. The overload reads the selected row again, so
    // item is not used once the dialog has been open.
    if (confirmed && name != oldName)
        RenameFile(AForm, name);
}

void RenameFile(TfrmFTPTrakonMain &AForm, const QString &ANewFileName)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const TCustomRemoteFileListItem *item = pane.SelectedFile();
    if (!item || ANewFileName == item->FileName())
        return;
    // The kind and the old name are copied before NameAccepted, which may show a message; item is
    // not touched after it.
    const bool folder = item->IsFolder();
    const QString oldName = item->FileName();
    if (!NameAccepted(ANewFileName, folder))
        return;
    const QString path = GetRelativeDirectory(pane.Dirs()->currentItem());
    const QString oldPath = RemoteFilePath(path, oldName);
    const QString newPath = RemoteFilePath(path, ANewFileName);
    // Empty for a name that a VMS server would read as more than a file name.
    if (oldPath.isEmpty() || newPath.isEmpty() || NameTaken(AForm, path, ANewFileName, folder))
        return;
    // The refresh has to come before the selection below, which searches the list's rows for the
    // new name.
    RenameRemoteFile(AForm, oldPath, newPath, true);
    SelectRemoteRow(pane, ANewFileName);
}

void RenameFolder(TfrmFTPTrakonMain &AForm)
{
    const QTreeWidgetItem *node = AForm.RemoteExplorer().Dirs()->currentItem();
    if (!node || !node->parent())
        return;
    QString name = node->text(0);
    if (Dialogs().InputQuery(MainText("IDS_28", "Rename directory"), PaddedPrompt("IDS_29", "New directory name:"), name))
        RenameFolder(AForm, name);
}

void RenameFolder(TfrmFTPTrakonMain &AForm, const QString &ANewFolderName)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    const QTreeWidgetItem *node = pane.Dirs()->currentItem();
    // The root has no name to change.
    if (!node || !node->parent())
        return;
    const TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(node);
    // The item's name is preferred to the node's text, which stands in when the node has no item.
    // The old path is built from it.
    const QString oldName = item ? item->FileName() : node->text(0);
    if (ANewFolderName == oldName || !NameAccepted(ANewFolderName, true))
        return;
    const QString parent = GetRelativeDirectory(node->parent());
    const QString oldPath = RemoteSubFolder(parent, oldName);
    const QString newPath = RemoteSubFolder(parent, ANewFolderName);
    // Empty for a name that a VMS server would read as more than one level.
    if (oldPath.isEmpty() || newPath.isEmpty() || NameTaken(AForm, parent, ANewFolderName, true))
        return;
    RenameRemoteFolder(AForm, oldPath, newPath, true);
}

bool RenameRemoteFile(TfrmFTPTrakonMain &AForm, const QString &AOldPath, const QString &ANewPath, bool ARefresh)
{
    return RenameRemoteObject(AForm, AOldPath, ANewPath, ARefresh, false);
}

bool RenameRemoteFolder(TfrmFTPTrakonMain &AForm, const QString &AOldPath, const QString &ANewPath, bool ARefresh)
{
    return RenameRemoteObject(AForm, AOldPath, ANewPath, ARefresh, true);
}

bool DoRename(TfrmFTPTrakonMain &AForm, const QString &AFromFileName, const QString &AToFileName, bool ADoRefresh)
{
    // Tested before the guarded block, so without a connection nothing is sent, recorded or
    // logged.
    TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    if (!storage || !storage->Connected())
        return false;
    bool result = false;
    SwallowExceptions([&] {
        // TargetExists sets this only for an object it finds, and the && order makes sure it is
        // read only after that. Protocols other than SFTP skip the extra listing.
        bool targetIsFile = false;
        // A folder in the way is left to the server: moving it aside could leave it there.
        if (storage->Protocol() == TRemoteConnectionProtocol::rcpSFTP && TargetExists(AForm, AToFileName, targetIsFile)
            && targetIsFile)
            result = ReplacingRename(AForm, *storage, AFromFileName, AToFileName);
        else
            result = storage->RenameFile(AFromFileName, AToFileName);
        // Reached from both branches with the paths the caller gave, so a replacing rename is
        // recorded as one rename, without its move aside and delete.
        TScriptWriter(&AForm).Rename(AFromFileName, AToFileName, false);
        if (!result)
            return;
        AForm.AddSimpleLogEvent(FormatText(MainText("IDS_115", "Renamed %s as %s"), {AFromFileName, AToFileName}));
        if (ADoRefresh)
            RefreshSelected(AForm);
    });
    return result;
}
