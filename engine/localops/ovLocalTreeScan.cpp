/*
 * Walks a folder tree with an explicit stack of pending folders instead of recursion, so depth
 * costs no call stack. Each folder is opened, its entries are examined through the open directory,
 * and whatever is not a folder to descend into goes to the callback. Sub-folders are gathered
 * while a folder is read and stacked when it is done. A set of device and inode pairs spans the
 * whole walk and keeps a folder from being queued twice.
 */
#include "engine/localops/ovLocalTreeScan.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

// Lets unique_ptr close the directory on each way out of the loop body, including the early
// return. unique_ptr does not call it for null, so a failed opendir is not passed to closedir.
struct TCloseScannedDir
{
    void operator()(DIR *ADir) const { closedir(ADir); }
};

// True for ".", ".." and also "...", false for ".a", which is an ordinary hidden name.
bool ScannedDotsOnlyName(const char *AName)
{
    for (; *AName; ++AName)
        if (*AName != '.')
            return false;
    return true;
}

qint64 ScanMilliseconds(const struct stat &AStatus)
{
    // The division drops the part below a millisecond: 5 s and 250999999 ns give 5250.
    return qint64(AStatus.st_mtim.tv_sec) * 1000 + AStatus.st_mtim.tv_nsec / 1000000;
}

/// A folder still to be read: its path and its place below the base.
struct TScanPendingFolder
{
    QString Path;
    QString SubPath;
};

} // namespace

TLocalTreeScanResult ScanLocalTree(const QString &ABase, bool ARecursive, TLocalLinks ALinks,
                                   const std::function<bool(const TLocalTreeFile &)> &AFile)
{
    TLocalTreeScanResult result;
    QString base = ABase;
    // "/data//" becomes "/data", while the size test keeps the root "/" from being emptied.
    while (base.size() > 1 && base.endsWith(u'/'))
        base.chop(1);
    // The folders entered, by device and inode: a link back up leads to one already seen.
    std::set<std::pair<dev_t, ino_t>> visited;
    struct stat baseStatus;
    // stat follows links, so a base that is itself a link is recorded as the folder it leads to. A
    // failure is not reported here, as opendir decides below whether the base can be read.
    if (stat(QFile::encodeName(base).constData(), &baseStatus) == 0)
        visited.emplace(baseStatus.st_dev, baseStatus.st_ino);

    std::vector<TScanPendingFolder> pending{{base, QString()}};
    std::vector<TScanPendingFolder> children;
    // One object is refilled for each call of AFile, so a callback that keeps an entry must copy
    // it.
    TLocalTreeFile file;
    while (!pending.empty()) {
        const TScanPendingFolder folder = std::move(pending.back());
        pending.pop_back();
        const std::unique_ptr<DIR, TCloseScannedDir> dir(opendir(QFile::encodeName(folder.Path).constData()));
        if (!dir) {
            // Just the first failure is remembered, and the walk goes on with the other folders.
            if (result.Unreadable.isEmpty())
                result.Unreadable = folder.Path;
            continue;
        }
        // The descriptor belongs to dir and is closed with it. Status calls relative to it need no
        // full path for each entry.
        const int descriptor = dirfd(dir.get());
        const QString prefix = folder.Path == u'/' ? folder.Path : folder.Path + u'/';
        children.clear();
        while (const dirent *entry = readdir(dir.get())) {
            const char *name = entry->d_name;
            if (ScannedDotsOnlyName(name))
                continue;
            struct stat status;
            // The type from the directory spares a status call. Where the file system gives
            // DT_UNKNOWN, the entry's own status is taken without following a link, and for a
            // non-link it serves as the final one.
            bool isLink = entry->d_type == DT_LNK;
            if (entry->d_type == DT_UNKNOWN) {
                struct stat own;
                if (fstatat(descriptor, name, &own, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                isLink = S_ISLNK(own.st_mode);
                status = own;
            }
            // The first call follows a link. When its target is missing, the second takes the
            // link's own status, so a broken link is still reported as a file.
            if ((isLink || entry->d_type != DT_UNKNOWN) && fstatat(descriptor, name, &status, 0) != 0
                && fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone since the directory was read
            const QString decoded = QFile::decodeName(name);
            if (S_ISDIR(status.st_mode)) {
                if (isLink && ALinks == TLocalLinks::NeverEnter) {
                    // The link's own size and time replace those of the folder it leads to. If
                    // that call fails, the folder's status stays and the size is reported as 0.
                    struct stat own;
                    if (fstatat(descriptor, name, &own, AT_SYMLINK_NOFOLLOW) == 0)
                        status = own;
                } else {
                    // The folder is marked when found, not when entered, so two links to it in one
                    // directory queue it once. In "a/", a sub-folder "b" gets the SubPath "a/b/".
                    if (ARecursive && visited.emplace(status.st_dev, status.st_ino).second)
                        children.push_back({prefix + decoded, folder.SubPath + decoded + u'/'});
                    continue;
                }
            }
            file.Path = prefix + decoded;
            file.SubPath = folder.SubPath;
            file.Name = decoded;
            file.Size = S_ISDIR(status.st_mode) ? 0 : qint64(status.st_size);
            file.Modified = ScanMilliseconds(status);
            if (!AFile(file)) {
                result.Stopped = true;
                return result;
            }
        }
        // Depth first, the sub-folders in the order they were read.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(std::move(*child));
    }
    return result;
}
