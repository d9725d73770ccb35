/*
 * Puts the "Add to Task Planner" commands on the menus of the local pane, the remote pane and the
 * transfer queue, and turns what is selected there into tasks. Each command gathers its items, has
 * a local and a remote name built for each, and hands them one at a time to the page's AddTask.
 * The upload and download actions are shared by folder trees and file lists, so a flag kept per
 * tree menu tells whether the tree's folder or the selected entries are meant. The name builders
 * use only their arguments, except that the upload one looks at the disk to tell folders from
 * files.
 */
#include "client/taskplanner/ovTaskPlannerAdd.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/panes/ovSortListView.h"
#include "client/taskplanner/ovTaskPlannerPage.h"
#include "client/transfers/ovTransferCommands.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogs.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

// Any failure of one step shows its message; the next step still runs.
template <class F>
void WarnOnException(F &&AStep)
{
    try {
        AStep();
    } catch (const std::exception &e) {
        // Only a std::exception has a text to show; anything else thrown is swallowed without a
        // message by the handler below.
        Dialogs().MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::mtWarning, mbOK, 0);
    } catch (...) {
    }
}

// The root stays "/", while "/pub" becomes "/pub/". Other folders must come without a final slash,
// since one is added unconditionally.
QString FolderWithSlash(const QString &AFolder)
{
    return AFolder == u"/" ? AFolder : AFolder + u'/';
}

// Whether the command came from a folder tree's own menu: set while that menu shows, and until
// the command it ran has run.
class TTreeMenuSource : public QObject
{
public:
    // The menu is the parent and owns this object, so nobody has to delete it, and holders need a
    // QPointer.
    TTreeMenuSource(QMenu *AMenu) : QObject(AMenu)
    {
        connect(AMenu, &QMenu::aboutToShow, this, [this] { FromTree = true; });
        // A menu hides before its chosen action is triggered, so clearing the flag here directly
        // would lose it for the command. The zero timer puts the reset off until control is back
        // in the event loop.
        connect(AMenu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] { FromTree = false; });
        });
    }
    bool FromTree = false;
};

// A null pointer, from a menu that was not found or is already destroyed, counts as not from the
// tree.
bool FromTree(const QPointer<TTreeMenuSource> &ASource)
{
    return ASource && ASource->FromTree;
}

// Null when the remote pane has no storage; callers must check before using the host directory or
// the profile path.
TRemoteServerInfo *CurrentSite(TfrmFTPTrakonMain &AForm)
{
    const TCustomRemoteFileStorage *storage = AForm.RemoteExplorer().FileStorage();
    return storage ? storage->ServerInfo() : nullptr;
}

// Makes one upload task per selected file, or a single one for the local folder itself when the
// tree was used or no file is selected. Unlike the download command it needs a site, besides a
// folder on both sides.
void AddUploadScheduleTasks(TfrmFTPTrakonMain &AForm, bool AFromTree)
{
    const TRemoteServerInfo *site = CurrentSite(AForm);
    TLocalExplorer *local = AForm.LocalExplorer();
    const QTreeWidgetItem *remoteFolder = AForm.RemoteExplorer().ActivePage()->Dirs()->currentItem();
    if (!site || !local || !remoteFolder || local->SelectedLocalFolder().isEmpty())
        return;
    const QString sitePath = TSiteStore::FullPathToProfile(site);
    const QString folder = GetRelativeDirectory(remoteFolder);
    QStringList files;
    if (!AFromTree) {
        for (const QString &name : local->GetSelectedFileNames()) {
            // Selected folders and names no longer on disk are dropped. The folder and the name
            // are joined as they are, so the folder must already end in a separator.
            if (QFileInfo(local->SelectedLocalFolder() + name).isFile())
                files << name;
        }
    }
    // An empty name stands for the folder itself; UploadTaskNames takes it that way.
    if (files.isEmpty())
        files << QString();
    for (const QString &file : files) {
        // The guard is inside the loop, so a failure with one file still lets the remaining files
        // be added.
        WarnOnException([&] {
            const TTaskNames names = UploadTaskNames(local->SelectedLocalFolder(), folder, file, site->HostDirName);
            AForm.TaskPlannerPage()->AddTask(sitePath, names.LocalName, names.RemoteName, ttPut);
        });
    }
    // Comes after the loop because each pass asks for SelectedLocalFolder again.
    local->ForgetRightClickFolder();
}

// Makes one download task per selected remote entry, files and folders alike, or one for the
// current remote folder when the tree was used or nothing is selected.
void AddDownloadScheduleTasks(TfrmFTPTrakonMain &AForm, bool AFromTree)
{
    const TRemoteExplorerPage *page = AForm.RemoteExplorer().ActivePage();
    const QTreeWidgetItem *remoteFolder = page->Dirs()->currentItem();
    QList<const TCustomRemoteFileListItem *> entries;
    if (!AFromTree) {
        for (const QModelIndex &index : page->Files()->selectionModel()->selectedRows()) {
            // A row without an entry is skipped, which keeps null free to mean the folder itself
            // further down.
            if (const TCustomRemoteFileListItem *entry = page->FileRows()->EntryAt(index.row()))
                entries << entry;
        }
    }
    if (entries.isEmpty() && !remoteFolder)
        return;
    // The site is optional here: without one the site path is empty, and the empty host directory
    // leaves the remote names unshortened.
    const TRemoteServerInfo *site = CurrentSite(AForm);
    const QString hostDir = site ? site->HostDirName : QString();
    const QString sitePath = site ? TSiteStore::FullPathToProfile(site) : QString();
    const QString localFolder = AForm.LocalExplorer() ? AForm.LocalExplorer()->SelectedLocalFolder() : QString();
    const QString folder = GetRelativeDirectory(remoteFolder);
    const QString folderName = remoteFolder ? RemoteFolderName(folder) : QString();
    // The null entry makes the loop run once for the current folder, with an empty item name.
    if (entries.isEmpty())
        entries << nullptr;
    for (const TCustomRemoteFileListItem *entry : entries) {
        WarnOnException([&] {
            const TTaskNames names =
                DownloadTaskNames(folder, AForm.RemoteExplorer().IsVMS(), localFolder, entry ? entry->FileName() : QString(),
                                  entry && entry->IsFolder(), folderName, hostDir);
            AForm.TaskPlannerPage()->AddTask(sitePath, names.LocalName, names.RemoteName, ttGet);
        });
    }
}

void AddQueueItemsToTaskPlanner(TfrmFTPTrakonMain &AForm)
{
    TTransferView *queue = AForm.Transfers().QueueView();
    const QList<TTaskInfo *> items = queue->SelectedItems();
    if (items.isEmpty())
        return;
    // Repainting is off while the tasks are added. WarnOnException lets no exception out, so the
    // matching call after it is always reached.
    queue->setUpdatesEnabled(false);
    // One failure ends the whole loop.
    WarnOnException([&] {
        for (const TTaskInfo *item : items) {
            const TTransferTask task = TaskOfTransfer(*item);
            // TaskOfTransfer leaves SitePath empty when it finds no site; the profile name stored
            // in the item is then passed instead.
            AForm.TaskPlannerPage()->AddTask(task.SitePath.isEmpty() ? item->ProfileName : task.SitePath,
                                             item->LocalFile, task.RemoteName, item->TaskType);
        }
    });
    queue->setUpdatesEnabled(true);
}

QAction *NewAction(TfrmFTPTrakonMain &AForm, const char *AName, const QString &ACaption)
{
    auto *action = new QAction(ACaption, &AForm);
    // The object name is what ShowAddToTaskPlannerCommands later finds the action by, so the two
    // must agree on it.
    action->setObjectName(QLatin1String(AName));
    return action;
}

// Null when the form has no menu of that name; callers skip their additions then.
QMenu *Menu(const TfrmFTPTrakonMain &AForm, const char *AName)
{
    return AForm.findChild<QMenu *>(QLatin1String(AName));
}

} // namespace

// Makes a remote name relative to the site's host directory: "/home/u/a.txt" with "/home/u" gives
// "/a.txt". A name that does not start with the directory, or an empty directory, leaves the name
// as it is.
QString WithoutHostDirName(const QString &AName, const QString &AHostDirName)
{
    return !AHostDirName.isEmpty() && AName.startsWith(AHostDirName) ? AName.mid(AHostDirName.size()) : AName;
}

TTransferTask TaskOfTransfer(const TTaskInfo &AItem)
{
    const TRemoteServerInfo *site = AItem.ServerInfo;
    // The site attached to the item wins; the lookup by profile name is only the fallback.
    if (!site && !AItem.ProfileName.isEmpty())
        site = TSiteStore::FindProfile(AItem.ProfileName);
    // Without a site there is no host directory to take off, so the remote URL goes through
    // unchanged, and the empty SitePath tells the caller.
    if (!site)
        return {QString(), AItem.RemoteURL};
    return {TSiteStore::FullPathToProfile(site), WithoutHostDirName(AItem.RemoteURL, site->HostDirName)};
}

// An empty AFileName means the folder itself. For "C:/data/web/" and the remote folder "/pub" the
// remote name becomes "/pub/web/", provided the local folder exists on disk.
TTaskNames UploadTaskNames(const QString &ALocalFolder, const QString &ARemoteFolder, const QString &AFileName,
                           const QString &AHostDirName)
{
    const QString remoteFolder = FolderWithSlash(ARemoteFolder);
    TTaskNames names;
    if (!AFileName.isEmpty()) {
        names.LocalName = ALocalFolder + AFileName;
        names.RemoteName = remoteFolder + AFileName;
    } else {
        QString folder = ALocalFolder;
        // The final slashes must go, or the last path part would not be the folder's name. The
        // size check keeps a lone "/" from becoming empty.
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        names.LocalName = ALocalFolder;
        names.RemoteName = remoteFolder + LastPathPart(folder);
    }
    if (QFileInfo(names.LocalName).isDir()) {
        names.LocalName = WithTrailing(names.LocalName, u'/');
        names.RemoteName = WithTrailing(names.RemoteName, u'/');
    }
    // The host directory comes off last, from the complete name, because the remote folder passed
    // in may still contain it.
    names.RemoteName = WithoutHostDirName(names.RemoteName, AHostDirName);
    return names;
}

// An empty AItemName means the remote folder itself, saved under AFolderName. With "/home/u/pub",
// the folder item "img", "C:/d/" and the host directory "/home/u", the names are "C:/d/img/" and
// "/pub/img/"; a file item gets no final slash.
TTaskNames DownloadTaskNames(const QString &ARemoteFolder, bool AIsVMS, const QString &ALocalFolder,
                             const QString &AItemName, bool AItemIsFolder, const QString &AFolderName,
                             const QString &AHostDirName)
{
    TTaskNames names;
    if (AIsVMS) {
        // The bracket form the transfers take: a folder has no separator to end in.
        names.LocalName = ALocalFolder + (AItemName.isEmpty() ? AFolderName + u'/' : AItemName);
        if (AItemIsFolder)
            names.LocalName = WithTrailing(names.LocalName, u'/');
        names.RemoteName = AItemName.isEmpty() ? ARemoteFolder
                           : AItemIsFolder     ? RemoteSubFolder(ARemoteFolder, AItemName)
                                               : RemoteFilePath(ARemoteFolder, AItemName);
        names.RemoteName = WithoutHostDirName(names.RemoteName, AHostDirName);
        // Returns before the slash handling below, which would spoil a remote name in bracket
        // form. Only the local name of a folder ends in a slash here.
        return names;
    }
    const QString folder = FolderWithSlash(ARemoteFolder);
    if (!AItemName.isEmpty()) {
        names.RemoteName = folder + AItemName;
        names.LocalName = ALocalFolder + AItemName;
        if (AItemIsFolder) {
            names.RemoteName = WithTrailing(names.RemoteName, u'/');
            names.LocalName = WithTrailing(names.LocalName, u'/');
        }
    } else {
        names.RemoteName = WithTrailing(folder, u'/');
        names.LocalName = ALocalFolder + AFolderName + u'/';
    }
    names.RemoteName = WithoutHostDirName(names.RemoteName, AHostDirName);
    return names;
}

// The menus must exist before this runs: one that is not found gets neither the command nor a tree
// flag.
void CreateAddToTaskPlannerCommands(TfrmFTPTrakonMain &AForm)
{
    const QString caption = QStringLiteral("Add to Task Planner...");
    QAction *upload = NewAction(AForm, "aUploadSchedule", caption);
    QAction *download = NewAction(AForm, "actRemoteExplorerDownloadSchedule", caption);
    QAction *queue = NewAction(AForm, "aQueueAddToTaskPlanner", QStringLiteral("Add to Task Planner"));
    QPointer<TTreeMenuSource> localTree;
    if (AForm.LocalExplorer()) {
        AForm.LocalExplorer()->TreePopup()->addAction(upload);
        AForm.LocalExplorer()->FilesPopup()->addAction(upload);
        localTree = new TTreeMenuSource(AForm.LocalExplorer()->TreePopup());
    }
    QPointer<TTreeMenuSource> remoteTree;
    if (QMenu *files = Menu(AForm, "pmRemoteFiles"))
        files->addAction(download);
    if (QMenu *dirs = Menu(AForm, "pmRemoteDirs")) {
        dirs->addAction(download);
        remoteTree = new TTreeMenuSource(dirs);
    }
    // The menus of choices of a folder dragged from a tree offer the tree's folder too.
    QPointer<TTreeMenuSource> localTreeDrag;
    // Only the flag is attached to the two drag menus; no action is added to them here.
    if (QMenu *dragged = Menu(AForm, "pmUploadFolderRight"))
        localTreeDrag = new TTreeMenuSource(dragged);
    QPointer<TTreeMenuSource> remoteTreeDrag;
    if (QMenu *dragged = Menu(AForm, "pmDownloadFolderRight"))
        remoteTreeDrag = new TTreeMenuSource(dragged);
    AForm.TransferCommands().QueueMenu()->addAction(queue);
    // The flags are read before the call and passed as a plain bool, so a later reset cannot
    // change a command that is already running. The lambda holds its own copies of the QPointers.
    QObject::connect(upload, &QAction::triggered, &AForm, [&AForm, localTree, localTreeDrag] {
        AddUploadScheduleTasks(AForm, FromTree(localTree) || FromTree(localTreeDrag));
    });
    QObject::connect(download, &QAction::triggered, &AForm, [&AForm, remoteTree, remoteTreeDrag] {
        AddDownloadScheduleTasks(AForm, FromTree(remoteTree) || FromTree(remoteTreeDrag));
    });
    QObject::connect(queue, &QAction::triggered, &AForm, [&AForm] { AddQueueItemsToTaskPlanner(AForm); });
}

// Shows or hides the upload and download commands everywhere at once, since each is a single
// action shared by its menus. The queue's command is left alone.
void ShowAddToTaskPlannerCommands(TfrmFTPTrakonMain &AForm, bool AInstalled)
{
    for (const char *name : {"aUploadSchedule", "actRemoteExplorerDownloadSchedule"}) {
        if (QAction *action = AForm.findChild<QAction *>(QLatin1String(name)))
            action->setVisible(AInstalled);
    }
}
