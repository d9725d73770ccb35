/*
 * Keeps a site pointer current while the sites are reloaded, by a hook registered for this
 * object's lifetime.
 */
#include "client/ovSiteHold.h"

#include "client/ovRemoteExplorer.h"
#include "engine/ovRemoteFileStorageSitesReload.h"

TSiteHold::TSiteHold(TRemoteExplorer &APane, TRemoteServerInfo *ASite) : FPane(APane), FSite(ASite)
{
    AddSitesReloadedHook(this, [this] {
        try {
            FSite = FPane.Rebound(FSite);
        } catch (...) {
            // After a failed rebind the old pointer may not be kept, so holders must expect null.
            FSite = nullptr;
        }
    });
}

TSiteHold::~TSiteHold()
{
    // The hook captures this and must not outlive it.
    RemoveSitesReloadedHook(this);
}
