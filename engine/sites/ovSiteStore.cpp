// Finding and naming sites by path and by id, and the sorted list of site names.
#include "engine/sites/ovSiteStore.h"

#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "platform/core/StrUtils.h"

#include <QCollator>

#include <algorithm>

namespace {

const QString PersonalPrefix = QStringLiteral("\\\\ovp\\");
const QString CommonPrefix = QStringLiteral("\\\\ovc\\");

// The names from the top level down to ASite, folders descended; false when ASite is not there.
bool namesDownTo(const TRemoteServers &level, const TRemoteServerInfo *ASite, QStringList &names)
{
    for (int i = 0; i < level.Count(); ++i) {
        const TRemoteServerInfo *item = level.Items(i);
        names.append(item->ProfileName);
        if (item == ASite || (item->IsFolder && namesDownTo(item->Servers(), ASite, names)))
            return true;
        names.removeLast();
    }
    return false;
}

void appendSites(const TRemoteServers &level, TServerList &AList)
{
    for (int i = 0; i < level.Count(); ++i) {
        TRemoteServerInfo *item = level.Items(i);
        if (item->IsFolder)
            appendSites(item->Servers(), AList);
        else
            AList.append({item->ProfileName, item});
    }
}

} // namespace

TRemoteServerInfo *TSiteStore::FindProfile(const QString &APath)
{
    QString path = Trim(APath).toLower();
    TServers *list = PersonalServers();
    if (path.startsWith(CommonPrefix)) {
        path.remove(0, CommonPrefix.size());
        list = SharedServers();
    } else if (path.startsWith(PersonalPrefix)) {
        path.remove(0, PersonalPrefix.size());
    }
    return list ? list->FTPServers().GetItemFromPath(path) : nullptr;
}

QString TSiteStore::SitePathCaption(const QString &APath)
{
    QString path = Trim(APath);
    for (const QString &prefix : {PersonalPrefix, CommonPrefix}) {
        if (path.startsWith(prefix, Qt::CaseInsensitive)) {
            path.remove(0, prefix.size());
            break;
        }
    }
    return path.split(u'\\', Qt::SkipEmptyParts).join(QStringLiteral(" / "));
}

TRemoteServerInfo *TSiteStore::FindProfileByID(const QString &AServerID)
{
    for (TServers *list : {PersonalServers(), SharedServers()}) {
        if (TRemoteServerInfo *site = list ? list->FindServerByID(AServerID) : nullptr)
            return site;
    }
    return nullptr;
}

QString TSiteStore::FullPathToProfile(const TRemoteServerInfo *ASite)
{
    if (!ASite)
        return QString();
    const std::pair<TServers *, QString> roots[] = {
        {PersonalServers(), PersonalPrefix},
        {SharedServersHidden() ? nullptr : SharedServers(), CommonPrefix},
    };
    for (const auto &[list, prefix] : roots) {
        QStringList names;
        if (!list || !namesDownTo(list->FTPServers(), ASite, names))
            continue;
        QString path = prefix;
        for (const QString &name : names)
            path += name + u'\\';
        // Empty names give runs of three backslashes; stored paths have two there.
        return path.replace(QStringLiteral("\\\\\\"), QStringLiteral("\\\\"));
    }
    return QString();
}

void TSiteStore::GetServerList(TServerList &AList)
{
    if (TServers *personal = PersonalServers())
        appendSites(personal->FTPServers(), AList);
    if (!SharedServersHidden() && SharedServers())
        appendSites(SharedServers()->FTPServers(), AList);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(AList.begin(), AList.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.first, b.first) < 0; });
}
