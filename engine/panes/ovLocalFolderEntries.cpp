/*
 * Turns one directory into list rows, asking each entry's status relative to the open directory,
 * so no full path is built per file.
 */
#include "engine/panes/ovLocalFolderEntries.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

namespace {

struct TCloseDir
{
    void operator()(DIR *ADir) const { closedir(ADir); }
};

} // namespace

std::vector<TLocalFileRow> ListLocalFolder(const QString &AFolder)
{
    std::vector<TLocalFileRow> rows;
    const std::unique_ptr<DIR, TCloseDir> folder(opendir(QFile::encodeName(AFolder).constData()));
    if (!folder)
        return rows;
    // The descriptor belongs to the DIR and goes with it; closing it separately would break the
    // reading.
    const int descriptor = dirfd(folder.get());
    while (const dirent *entry = readdir(folder.get())) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        struct stat status;
        // The first call follows a symbolic link; when its target is missing, the second describes
        // the link itself.
        if (fstatat(descriptor, name, &status, 0) != 0 && fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // gone since the directory was read
        TLocalFileRow row;
        row.Name = QFile::decodeName(name);
        row.IsFolder = S_ISDIR(status.st_mode);
        row.Hidden = name[0] == '.';
        row.Size = row.IsFolder ? 0 : qint64(status.st_size);
        // Whole milliseconds since the epoch: 5 s and 250000000 ns give 5250.
        row.Modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
        rows.push_back(std::move(row));
    }
    return rows;
}
