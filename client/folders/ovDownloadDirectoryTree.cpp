// The download walk (ovFolderTransferWalks.h).
#include "client/folders/ovFolderTransferWalkSteps.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/folders/ovFolderWalkFailures.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovFilesFilterMatch.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/DateTime.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

// exists() follows links and is false for a link whose target is gone. The second test makes such
// a link count as a taken name.
bool PresentLocally(const QString &APath)
{
    const QFileInfo info(APath);
    return info.exists() || info.isSymLink();
}

// Walks a remote folder tree depth first and queues its files as download tasks; nothing is
// transferred here. Walk() lists a level and passes its entries to Entry(), which hands files to
// AddFile() and folders to Folder(); that leads through EnterFolder() back to Walk(). A result of
// False passes up through all levels and ends the run, while True means to go on with the next
// entry. The conflict answers, the counts and the task id live in FRun, so an answer given for all
// holds in later folders too.
class TDownloadWalk
{
public:
    TDownloadWalk(TfrmFTPTrakonMain &AForm, const TDownloadWalkOptions &AOptions, TFolderTransferRun &ARun)
        : FForm(AForm), FOptions(AOptions), FRun(ARun)
    {
    }

    bool Walk(const QString &ARemoteDir, const QString &ALocalDir, const QStringList &ANames, int ADepth)
    {
        TRemoteExplorer &pane = FForm.RemoteExplorer();
        pane.CheckConnection();
        const TActiveTab tab(pane);
        const QString remote = ARemoteDir.isEmpty() ? QStringLiteral("/") : RemoteFolderPrefix(ARemoteDir);
        QString local = WithTrailing(ALocalDir, u'/');
        const TKeptStorageFolder kept(tab);
        // A script repeats the top level only: each file there records its item, each folder
        // its own line (EnterFolder); the levels below record nothing.
        std::optional<TRecordingPause> pause;
        // Held in the optional until this call returns, so the pause covers the whole level and
        // the walks below it.
        if (ADepth > 0)
            pause.emplace(&FForm);
        // Made once per run, when the caller brings none, so that all files of the tree share one
        // task id.
        if (FRun.TaskID == 0)
            FRun.TaskID = NewTaskID();

        // Kept until the level is done, because the entry references used below point into it.
        const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(FForm, remote);
        // Tested before the null check: a tab that is no longer valid ends the walk, whereas a
        // folder that merely could not be listed is noted and its siblings go on.
        if (!tab.Valid())
            return false;
        if (!listing) {
            NoteUnlistedFolder(FForm, remote);
            return true;
        }
        // The entries that could be read are still walked; the unreadable lines are noted and
        // added to the run's count.
        if (const int unread = listing->UnreadListingLines(); unread > 0) {
            NoteUnreadEntries(FForm, remote, unread);
            FRun.Unread += unread;
        }
        TCustomRemoteFileList &entries = *listing->SubItems();
        // Counts the chosen entries ahead of the filters, to tell a conflict question whether more
        // of the kind may follow. With a.txt and docs chosen from a.txt, b.txt and docs, both
        // counts are 1 and both flags stay false.
        int folders = 0;
        int files = 0;
        for (int i = 0; i < entries.Count(); ++i) {
            const TCustomRemoteFileListItem &entry = *entries.Items(i);
            if (ANames.isEmpty() || ANames.contains(entry.FileName()))
                ++(entry.IsFolder() ? folders : files);
        }
        for (int i = 0; i < entries.Count(); ++i) {
            if (!WalkGoesOn(tab))
                return false;
            // Set again for every entry: a sub-folder's walk sets them for its own level.
            FManyFolders = folders > 1;
            FManyFiles = files > 1;
            TCustomRemoteFileListItem *entry = entries.Items(i);
            if (!Entry(*entry, remote, local, ANames, ADepth))
                return false;
            // Tested after the entry too, since it may have shown a dialog or walked a sub-folder.
            // Without this, an end during the last entry would be returned as a completed level.
            if (!WalkGoesOn(tab))
                return false;
        }
        return true;
    }

private:
    /// One listed entry; False stops the walk. ALocal may change for the later entries of the
    /// level (a new name chosen in another folder).
    bool Entry(TCustomRemoteFileListItem &AEntry, const QString &ARemote, QString &ALocal, const QStringList &ANames,
               int ADepth)
    {
        const QString name = AEntry.FileName();
        if (!NameSelected(ANames, name))
            return true;
        if (!CheckPlainName(FForm, ARemote, name)) {
            // Skipped counts files: a folder left out adds nothing, as the number of files in it
            // is not known.
            FRun.Skipped += AEntry.IsFolder() ? 0 : 1;
            return true;
        }
        if (AEntry.IsFolder() ? !DownloadWalkEnters(FForm, ARemote, &AEntry, name, ADepth)
                              : !DownloadWalkFetches(FForm, ARemote, AEntry, name)) {
            FRun.Skipped += AEntry.IsFolder() ? 0 : 1;
            return true;
        }
        QString localName = name;
        const QString remotePath = AEntry.IsFolder() ? RemoteSubFolder(ARemote, name) : RemoteFilePath(ARemote, name);
        if (remotePath.isEmpty())
            return true;
        TFilesFilter temp = FForm.TempFilter();
        TFilesFilter view = g_FilterRemote;
        // A folder the caller named is let through even if the filters hide folders; their other
        // conditions still apply. The filters are local copies, so this ends with the entry.
        // Deeper levels get an empty name list and follow the filters as they are set.
        if (!ANames.isEmpty() && AEntry.IsFolder()) {
            temp.ShowFolders = true;
            view.ShowFolders = true;
        }
        if (!FilterAccepts(temp, AEntry) || !FilterAccepts(view, AEntry))
            return true;
        // Cancelling the dialog leaves out this one entry and the walk goes on, unlike a cancelled
        // conflict question, which stops it.
        if (FOptions.AskNewName && !AskName(AEntry, ALocal, localName))
            return true;

        // Built after AskName(), which may have replaced both parts.
        const QString localPath = ALocal + localName;
        if (AEntry.IsFolder())
            return Folder(AEntry, ARemote, ALocal, localName, remotePath, ADepth);
        bool resume = false;
        if (PresentLocally(localPath)) {
            const QFileInfo target(localPath);
            const TDateTime targetDate = QDateTimeToDateTime(target.lastModified());
            // An answer that already holds for all files skips the question, and the step below is
            // taken from it directly.
            if (ConflictFileAnswerAsks(FRun.FileAnswer)) {
                TConflictQuestion question;
                question.FileName = localName;
                question.PathSource = ARemote;
                question.PathDest = ALocal;
                question.DefAction = FRun.FileAnswer;
                question.ManyFiles = FManyFiles;
                question.DestDate = targetDate;
                question.SrcDate = AEntry.ModifiedDate();
                question.SizeDest = target.size();
                question.SizeSource = AEntry.Size();
                if (AskConflict(TConflictKind::OverwriteFile, question, FRun.FileAnswer) == mrCancel)
                    return false;
            }
            // The step depends on the sizes and dates as well as the answer, so one answer kept
            // for all files can skip one file and transfer the next.
            switch (ConflictFileStep(FRun.FileAnswer, AEntry.Size(), AEntry.ModifiedDate(), target.size(), targetDate)) {
            case TConflictStep::Skip:
                ++FRun.Skipped;
                return true;
            case TConflictStep::Resume:
                resume = true;
                break;
            case TConflictStep::UniqueName:
                localName = UniqueTransferName(localName, false);
                break;
            case TConflictStep::Transfer:
                break;
            }
        }
        // Joined again instead of using localPath, because the UniqueName step may have changed
        // localName.
        AddFile(AEntry, remotePath, ALocal + localName, resume);
        return true;
    }

    // Settles where the folder goes, creates it if needed and walks it. The name is taken by
    // value, so a unique name chosen here does not reach the caller; False stops the whole walk.
    bool Folder(TCustomRemoteFileListItem &AEntry, const QString &ARemote, const QString &ALocal,
                QString ALocalName, const QString &ARemotePath, int ADepth)
    {
        if (PresentLocally(ALocal + ALocalName)) {
            if (ConflictAnswerAsks(FRun.FolderAnswer)) {
                TConflictQuestion question;
                question.FileName = ALocalName;
                question.PathSource = ARemote;
                question.PathDest = ALocal;
                question.DefAction = FRun.FolderAnswer;
                question.ManyFiles = FManyFolders;
                question.DestDate = QDateTimeToDateTime(QFileInfo(ALocal + ALocalName).lastModified());
                question.SrcDate = AEntry.ModifiedDate();
                if (AskConflict(TConflictKind::OverwriteFolder, question, FRun.FolderAnswer) == mrCancel)
                    return false;
            }
            // The apply-to-all flag is stored in the same value as the answer and is masked out
            // before comparing: crSkip with the flag set must still equal crSkip.
            const TModalResult answer = FRun.FolderAnswer & ~crApplyAll;
            // Leaves out the whole subtree, which is not even listed.
            if (answer == crSkip)
                return true;
            // Other answers merge into the folder that is there, so nothing has to be created.
            if (answer != crStoreUnique)
                return EnterFolder(ARemotePath, ALocal + ALocalName, ADepth);
            ALocalName = UniqueTransferName(ALocalName, true);
        }
        const QString path = ALocal + ALocalName;
        // A failed mkpath() is no error if a folder stands there by now, for instance one another
        // program has just made. Otherwise the walk stops, since the content would have no place
        // to go.
        if (!QDir().mkpath(path) && !QFileInfo(path).isDir()) {
            Dialogs().MessageDlg(FormatText(MainText(QStringLiteral("strLocalFolderNotCreated"),
                                                     QStringLiteral("Directory \"%s\" could not be created.")),
                                            {path}),
                                 TMsgDlgType::mtWarning, mbOK, 0);
            return false;
        }
        // Reached only for a folder given its own place here; a merged one has returned above.
        GeneratingListIncFolders();
        return EnterFolder(ARemotePath, path, ADepth);
    }

    /// Walks the sub-folder; a folder of the top level is recorded as the download of its
    /// content into the local folder, which is what the script's call does.
    bool EnterFolder(const QString &ARemotePath, const QString &ALocalPath, int ADepth)
    {
        // Written before Walk(), which pauses the recording for the levels below the top.
        if (ADepth == 0)
            TScriptWriter(&FForm).DownloadDir(RecordedServer(FForm), WithTrailing(ALocalPath, u'/'),
                                              RemoteFolderPrefix(ARemotePath));
        // The empty name list selects the whole content of the sub-folder, as the caller's choice
        // of names concerns the top level alone.
        return Walk(ARemotePath, ALocalPath, {}, ADepth + 1);
    }

    /// The save dialog for the entry: False when cancelled; else the chosen name (with the
    /// entry's extension when it has none) and its folder, which holds for the later entries.
    bool AskName(const TCustomRemoteFileListItem &AEntry, QString &ALocal, QString &ALocalName)
    {
        const TLocalExplorer *localPane = FForm.LocalExplorer();
        const QString start = (localPane ? localPane->SelectedLocalFolder() : ALocal) + ALocalName;
        const QString chosen = Dialogs().SaveFileName(
            MainText(QStringLiteral("sdDownload"), QStringLiteral("Download to")), start, QStringLiteral("*"));
        if (chosen.isEmpty())
            return false;
        const QFileInfo info(chosen);
        ALocalName = info.fileName();
        if (ExtractFileExt(ALocalName).isEmpty())
            ALocalName += ExtractFileExt(AEntry.FileName());
        ALocal = WithTrailing(info.path(), u'/');
        return CheckPlainName(FForm, ALocal, ALocalName);
    }

    void AddFile(TCustomRemoteFileListItem &AEntry, const QString &ARemotePath, const QString &ALocalPath, bool AResume)
    {
        const TRemoteServerInfo *site = ServerInfoOf(FForm.RemoteExplorer().FileStorage());
        // Only the last part is adapted to the site: "/tmp/in/a.txt" splits into "/tmp/in/", which
        // stays as it is, and "a.txt", which goes through RemoteFileNameFor().
        const QString localPath = ALocalPath.left(ALocalPath.lastIndexOf(u'/') + 1)
                                  + RemoteFileNameFor(LastPathPart(ALocalPath), site);
        // A file counts as queued only if the item maker took the task. The run's task id goes
        // with it and ties it to the rest of the tree.
        if (FForm.Transfers().ItemMaker().AddDownloadTask(&AEntry, ARemotePath, localPath, AResume, false,
                                                      FOptions.DoDecrypt, FOptions.Unpack, FOptions.DoDeleteSource,
                                                      FOptions.EncryptionMethod, FOptions.EncryptionPassword,
                                                      FRun.TaskID)) {
            GeneratingListIncFiles();
            ++FRun.Queued;
        }
    }

    TfrmFTPTrakonMain &FForm;
    // Held by reference, like the run, so both must outlive the walk; DownloadDirectoryTree()
    // ensures this by finishing the walk within one expression.
    const TDownloadWalkOptions &FOptions;
    TFolderTransferRun &FRun;
    bool FManyFolders = false;
    bool FManyFiles = false;
};

} // namespace

bool DownloadDirectoryTree(TfrmFTPTrakonMain &AForm, const QString &ARemoteDir, const QString &ALocalDir,
                           const QStringList &ANames, const TDownloadWalkOptions &AOptions, TFolderTransferRun &ARun)
{
    // Must be made before the first listing and lives until the walk returns, so that it covers
    // the listings of all levels.
    const THiddenEntriesListed hidden(AForm.RemoteExplorer().FileStorage());
    return TDownloadWalk(AForm, AOptions, ARun).Walk(ARemoteDir, ALocalDir, ANames, 0);
}
