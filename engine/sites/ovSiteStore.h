#pragma once
// The site store: finding, naming, loading and saving the sites of the two process-wide site
// lists (ovRemoteFileStorageSitesLists.h). The site manager and the main window both go through
// it; nothing here asks the user.
#include <QList>
#include <QString>

#include <utility>

class TRemoteServerInfo;

/// Site names, each with its site.
using TServerList = QList<std::pair<QString, TRemoteServerInfo *>>;

class TSiteStore
{
public:
    TSiteStore() = delete;

    /// The entry a site path names ("\\ovp\Folder\Site\" personal, "\\ovc\..." common, a path
    /// without prefix personal), ignoring case and a missing final "\"; null when none.
    static TRemoteServerInfo *FindProfile(const QString &APath);
    /// The site with that ServerID (ignoring case) in the personal list, else in the common one.
    static TRemoteServerInfo *FindProfileByID(const QString &AServerID);
    /// The site path of an entry, "\\ovp\" or "\\ovc\" then each name followed by "\"; empty when
    /// the entry is in neither list (or in the hidden common list).
    static QString FullPathToProfile(const TRemoteServerInfo *ASite);
    /// A site path as the user knows it: the names from the top level down, joined by " / ",
    /// without the list's prefix and the final "\".
    static QString SitePathCaption(const QString &APath);
    /// Appends every site (no folder) of the personal list and, unless hidden, the common list,
    /// then sorts the whole list by name ignoring case; equal names all stay.
    static void GetServerList(TServerList &AList);
    /// Loads both lists from their sites files; a missing file leaves its list as it is. The
    /// new entries replace the old ones after the sites-reloaded hooks have run. A damaged or
    /// unreadable file is moved aside (platform/core/DamagedFile.h) and raises with the user's
    /// message after the entries read before the damage have replaced the old ones and been
    /// saved as the new sites file (the common one while its folder is writable); a file that
    /// could not be moved is never saved over. A common sites file this user may not read is
    /// left out (its list stays as it is, the file is never saved over): the answer is then the
    /// line for the log, else empty.
    static QString LoadServers();
    /// Writes the personal list, then the common list while the common folder is writable (its
    /// failures are ignored). Always the XML form. Answers the text of the personal list's
    /// failure, empty when it was written.
    [[nodiscard]] static QString SaveServers();
};
