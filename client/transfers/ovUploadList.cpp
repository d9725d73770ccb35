/*
 * Walks a list of local paths and hands each one on for upload into the folder selected in the
 * remote tree. Folders go to the folder operation; files are first checked against the remote
 * listing, and a name already there goes through the conflict answer, which is carried from file
 * to file. Dialogs and folder work may let other events run, so the tab, the cancel flag and the
 * target node are tested again before each path. The scheduler is started once, after the whole
 * list has been passed on.
 */
#include "client/transfers/ovUploadList.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderOperations.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPersistentModelIndex>

namespace {

class TUploadList
{
public:
    TUploadList(TfrmFTPTrakonMain &AForm, const QStringList &AList) : FForm(AForm), FList(AList) {}

    void Run()
    {
        TRemoteExplorer &pane = FForm.RemoteExplorer();
        const TTransferBatch batch(pane);
        if (!pane.CorrectConnected())
            return;
        const TActiveTab tab(pane);
        TRemoteDirTree *tree = pane.Dirs();
        // A persistent index turns invalid when its node is removed, where a kept item pointer
        // would dangle.
        const QPersistentModelIndex target = tree->indexFromItem(tree->currentItem());
        const QString folder = SelectedDirectoryPath(tree->currentItem());
        if (!target.isValid())
            return;
        // The configured default is the first answer; a dialog replaces it for the files that
        // follow.
        FAnswer = g_DefaultUpload;
        for (const QString &path : FList) {
            // Every step may wait: the tab, its storage and the folder's node must still be there.
            if (GeneratingListCancelled || !tab.Valid() || !target.isValid())
                return;
            const QFileInfo local(path);
            if (local.isDir()) {
                // A folder is an operation of its own, with an id of its own.
                quint32 taskID = 0;
                int count = 0;
                MakeUploadFolder(FForm, path, folder, taskID, count);
                continue;
            }
            // The entry is fetched anew for each file, since the tree may have changed since the
            // last one. A missing entry or a cancel ends the whole list and also passes over the
            // scheduler start below.
            TCustomRemoteFileListItem *folderEntry = TRemoteDirTree::ItemOf(tree->itemFromIndex(target));
            if (!folderEntry || !UploadFile(path, local, folder, *folderEntry))
                return;
        }
        // Lets waiting events run first, which may cancel the list or close the tab; both are
        // therefore tested once more.
        QCoreApplication::processEvents();
        if (!GeneratingListCancelled && tab.Valid())
            FForm.Transfers().Scheduler().StartQueuedTransfers();
    }

private:
    /// False when the user cancelled the list.
    bool UploadFile(const QString &APath, const QFileInfo &ALocal, const QString &AFolder,
                    TCustomRemoteFileListItem &AFolderEntry)
    {
        TRemoteExplorer &pane = FForm.RemoteExplorer();
        // The conflict check has to use the name as the server will get it, not the local one.
        QString name = RemoteFileNameFor(ALocal.fileName(), ServerInfoOf(pane.FileStorage()));
        bool resume = false;
        TCustomRemoteFileList *listing = AFolderEntry.SubItems();
        const int existing = listing->IndexOf(name);
        if (existing >= 0) {
            const TCustomRemoteFileListItem &entry = *listing->Items(existing);
            const qint64 targetSize = entry.Size();
            const TDateTime targetDate = entry.ModifiedDate();
            const TDateTime sourceDate = QDateTimeToDateTime(ALocal.lastModified());
            // When the current answer needs no question, the file goes straight to the decision
            // step with that answer.
            if (ConflictAnswerAsks(FAnswer)) {
                TConflictQuestion question;
                question.FileName = APath;
                question.PathSource = ALocal.absolutePath();
                question.PathDest = QStringLiteral("ftp://") + pane.FileStorage()->HostName() + AFolder;
                question.SizeSource = ALocal.size();
                question.SizeDest = targetSize;
                question.SrcDate = sourceDate;
                question.DestDate = targetDate;
                question.ManyFiles = FList.size() > 1;
                question.DefAction = FAnswer;
                FAnswer = Dialogs().ConflictDialog(TConflictKind::OverwriteFile, question);
                if (FAnswer == mrCancel)
                    return false;
            }
            switch (ConflictFileStep(FAnswer, ALocal.size(), sourceDate, targetSize, targetDate)) {
            case TConflictStep::Skip:
                // Skipping leaves out only this file; true lets the list go on.
                return true;
            case TConflictStep::Resume:
                resume = true;
                break;
            case TConflictStep::UniqueName:
                // A new task id goes in front of the name: id 57 turns "a.txt" into "57_a.txt".
                // The result is not looked up in the listing again.
                name = QString::number(NewTaskID()) + u'_' + name;
                break;
            case TConflictStep::Transfer:
                break;
            }
        }
        const QString remote = RemoteFilePath(AFolder, name);
        // A local name that a VMS server would read as more than a file name stays here.
        if (!remote.isEmpty())
            FForm.Transfers().ItemMaker().Upload(remote, APath, resume, FTaskID, false, false);
        return true;
    }

    TfrmFTPTrakonMain &FForm;
    // Refers to the caller's list, which must outlive this object; UploadList ensures that by
    // running it as a temporary.
    const QStringList &FList;
    TModalResult FAnswer = mrNone;
    // The files of one list share this variable, while each folder gets its own.
    quint32 FTaskID = 0;
};

} // namespace

void UploadList(TfrmFTPTrakonMain &AForm, const QStringList &AList)
{
    // Only EAbort ends quietly here; other exceptions pass on to the caller.
    try {
        TUploadList(AForm, AList).Run();
    } catch (const EAbort &) {
        // No connection: the batch did not start.
    }
}
