/*
 * Registers a reload hook for the lifetime of each hold, which replaces the kept entry by its
 * successor, or by null when finding it throws.
 */
#include "client/connect/ovSiteHold.h"

#include "client/panes/ovRemoteExplorer.h"
#include "engine/sites/ovRemoteFileStorageSitesReload.h"

TSiteHold::TSiteHold(TRemoteExplorer &APane, TRemoteServerInfo *ASite) : FPane(APane), FSite(ASite)
{
    AddSitesReloadedHook(this, [this] {
        try {
            FSite = FPane.Rebound(FSite);
        } catch (...) {
            FSite = nullptr;
        }
    });
}

TSiteHold::~TSiteHold()
{
    RemoveSitesReloadedHook(this);
}
