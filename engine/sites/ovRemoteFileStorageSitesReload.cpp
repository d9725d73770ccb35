/*
 * Swaps the entries of a site list for fresh ones and keeps the old ones alive until the hooks
 * have run. Replace moves the entries, Finish runs the hooks and frees the old ones, and the
 * destructor calls Finish for a caller that did not.
 */
#include "engine/sites/ovRemoteFileStorageSitesReload.h"

#include "engine/sites/ovRemoteFileStorageSitesProfile.h"

#include <utility>

namespace {

QList<std::pair<const void *, TSitesReloadedHook>> &hooks()
{
    static QList<std::pair<const void *, TSitesReloadedHook>> list;
    return list;
}

} // namespace

void AddSitesReloadedHook(const void *AOwner, TSitesReloadedHook AHook)
{
    // Leaves one hook per owner: adding again replaces the earlier one and puts the new one last.
    RemoveSitesReloadedHook(AOwner);
    hooks().append({AOwner, std::move(AHook)});
}

void RemoveSitesReloadedHook(const void *AOwner)
{
    hooks().removeIf([AOwner](const auto &hook) { return hook.first == AOwner; });
}

void TServersReload::Replace(TServers &AList, TServers &AFresh)
{
    TRemoteServers &list = AList.FTPServers();
    while (list.Count() > 0)
        FOldEntries.push_back(list.Extract(list.Items(0)));
    TRemoteServers &fresh = AFresh.FTPServers();
    while (fresh.Count() > 0)
        list.Adopt(fresh.Extract(fresh.Items(0)));
    AList.ChangedInternally = AFresh.ChangedInternally;
    FReplaced = true;
}

TServersReload::~TServersReload()
{
    try {
        Finish();
    } catch (...) {
        FOldEntries.clear();
    }
}

void TServersReload::Finish()
{
    if (FReplaced) {
        // Cleared before the hooks run, so that after a hook has raised, the destructor's Finish
        // does not run them again.
        FReplaced = false;
        // A hook may add or remove hooks; the ones present now run.
        const auto current = hooks();
        for (const auto &hook : current)
            hook.second();
    }
    FOldEntries.clear();
}
