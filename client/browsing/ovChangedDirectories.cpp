/*
 * Builds and looks up the marks of remote folders whose cached listing is stale. Lookups hold the
 * shared list's read lock and removals its write lock, and a lookup can also drop the marked
 * node's cached children and rows.
 */
#include "client/browsing/ovChangedDirectories.h"

#include "client/browsing/ovRemotePaths.h"
#include "client/panes/ovRemoteDirTree.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"

#include <QReadWriteLock>

#include <algorithm>

QString ChangedDirectoryKey(const QString &AHostName, const QString &AFolderPath)
{
    // Only one trailing "/" is cut, so "host/" and "host" lead to the same key.
    QString host = AHostName;
    if (host.endsWith(u'/'))
        host.chop(1);
    return host + RemoteFolderPrefix(AFolderPath);
}

bool IsDirectoryMarkedChanged(const TCustomRemoteFileStorage *AStorage, QTreeWidgetItem *ANode, bool AClear)
{
    if (!AStorage || !ANode)
        return false;
    const QString key = ChangedDirectoryKey(AStorage->HostName(), GetRelativeDirectory(ANode));
    bool marked = false;
    {
        // The lock ends with this block, before the tree is touched.
        QReadLocker lock(&ChangedDirectoriesLock());
        const QStringList &list = ChangedDirectories();
        // The search needs the list in ascending QString order; an entry out of order could be
        // missed.
        marked = std::binary_search(list.begin(), list.end(), key);
    }
    if (marked && AClear) {
        qDeleteAll(ANode->takeChildren());
        if (TCustomRemoteFileListItem *item = TRemoteDirTree::ItemOf(ANode)) {
            item->SubItems()->Clear();
            item->SetActive(false);
        }
    }
    return marked;
}

void UnmarkChangedDirectory(const QString &AText)
{
    QWriteLocker lock(&ChangedDirectoriesLock());
    // This is a substring match: "/pub/" also removes the mark of "/pub/a/".
    ChangedDirectories().removeIf([&](const QString &AEntry) { return AEntry.contains(AText); });
}
