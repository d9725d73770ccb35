/*
 * Keeps a list of plain pointers to the registered windows and asks them whether a site, or a site
 * nested below it, is connected; a window must therefore be removed before it is destroyed.
 */
#include "dialogs/sites/ovSiteConnections.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"

#include <QList>

#include <algorithm>

namespace {

// GUI thread only.
QList<const ISiteConnections *> &sources()
{
    static QList<const ISiteConnections *> list;
    return list;
}

} // namespace

void AddSiteConnections(const ISiteConnections *AConnections)
{
    if (AConnections && !sources().contains(AConnections))
        sources().append(AConnections);
}

void RemoveSiteConnections(const ISiteConnections *AConnections)
{
    sources().removeAll(AConnections);
}

bool SiteInUse(const TRemoteServerInfo *AEntry)
{
    if (!AEntry)
        return false;
    const QList<const ISiteConnections *> &list = sources();
    // The entry itself is tried first, then its children recursively, so nested folders are
    // covered and the search stops at the first hit.
    if (std::any_of(list.begin(), list.end(), [AEntry](const ISiteConnections *c) { return c->SiteConnected(AEntry); }))
        return true;
    const TRemoteServers &children = AEntry->Servers();
    for (int i = 0; i < children.Count(); ++i) {
        if (SiteInUse(children.Items(i)))
            return true;
    }
    return false;
}
