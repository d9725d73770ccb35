#pragma once
// Replacing the entries of a site list by freshly loaded ones. Open connections and windows hold
// plain pointers to entries, so the old entries stay alive until every sites-reloaded hook has
// bound its holders to the new entry with the same ServerID (or to a copy of a vanished one).
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class TRemoteServerInfo;
class TServers;

/// Runs once after a reload, while the old entries still exist; must not raise.
using TSitesReloadedHook = std::function<void()>;
/// Each main window adds its hook under its own address and removes it when it goes.
void AddSitesReloadedHook(const void *AOwner, TSitesReloadedHook AHook);
void RemoveSitesReloadedHook(const void *AOwner);

class TServersReload
{
public:
    TServersReload() = default;
    TServersReload(const TServersReload &) = delete;
    TServersReload &operator=(const TServersReload &) = delete;
    /// Finishes a reload that was left unfinished, so that no holder keeps a freed entry.
    ~TServersReload();

    /// Takes AList's entries out (kept here) and moves AFresh's entries into AList.
    void Replace(TServers &AList, TServers &AFresh);
    /// Runs every hook once when anything was replaced, then frees the old entries.
    void Finish();

private:
    std::vector<std::unique_ptr<TRemoteServerInfo>> FOldEntries;
    bool FReplaced = false;
};
