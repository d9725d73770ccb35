/*
 * Queues whole folder trees for download or upload and offers a few small tests on names, tree
 * nodes and selections. In both directions an exported function records the operation, remembers
 * the selected tree node and lets a walk class go depth first, a folder's files before its
 * subfolders, handing each file to the item maker under one task id. Task id, count and failure
 * texts are held by reference, so the caller's variables are current even when a walk stops half
 * way. Listings and event processing can change the tree or set GeneratingListCancelled, so nodes
 * are kept as persistent indexes and the flag is tested between steps. Files reach the queue
 * first; the scheduler is started afterwards.
 */
#include "client/folders/ovFolderOperations.h"

#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemoteLookups.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderTransferTally.h"
#include "client/folders/ovFolderWalkFailures.h"
#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/renaming/ovRemoteNames.h"
#include "client/transfers/ovConflictAnswer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/ftpstorage/ovRemoteFTPStorage.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/globals/ovServices.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/panes/ovFilesFilterMatch.h"
#include "engine/panes/ovLocalFilter.h"
#include "engine/panes/ovLocalFolderEntries.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "platform/core/DateTime.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include <optional>
#include <set>

namespace {

/// The server of the pane as the recorder names it.
TScriptServer RecordedServer(TRemoteExplorer &APane)
{
    TScriptServer server;
    const TCustomRemoteFileStorage *storage = APane.FileStorage();
    // Site information wins: such a server is named by its profile path alone and no connection
    // field is filled. The fields of the storage serve only a pane without a site, and with
    // neither of them the result stays as constructed.
    if (APane.ServerInfo()) {
        server.SitePath = TSiteStore::FullPathToProfile(APane.ServerInfo());
    } else if (storage) {
        server.Protocol = storage->Protocol();
        server.HostName = storage->HostName();
        server.Port = storage->Port();
        server.Username = storage->Username();
        server.Password = storage->Password();
        server.ProxyName = storage->ProxyServer();
        server.ProxyPort = storage->ProxyPort();
    }
    return server;
}

} // namespace

bool UsableLocalName(const QString &AName)
{
    return !AName.isEmpty() && !IsDotName(AName) && !AName.contains(u'/') && !AName.contains(QChar(0));
}

namespace {

// Serves one download operation: every level of the recursion adds to the same task, count and
// failure list, and FSkipped adds up over all levels, so it is to be read after the outermost Walk
// has ended.
class TMainFormDownloadWalk
{
public:
    /// AStartListed: the walk's first folder holds a listing its caller has just made.
    TMainFormDownloadWalk(TfrmFTPTrakonMain &AForm, quint32 &ATaskID, int &ACount, bool ARecurse, bool AStartListed,
                          QStringList &AFailures)
        : FForm(AForm), FTaskID(ATaskID), FCount(ACount), FRecurse(ARecurse), FStartListed(AStartListed),
          FFailures(AFailures), FSite(ServerInfoOf(AForm.RemoteExplorer().FileStorage()))
    {
    }

    // Handles one folder per call: list it, make the local folder, queue its files, then call
    // itself for each child. A folder that fails to list ends only its own branch, because the
    // loop of the level above goes on with the next child. ADepth is 0 only for the folder the
    // walk started from.
    void Walk(QTreeWidgetItem *ANode, const QString &ALocalFolder, int ADepth = 0)
    {
        TRemoteDirTree *tree = FForm.RemoteExplorer().Dirs();
        // The refresh below may rebuild tree items, so ANode must not be used after it until it
        // has been fetched again through this index.
        const QPersistentModelIndex node(tree->indexFromItem(ANode));
        // Read before the refresh, so that the failure note can name the folder without touching
        // the node again.
        const QString remoteFolder = WithTrailing(GetRelativeDirectory(ANode), u'/');
        // FStartListed spares the listing at depth 0 only. From depth 1 on the first operand is
        // true, so each subfolder is refreshed whatever the caller has listed.
        if ((ADepth > 0 || !FStartListed) && !RefreshNode(FForm, ANode)) {
            FFailures << NoteUnlistedFolder(FForm, remoteFolder);
            return;
        }
        // Made only after the listing succeeded and before any file is looked at: an empty remote
        // folder thus gets its local counterpart, while one that could not be listed gets none
        // from this call.
        QDir().mkpath(ALocalFolder);
        if (!node.isValid())
            return;
        ANode = tree->itemFromIndex(node);
        TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(ANode);
        // Listing lines that could not be read are reported, but they do not stop the folder: the
        // entries that were understood are still queued below.
        if (folder && folder->UnreadListingLines() > 0)
            FFailures << NoteUnreadEntries(FForm, remoteFolder, folder->UnreadListingLines());
        TCustomRemoteFileList *entries = folder ? folder->SubItems() : nullptr;
        // The list was reached through the node, so the validity test comes before each access and
        // Count() is read anew on each pass. A folder without an item or list leaves entries null
        // and the loop does not run.
        for (int i = 0; entries && i < entries->Count(); ++i) {
            if (GeneratingListCancelled || !node.isValid())
                return;
            TCustomRemoteFileListItem *entry = entries->Items(i);
            if (!entry->IsFolder())
                QueueFile(*entry, remoteFolder, ALocalFolder);
        }
        if (!FRecurse)
            return;
        // The children are collected before the first one is walked, since walking refreshes nodes
        // and may shift or replace their siblings. An index whose node has gone meanwhile turns
        // invalid and is skipped.
        QList<QPersistentModelIndex> children;
        for (int i = 0; i < ANode->childCount(); ++i)
            children << QPersistentModelIndex(tree->indexFromItem(ANode->child(i)));
        for (const QPersistentModelIndex &child : children) {
            if (GeneratingListCancelled)
                return;
            if (!child.isValid())
                continue;
            QTreeWidgetItem *childNode = tree->itemFromIndex(child);
            const QString name = childNode->text(0);
            // The name becomes a path component of everything below it, so a bad one drops the
            // whole branch. This is logged but not added to FSkipped, which counts files.
            if (!UsableLocalName(name)) {
                PassOver(remoteFolder + name);
                continue;
            }
            if (!DownloadWalkEnters(FForm, remoteFolder, TRemoteDirTree::ItemOf(childNode), name, ADepth))
                continue;
            GeneratingListIncFolders();
            // The trailing slash must stay, as QueueFile joins folder and name without adding one.
            // Walking "/home/u/docs/" with a child "img" gives "/home/u/docs/img/" at depth 1, and
            // a file "a.png" there becomes "/home/u/docs/img/a.png".
            Walk(childNode, ALocalFolder + name + u'/', ADepth + 1);
        }
    }

    /// The files passed over: a name that cannot be a file's, a link that leads nowhere.
    int Skipped() const { return FSkipped; }

private:
    // Tests one file in a fixed order. An unusable name or a refusal by DownloadWalkFetches counts
    // as skipped; a file left out by date or by a filter is passed over without count or message.
    void QueueFile(TCustomRemoteFileListItem &AEntry, const QString &ARemoteFolder, const QString &ALocalFolder)
    {
        const QString name = AEntry.FileName();
        if (!UsableLocalName(name)) {
            PassOver(ARemoteFolder + name);
            ++FSkipped;
            return;
        }
        QString notFetched;
        if (!DownloadWalkFetches(FForm, ARemoteFolder, AEntry, name, &notFetched)) {
            FFailures << notFetched;
            ++FSkipped;
            return;
        }
        // Only the local side gets the converted name. The remote path handed to Download below
        // keeps the name exactly as the server listed it, or the file would not be found there.
        const QString localFile = ALocalFolder + RemoteFileNameFor(name, FSite);
        if (g_TransferOnlyNewFiles) {
            const QFileInfo local(localFile);
            // A file missing locally is queued whatever its date. An existing one is replaced only
            // when the remote date is the later one; the local time is converted first, so that
            // both sides are of the same date type.
            if (local.exists() && !StampLater(AEntry.ModifiedDate(), QDateTimeToDateTime(local.lastModified())))
                return;
        }
        if (!FilterAccepts(FForm.TempFilter(), AEntry) || !FilterAccepts(g_FilterRemote, AEntry))
            return;
        // Only what is queued counts: a caller waits for that many items.
        if (!FForm.Transfers().ItemMaker().Download(&AEntry, ARemoteFolder + name, localFile, false, FTaskID, false, false,
                                                false))
            return;
        ++FCount;
        GeneratingListIncFiles();
    }

    // Only writes the log line; whether the entry also counts as skipped is up to the calling
    // method.
    void PassOver(const QString &ARemotePath)
    {
        FForm.AddSimpleLogEvent(FormatText(
            MainText("strUnusableLocalName", "! \"%s\" was passed over: its name cannot be a local file name."),
            {ARemotePath}));
    }

    TfrmFTPTrakonMain &FForm;
    quint32 &FTaskID;
    int &FCount;
    const bool FRecurse;
    const bool FStartListed;
    QStringList &FFailures;
    // Looked up once when the walk is constructed and used for the name conversion of each file.
    const TRemoteServerInfo *FSite;
    int FSkipped = 0;
};

// Walk and Level call each other: Walk decides whether a local folder is entered at all and
// catches exceptions, Level makes the remote folder, queues the files and calls Walk for each
// subfolder. A False from either travels up through all levels and ends the upload.
class TMainFormUploadWalk
{
public:
    TMainFormUploadWalk(TfrmFTPTrakonMain &AForm, quint32 &ATaskID, int &ACount, QStringList &AFailures)
        : FForm(AForm), FTaskID(ATaskID), FCount(ACount), FFailures(AFailures),
          FSite(ServerInfoOf(AForm.RemoteExplorer().FileStorage()))
    {
    }

    /// AInFolderMadeNow: AFTPBaseFolder is a folder this walk has just made.
    bool Walk(const QString &AStartPath, const QString &AFTPBaseFolder, const QString &AFtpFolderName,
              bool AInFolderMadeNow = false)
    {
        const QFileInfo start(AStartPath);
        if (!start.isDir() || GeneratingListCancelled)
            return false;
        // The canonical path has its links resolved. If "/a/b/up" links to "/a", walking "/a"
        // reaches "/a/b/up", finds "/a" in the set and turns back; without this the recursion
        // would have no end. True is returned, so the remaining siblings are still uploaded.
        if (!FVisited.insert(start.canonicalFilePath()).second) {
            FForm.AddSimpleLogEvent(FormatText(
                MainText("strFolderVisitedAlready", "! Folder \"%s\" was passed over: it was uploaded already."),
                {AStartPath}));
            return true;
        }
        bool result = true;
        try {
            result = Level(WithTrailing(AStartPath, u'/'), AFTPBaseFolder, AFtpFolderName, AInFolderMadeNow);
        } catch (...) {
            // An exception counts as a failed folder, so the levels above stop as well instead of
            // trying the next sibling.
            result = false;
        }
        // Runs after each folder, the innermost first, so transfers can begin while the folders
        // above are still being walked. It also runs after a failure: what was queued before it is
        // still sent.
        if (!GeneratingListCancelled)
            FForm.Transfers().Scheduler().StartQueuedTransfers();
        return result;
    }

private:
    bool Level(const QString &AStartPath, const QString &AFTPBaseFolder, const QString &AFtpFolderName,
               bool AInFolderMadeNow)
    {
        // With the slashes cut off, the join below yields exactly one: "/pub/" and "docs" give
        // "/pub/docs", and the root "/" becomes "" and gives "/docs".
        QString base = AFTPBaseFolder;
        while (base.endsWith(u'/'))
            base.chop(1);
        QString remoteFolder = base + u'/' + AFtpFolderName;
        // An empty folder name leaves a slash at the end, so "/pub" and "" end as "/pub". The size
        // test keeps the root itself from being cut down to an empty path.
        while (remoteFolder.size() > 1 && remoteFolder.endsWith(u'/'))
            remoteFolder.chop(1);
        // The result of the creation is not telling: a reply that the name exists counts as
        // success even when a file holds the name. The folder must be found; one just made is
        // not in the tree yet, so its parent is listed again. Only a folder the server says it
        // has made now is known to be empty without listing it; made now in a folder made now,
        // it needs no finding either: nobody has listed that parent, and it is left to be
        // listed when shown, not once for each of its folders.
        const bool madeNow = MakeFTPDir(FForm, remoteFolder) && MadeNewFolder(FForm);
        TRemoteDirTree *tree = FForm.RemoteExplorer().Dirs();
        // Stays invalid for a new folder inside a new folder. The date comparison below is then
        // left out, as there is nothing on the server to compare with.
        QPersistentModelIndex nodeIndex;
        if (!madeNow || !AInFolderMadeNow) {
            QTreeWidgetItem *node = FindOrLoadNodeByPath(FForm, remoteFolder);
            if (!node) {
                FFailures << UnmadeFolderText(remoteFolder);
                Dialogs().MessageDlg(FormatText(MainText("IDS_126", "Directory \"%s\" could not be created on the server."),
                                                {AFtpFolderName}),
                                     TMsgDlgType::mtWarning, mbOK, 0);
                return false;
            }
            // Without its listing the folder's newer files are not known: nothing goes into it.
            if (!madeNow && !RefreshNode(FForm, node)) {
                // Unlike the folder that cannot be found above, this ends one branch only: True
                // lets the level above go on with its next folder.
                FFailures << NoteUnlistedFolder(FForm, remoteFolder);
                return true;
            }
            nodeIndex = QPersistentModelIndex(tree->indexFromItem(node));
        }
        // The id is made once the first remote folder is ready and is then shared by all levels.
        // An id the caller already holds is kept, so several folders can be uploaded as one task.
        if (FTaskID == 0)
            FTaskID = NewTaskID();

        // One listing serves both loops: files are queued in the first, folders entered in the
        // second, so both work on the same state of the local folder.
        const std::vector<TLocalFileRow> entries = ListLocalFolder(AStartPath);
        for (const TLocalFileRow &entry : entries) {
            if (entry.IsFolder || !MatchesFilter(FForm.TempFilter(), entry))
                continue;
            if (GeneratingListCancelled)
                return true;
            const QString name = RemoteFileNameFor(entry.Name, FSite);
            // The item is fetched from the index again for each file instead of being held as a
            // pointer across the Upload calls.
            if (g_TransferOnlyNewFiles && nodeIndex.isValid() && HasNewerRemote(tree->itemFromIndex(nodeIndex), name, entry))
                continue;
            if (!FForm.Transfers().ItemMaker().Upload(remoteFolder + u'/' + name, AStartPath + entry.Name, false, FTaskID,
                                                  false, false))
                continue;
            GeneratingListIncFiles();
            ++FCount;
        }
        for (const TLocalFileRow &entry : entries) {
            // The filter is asked about folders too; one it refuses is left out together with
            // everything below it.
            if (!entry.IsFolder || !MatchesFilter(FForm.TempFilter(), entry))
                continue;
            if (GeneratingListCancelled)
                return true;
            GeneratingListIncFolders();
            // madeNow becomes the child's AInFolderMadeNow. If "site" and "site/css" are both new,
            // "site" is still looked up in the tree, because the outermost call passes False,
            // while "site/css" skips the lookup.
            if (!Walk(AStartPath + entry.Name, remoteFolder, entry.Name, madeNow))
                return false;
        }
        return true;
    }

    /// The remote folder holds AName (exactly) dated no earlier than the local file.
    static bool HasNewerRemote(QTreeWidgetItem *ANode, const QString &AName, const TLocalFileRow &ALocal)
    {
        TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(ANode);
        TCustomRemoteFileList *listing = folder ? folder->SubItems() : nullptr;
        // No folder item, no listing and no entry of that name all end as -1 and so as False,
        // which means the file is uploaded.
        const int index = listing ? listing->IndexOf(AName) : -1;
        return index >= 0
               && !StampLater(QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(ALocal.Modified)),
                              listing->Items(index)->ModifiedDate());
    }

    TfrmFTPTrakonMain &FForm;
    quint32 &FTaskID;
    int &FCount;
    QStringList &FFailures;
    const TRemoteServerInfo *FSite;
    // Shared by all levels of one walk. Each DoUploadFolder call has a walk of its own, so the
    // same folder can be uploaded again by a later call.
    std::set<QString> FVisited; // canonical paths
};

} // namespace

void MakeDownloadFolder(TfrmFTPTrakonMain &AForm, QTreeWidgetItem *AFromNode, const QString &AToFolder,
                        quint32 &ATaskID, int &ACount, bool ARecurse, bool AFromListed, QStringList *AFailures)
{
    // Takes the texts when the caller passes no list, since the walk holds a reference and needs
    // something to refer to. It must outlive the walk.
    QStringList failures;
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    if (!AFromNode)
        return;
    // Written before the pause below begins, so the operation is recorded as one step for the
    // folder. In the reverse order this line would fall into the pause as well.
    TScriptWriter(&AForm).DownloadDir(RecordedServer(pane), AToFolder, GetRelativeDirectory(AFromNode));
    const TRecordingPause pause(&AForm);
    TRemoteDirTree *tree = pane.Dirs();
    const QPersistentModelIndex remembered(tree->indexFromItem(tree->currentItem()));
    // Taken before events are processed, as the node may be gone when the walk is about to start;
    // the index then tells so where the bare pointer could not.
    const QPersistentModelIndex from(tree->indexFromItem(AFromNode));
    const TActiveTab tab(pane);
    int skipped = 0;
    try {
        // A caller's batch (a list of files and folders) holds for this one too.
        std::optional<TTransferBatch> batch;
        // The optional keeps a batch opened here alive to the end of the try block, past the start
        // of the scheduler. When the caller's batch is running it stays empty.
        if (!PreparingTransfer)
            batch.emplace(pane);
        {
            // This block limits the life of the window guard: it is released before the selection
            // is put back and the scheduler started.
            const TWalkWindow walking(AForm);
            QCoreApplication::processEvents();
            // The events just processed may have brought a Cancel or removed the node. In that
            // case ATaskID and ACount keep the values the caller passed in.
            if (!GeneratingListCancelled && from.isValid()) {
                ATaskID = NewTaskID();
                ACount = 0;
                const THiddenEntriesListed hidden(pane.FileStorage());
                TMainFormDownloadWalk walk(AForm, ATaskID, ACount, ARecurse, AFromListed,
                                           AFailures ? *AFailures : failures);
                try {
                    walk.Walk(tree->itemFromIndex(from), WithTrailing(AToFolder, u'/'));
                } catch (...) {
                    // An exception ends the walk but not the operation: the files queued so far
                    // are still started below, and the skipped count is read just the same.
                    BringToFront(AForm);
                }
                skipped = walk.Skipped();
                QCoreApplication::processEvents();
            }
        }
        // Events ran during the walk, so the tab may no longer be the one the operation began on.
        // Its validity is asked before the tree is touched.
        if (tab.Valid() && remembered.isValid())
            tree->setCurrentItem(tree->itemFromIndex(remembered));
        if (!GeneratingListCancelled && tab.Valid()) {
            QCoreApplication::processEvents();
            AForm.Transfers().Scheduler().StartQueuedTransfers();
            ReportFolderTransferEnd(AForm, ATaskID, ACount, skipped);
        }
    } catch (...) {
        // No connection: the batch did not start.
    }
}

void MakeUploadFolder(TfrmFTPTrakonMain &AForm, const QString &AFromPath, const QString &AToPath, quint32 &ATaskID,
                      int &ACount, QStringList *AFailures)
{
    TRemoteExplorer &pane = AForm.RemoteExplorer();
    try {
        // A caller's batch (a list of files and folders) holds for this one too.
        std::optional<TTransferBatch> batch;
        if (!PreparingTransfer)
            batch.emplace(pane);
        QCoreApplication::processEvents();
        // Leaves before anything is recorded and before the task id and count are reset.
        if (GeneratingListCancelled)
            return;
        TScriptWriter(&AForm).UploadDir(RecordedServer(pane), AFromPath, AToPath);
        // Zero tells the walk to make a new id; any other value would be taken over as a running
        // task.
        ATaskID = 0;
        ACount = 0;
        bool uploaded = false;
        {
            const TRecordingPause pause(&AForm);
            TRemoteDirTree *tree = pane.Dirs();
            const QPersistentModelIndex remembered(tree->indexFromItem(tree->currentItem()));
            // The name is the last part without slashes: "/home/u/docs/" gives "docs". The root
            // "/" is cut down to an empty path, which the branches below take as the sign for a
            // whole drive. An empty AFromPath would look the same after the cut, so it is tested
            // first.
            QString path = AFromPath;
            while (path.endsWith(u'/'))
                path.chop(1);
            const QString name = LastPathPart(path);
            if (AFromPath.isEmpty()) {
                // Nothing to upload.
            } else if (path.isEmpty()) {
                if (Dialogs().MessageDlg(
                        MainText("IDS_147", "You have selected an entire drive to transfer! Continue?"),
                        TMsgDlgType::mtWarning, mbYes | mbNo, 0)
                    == mrYes) {
                    QString folderName;
                    if (Dialogs().InputQuery(MainText("IDS_148", "Uploading directory"),
                                             MainText("IDS_149", "Type in name for remote drive:"), folderName)) {
                        if (IsValidRemoteFolderName(folderName)) {
                            uploaded = true;
                            // The root is passed as a literal because path is empty by now, and
                            // the typed name stands in for the last path part the root does not
                            // have.
                            DoUploadFolder(AForm, QStringLiteral("/"), folderName, AToPath, folderName, ATaskID,
                                           ACount, AFailures);
                        } else {
                            Dialogs().MessageDlg(MainText("IDS_150", "Invalid directory name."), TMsgDlgType::mtError,
                                                 mbOK, 0);
                        }
                    }
                }
            } else if (UsableLocalName(name)) {
                // Set before the call and regardless of its result, so files queued before a
                // failure are still started at the end.
                uploaded = true;
                DoUploadFolder(AForm, path, name, AToPath, name, ATaskID, ACount, AFailures);
            } else {
                Dialogs().MessageDlg(MainText("IDS_151", "Invalid directory name for upload."), TMsgDlgType::mtError,
                                     mbOK, 0);
            }
            if (remembered.isValid()) {
                const TTreeMarker marker(*tree, 100);
                QTreeWidgetItem *node = tree->itemFromIndex(remembered);
                tree->setCurrentItem(node);
                const TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(node);
                // A failed refresh is only cosmetic here. Let through, its exception would reach
                // the outer catch and the start of the scheduler below would be missed.
                if (folder && folder->Active())
                    SwallowExceptions([&] { RefreshSmart(AForm, node); });
            }
        }
        if (uploaded) {
            // Gives a Cancel that is still waiting in the event queue the chance to take effect
            // before the transfers start.
            QCoreApplication::processEvents();
            if (!GeneratingListCancelled)
                AForm.Transfers().Scheduler().StartQueuedTransfers();
        }
    } catch (...) {
        // No connection: the batch did not start.
    }
}

void MakeUploadFolder(TfrmFTPTrakonMain &AForm, const QModelIndex &AFromNode, QTreeWidgetItem *AToNode,
                      quint32 &ATaskID, int &ACount)
{
    // An invalid index has no model and the cast of null gives null, so it ends here like an index
    // of another model class, such as a proxy, whose paths could not be asked for.
    const auto *model = qobject_cast<const QFileSystemModel *>(AFromNode.model());
    if (!model || !AToNode)
        return;
    MakeUploadFolder(AForm, WithTrailing(model->filePath(AFromNode), u'/'), GetRelativeDirectory(AToNode), ATaskID,
                     ACount);
}

bool DoUploadFolder(TfrmFTPTrakonMain &AForm, const QString &AStartPath, const QString &, const QString &AFTPBaseFolder,
                    const QString &AFtpFolderName, quint32 &ATaskID, int &ACount, QStringList *AFailures)
{
    QStringList failures;
    // Must stay in force for the whole walk, which is constructed, run and destroyed within the
    // return statement below.
    const THiddenEntriesListed hidden(AForm.RemoteExplorer().FileStorage());
    return TMainFormUploadWalk(AForm, ATaskID, ACount, AFailures ? *AFailures : failures)
        .Walk(AStartPath, AFTPBaseFolder, AFtpFolderName);
}

bool IsRemoteFolderEmpty(TfrmFTPTrakonMain &AForm, const QString &APath)
{
    const std::unique_ptr<TCustomRemoteFileListItem> listing = ListRemoteDirectory(AForm, APath);
    // False has two meanings, entries present or listing failed, so it is no proof that the folder
    // holds something.
    return listing && listing->SubItems()->Count() == 0;
}

bool IsDescendantNode(const QTreeWidgetItem *ANode, const QTreeWidgetItem *AAncestor)
{
    // Starts at the parent, so a node does not count as its own descendant. A null ANode skips the
    // loop.
    for (const QTreeWidgetItem *parent = ANode ? ANode->parent() : nullptr; parent; parent = parent->parent()) {
        if (parent == AAncestor)
            return true;
    }
    return false;
}

bool IsSelectedListCaption(const QString &AName, const QAbstractItemView *AList)
{
    const QItemSelectionModel *selection = AList ? AList->selectionModel() : nullptr;
    if (!selection)
        return false;
    // Qt's selectedRows reports a row only when all its columns are selected, so the view has to
    // select whole rows. The comparison is case-sensitive.
    for (const QModelIndex &row : selection->selectedRows(0)) {
        if (row.data(Qt::DisplayRole).toString() == AName)
            return true;
    }
    return false;
}

bool IsValidRemoteFolderName(const QString &AName)
{
    // Built once and kept for later calls. The dot is among the characters, which rules out "."
    // and ".." but also a name like "v1.2".
    static const QString forbidden = QStringLiteral("\"*./:<>?\\|");
    if (AName.isEmpty())
        return false;
    for (const QChar c : AName) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}
