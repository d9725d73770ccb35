// The upload walk (ovFolderTransferWalks.h).
#include "client/folders/ovFolderTransferWalkSteps.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderWalkFailures.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/ovServices.h"
#include "engine/panes/ovLocalFilter.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/DateTime.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// Modified counts milliseconds since the Unix epoch; as a TDateTime the date has the type that the
// conflict question and ConflictFileStep take.
TDateTime RowDate(const TLocalFileRow &ARow)
{
    return QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(ARow.Modified));
}

// Walk handles one folder level and hands each row to Entry, which queues a file or passes a
// folder to Folder; EnterFolder then calls Walk for the level below. In all of them false ends the
// whole upload and unwinds every level, while true means go on with the next entry, even if this
// one was left out. The answers, counts, task id and visited folders live in FRun, so all levels
// share them.
class TUploadWalk
{
public:
    TUploadWalk(TfrmFTPTrakonMain &AForm, const TUploadWalkOptions &AOptions, TFolderTransferRun &ARun)
        : FForm(AForm), FOptions(AOptions), FRun(ARun)
    {
    }

    /// AMadeNow: the walk has just made the remote folder, which therefore holds nothing.
    bool Walk(const QString &ALocalDir, const QString &ARemoteDir, const QStringList &ANames, int ADepth,
              bool AMadeNow = false)
    {
        TRemoteExplorer &pane = FForm.RemoteExplorer();
        pane.CheckConnection();
        const TActiveTab tab(pane);
        const QString local = WithTrailing(ALocalDir, u'/');
        const QString remote = RemoteFolderPrefix(ARemoteDir);
        const TKeptStorageFolder kept(tab);
        // A script repeats the top level only: each file there records its item, each folder
        // its own line (EnterFolder); the levels below record nothing.
        std::optional<TRecordingPause> pause;
        // The optional keeps the pause alive until this level returns. At depth 0 it stays empty
        // and recording goes on.
        if (ADepth > 0)
            pause.emplace(&FForm);
        // Zero means that no id was drawn yet. The first level draws one, and the deeper levels
        // find it in FRun and queue their files under the same task.
        if (FRun.TaskID == 0)
            FRun.TaskID = NewTaskID();
        // The canonical path has symbolic links resolved, so a link that leads back up is
        // recognised: with "/a/b/up" pointing to "/a", Entry finds "/a" in the set and does not
        // descend without end.
        FRun.VisitedLocalFolders.insert(QFileInfo(local).canonicalFilePath());

        const std::vector<TLocalFileRow> rows = ListLocalFolder(local);
        int folders = 0;
        int files = 0;
        for (const TLocalFileRow &row : rows) {
            // The conditional picks the counter that is incremented. Rows are counted by name
            // alone, before Entry applies the filter, so the counts can exceed the number of
            // entries transferred.
            if (NameSelected(ANames, row.Name))
                ++(row.IsFolder ? folders : files);
        }
        // One listing of the remote folder for the level: the walk is the only one to change it.
        // A folder just made has nothing to list.
        std::unique_ptr<TCustomRemoteFileListItem> listing = AMadeNow ? nullptr : ListRemoteDirectory(FForm, remote);
        // Tested before the listing is looked at: a tab that is no longer valid ends the walk,
        // whereas a missing listing on a valid tab gives up this folder alone.
        if (!tab.Valid())
            return false;
        if (!AMadeNow && !listing) {
            NoteUnlistedFolder(FForm, remote);
            return true;
        }
        for (const TLocalFileRow &row : rows) {
            if (!WalkGoesOn(tab))
                return false;
            // Set anew for each row because a nested Walk overwrites both members. After a
            // sub-folder that holds a single folder, FManyFolders would be false for the next of
            // three folders at this level.
            FManyFolders = folders > 1;
            FManyFiles = files > 1;
            if (!Entry(row, local, remote, listing.get(), ANames, ADepth))
                return false;
            // Asked after the entry as well, so that a stop during the last row is still returned
            // as false.
            if (!WalkGoesOn(tab))
                return false;
        }
        // Only the first level refreshes, and only if the folder it uploaded into is the one
        // selected in the remote tree.
        if (ADepth == 0 && tab.Valid()) {
            QTreeWidgetItem *node = FindOrLoadNodeByPath(FForm, remote);
            // No worker marks the shown folder for the folders made in it: they show now.
            if (FMadeFolders && node && node == pane.Dirs()->currentItem())
                RefreshSmart(FForm, node);
        }
        return true;
    }

private:
    bool Entry(const TLocalFileRow &ARow, const QString &ALocal, const QString &ARemote,
               TCustomRemoteFileListItem *AListing, const QStringList &ANames, int ADepth)
    {
        // An empty ANames selects every row; the levels below the first are walked that way.
        if (!NameSelected(ANames, ARow.Name))
            return true;
        TFilesFilter filter = FForm.TempFilter();
        // The filter is a copy, so this change ends with the entry. A folder chosen by name is let
        // through even if the filter hides folders; below the first level the names are empty and
        // the filter's own setting holds.
        if (!ANames.isEmpty() && ARow.IsFolder)
            filter.ShowFolders = true;
        if (!MatchesFilter(filter, ARow))
            return true;
        QString remoteName = ARow.Name;
        // The question comes for files and folders of every level. Cancelling it or clearing the
        // name leaves out this entry alone and does not add to Skipped.
        if (FOptions.AskNewName) {
            if (!Dialogs().InputQuery(MainText(QStringLiteral("IDS_340"), QStringLiteral("Upload with different name")),
                                      MainText(QStringLiteral("IDS_341"), QStringLiteral("Please enter new filename:")),
                                      remoteName)
                || remoteName.isEmpty())
                return true;
        }
        // Checked after the prompt, so that a typed name is tested too. Skipped counts files,
        // hence a refused folder adds 0.
        if (!CheckPlainName(FForm, ARemote, remoteName)) {
            FRun.Skipped += ARow.IsFolder ? 0 : 1;
            return true;
        }
        const QString localPath = ALocal + ARow.Name;
        if (ARow.IsFolder) {
            // Tested before Folder is called, so no remote folder is made for a local one that
            // will not be entered.
            if (FRun.VisitedLocalFolders.contains(QFileInfo(localPath).canonicalFilePath())) {
                FForm.AddSimpleLogEvent(FormatText(
                    MainText(QStringLiteral("strWalkFolderVisited"),
                             QStringLiteral("! Folder \"%s\" was not entered: this upload has entered it already.")),
                    {localPath}));
                return true;
            }
            return Folder(ARow, ALocal, ARemote, AListing ? FindListedEntry(*AListing, remoteName, true) : nullptr, remoteName, ADepth);
        }

        // There is no listing for a folder made by this walk, so its files meet no conflict and
        // are queued without a question.
        const TCustomRemoteFileListItem *existing = AListing ? FindListedEntry(*AListing, remoteName, false) : nullptr;
        bool resume = false;
        if (existing) {
            // The answer is kept in the run: once it is one that no longer asks, it settles the
            // later files of all levels as well.
            if (ConflictFileAnswerAsks(FRun.FileAnswer)) {
                TConflictQuestion question;
                question.FileName = remoteName;
                question.PathSource = ALocal;
                question.PathDest = ARemote;
                question.DefAction = FRun.FileAnswer;
                question.ManyFiles = FManyFiles;
                question.DestDate = existing->ModifiedDate();
                question.SrcDate = RowDate(ARow);
                question.SizeDest = existing->Size();
                question.SizeSource = ARow.Size;
                // Cancel stops the whole walk, but the files queued before it are not taken back
                // here.
                if (AskConflict(TConflictKind::OverwriteFile, question, FRun.FileAnswer) == mrCancel)
                    return false;
            }
            // The step follows from the answer together with the sizes and dates of both files, so
            // one lasting answer can lead to different steps for different files. Resume and
            // Transfer keep the remote name; UniqueName replaces it before the path is built.
            switch (ConflictFileStep(FRun.FileAnswer, ARow.Size, RowDate(ARow), existing->Size(),
                                     existing->ModifiedDate())) {
            case TConflictStep::Skip:
                ++FRun.Skipped;
                return true;
            case TConflictStep::Resume:
                resume = true;
                break;
            case TConflictStep::UniqueName:
                remoteName = UniqueTransferName(remoteName, false);
                break;
            case TConflictStep::Transfer:
                break;
            }
        }
        GeneratingListIncFiles();
        // Queued grows only if the item maker reports that it took the file.
        if (FForm.Transfers().ItemMaker().AddUploadTask(localPath, RemoteFilePath(ARemote, remoteName), resume, false,
                                                        FOptions.DoDeleteSource, FOptions.DoOptimize,
                                                        FOptions.DoBinary, FRun.TaskID))
            ++FRun.Queued;
        return true;
    }

    // An existing folder is entered as it is, skipped, or left alone in favour of a new one under
    // a unique name. That last case runs on into the code that makes a folder which was not there.
    bool Folder(const TLocalFileRow &ARow, const QString &ALocal, const QString &ARemote,
                const TCustomRemoteFileListItem *AExisting, QString ARemoteName, int ADepth)
    {
        const QString localPath = ALocal + ARow.Name;
        if (AExisting) {
            if (ConflictAnswerAsks(FRun.FolderAnswer)) {
                TConflictQuestion question;
                question.FileName = ARemoteName;
                question.PathSource = ALocal;
                question.PathDest = ARemote;
                question.DefAction = FRun.FolderAnswer;
                question.ManyFiles = FManyFolders;
                question.DestDate = AExisting->ModifiedDate();
                question.SrcDate = RowDate(ARow);
                if (AskConflict(TConflictKind::OverwriteFolder, question, FRun.FolderAnswer) == mrCancel)
                    return false;
            }
            // The apply-to-all bit is removed for the comparison only; FRun keeps it, so the next
            // existing folder is settled without a question.
            const TModalResult answer = FRun.FolderAnswer & ~crApplyAll;
            if (answer == crSkip)
                return true;
            if (answer != crStoreUnique)
                return EnterFolder(localPath, ARemote, ARemoteName, ADepth);
            ARemoteName = UniqueTransferName(ARemoteName, true);
        }
        const QString remotePath = RemoteSubFolder(ARemote, ARemoteName);
        if (remotePath.isEmpty())
            return true;
        // A successful call does not by itself prove the folder new, so MadeNewFolder is asked
        // too. Only a new folder may go unlisted in Walk; otherwise files already in it would be
        // missed as conflicts.
        const bool made = MakeRemoteDirectory(FForm, remotePath);
        const bool madeNow = made && MadeNewFolder(FForm);
        // A failed make is accepted if the folder can be found on the server after all. If not,
        // the warning is shown and the whole upload ends, not just this branch.
        if (!made && !FindOrLoadNodeByPath(FForm, remotePath)) {
            Dialogs().MessageDlg(FormatText(MainText(QStringLiteral("IDS_126"),
                                                     QStringLiteral("Directory \"%s\" could not be created on the server.")),
                                            {remotePath}),
                                 TMsgDlgType::mtWarning, mbOK, 0);
            return false;
        }
        GeneratingListIncFolders();
        // Only folders made at depth 0 lie directly in the folder that Walk may refresh at its
        // end; deeper ones leave the flag as it was.
        FMadeFolders = FMadeFolders || ADepth == 0;
        return EnterFolder(localPath, ARemote, ARemoteName, ADepth, madeNow);
    }

    /// Walks the sub-folder; a folder of the top level is recorded as the upload of the local
    /// folder into ARemote, which is what the script's call does.
    bool EnterFolder(const QString &ALocalPath, const QString &ARemote, const QString &ARemoteName, int ADepth,
                     bool AMadeNow = false)
    {
        // Written before the sub-folder is walked, so the line stands in the script even if the
        // walk is stopped inside it.
        if (ADepth == 0)
            TScriptWriter(&FForm).UploadDir(RecordedServer(FForm), WithTrailing(ALocalPath, u'/'), ARemote);
        const QString remotePath = RemoteSubFolder(ARemote, ARemoteName);
        // The empty name list takes in the whole sub-folder. A remote path that comes back empty
        // passes over the folder without ending the upload.
        return remotePath.isEmpty() || Walk(ALocalPath, remotePath, {}, ADepth + 1, AMadeNow);
    }

    TfrmFTPTrakonMain &FForm;
    const TUploadWalkOptions &FOptions;
    TFolderTransferRun &FRun;
    bool FManyFolders = false;
    bool FManyFiles = false;
    bool FMadeFolders = false; // in the walk's first folder
};

} // namespace

bool UploadDirectoryTree(TfrmFTPTrakonMain &AForm, const QString &ALocalDir, const QString &ARemoteDir,
                         const QStringList &ANames, const TUploadWalkOptions &AOptions, TFolderTransferRun &ARun)
{
    // The hidden entries of the target are asked about like any other.
    const THiddenEntriesListed hidden(AForm.RemoteExplorer().FileStorage());
    // The walk is a temporary holding references to AOptions and ARun, which outlive it. The
    // object named hidden lasts until Walk has returned, so it covers every listing made on the
    // way.
    return TUploadWalk(AForm, AOptions, ARun).Walk(ALocalDir, ARemoteDir, ANames, 0);
}
