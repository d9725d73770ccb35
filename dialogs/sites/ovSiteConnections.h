#pragma once
// Whether a site is in use by an open connection. Each main window offers its remote pane's
// storages through this interface; the site manager asks before it frees an entry.
class TRemoteServerInfo;

class ISiteConnections
{
public:
    virtual ~ISiteConnections() = default;
    /// True when a storage of this window has ASite as its site.
    virtual bool SiteConnected(const TRemoteServerInfo *ASite) const = 0;
};

/// Every main window adds itself while it lives (not owned).
void AddSiteConnections(const ISiteConnections *AConnections);
void RemoveSiteConnections(const ISiteConnections *AConnections);

/// True when AEntry, or any site inside it when it is a folder, is connected in any window.
bool SiteInUse(const TRemoteServerInfo *AEntry);
