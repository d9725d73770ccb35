/*
 * Turns a selection in the remote or local pane into one transfer operation. The walk makes the
 * items while a TFolderOperation lives, and EndOperation reports and starts them once that object
 * is gone. One TFolderTransferRun carries the task id, the conflict answers and the counts from
 * the walk to the report. The compressed and encrypted uploads first write local copies and pass
 * these to UploadPrepared. The form's temporary filter is shared state: AskMask turns it on, and
 * it must be off again when a command ends.
 */
#include "client/folders/ovFolderTransfers.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderTransferTally.h"
#include "client/folders/ovFolderTransferWalks.h"
#include "client/localops/ovEncryptionPrompt.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovWaitWindow.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/transfers/ovPrivateTransferFolders.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFilterModel.h"
#include "dialogs/transfers/ovDirDownSplash.h"
#include "engine/archive/ovArchiveManager.h"
#include "engine/ciphers/hashtools.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/globals/ovWaitDlgCancel.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/ui/ovWaitDlg.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

// The masks last accepted in the two mask dialogs; AskMask opens the dialog with them and replaces
// them only on OK.
TFilesFilter DownloadMaskFilter;
TFilesFilter UploadMaskFilter;

namespace {

/// One operation's batch with its "Generating list" window, shown when asked while the window
/// shows. The main window stays enabled: the walks ask the overwrite questions over it. At the
/// end, also after an exception: the temporary filter off, the window hidden, the batch ended.
class TFolderOperation
{
public:
    TFolderOperation(TfrmFTPTrakonMain &AForm, bool AShowWindow) : FForm(AForm), FBatch(AForm.RemoteExplorer())
    {
        if (AShowWindow && AForm.isVisible() && GeneratingListWindow)
            GeneratingListWindow->show();
    }
    ~TFolderOperation()
    {
        FForm.TempFilter().Active = false;
        if (GeneratingListWindow)
            GeneratingListWindow->hide();
    }
    TFolderOperation(const TFolderOperation &) = delete;
    TFolderOperation &operator=(const TFolderOperation &) = delete;

private:
    TfrmFTPTrakonMain &FForm;
    // Members are destroyed after the destructor's body, so the batch ends last, when the filter
    // is off and the window is hidden.
    TTransferBatch FBatch;
};

/// After the batch: pending messages run, then the scheduler; the run's counts are reported
/// once its files have ended.
void EndOperation(TfrmFTPTrakonMain &AForm, const TFolderTransferRun &ARun)
{
    QCoreApplication::processEvents();
    // The report is registered before the scheduler is started below, so that the watcher is in
    // place when the last file ends. A run that queued nothing is logged right here.
    ReportFolderTransferEnd(AForm, ARun.TaskID, ARun.Queued, ARun.Skipped, ARun.Unread);
    AForm.Transfers().Scheduler().StartQueuedTransfers();
}

/// The mask dialog over AMask; False on Cancel (the temporary filter is off then).
bool AskMask(TfrmFTPTrakonMain &AForm, TFilesFilter &AMask, const QString &ACaption, TFilterKind AKind)
{
    TFilesFilter &temp = AForm.TempFilter();
    // The dialog edits the temporary filter, not the stored mask, so a Cancel leaves the mask as
    // it was.
    temp = AMask;
    if (!Dialogs().ExecuteFilterDialog(ACaption, temp, AKind)) {
        temp.Active = false;
        return false;
    }
    temp.Active = true;
    AMask = temp;
    return true;
}

QString CurrentRemoteFolder(const TfrmFTPTrakonMain &AForm)
{
    return SelectedDirectoryPath(AForm.RemoteExplorer().Dirs()->currentItem());
}

QString LocalTreeFolder(const TfrmFTPTrakonMain &AForm)
{
    // Empty when the window has no local pane.
    return AForm.LocalExplorer() ? AForm.LocalExplorer()->SelectedFolderPath() : QString();
}

bool AllSelectedEndIn(const TfrmFTPTrakonMain &AForm, std::initializer_list<const char *> AExtensions)
{
    const TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    const QModelIndexList selected = page->Files()->selectionModel()->selectedRows();
    // Without this test an empty selection would pass the loop and count as a match.
    if (selected.isEmpty())
        return false;
    for (const QModelIndex &index : selected) {
        const TCustomRemoteFileListItem *entry = page->FileRows()->EntryAt(index.row());
        // A row without an entry gets an empty extension, which matches none of the known ones and
        // makes the whole result false.
        const QString extension = entry ? ExtractFileExt(entry->FileName()) : QString();
        if (std::none_of(AExtensions.begin(), AExtensions.end(), [&](const char *AKnown) {
                return extension.compare(QLatin1String(AKnown), Qt::CaseInsensitive) == 0;
            }))
            return false;
    }
    return true;
}

// Both answers start from the same setting. The task id stays 0, so the first walk level takes a
// new one; callers that walk several times must pass the same run to stay one operation.
TFolderTransferRun NewRun(int ADefaultAnswer)
{
    TFolderTransferRun run;
    run.FileAnswer = ADefaultAnswer;
    run.FolderAnswer = ADefaultAnswer;
    return run;
}


/// Uploads the prepared files (folder and name) with delete source on, as one operation; their
/// private folders go once nothing needs them.
void UploadPrepared(TfrmFTPTrakonMain &AForm, const QList<std::pair<QString, QString>> &AFiles,
                    const QString &ARemoteDirTo, bool ABinary)
{
    // Declared before the try block so that its destructor runs on every way out: the empty list,
    // an abort and the normal end. It releases once per file, so a folder shared by several
    // encrypted files is released repeatedly.
    struct TReleaseFolders
    {
        TfrmFTPTrakonMain &Form;
        const QList<std::pair<QString, QString>> &Files;
        ~TReleaseFolders()
        {
            for (const auto &file : Files)
                TPrivateTransferFolders::Of(Form).Release(file.first);
        }
    } release{AForm, AFiles};
    if (AFiles.isEmpty())
        return;
    try {
        // One run for the whole loop: all files share a task id, and an overwrite answer kept in
        // the run still holds for the next file.
        TFolderTransferRun run = NewRun(g_DefaultUpload);
        TUploadWalkOptions options;
        // The source here is the prepared copy in its private folder, so the user's own file is
        // not what gets deleted.
        options.DoDeleteSource = true;
        options.DoBinary = ABinary;
        {
            // The inner block ends the operation object before EndOperation, which must run after
            // the batch.
            const TFolderOperation operation(AForm, AFiles.size() > 1);
            for (const auto &file : AFiles) {
                // False means the walk was stopped, so the remaining files are not tried; what was
                // queued until then is still started and reported below.
                if (!UploadDirectoryTree(AForm, file.first, ARemoteDirTo, {file.second}, options, run))
                    break;
            }
        }
        EndOperation(AForm, run);
    } catch (const EAbort &) {
        // The connection went: the items made stay.
    }
}

} // namespace

void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                    const QString &ALocalDirTo, const QStringList &ARemoteFiles, bool AAskNewName,
                                    bool ARequestMask, bool AUnpack, bool ADoDeleteSource)
{
    try {
        // Checked before the mask dialog, so that nobody fills in a mask for a pane that is not
        // connected.
        AForm.RemoteExplorer().CheckConnection();
        if (ARequestMask
            && !AskMask(AForm, DownloadMaskFilter,
                        MainText(QStringLiteral("IDS_DownloadDirectoryWithMask"), QStringLiteral("Download directory with mask...")),
                        TFilterKind::DownloadMask))
            return;
        // The walk takes an empty name list as "every entry", so an empty selection must stop here
        // or the whole remote folder would be downloaded. No TFolderOperation exists yet, so the
        // filter that AskMask may have turned on is switched off by hand.
        if (ARemoteFiles.isEmpty()) {
            AForm.TempFilter().Active = false;
            return;
        }
        TFolderTransferRun run = NewRun(g_DefaultDownload);
        TDownloadWalkOptions options;
        options.AskNewName = AAskNewName;
        options.Unpack = AUnpack;
        options.DoDeleteSource = ADoDeleteSource;
        {
            // The listing type is not looked up here: a single name without an extension may be a
            // folder and gets the window. "readme.txt" alone shows none, "docs" alone does.
            const TFolderOperation operation(
                AForm, ARemoteFiles.size() > 1 || ExtractFileExt(ARemoteFiles.first()).isEmpty());
            DownloadDirectoryTree(AForm, ARemoteDirFrom, ALocalDirTo, ARemoteFiles, options, run);
        }
        EndOperation(AForm, run);
    } catch (const EAbort &) {
        // Covers an abort before the operation object exists, such as a failed connection check;
        // after that its destructor has already turned the filter off.
        AForm.TempFilter().Active = false;
    }
}

void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                    const QString &ALocalDirTo, const QStringList &ARemoteFiles)
{
    DownloadRemoteDirectoryContent(AForm, ARemoteDirFrom, ALocalDirTo, ARemoteFiles, false, false, false, false);
}

void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm, bool AAskNewName, bool ARequestMask, bool AUnpack,
                                    bool ADoDeleteSource)
{
    // The names come from the remote file list and the folders from the two trees; with nothing
    // selected the full overload stops at its empty-list test.
    DownloadRemoteDirectoryContent(AForm, CurrentRemoteFolder(AForm), LocalTreeFolder(AForm), SelectedRemoteNames(AForm),
                                   AAskNewName, ARequestMask, AUnpack, ADoDeleteSource);
}

void DownloadRemoteDirectoryContent(TfrmFTPTrakonMain &AForm)
{
    DownloadRemoteDirectoryContent(AForm, false, false, false, false);
}

void DownloadRemoteDirectoryContentDecrypted(TfrmFTPTrakonMain &AForm, const QString &ARemoteDirFrom,
                                             const QString &ALocalDirTo, const QStringList &ARemoteFiles)
{
    // As in the plain download, an empty list would mean every entry to the walk; here it also
    // spares the user the password prompt.
    if (ARemoteFiles.isEmpty())
        return;
    TEncryptionMethod method{};
    QString passPhrase;
    if (!ObtainEncryptionSettings(
            AForm, MainText(QStringLiteral("IDS_DownloadInDecryptedState"), QStringLiteral("Download in decrypted state")),
            method, passPhrase))
        return;
    try {
        TFolderTransferRun run = NewRun(g_DefaultDownload);
        TDownloadWalkOptions options;
        options.DoDecrypt = true;
        options.EncryptionMethod = int(method);
        options.EncryptionPassword = passPhrase;
        {
            // This variant asks for no mask, so its catch has no filter to reset; the walk itself
            // raises EAbort when the pane is not connected.
            const TFolderOperation operation(AForm, ARemoteFiles.size() > 1);
            DownloadDirectoryTree(AForm, ARemoteDirFrom, ALocalDirTo, ARemoteFiles, options, run);
        }
        EndOperation(AForm, run);
    } catch (const EAbort &) {
    }
}

void DownloadRemoteDirectoryContentDecrypted(TfrmFTPTrakonMain &AForm)
{
    DownloadRemoteDirectoryContentDecrypted(AForm, CurrentRemoteFolder(AForm), LocalTreeFolder(AForm),
                                            SelectedRemoteNames(AForm));
}

void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom, const QString &ARemoteDirTo,
                                 const QStringList &ALocalFiles, bool AAskNewName, bool ARequestMask,
                                 bool ADoDeleteSource, bool ADoOptimize, bool ADoBinary)
{
    try {
        AForm.RemoteExplorer().CheckConnection();
        if (ARequestMask
            && !AskMask(AForm, UploadMaskFilter,
                        MainText(QStringLiteral("IDS_UploadDirectoryWithMask"), QStringLiteral("Upload directory with mask...")),
                        TFilterKind::UploadMask))
            return;
        // An empty list would make the walk upload the whole local folder, so it ends here, with
        // the mask's filter turned off again.
        if (ALocalFiles.isEmpty()) {
            AForm.TempFilter().Active = false;
            return;
        }
        TFolderTransferRun run = NewRun(g_DefaultUpload);
        TUploadWalkOptions options;
        options.AskNewName = AAskNewName;
        options.DoDeleteSource = ADoDeleteSource;
        options.DoOptimize = ADoOptimize;
        options.DoBinary = ADoBinary;
        {
            // Unlike the download, the local disk can be asked: just a single name that is an
            // existing file goes without the window, while a folder or several names get it.
            const bool oneFile = ALocalFiles.size() == 1 && QFileInfo(WithTrailing(ALocalDirFrom, u'/') + ALocalFiles.first()).isFile();
            const TFolderOperation operation(AForm, !oneFile);
            UploadDirectoryTree(AForm, ALocalDirFrom, ARemoteDirTo, ALocalFiles, options, run);
        }
        EndOperation(AForm, run);
    } catch (const EAbort &) {
        AForm.TempFilter().Active = false;
    }
}

void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom, const QString &ARemoteDirTo,
                                 const QStringList &ALocalFiles)
{
    UploadLocalDirectoryContent(AForm, ALocalDirFrom, ARemoteDirTo, ALocalFiles, false, false, false, false, false);
}

void UploadLocalDirectoryContent(TfrmFTPTrakonMain &AForm)
{
    const TLocalExplorer *local = AForm.LocalExplorer();
    if (!local)
        return;
    UploadLocalDirectoryContent(AForm, local->SelectedLocalFolder(), CurrentRemoteFolder(AForm),
                                local->GetSelectedFileNames());
}

// Packs each name into an archive and starts the upload only after the last one, so a cancel
// during packing queues nothing. The connection is checked first to avoid packing for a pane that
// cannot send.
void UploadLocalDirectoryContentCompressed(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom,
                                           const QString &ARemoteDirTo, const QStringList &ALocalFiles)
{
    try {
        AForm.RemoteExplorer().CheckConnection();
    } catch (const EAbort &) {
        return;
    }
    const QString from = WithTrailing(ALocalDirFrom, u'/');
    // Read once, so that all archives of one command get the same kind even if the setting changes
    // while the wait window is up.
    const int kind = g_DefaultCompression;
    // Folder and name are kept apart as UploadPrepared expects: "/tmp/x/a.zip" becomes "/tmp/x/"
    // and "a.zip".
    QList<std::pair<QString, QString>> archives;
    {
        const bool oneFolder = ALocalFiles.size() == 1 && QFileInfo(from + ALocalFiles.first()).isDir();
        const TWaitWindow wait(AForm, oneFolder ? 1 : 2, int(ALocalFiles.size()), from);
        for (int i = 0; i < ALocalFiles.size(); ++i) {
            const QString path = from + ALocalFiles[i];
            wait.ShowFile(path);
            const QString archive = QFileInfo(path).isDir() ? PackFolder(path, kind, wait.Dialog())
                                                            : PackFiles(path, kind, wait.Dialog());
            // An empty path means no archive was made; that name is left out and the others go on.
            if (!archive.isEmpty()) {
                const QFileInfo info(archive);
                archives.append({WithTrailing(info.path(), u'/'), info.fileName()});
            }
            // Tested after the append, so an archive returned in the same round as the cancel is
            // in the list and gets removed below.
            if (WaitDialogCancelled)
                break;
            wait.FileDone(i + 1);
        }
    }
    if (WaitDialogCancelled) {
        // UploadPrepared and its release are not reached on a cancel, so the folders are removed
        // here. The whole parent folder of each archive goes, so the pack functions must return
        // archives in folders that hold nothing else of value.
        for (const auto &archive : archives)
            QDir(archive.first).removeRecursively();
        return;
    }
    UploadPrepared(AForm, archives, ARemoteDirTo, false);
}

void UploadLocalDirectoryContentEncrypted(TfrmFTPTrakonMain &AForm, const QString &ALocalDirFrom,
                                          const QString &ARemoteDirTo, const QStringList &ALocalFiles)
{
    TEncryptionMethod method{};
    QString passPhrase;
    try {
        AForm.RemoteExplorer().CheckConnection();
    } catch (const EAbort &) {
        return;
    }
    if (!ObtainEncryptionSettings(
            AForm, MainText(QStringLiteral("IDS_UploadInEncryptedState"), QStringLiteral("Upload in encrypted state")),
            method, passPhrase))
        return;
    const QString from = WithTrailing(ALocalDirFrom, u'/');
    // One private folder takes all encrypted copies. Its path is joined to the file name as it is,
    // so it must end in a separator.
    const QString folder = TPrivateTransferFolders::Create();
    if (folder.isEmpty())
        return;
    QList<std::pair<QString, QString>> encrypted;
    {
        const TWaitWindow wait(AForm, 3, int(ALocalFiles.size()), QString());
        for (int i = 0; i < ALocalFiles.size(); ++i) {
            const QString &name = ALocalFiles[i];
            const QString path = from + name;
            // Called at the start of a round with the number of files behind it (0, 1, 2 for three
            // files), so skipped and failed files move the progress on too.
            wait.FileDone(i);
            // Folders, and files that have vanished since the selection, are passed over without a
            // message.
            if (!QFileInfo(path).isFile())
                continue;
            const TCryptProgressEvent progress = wait.ShowCryptFile(path);
            // The ending is added to the full name, so "a.txt" and "a.doc" become "a.txt.enc" and
            // "a.doc.enc" and cannot collide in the shared folder.
            const QString target = name + QStringLiteral(".enc");
            // A cancel also makes the encryption return without success, so the error is reported
            // just when the user did not cancel.
            if (EncryptLocalFile(path, folder + target, passPhrase, progress, method))
                encrypted.append({folder, target});
            else if (!WaitDialogCancelled)
                ReportUnableToEncrypt(path);
            if (WaitDialogCancelled)
                break;
        }
    }
    // Clearing the list sends a cancel through the branch below, which deletes the folder with the
    // copies already finished. The same branch serves a selection without files and one where
    // every encryption failed.
    if (WaitDialogCancelled)
        encrypted.clear();
    if (encrypted.isEmpty()) {
        QDir(folder).removeRecursively();
        return;
    }
    UploadPrepared(AForm, encrypted, ARemoteDirTo, true);
}

QStringList SelectedRemoteNames(const TfrmFTPTrakonMain &AForm)
{
    QStringList names;
    const TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    for (const QModelIndex &index : page->Files()->selectionModel()->selectedRows()) {
        // Rows without an entry are skipped, so the list can be shorter than the selection;
        // callers must handle an empty one.
        if (const TCustomRemoteFileListItem *entry = page->FileRows()->EntryAt(index.row()))
            names << entry->FileName();
    }
    return names;
}

// Judges by names alone, ignoring case: "A.ZIP" with "b.tar" passes, "A.ZIP" with "b.txt" does
// not.
bool CanDownloadAndDecompress(TfrmFTPTrakonMain &AForm)
{
    return AllSelectedEndIn(AForm, {".zip", ".gz", ".tar", ".cab"});
}

bool CanDownloadAndDecrypt(TfrmFTPTrakonMain &AForm)
{
    // ".enc" is the ending that UploadLocalDirectoryContentEncrypted gives its files, so the two
    // must be changed together.
    return AllSelectedEndIn(AForm, {".enc", ".pgp"});
}
