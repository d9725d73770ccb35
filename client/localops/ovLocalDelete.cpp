// The local deletes (ovLocalFileOperations.h).
#include "client/localops/ovLocalFileOperations.h"

#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFilterModel.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovLocalFilter.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>

namespace {

// The busy cursor for a scope.
class TLocalDeleteCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
    // gives it on early exits and exceptions too, and copying is barred because a copy would
    // restore twice.
    TLocalDeleteCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TLocalDeleteCursor() { QApplication::restoreOverrideCursor(); }
    TLocalDeleteCursor(const TLocalDeleteCursor &) = delete;
    TLocalDeleteCursor &operator=(const TLocalDeleteCursor &) = delete;
};

// QFileInfo::exists follows links and is false for a link whose target is gone. The second test
// makes such a link count as an entry, so it can still be deleted.
bool LocalEntryExists(const QFileInfo &AInfo)
{
    return AInfo.exists() || AInfo.isSymLink();
}

// Moves APath to the trash. Qt 6.4 reports success when it could not make the trash, having
// moved the entry below the working folder instead: that move is undone and counts as failed.
bool MoveToTrash(const QString &APath)
{
    const QDir working = QDir::current();
    // Noted before the move, because afterwards folders that were already there could not be told
    // from those Qt has just made.
    const bool hadFolders = working.exists(QStringLiteral("files")) || working.exists(QStringLiteral("info"));
    QString inTrash;
    if (!QFile::moveToTrash(APath, &inTrash))
        return false;
    // An absolute path means a real trash folder took the entry. A relative one, such as
    // "files/a.txt", lies below the working folder and is moved back to APath.
    if (QDir::isAbsolutePath(inTrash))
        return true;
    if (QFile::rename(working.absoluteFilePath(inTrash), APath)) {
        // The note Qt wrote beside it goes too, or it stays in the working folder.
        QFile::remove(working.absoluteFilePath(QStringLiteral("info/%1.trashinfo").arg(QFileInfo(inTrash).fileName())));
        // Folders that were there before are left alone. rmdir removes a folder only when it is
        // empty, so other contents are not lost.
        if (!hadFolders) {
            working.rmdir(QStringLiteral("files"));
            working.rmdir(QStringLiteral("info"));
        }
    }
    return false;
}

} // namespace

bool ShellDeleteFile(const QString &APath, bool ARecycle)
{
    const QFileInfo info(APath);
    if (!LocalEntryExists(info))
        return false;
    if (ARecycle)
        return MoveToTrash(APath);
    // The walk removes the links it meets and never enters them.
    if (info.isDir() && !info.isSymLink())
        return QDir(APath).removeRecursively();
    return QFile::remove(APath);
}

// Calls itself for each sub-folder and adds up the counts. The folders themselves stay, even when
// emptied, and files the trash refused are not counted. The files go to the trash whatever
// g_DeleteToRecycle says.
int DeleteLocalFilesByMask(const QString &AFolder, const TFilesFilter &AFilter)
{
    const QString folder = AFolder.endsWith(u'/') ? AFolder : AFolder + u'/';
    int deleted = 0;
    for (const TLocalFileRow &row : ListLocalFolder(folder)) {
        const QString path = folder + row.Name;
        if (row.IsFolder) {
            // A link to a folder could lead out of the chosen folder or back to one above it,
            // which would delete foreign files or never end.
            if (AFilter.ShowFolders && !QFileInfo(path).isSymLink())
                deleted += DeleteLocalFilesByMask(path, AFilter);
            continue;
        }
        if (MatchesFilter(AFilter, row) && MoveToTrash(path))
            ++deleted;
    }
    return deleted;
}

bool TLocalFileOperations::AskDelete(const QString &AText, bool AFolder)
{
    TSharedTaskDialog &dialog = FForm.TaskDialog();
    dialog.Reset();
    bool recycle = g_DeleteToRecycle;
    const TModalResult answer =
        Dialogs().TaskDialog(dialog.Caption, MainText("IDS_91B", "Delete from the Local System."), AText,
                             TMsgDlgType::mtWarning, mbYes | (AFolder ? mbNo : mbCancel),
                             MainText("IDS_61", "Delete to recycle bin"), recycle);
    // The box's state is kept whatever the answer, so a refused question can still change the
    // setting. The callers read g_DeleteToRecycle after this call and so follow the box as it was
    // just left.
    g_DeleteToRecycle = recycle;
    return answer == mrYes;
}

// Only tasks that are uploading or downloading at this moment count; those in other states do not
// protect their file. The paths are compared as text, so APath must be spelled as the task's
// LocalFile is.
bool TLocalFileOperations::UsedByTransfer(const QString &APath) const
{
    const TTaskInfoItems &items = FForm.Transfers().TaskContainer()->TaskInfoItems();
    for (int i = 0; i < items.Count(); ++i) {
        const TTaskInfo *task = items.Items(i);
        const quint8 state = task->TaskState();
        if ((state == TTaskInfo::tsUploading || state == TTaskInfo::tsDownloading) && task->LocalFile == APath)
            return true;
    }
    return false;
}

bool TLocalFileOperations::DeleteLocalObject(const QString &APath, bool ARecycle)
{
    if (ShellDeleteFile(APath, ARecycle))
        return true;
    // What the user wanted in the trash is never deleted for good instead.
    if (ARecycle && LocalEntryExists(QFileInfo(APath)))
        FForm.AddSimpleLogEvent(FormatText(
            MainText("IDS_NotMovedToTrash", "Could not move %s to the trash; it was not deleted."), {APath}));
    return false;
}

void TLocalFileOperations::DeleteFile()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const QStringList names = pane.GetSelectedFileNames();
    if (names.isEmpty())
        return;
    if (!AskDelete(MainText("IDS_60", "Do you really want to delete the selected file(s)?"), false))
        return;
    const QString folder = pane.SelectedLocalFolder();
    {
        const TLocalDeleteCursor busy;
        for (qsizetype i = names.size() - 1; i >= 0; --i) {
            // The names are joined without a separator, so the pane's folder must end in a slash.
            const QString path = folder + names.at(i);
            if (!UsedByTransfer(path))
                DeleteLocalObject(path, g_DeleteToRecycle);
            // Keeps the window alive during a long delete. Transfers may start or end here, which
            // is why UsedByTransfer is asked anew for each file and not once before the loop.
            // Names and folder are local copies, so a change of selection does not alter what is
            // deleted.
            QCoreApplication::processEvents();
        }
    }
    pane.RefreshFiles(folder);
}

void TLocalFileOperations::DeleteFolder()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const QModelIndex current = pane.Dirs()->currentIndex();
    // An item without a parent is at the top of the tree and is not deleted from here.
    if (!current.isValid() || !current.parent().isValid())
        return;
    const QString path = pane.SelectedFolderPath();
    if (!AskDelete(MainText("IDS_63", "Do you really want to delete the selected directory and all its contents?"),
                   true))
        return;
    // The trailing slash must go first: QFileInfo gives "/a" as the path of "/a/b", but "/a/b" as
    // that of "/a/b/".
    const QString target = path.chopped(1);
    const QString parent = QFileInfo(target).path();
    {
        const TLocalDeleteCursor busy;
        DeleteLocalObject(target, g_DeleteToRecycle);
    }
    // The parent is selected even when the delete failed, and the pane leaves a folder that may no
    // longer exist.
    pane.SetSelectedFolder(parent);
}

void TLocalFileOperations::DeleteByMask()
{
    TLocalExplorer &pane = *FForm.LocalExplorer();
    const QString folder = pane.SelectedLocalFolder();
    if (folder.isEmpty())
        return;
    TFilesFilter filter = DeleteByMaskFilter;
    if (!Dialogs().ExecuteFilterDialog(MainText("actLocalExplorerDeleteByMask", "Delete with mask..."), filter,
                                       TFilterKind::DeleteMask))
        return;
    filter.Active = true;
    // Remembered before the question, so the next dialog starts with this mask even when the user
    // now answers no.
    DeleteByMaskFilter = filter;
    const QString question =
        filter.ShowFolders
            ? MainText("IDS_321", "This will delete all files matching the mask from the current directory and all "
                                  "sub-directories. Continue?")
            : MainText("IDS_320", "This will delete all files matching the mask from the current directory. Continue?");
    if (Dialogs().MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo, 0) != mrYes)
        return;
    {
        const TLocalDeleteCursor busy;
        DeleteLocalFilesByMask(folder, filter);
    }
    pane.RefreshFiles(folder);
}
