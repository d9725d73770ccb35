// The remote pane and the site lists: the server menu, duplicating a connection, and binding the
// connections to the new entries after the lists were reloaded.
#include "client/panes/ovRemoteExplorer.h"

#include "client/connect/ovServerMenu.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/transfers/ovTransfers.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovSiteStore.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QTabWidget>

#include <algorithm>

namespace {

// The entries of a tree keep their own site pointers; folders carry them down.
void BindEntries(TCustomRemoteFileListItem &AItem, TRemoteServerInfo *ASite)
{
    AItem.SetRemoteServerInfo(ASite);
    TCustomRemoteFileList *children = AItem.SubItems();
    for (int i = 0; i < children->Count(); ++i) {
        TCustomRemoteFileListItem *child = children->Items(i);
        if (child->IsFolder())
            BindEntries(*child, ASite);
        else
            child->SetRemoteServerInfo(ASite);
    }
}

} // namespace

void TRemoteExplorer::BuildServerMenuItems()
{
    ::BuildServerMenuItems(*FServerMenu, PersonalServers(), SharedServersHidden() ? nullptr : SharedServers(),
                           FForm.SmallImages(), [this](TRemoteServerInfo *ASite) {
                               if (OnCreateNewConnection)
                                   OnCreateNewConnection(ASite);
                           });
}

void TRemoteExplorer::DuplicateConnection()
{
    const TCustomRemoteFileStorage *storage = FileStorage();
    if (storage && storage->ServerInfo() && OnCreateNewConnection)
        OnCreateNewConnection(storage->ServerInfo());
}

TRemoteServerInfo *TRemoteExplorer::Rebound(TRemoteServerInfo *AEntry)
{
    if (!AEntry)
        return nullptr;
    // An entry of a list that stays (or of another live tree) is still valid.
    if (AEntry->Collection() && AEntry->Collection()->Owner())
        return AEntry;
    for (const auto &copy : FSiteCopies) {
        if (copy.get() == AEntry)
            return AEntry;
    }
    if (TRemoteServerInfo *fresh = AEntry->ServerID.isEmpty() ? nullptr : TSiteStore::FindProfileByID(AEntry->ServerID))
        return fresh;
    // The site is gone: the connection goes on with a copy of what it had.
    return FSiteCopies.emplace_back(CopyOfSite(*AEntry)).get();
}

void TRemoteExplorer::SitesReloaded()
{
    // Every entry is looked at while the old ones still exist; a hook must not raise.
    SwallowExceptions([this] {
        QHash<TRemoteServerInfo *, TRemoteServerInfo *> bound;
        const auto rebind = [&](TRemoteServerInfo *AEntry) {
            if (!AEntry)
                return AEntry;
            if (!bound.contains(AEntry))
                bound.insert(AEntry, Rebound(AEntry));
            return bound.value(AEntry);
        };
        // Storages taken off their tabs still live, and their connect procedures may still run.
        for (QObject *child : FForm.children()) {
            if (auto *storage = dynamic_cast<TCustomRemoteFileStorage *>(child))
                storage->SetServerInfo(rebind(storage->ServerInfo()));
        }
        FServerInfo = rebind(FServerInfo);
        // Items not started yet make their workers from their site.
        for (TTaskInfoContainer *container : {FForm.Transfers().TaskContainer(), FForm.Transfers().QueueContainer()}) {
            if (!container)
                continue;
            TTaskInfoItems &items = container->TaskInfoItems();
            for (int i = 0; i < items.Count(); ++i)
                items.Items(i)->ServerInfo = rebind(items.Items(i)->ServerInfo);
        }
        for (int i = 0; i < FPageControl->count(); ++i) {
            auto *page = static_cast<TRemoteExplorerPage *>(FPageControl->widget(i));
            if (TCustomRemoteFileListItem *root = page->Dirs()->RootItem())
                BindEntries(*root, rebind(root->RemoteServerInfo()));
        }
        BuildServerMenuItems();
    });
}

bool TRemoteExplorer::SiteConnected(const TRemoteServerInfo *ASite) const
{
    const TCustomRemoteFileStorage *single = FileStorage();
    if (ASite && single && single->ServerInfo() == ASite)
        return true;
    return ASite && std::any_of(FFileStorages.begin(), FFileStorages.end(), [ASite](const TCustomRemoteFileStorage *s) {
               return s && s->ServerInfo() == ASite;
           });
}
