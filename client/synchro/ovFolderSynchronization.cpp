/*
 * Takes one synchronisation from the rules dialog to the queued transfers. Run opens a transfer
 * batch and calls Synchronize, which records the run, scans both sides into lists, has them
 * compared, shows the preview and queues its rows; Run then returns the pane to its start folder
 * and starts the queue. Compare refers to the lists by index, so both scans must end before it and
 * the lists stay unchanged after it. Events run during the work, so the shared flag
 * GeneratingListCancelled is read after them, and tree nodes are found again through persistent
 * indexes.
 */
#include "client/synchro/ovFolderSynchronization.h"

#include "client/browsing/ovRemoteBrowsing.h"
#include "client/browsing/ovRemoteFolderWalk.h"
#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "client/folders/ovFolderOperations.h"
#include "client/folders/ovFolderWalkFailures.h"
#include "client/mainform/ovFormGuards.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/renaming/ovRemoteMakeDir.h"
#include "client/renaming/ovRemoteNames.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/synchro/ovSynchroRow.h"
#include "engine/globals/OrvoGlobalsMessages.h"
#include "engine/globals/OrvoGlobalsNames.h"
#include "engine/localops/ovLocalTreeScan.h"
#include "engine/queue/ovTaskIDs.h"
#include "engine/script/ovRecordedScriptWriter.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovHiddenEntriesListed.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/storage/ovVMSPaths.h"
#include "engine/tasks/ovSynchroRemoteFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QPersistentModelIndex>

#include <optional>

namespace {

/// The local files scanned between two looks at the window's events (and its Cancel).
constexpr int SynchroEventsEvery = 64;

QString SynchroTimeText(TDateTime AValue)
{
    return QLocale().toString(DateTimeToQDateTime(AValue), QLocale::ShortFormat);
}

/// One run of the synchronisation, from the rules to the queued transfers.
class TFolderSynchronization
{
public:
    TFolderSynchronization(TfrmFTPTrakonMain &AForm, bool AAutomation)
        : FForm(AForm), FPane(AForm.RemoteExplorer()), FAutomation(AAutomation)
    {
    }

    /// The texts naming the remote folders the walk could not list.
    const QStringList &Unlisted() const { return FUnlisted; }

    void Run()
    {
        // An automation run gets a task ID of its own, which goes to the transfers Queue makes; a
        // run started by hand uses 0.
        FForm.SynchroTaskID = FTaskID = FAutomation ? NewTaskID() : 0;
        FForm.SynchroCount = 0;
        // Optional so that the batch can be ended before the pane goes back to its start folder,
        // not at the end of the function.
        std::optional<TTransferBatch> batch;
        try {
            batch.emplace(FPane);
        } catch (...) {
            return; // no connection
        }
        const QString startFolder = FPane.PathText();
        const TActiveTab tab(FPane);
        TRemoteDirTree *tree = FPane.Dirs();
        // A persistent index follows its node when rows move and turns invalid when the node is
        // removed, where a plain item pointer would dangle.
        FStartNode = QPersistentModelIndex(tree->indexFromItem(tree->currentItem()));
        FSite = ServerInfoOf(FPane.FileStorage());
        bool completed = false;
        try {
            completed = Synchronize(tab);
        } catch (...) {
            // The items queued so far stay, and start: they are whole transfers of their own.
            completed = true;
            FForm.AddedTasks.clear();
            BringToFront(FForm);
        }
        // Events ran during the scans, so the form may be closing by now; the way back and the
        // start of the queue are then left out.
        if (ApplicationClosing || FForm.Destroying())
            return;
        // Going back lists the folder in a batch of its own, which clears the flag.
        const bool cancelled = GeneratingListCancelled;
        batch.reset();
        // A failure to go back is swallowed, so that the transfers already queued still get
        // started.
        if (tab.Valid() && FPane.PathText() != startFolder)
            SwallowExceptions([&] {
                GotoDirectory(FForm, startFolder);
                // A listing that a Cancel overtook (the batch ends with it) showed its own folder,
                // while the start folder stayed selected.
                if (tab.Valid() && FPane.PathText() != startFolder)
                    RemoteDirsChange(FForm, FPane.Dirs()->currentItem());
            });
        QCoreApplication::processEvents();
        // A Cancel during the queueing also ends here: the items queued until then stay in the
        // queue, but this run does not start them.
        if (!completed || cancelled || GeneratingListCancelled || !tab.Valid())
            return;
        if (FRemoteFoldersMade)
            SwallowExceptions([&] { RefreshSmart(FForm); });
        FForm.Transfers().Scheduler().StartQueuedTransfers();
    }

private:
    /// The steps up to the queueing; False when the run ended early (nothing queued).
    bool Synchronize(const TActiveTab &ATab)
    {
        if (!FAutomation && !Dialogs().ExecuteSynchroRules(FForm.SynchroOptions))
            return false;
        // Copied once, so that the scans, the comparison and the recorded line go by the same
        // rules even if the form's options change while events run.
        FOptions = FForm.SynchroOptions;
        const QTreeWidgetItem *startNode = StartNode();
        if (!startNode || !FForm.LocalExplorer())
            return false;
        FRemoteBase = SelectedDirectoryPath(startNode);
        FVMS = FPane.IsVMS();
        // Must exist before ScanLocal, which already calls its ComparedName to bring the local
        // names into the form both sides are matched by.
        FRemote.emplace(FVMS);
        // The trailing slash lets sub-paths and names be appended as they are: "/home/x/" +
        // "docs/" + "a.txt".
        FLocalBase = WithTrailing(FForm.LocalExplorer()->SelectedLocalFolder(), u'/');
        if (!FAutomation
            && Dialogs().MessageDlg(
                   FormatText(MainText("IDS_160", "ORVO-FTP will now gather file information from the local directory "
                                                  "\"%s\" and the FTP directory \"%s\" before synchronizing. This "
                                                  "may take several minutes. Continue?"),
                              {FLocalBase, FRemoteBase}),
                   TMsgDlgType::mtWarning, mbYes | mbNo, 0)
                   != mrYes)
            return false;
        // Recorded after the last question but before the scans, so a run cancelled later still
        // leaves its line.
        Record();

        TSynchroPreview preview;
        {
            // Lives in this block only, so that it has ended before a message or the preview
            // opens.
            const TWalkWindow walking(FForm);
            if (!ScanLocal() || !ScanRemote(ATab))
                return false;
            preview = Compare();
        }
        if (!FAutomation && !FUnlisted.isEmpty())
            Dialogs().MessageDlg(FUnlisted.join(u'\n'), TMsgDlgType::mtWarning, mbOK, 0);
        if (FAutomation) {
            // Counts the rows of the preview, so a file that Queue passes over later is still in
            // the number. A run by hand leaves the count at 0.
            FForm.SynchroCount = int(preview.Uploads.size() + preview.Downloads.size());
        } else if (preview.Uploads.isEmpty() && preview.Downloads.isEmpty()) {
            // With a folder left unlisted nobody knows whether its files are up to date, so the
            // message is given only when there was none.
            if (FUnlisted.isEmpty())
                Dialogs().MessageDlg(MainText("IDS_238", "All files are up-to-date."), TMsgDlgType::mtInformation,
                                     mbOK, 0);
            return false;
        } else if (!Dialogs().ExecuteSynchroPreview(preview)) {
            return false;
        }
        Queue(preview);
        FForm.SynchroTaskID = FTaskID;
        return true;
    }

    // Looks the node up anew at each call, because a refresh may have replaced items in between;
    // null once the start folder has left the tree.
    QTreeWidgetItem *StartNode() const
    {
        return FStartNode.isValid() ? FPane.Dirs()->itemFromIndex(FStartNode) : nullptr;
    }

    /// The recorder's comment and call line of the run.
    void Record() const
    {
        // A pane with a site is named by the site's profile path, one without by the host name;
        // with neither the name stays empty.
        QString server;
        if (FPane.ServerInfo())
            server = TSiteStore::FullPathToProfile(FPane.ServerInfo());
        else if (const TCustomRemoteFileStorage *storage = FPane.FileStorage())
            server = storage->HostName();
        TScriptWriter(&FForm).SynchronizeDir(server, FLocalBase, FRemoteBase, HasSynchroOption(FOptions, soByName),
                                             HasSynchroOption(FOptions, soByDate),
                                             HasSynchroOption(FOptions, soBySize),
                                             HasSynchroOption(FOptions, soRecursive));
    }

    /// The files of the local folder (and below it in a recursive run), each link to a folder
    /// followed once; False on Cancel.
    bool ScanLocal()
    {
        const bool recursive = HasSynchroOption(FOptions, soRecursive);
        QString lastSubPath;
        int sinceEvents = 0;
        ScanLocalTree(FLocalBase, recursive, TLocalLinks::VisitOnce, [&](const TLocalTreeFile &AFile) {
            if (++sinceEvents == SynchroEventsEvery) {
                sinceEvents = 0;
                QCoreApplication::processEvents();
                if (GeneratingListCancelled)
                    return false;
            }
            // Counts a folder when the sub-path changes from one file to the next, so a folder
            // without files is not counted, and one whose files do not come in a row is counted
            // again.
            if (AFile.SubPath != lastSubPath && !FAutomation)
                GeneratingListIncFolders();
            lastSubPath = AFile.SubPath;
            TSynchroFile file;
            file.SubPath = AFile.SubPath;
            // Name is what the comparison matches by; OtherName is derived from it by the site's
            // rules and becomes the last part of the upload path.
            file.Name = ComparedName(AFile.Name);
            file.OtherName = RemoteFileNameFor(file.Name, FSite);
            file.Size = AFile.Size;
            file.Modified = QDateTimeToDateTime(QDateTime::fromMSecsSinceEpoch(AFile.Modified));
            // FLocal and FLocalPaths grow together, so one index serves both; Compare takes the
            // path of an upload by the index of its file.
            FLocal.push_back(std::move(file));
            FLocalPaths.push_back(AFile.Path);
            GeneratingListIncFiles();
            return true;
        });
        // A tree of 40 files never reaches the 64 of the counter, so its Cancel is first seen
        // here.
        QCoreApplication::processEvents();
        return !GeneratingListCancelled;
    }

    /// The remote side: the whole tree below the start folder in a recursive run, each folder
    /// listed afresh with its hidden entries (links to folders are not entered), else the list
    /// as shown. False on Cancel.
    bool ScanRemote(const TActiveTab &ATab)
    {
        if (!HasSynchroOption(FOptions, soRecursive)) {
            // Takes the rows the active page holds, without listing anything; rows without an
            // entry and the dot names are left out.
            for (const TRemoteFileRow &row : FPane.ActivePage()->FileRows()->Rows()) {
                if (row.Entry && !IsDotName(row.Entry->FileName()))
                    AddRemote(*row.Entry, QString());
            }
            return true;
        }
        TRemoteDirTree *tree = FPane.Dirs();
        // Must outlive the whole walk, since each folder is listed while it is in force.
        const THiddenEntriesListed hidden(FPane.FileStorage());
        const TTreeMarker marker(*tree, 100);
        ScanRemoteNode(StartNode(), QString(), ATab);
        if (GeneratingListCancelled || !ATab.Valid() || !StartNode())
            return false;
        // Puts the selection back on the start folder. The change is signalled to its handlers at
        // once, so the flag is read again afterwards.
        tree->setCurrentItem(StartNode());
        return !GeneratingListCancelled;
    }

    /// Lists ANode's folder and adds its files, then those of its folders. A folder that cannot
    /// be listed is noted, and nothing below it is compared.
    void ScanRemoteNode(QTreeWidgetItem *ANode, const QString &ASubPath, const TActiveTab &ATab)
    {
        TRemoteDirTree *tree = FPane.Dirs();
        // RefreshNode may rebuild part of the tree while events run, so ANode must not be used
        // after it until it has been found again through this index.
        const QPersistentModelIndex node(tree->indexFromItem(ANode));
        GeneratingListIncFolders();
        const bool listed = RefreshNode(FForm, ANode);
        if (GeneratingListCancelled || !ATab.Valid() || !node.isValid())
            return;
        ANode = tree->itemFromIndex(node);
        if (!listed) {
            FUnlisted << NoteUnlistedFolder(FForm, WithTrailing(GetRelativeDirectory(ANode), u'/'));
            // The text above is for the user, this sub-path for InUnlistedFolder. If the start
            // folder itself fails, its sub-path is empty, which every local sub-path starts with,
            // so nothing is uploaded.
            FUnlistedSubPaths << ASubPath;
            return;
        }
        if (TCustomRemoteFileListItem *folder = TRemoteDirTree::ItemOf(ANode)) {
            TCustomRemoteFileList *entries = folder->SubItems();
            for (int i = 0; i < entries->Count(); ++i)
                AddRemote(*entries->Items(i), ASubPath);
        }
        // The children are held as persistent indexes because walking one of them refreshes the
        // tree; a child that vanished meanwhile is skipped.
        for (const QPersistentModelIndex &child : WalkedChildren(ANode)) {
            QTreeWidgetItem *childNode = child.isValid() ? tree->itemFromIndex(child) : nullptr;
            if (!childNode)
                continue;
            // Sub-paths have a slash at the end but none in front: the child "docs" of the start
            // folder is walked as "docs/", and "img" in it as "docs/img/".
            const QString name = childNode->text(0);
            // A folder name that cannot be a local folder has no local files to compare with.
            if (UsableLocalName(name))
                ScanRemoteNode(childNode, ASubPath + name + u'/', ATab);
            else
                PassOver(ASubPath + name);
            if (GeneratingListCancelled || !ATab.Valid())
                return;
        }
    }

    /// A local file of ASubPath lies in (or below) a remote folder that could not be listed: what
    /// the server holds there is unknown, so nothing is sent. Folded, to leave out rather than
    /// overwrite where the names differ in case only.
    bool InUnlistedFolder(const QString &ASubPath) const
    {
        // The slash at the end keeps the match to whole folder names: "docs/" covers "Docs/img/"
        // but not "docs2/".
        for (const QString &unlisted : FUnlistedSubPaths) {
            if (ASubPath.startsWith(unlisted, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // Folders are added too, marked and without an OtherName; only files need a name that can
    // exist locally. Device files are dropped without a log line.
    void AddRemote(const TCustomRemoteFileListItem &AEntry, const QString &ASubPath)
    {
        if (AEntry.IsDeviceFile())
            return;
        TSynchroFile file;
        file.SubPath = ASubPath;
        const QString name = AEntry.FileName();
        file.IsFolder = AEntry.IsFolder();
        file.Name = file.IsFolder ? name : ComparedName(name);
        if (!file.IsFolder) {
            if (!UsableLocalName(file.Name)) {
                PassOver(ASubPath + file.Name);
                return;
            }
            file.OtherName = RemoteFileNameFor(file.Name, FSite);
        }
        file.Size = AEntry.Size();
        file.Modified = AEntry.ModifiedDate();
        // The name as listed goes along, since ComparedName may have changed it and the download
        // must ask the server for the listed one.
        FRemote->Add(std::move(file), name);
    }

    QString ComparedName(const QString &AName) const { return FRemote->ComparedName(AName); }

    /// The remote path of a file ASubPath below the start folder, in the server's form; empty
    /// when a level cannot be one there.
    QString RemotePathBelowStart(const QString &ASubPath, const QString &AName) const
    {
        // Plain joining, so FRemoteBase must end with its separator. A VMS path has another form,
        // so there the folder is built first and the name put to it; a folder that cannot be built
        // gives an empty path.
        if (!FVMS)
            return FRemoteBase + ASubPath + AName;
        const QString folder = VMSFolderBelow(FRemoteBase, ASubPath);
        return folder.isEmpty() ? QString() : VMSFilePath(folder, AName);
    }

    /// A file whose remote path cannot be written in the server's form.
    void PassOverPath(const QString &ASubPath, const QString &AName) const
    {
        FForm.AddSimpleLogEvent(FormatText(
            MainText(QStringLiteral("strWalkOddName"),
                     QStringLiteral("! Entry \"%s\" in \"%s\" was passed over: its name cannot be a file name.")),
            {ASubPath + AName, FRemoteBase}));
    }

    void PassOver(const QString &ASubPath) const
    {
        FForm.AddSimpleLogEvent(FormatText(
            MainText("strUnusableLocalName", "! \"%s\" was passed over: its name cannot be a local file name."),
            {FRemoteBase + ASubPath}));
    }

    /// The preview's rows of the files the comparison leaves.
    TSynchroPreview Compare() const
    {
        const bool recursive = HasSynchroOption(FOptions, soRecursive);
        const std::vector<TSynchroFile> &remoteFiles = FRemote->Files();
        const TSynchroComparison result = recursive ? CompareSynchroRecursive(FLocal, remoteFiles, FOptions)
                                                    : CompareSynchroFlat(FLocal, remoteFiles, FOptions);
        TSynchroPreview preview;
        for (const TSynchroTransfer &download : result.Downloads) {
            // Index points into the list the file comes from, here the remote one and for uploads
            // FLocal. Compared points into the opposite list and is negative when the file has no
            // counterpart there.
            const TSynchroFile &remote = remoteFiles[size_t(download.Index)];
            const QString &listedName = FRemote->ListedName(size_t(download.Index));
            TSynchroRow row;
            row.From = RemotePathBelowStart(remote.SubPath, listedName);
            if (row.From.isEmpty()) {
                PassOverPath(remote.SubPath, listedName);
                continue;
            }
            row.To = FLocalBase + remote.SubPath + remote.OtherName;
            row.SubPath = remote.SubPath;
            // In a flat run a download row shows no sizes or times, and an upload row only those
            // of the local file.
            if (recursive) {
                row.RemoteSize = QString::number(remote.Size);
                row.RemoteTime = SynchroTimeText(remote.Modified);
                if (download.Compared >= 0) {
                    const TSynchroFile &local = FLocal[size_t(download.Compared)];
                    row.LocalSize = QString::number(local.Size);
                    row.LocalTime = SynchroTimeText(local.Modified);
                }
            }
            preview.Downloads << row;
        }
        for (const TSynchroTransfer &upload : result.Uploads) {
            const TSynchroFile &local = FLocal[size_t(upload.Index)];
            // Downloads need no such test, since an unlisted folder added no remote files that
            // could be downloaded.
            if (InUnlistedFolder(local.SubPath))
                continue;
            TSynchroRow row;
            row.From = FLocalPaths[size_t(upload.Index)];
            row.To = RemotePathBelowStart(local.SubPath, local.OtherName);
            if (row.To.isEmpty()) {
                PassOverPath(local.SubPath, local.OtherName);
                continue;
            }
            row.SubPath = local.SubPath;
            row.LocalSize = QString::number(local.Size);
            row.LocalTime = SynchroTimeText(local.Modified);
            if (recursive && upload.Compared >= 0) {
                const TSynchroFile &remote = remoteFiles[size_t(upload.Compared)];
                row.RemoteSize = QString::number(remote.Size);
                row.RemoteTime = SynchroTimeText(remote.Modified);
            }
            preview.Uploads << row;
        }
        return preview;
    }

    /// Downloads first, then uploads, each remote folder made before its first upload. The
    /// recorder keeps only the run's own line; a Cancel ends the queueing.
    void Queue(const TSynchroPreview &APreview)
    {
        const TRecordingPause pause(&FForm);
        FForm.AddedTasks.clear();
        std::optional<TWalkWindow> walking;
        if (!FAutomation) {
            QCoreApplication::processEvents();
            walking.emplace(FForm);
        }
        TTransferItemMaker &maker = FForm.Transfers().ItemMaker();
        const QTreeWidgetItem *listed = nullptr;
        QHash<QString, TCustomRemoteFileListItem *> entries; // of the folder listed, first of a name
        for (const TSynchroRow &row : APreview.Downloads) {
            QCoreApplication::processEvents();
            if (GeneratingListCancelled)
                return;
            GeneratingListIncFiles();
            // mkpath makes missing parents too and accepts a folder that exists, so it can be
            // called for each row.
            QDir().mkpath(FLocalBase + row.SubPath);
            QString subPath = row.SubPath;
            subPath.chop(1);
            // The lookup wants no slash at the end, so "docs/img/" becomes "docs/img"; an empty
            // sub-path stays empty. The node is looked up for each row, as events may have changed
            // the tree since the last one.
            const QTreeWidgetItem *node = StartNode() ? FindNodeByRelativePath(StartNode(), subPath) : nullptr;
            // Rows of one folder that follow each other share the table of entries. When the
            // folder's node is gone, node is null and the table stays empty, so its rows are
            // passed over.
            if (node != listed) {
                listed = node;
                entries.clear();
                if (TCustomRemoteFileListItem *folder = node ? TRemoteDirTree::ItemOf(node) : nullptr) {
                    TCustomRemoteFileList *items = folder->SubItems();
                    // Goes backwards because insert replaces an earlier value: with "a.txt" at 2
                    // and 5, the entry at 5 goes in first and the one at 2 takes its place.
                    for (int i = items->Count(); i-- > 0;)
                        entries.insert(items->Items(i)->FileName(), items->Items(i));
                }
            }
            // A file gone from the listing meanwhile is passed over.
            TCustomRemoteFileListItem *entry =
                entries.value(FVMS ? SplitVMSFilePath(row.From).Name : LastPathPart(row.From));
            // A name that by now belongs to a folder is passed over as well.
            if (!entry || entry->IsFolder())
                continue;
            if (PVirtualNode item =
                    maker.Download(entry, row.From, row.To, APreview.Resume, FTaskID, false, false, false))
                FForm.AddedTasks << item;
        }
        QString previousSubPath;
        for (const TSynchroRow &row : APreview.Uploads) {
            QCoreApplication::processEvents();
            if (GeneratingListCancelled)
                return;
            GeneratingListIncFiles();
            // The folder is ensured when the sub-path changes. Files directly in the start folder
            // need none, and a folder whose rows are not adjacent is just ensured again.
            if (!row.SubPath.isEmpty() && row.SubPath != previousSubPath) {
                QString folders = row.SubPath;
                folders.chop(1);
                EnsureRemotePath(FForm, false, folders);
                GeneratingListIncFolders();
                // Means that a folder was ensured, not that it was new; Run refreshes the pane by
                // it.
                FRemoteFoldersMade = true;
            }
            previousSubPath = row.SubPath;
            if (PVirtualNode item = maker.Upload(row.To, row.From, APreview.Resume, FTaskID, false, false))
                FForm.AddedTasks << item;
        }
    }

    TfrmFTPTrakonMain &FForm;
    TRemoteExplorer &FPane;
    const bool FAutomation;
    TSynchroOptions FOptions = 0;
    quint32 FTaskID = 0;
    QPersistentModelIndex FStartNode;
    const TRemoteServerInfo *FSite = nullptr;
    QString FRemoteBase;
    QString FLocalBase;
    std::vector<TSynchroFile> FLocal;
    std::vector<QString> FLocalPaths;
    // Empty until Synchronize knows whether the server is a VMS one; ScanLocal, ScanRemote and
    // Compare need it filled.
    std::optional<TSynchroRemoteFiles> FRemote;
    bool FVMS = false;
    bool FRemoteFoldersMade = false;
    QStringList FUnlisted;
    /// The sub-paths below the start folder of those folders.
    QStringList FUnlistedSubPaths;
};

} // namespace

QStringList RunFolderSynchronization(TfrmFTPTrakonMain &AForm, bool AAutomation)
{
    TFolderSynchronization run(AForm, AAutomation);
    run.Run();
    // Returned as a copy, since the run and its list end with this function.
    return run.Unlisted();
}

void TfrmFTPTrakonMain::aSynchronizeExecute(bool AAutomation)
{
    RunFolderSynchronization(*this, AAutomation);
}
