/*
 * Makes the selected folder on one side match the one on the other, in either direction. A command
 * asks for the options and starts a run, which refreshes or clears the target if asked, lists both
 * sides, has PlanMirror compare the lists, deletes what the plan names and then starts the
 * transfers. Entries of both lists carry a remote name and a local path, whichever side they came
 * from, so that they can be compared and transferred either way. The connection may go during a
 * run, so it is tested between the steps, and the run ends quietly when it has gone.
 */
#include "client/mirror/ovMirror.h"

#include "client/automation/Orvo_FTP_Automation.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderTransferWalkSteps.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/localops/ovLocalFileOperations.h"
#include "client/mainform/ovActionPlacing.h"
#include "client/mainform/ovMainForm.h"
#include "client/mirror/ovMirrorLists.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovLocalFileListModel.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/remoteops/ovRemoteDeleteSteps.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/localops/ovLocalTreeScan.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/DateTime.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QItemSelectionModel>
#include <QSet>

namespace {

bool MirrorConnected(const TfrmFTPTrakonMain &AForm)
{
    return AForm.RemoteExplorer().CorrectConnected(false);
}

/// The selected remote folder with a trailing "/".
QString MirrorRemoteBase(const TfrmFTPTrakonMain &AForm)
{
    return SelectedDirectoryPath(AForm.RemoteExplorer().Dirs()->currentItem());
}

const TRemoteServerInfo *MirrorNamingSite(const TfrmFTPTrakonMain &AForm)
{
    return ServerInfoOf(AForm.RemoteExplorer().FileStorage());
}

/// One folder level of a remote list; False ends the walk (Cancel, the tab or its connection
/// went).
bool ListRemoteMirrorLevel(TfrmFTPTrakonMain &AForm, const TActiveTab &ATab, TFileInfoList &AList,
                           const QString &ARemoteFolder, const QString &ASubDir, bool ARecursive, bool ATarget)
{
    // Lets a click on Cancel or the closing of the tab take effect before each folder is listed,
    // which is why both are tested right after it.
    QCoreApplication::processEvents();
    if (GeneratingListCancelled || !ATab.Valid()) {
        AList.SetStopped();
        return false;
    }
    std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, ARemoteFolder);
    if (!listing) {
        // The folder is noted in either case. If the connection still stands, the walk goes on
        // with the next folder, so one folder that cannot be listed does not end the run;
        // otherwise the list is also marked as stopped.
        AList.SetUnlisted(ARemoteFolder);
        if (GeneratingListCancelled || !ATab.Valid() || !MirrorConnected(AForm)) {
            AList.SetStopped();
            return false;
        }
        return true;
    }
    const TRemoteServerInfo *site = MirrorNamingSite(AForm);
    TCustomRemoteFileList *entries = listing->SubItems();
    QStringList folders;
    for (int i = 0; i < entries->Count(); ++i) {
        TCustomRemoteFileListItem *entry = entries->Items(i);
        const QString name = entry->FileName();
        if (entry->IsDeviceFile() || !CheckPlainName(AForm, ARemoteFolder, name))
            continue;
        // A link to a folder is never entered: on the target it is one entry, which a delete
        // removes as the link alone.
        if (entry->IsFolder() && !entry->IsLink()) {
            if (ARecursive)
                folders << name;
            continue;
        }
        // What is still a folder here is a link to one. A source list leaves it out, so it is
        // never queued as if it were a file.
        if (entry->IsFolder() && !ATarget)
            continue;
        GeneratingListIncFiles();
        // ARemoteFolder and ASubDir both end in "/" or, for the base level, ASubDir is empty. With
        // base "/pub/", the file a.txt in docs gets the remote name "/pub/docs/a.txt" and the
        // sub-path "docs/". The local name is made separately, since the site's naming rules may
        // change it.
        AList.Add({name, entry->ModifiedDate(), entry->Size(), ARemoteFolder + name, entry}, ASubDir,
                  MirrorLocalName(name, site));
    }
    // The entries added above point into this listing, so the list takes it over and keeps it
    // alive as long as they are used. The folder names were copied before, so the loop below does
    // not need it.
    AList.KeepListing(std::move(listing));
    for (const QString &folder : folders) {
        GeneratingListIncFolders();
        if (!ListRemoteMirrorLevel(AForm, ATab, AList, ARemoteFolder + folder + u'/',
                                   ASubDir + folder + u'/', ARecursive, ATarget))
            return false;
    }
    return true;
}

/// The message of a run whose deletions did not take place; false when both lists are complete.
bool ReportIncompleteMirror(const TFileInfoList &ASource, const TFileInfoList &ATarget)
{
    // One folder is named at most, the source's when both lists have one. An empty name means that
    // no folder was noted as unlisted.
    const QString folder = !ASource.Unlisted().isEmpty() ? ASource.Unlisted() : ATarget.Unlisted();
    if (folder.isEmpty())
        return false;
    Dialogs().MessageDlg(FormatText(MainText("strMirrorNotDeleted",
                                             "Folder \"%s\" could not be listed. No file was deleted on the "
                                             "target system."),
                                    {folder}),
                         TMsgDlgType::mtWarning, mbOK, 0);
    return true;
}

/// Selects the rows of a file list: every row, or only those AIsFile accepts.
template <class TRows, class TIsFile>
void SelectMirrorRows(TSortListView *AList, const TRows &ARows, bool AAll, TIsFile AIsFile)
{
    QItemSelectionModel *selection = AList->selectionModel();
    selection->clearSelection();
    // The rows are gathered first and selected in one call, so the views hear of one change
    // instead of one for each row.
    QItemSelection rows;
    for (size_t i = 0; i < ARows.size(); ++i) {
        if (AAll || AIsFile(ARows[i])) {
            const QModelIndex index = AList->model()->index(int(i), 0);
            rows.select(index, index);
        }
    }
    selection->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

/// The names in the base folder that a list's files lie in or below (AOf gives a file's path
/// below the base), in list order.
template <class TOf>
QStringList MirrorTopNames(const TFileInfoList &AList, TOf AOf)
{
    QStringList names;
    QSet<QString> seen;
    for (int i = 0; i < AList.Count(); ++i) {
        const QString path = AOf(i);
        // For "docs/a/b.txt" this gives "docs". A file directly in the base has no "/", and
        // left(-1) then returns the whole string, so "readme.txt" stays as it is.
        const QString name = path.left(path.indexOf(u'/'));
        if (!seen.contains(name)) {
            seen.insert(name);
            names << name;
        }
    }
    return names;
}

/// The clear option on the server: exactly the entries of the remote base folder, listed afresh,
/// go without a question.
void ClearRemoteMirrorTarget(TfrmFTPTrakonMain &AForm, const QString &ARemoteBase, bool ASubFolders)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    QTreeWidgetItem *node = pane.Dirs()->currentItem();
    RefreshNode(AForm, node);
    // The current item is read again because the refresh may have changed it. The test below then
    // ends the clearing unless the tree still stands on ARemoteBase, so that the contents of
    // another folder are never selected for deletion.
    node = pane.Dirs()->currentItem();
    TCustomRemoteFileListItem *folder = node ? TRemoteDirTree::ItemOf(node) : nullptr;
    if (!folder || SelectedDirectoryPath(node) != ARemoteBase || !pane.ActivePage())
        return;
    const TCustomRemoteFileList *entries = folder->SubItems();
    const auto &rows = pane.ActivePage()->FileRows()->Rows();
    SelectMirrorRows(pane.Files(), rows, false, [&](const TRemoteFileRow &ARow) {
        // A row counts only when its entry belongs to the list of the folder itself, which leaves
        // out rows without an entry and rows that come from another list. Without ASubFolders the
        // folders stay as well.
        return ARow.Entry && ARow.Entry->OwnerList() == entries && (ASubFolders || !ARow.Entry->IsFolder());
    });
    DeleteSelectedRemoteObjects(AForm);
}

/// The clear option on the local side: the local pane's delete, with its question.
void ClearLocalMirrorTarget(TfrmFTPTrakonMain &AForm, const QString &ALocalBase, const TMirrorOptions &AOptions)
{
    TLocalExplorer *local = AForm.LocalExplorer();
    auto *remove = AForm.findChild<QAction *>(QStringLiteral("actLocalExplorerDeleteFile"));
    if (!remove)
        return;
    // The choice reaches the delete command through this global, so it must be set before the
    // command is triggered below.
    g_DeleteToRecycle = AOptions.DeleteToRecycle;
    local->RefreshFiles(ALocalBase);
    SelectMirrorRows(local->Files(), local->FileRows()->Rows(), false, [&](const TLocalFileRow &ARow) {
        // The ".." row stands for the parent folder and must never be among the rows to delete.
        return ARow.Name != QLatin1String("..") && (AOptions.ProcessSubFolders || !ARow.IsFolder);
    });
    // The command itself, with its question, whichever pane half has the focus.
    emit remove->triggered();
}

} // namespace

std::unique_ptr<TFileInfoList> BuildLocalFileList(const QString &ABaseDir, const QString &ARemoteBase, bool ARecursive,
                                                  bool ATarget, const TRemoteServerInfo *ASite)
{
    auto list = std::make_unique<TFileInfoList>(ABaseDir);
    // A target scan never enters linked folders, so files that lie behind a link cannot get into
    // the plan's deletions. A source scan may enter them, since there they are only read.
    const TLocalTreeScanResult result =
        ScanLocalTree(ABaseDir, ARecursive, ATarget ? TLocalLinks::NeverEnter : TLocalLinks::VisitOnce,
                      [&](const TLocalTreeFile &AFile) {
                          // The remote name is put together as if the file were already on the
                          // server: base "/pub/", sub-path "docs/" and a.txt give
                          // "/pub/docs/a.txt". ARemoteBase must therefore end in "/". A local file
                          // has no remote entry, hence the null.
                          list->Add({AFile.Name, QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(AFile.Modified)),
                                     AFile.Size, ARemoteBase + AFile.SubPath + RemoteFileNameFor(AFile.Name, ASite),
                                     nullptr},
                                    AFile.SubPath, AFile.Name);
                          return true;
                      });
    if (!result.Unreadable.isEmpty())
        list->SetUnlisted(result.Unreadable);
    if (result.Stopped)
        list->SetStopped();
    return list;
}

std::unique_ptr<TFileInfoList> BuildRemoteFileList(TfrmFTPTrakonMain &AForm, const QString &ABaseDir,
                                                   const QString &ARemoteBase, bool ARecursive, bool ATarget)
{
    auto list = std::make_unique<TFileInfoList>(ABaseDir);
    const TActiveTab tab(AForm.RemoteExplorer());
    const THiddenEntriesListed hidden(AForm.RemoteExplorer().FileStorage());
    // The answer can be ignored, because each path on which the walk ends early has marked the
    // list as stopped.
    ListRemoteMirrorLevel(AForm, tab, *list, WithTrailing(ARemoteBase, u'/'), QString(), ARecursive, ATarget);
    return list;
}

void MirrorDownloadFile(TfrmFTPTrakonMain &AForm, TOrvo_FTP_Automation &AAutomation, const QString &ALocalFile,
                        const QString &ARemoteFile, TCustomRemoteFileListItem *AEntry, quint32 &ATaskID)
{
    QDir().mkpath(ALocalFile.left(ALocalFile.lastIndexOf(u'/') + 1));
    // With a known site the file goes through the automation call, which gets the site's profile
    // path and leaves the other connection fields empty. Without one the transfer item is made
    // directly, and only that way needs AEntry.
    if (const TRemoteServerInfo *site = AForm.RemoteExplorer().ServerInfo()) {
        AAutomation.DownloadFile2(TSiteStore::FullPathToProfile(site), QString(), QString(), QString(), QString(),
                                  ALocalFile, ARemoteFile, ATaskID);
        return;
    }
    AForm.Transfers().ItemMaker().Download(AEntry, ARemoteFile, ALocalFile, false, ATaskID, false, false, false);
}

void MirrorUploadFile(TfrmFTPTrakonMain &AForm, TOrvo_FTP_Automation &AAutomation, const QString &ALocalFile,
                      const QString &ARemoteFile, quint32 &ATaskID)
{
    if (const TRemoteServerInfo *site = AForm.RemoteExplorer().ServerInfo()) {
        AAutomation.UploadFile2(TSiteStore::FullPathToProfile(site), QString(), QString(), QString(), QString(),
                                ALocalFile, ARemoteFile, ATaskID);
        return;
    }
    AForm.Transfers().ItemMaker().Upload(ARemoteFile, ALocalFile, false, ATaskID, false, false);
}

void MirrorRemoteToLocal(TfrmFTPTrakonMain &AForm, const TMirrorOptions &AOptions)
{
    // A script has no line for a mirror run; its deletes and queued items are not recorded either.
    const TRecordingPause pause(&AForm);
    TLocalExplorer *local = AForm.LocalExplorer();
    if (!local || !MirrorConnected(AForm))
        return;
    if (AOptions.RefreshTarget)
        local->RefreshFiles();
    // Tested again after each longer step, here and below, because the connection may have gone
    // meanwhile.
    if (!MirrorConnected(AForm))
        return;
    const QString localBase = local->SelectedLocalFolder();
    const QString remoteBase = MirrorRemoteBase(AForm);
    if (localBase.isEmpty() || remoteBase.isEmpty())
        return;
    // Done before the lists are built, so that the target list holds what is really left. If the
    // user declines the question, that is every file that was there before.
    if (AOptions.EmptyTarget)
        ClearLocalMirrorTarget(AForm, localBase, AOptions);
    if (!MirrorConnected(AForm))
        return;
    std::unique_ptr<TFileInfoList> target;
    std::unique_ptr<TFileInfoList> source;
    {
        const TTransferBatch batch(AForm.RemoteExplorer());
        target = BuildLocalFileList(localBase, remoteBase, AOptions.ProcessSubFolders, true, MirrorNamingSite(AForm));
        source = BuildRemoteFileList(AForm, localBase, remoteBase, AOptions.ProcessSubFolders, false);
    }
    // A cancelled listing ends the run before anything is planned, so a half-built list leads to
    // no deletion and no transfer.
    if (GeneratingListCancelled || !MirrorConnected(AForm))
        return;
    const TMirrorPlan plan = PlanMirror(*source, *target, AOptions);
    // The message only informs: its result is not used, and the transfers go on. With the clear
    // option it is left out, as the target was emptied beforehand rather than compared for extra
    // files.
    if (AOptions.DeleteExtraOnTarget && !AOptions.EmptyTarget)
        ReportIncompleteMirror(*source, *target);
    // Deletions hold indexes into the target list, while Transfers below holds indexes into the
    // source list; mixing them up would delete the wrong files.
    for (int index : plan.Deletions)
        ShellDeleteFile(target->LocalPath(index), AOptions.DeleteToRecycle);
    if (!plan.Deletions.empty())
        local->RefreshFiles(localBase);
    // Here whole top-level entries go to the folder transfer instead of single files. With base
    // "/pub/", the files "/pub/docs/a.txt" and "/pub/docs/b.txt" are cut to "docs/a.txt" and
    // "docs/b.txt" and give the one name "docs".
    if (plan.TransferAll) {
        const QStringList names = MirrorTopNames(*source, [&](int AIndex) {
            return source->FileData(AIndex).RemoteName.mid(remoteBase.size());
        });
        if (!names.isEmpty())
            DownloadRemoteDirectoryContent(AForm, remoteBase, localBase, names);
        return;
    }
    TOrvo_FTP_Automation automation(&AForm);
    // Starts at 0 and goes by reference into each call, so an id set for the first file is passed
    // on with the files after it.
    quint32 taskID = 0;
    for (size_t i = 0; i < plan.Transfers.size() && MirrorConnected(AForm); ++i) {
        const int index = plan.Transfers[i];
        // TransferTargets runs parallel to Transfers and is negative when the target has no such
        // file. Otherwise the existing file's own path is used, so it is replaced under the name
        // it has now, not under the one derived from the source.
        const int existing = plan.TransferTargets[i];
        const TFileInfoData &file = source->FileData(index);
        MirrorDownloadFile(AForm, automation, existing < 0 ? source->LocalPath(index) : target->LocalPath(existing),
                           file.RemoteName, file.Entry, taskID);
    }
}

// Takes the steps of MirrorRemoteToLocal with the sides swapped. The differences are that clearing
// and deleting work on the server, and that missing remote folders are made before single files
// are queued.
void MirrorLocalToRemote(TfrmFTPTrakonMain &AForm, const TMirrorOptions &AOptions)
{
    const TRecordingPause pause(&AForm);
    TLocalExplorer *local = AForm.LocalExplorer();
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!local || !MirrorConnected(AForm))
        return;
    if (AOptions.RefreshTarget)
        RefreshNode(AForm, pane.Dirs()->currentItem());
    if (!MirrorConnected(AForm))
        return;
    const QString localBase = local->SelectedLocalFolder();
    const QString remoteBase = MirrorRemoteBase(AForm);
    if (localBase.isEmpty() || remoteBase.isEmpty())
        return;
    if (AOptions.EmptyTarget)
        ClearRemoteMirrorTarget(AForm, remoteBase, AOptions.ProcessSubFolders);
    if (!MirrorConnected(AForm))
        return;
    std::unique_ptr<TFileInfoList> source;
    std::unique_ptr<TFileInfoList> target;
    {
        const TTransferBatch batch(pane);
        source = BuildLocalFileList(localBase, remoteBase, AOptions.ProcessSubFolders, false, MirrorNamingSite(AForm));
        target = BuildRemoteFileList(AForm, localBase, remoteBase, AOptions.ProcessSubFolders, true);
    }
    if (GeneratingListCancelled || !MirrorConnected(AForm))
        return;
    const TMirrorPlan plan = PlanMirror(*source, *target, AOptions);
    if (AOptions.DeleteExtraOnTarget && !AOptions.EmptyTarget)
        ReportIncompleteMirror(*source, *target);
    if (!plan.Deletions.empty()) {
        // The storage is fetched anew and may be null by now; then nothing is deleted, and the
        // connection test below decides whether the run goes on.
        if (TCustomRemoteFileStorage *storage = pane.FileStorage()) {
            for (int index : plan.Deletions)
                DeleteOneFile(AForm, *storage, target->FileData(index).RemoteName, true);
            storage->SetHostFileName(QString());
        }
        RefreshNode(AForm, pane.Dirs()->currentItem());
    }
    if (!MirrorConnected(AForm))
        return;
    if (plan.TransferAll) {
        const QStringList names =
            MirrorTopNames(*source, [&](int AIndex) { return source->LocalPath(AIndex).mid(localBase.size()); });
        if (!names.isEmpty())
            UploadLocalDirectoryContent(AForm, localBase, remoteBase, names);
        return;
    }
    // The folders the uploads go to exist before the first upload is queued.
    QStringList folders;
    for (int index : plan.Transfers) {
        const QString &remote = source->FileData(index).RemoteName;
        // "/pub/docs/a.txt" becomes "/pub/docs" and, without the leading slash, "pub/docs". A file
        // in the root, "/a.txt", gives an empty folder and needs none made.
        QString folder = remote.left(remote.lastIndexOf(u'/'));
        if (folder.startsWith(u'/'))
            folder.remove(0, 1);
        if (!folder.isEmpty())
            folders << folder;
    }
    folders.removeDuplicates();
    // Sorting puts a parent before its subfolders, as "pub" sorts before "pub/docs", so the paths
    // are made from the top down.
    folders.sort();
    for (const QString &folder : folders)
        EnsureRemotePath(AForm, true, folder);
    if (!folders.isEmpty())
        RefreshNode(AForm, pane.Dirs()->currentItem());
    TOrvo_FTP_Automation automation(&AForm);
    quint32 taskID = 0;
    for (size_t i = 0; i < plan.Transfers.size() && MirrorConnected(AForm); ++i) {
        const int index = plan.Transfers[i];
        const int existing = plan.TransferTargets[i];
        // With existing = -1 the name comes from the source entry at index; with existing = 4 it
        // comes from the target's entry 4, so the upload replaces that file under its present
        // remote name.
        MirrorUploadFile(AForm, automation, source->LocalPath(index),
                         (existing < 0 ? source : target)->FileData(existing < 0 ? index : existing).RemoteName,
                         taskID);
    }
}

// The form is the parent and deletes this object, so the reference to it stays valid as long as
// the commands can be triggered.
TMirrorCommands::TMirrorCommands(TfrmFTPTrakonMain &AForm) : QObject(&AForm), FForm(AForm)
{
    const struct
    {
        const char *Name;
        const char *Caption;
        const char *Kin;
        bool OnLocalSystem;
    } commands[] = {{"aMirrorOnLocal", "Mirror on local system", "aSynchronize", true},
                    {"aMirrorOnRemote", "Mirror on remote system", "aMirrorOnLocal", false}};
    for (const auto &command : commands) {
        QAction *action = RemoteExplorerAction(FForm, command.Name, command.Caption);
        connect(action, &QAction::triggered, this,
                [this, local = command.OnLocalSystem] { aMirrorOnLocalExecute(local); });
        PlaceActionAfter(FForm, command.Kin, command.Name);
    }
}

void TMirrorCommands::aMirrorOnLocalExecute(bool AOnLocalSystem)
{
    // Names of a VMS server carry their version ("A.TXT;1"), so no local name would match its
    // remote file and a run would delete every file on the target as extra; its folders do not
    // take the "/" that the run puts between levels either.
    if (FForm.RemoteExplorer().IsVMS()) {
        Dialogs().MessageDlg(MainText("strMirrorNotOnVMS", "Mirroring is not supported on a VMS server."),
                             TMsgDlgType::mtWarning, mbOK, 0);
        return;
    }
    TMirrorOptions options;
    options.OnLocalSystem = AOnLocalSystem;
    // Declining the options dialog ends here, before anything on either side is touched.
    if (!Dialogs().ExecuteMirrorOptions(options))
        return;
    // Qt does not support exceptions that leave a slot and pass through its event loop, so the run
    // is wrapped here, at the outermost call.
    SwallowExceptions([&] {
        if (AOnLocalSystem)
            MirrorRemoteToLocal(FForm, options);
        else
            MirrorLocalToRemote(FForm, options);
    });
}
