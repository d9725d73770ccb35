/*
 * Finds out which links of a listing lead to folders by entering them, and remembers where each
 * lies. ReadListing fills the map through Learn, while Reached and RealPath look paths up in it.
 * Paths are cleaned both when stored and when looked up, so "/a//b/" and "/a/b" are the same key.
 */
#include "engine/ftpstorage/ovFtpFolderLinks.h"

#include "engine/storage/ovRemoteFileStorageFileList.h"

#include <QDir>

namespace {

QString ChildPath(const QString &AFolder, const QString &AName)
{
    return QDir::cleanPath(AFolder + u'/' + AName);
}

} // namespace

void TFtpFolderLinks::Clear()
{
    FRealPaths.clear();
}

void TFtpFolderLinks::ReadListing(const QString &AFolder, TCustomRemoteFileList &AEntries, const TEnter &AEnter)
{
    for (int i = 0; i < AEntries.Count(); ++i) {
        TCustomRemoteFileListItem &entry = *AEntries.Items(i);
        if (entry.ItemType() != ditSymbolicLink)
            continue;
        const QString path = ChildPath(AFolder, entry.FileName());
        const QString reached = AEnter(path);
        // A link that cannot be entered keeps its type and is not learnt.
        if (reached.isEmpty())
            continue;
        entry.SetItemType(ditSymbolicLinkDir);
        Learn(path, reached);
    }
}

void TFtpFolderLinks::Learn(const QString &APath, const QString &AReached)
{
    if (AReached.isEmpty())
        return;
    const QString path = QDir::cleanPath(APath);
    const QString reached = QDir::cleanPath(AReached);
    // A folder that lies where its path says needs no entry, so the map holds only paths that lead
    // elsewhere.
    if (reached != path)
        FRealPaths.insert(path, reached);
}

QString TFtpFolderLinks::Reached(const QString &APath) const
{
    return FRealPaths.value(QDir::cleanPath(APath));
}

QString TFtpFolderLinks::RealPath(const QString &APath) const
{
    // The nearest folder on the way that a link led to: what lies below it lies below where it is.
    const QString path = QDir::cleanPath(APath);
    // Tries the whole path first and then cuts it at each slash from the right. With "/a/link"
    // known to lie at "/b", "/a/link/x" is not found, "/a/link" is, and the rest "/x" is added to
    // give "/b/x".
    for (qsizetype end = path.size(); end > 0; end = path.lastIndexOf(u'/', end - 1)) {
        const auto reached = FRealPaths.constFind(path.left(end));
        if (reached != FRealPaths.cend())
            return *reached + path.mid(end);
    }
    return APath;
}
