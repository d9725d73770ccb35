// The main window's delete of given entries (ovRemoteDelete.h).
#include "client/remoteops/ovRemoteDelete.h"

#include "client/browsing/ovRemoteListing.h"
#include "client/browsing/ovRemotePaths.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/remoteops/ovRemoteDeleteSteps.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QPointer>

namespace {

// The folder AFolder of AParentPath with its content; links inside go as the objects they are.
bool DeleteFTPFolder(TfrmFTPTrakonMain &AForm, const QPointer<TCustomRemoteFileStorage> &AStorage,
                     TCustomRemoteFileListItem &AFolder, const QString &AParentPath)
{
    // The QPointer reads null once the storage is destroyed, so this test still works after a
    // request during which the tab was closed. It is repeated before each entry and before the
    // final removal.
    const auto usable = [&] { return !ApplicationClosing && AStorage && AStorage->Connected(); };
    if (!usable())
        return false;
    const QString path = WithTrailing(AParentPath, u'/') + AFolder.FileName();
    if (!AFolder.Active())
        RequestAndLoadDirectoryContent(AForm, path, &AFolder);
    if (g_DelNonEmptyFolder) {
        TCustomRemoteFileList *entries = AFolder.SubItems();
        // Entries go from the last to the first, three of them as 2, 1, 0, and the loop ends as
        // soon as the connection is lost. Results of the single deletes are not collected; the
        // removal of the folder itself decides the return value.
        for (int i = entries->Count() - 1; i >= 0 && usable(); --i) {
            TCustomRemoteFileListItem *entry = entries->Items(i);
            if (entry->IsFolder() && !entry->IsLink())
                DeleteFTPFolder(AForm, AStorage, *entry, path);
            else
                DeleteOneFile(AForm, *AStorage, path + u'/' + entry->FileName(), false);
        }
    }
    return usable() && RemoveOneFolder(AForm, *AStorage, path, false);
}

} // namespace

bool DeleteFTPObjects(TfrmFTPTrakonMain &AForm, const QString &AStartDir,
                      const QList<TCustomRemoteFileListItem *> &AFTPObjects)
{
    const QPointer<TCustomRemoteFileStorage> storage(AForm.RemoteExplorer().FileStorage());
    if (!storage)
        return false;
    // The tab, and its tree, may go while a request waits.
    const QPointer<TRemoteDirTree> tree(AForm.RemoteExplorer().Dirs());
    tree->setUpdatesEnabled(false);
    bool result = false;
    // An exception inside ends here, so the code below still turns the tree's updates on again.
    SwallowExceptions([&] {
        if (storage->HostDirName() != AStartDir) {
            storage->SetHostDirName(AStartDir);
            if (!storage->Cwd())
                return;
            result = true;
        }
        // The entries are used through plain pointers after earlier requests have run, so their
        // owning list must outlive the loop.
        for (TCustomRemoteFileListItem *object : AFTPObjects) {
            if (ApplicationClosing || !storage || !storage->Connected())
                break;
            const bool deleted = object->IsFolder() && !object->IsLink()
                                     ? DeleteFTPFolder(AForm, storage, *object, AStartDir)
                                     : DeleteOneFile(AForm, *storage, WithTrailing(AStartDir, u'/') + object->FileName(), false);
            // One deleted object is enough for true: with results false, true, false the function
            // still returns true.
            result = result || deleted;
        }
    });
    if (tree)
        tree->setUpdatesEnabled(true);
    return result;
}
