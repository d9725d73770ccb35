#pragma once
// Reading zip, tar and cab archives entry by entry through libarchive; entry data is streamed in
// blocks, so memory stays flat whatever the size of an entry.
#include "platform/archive/ArchiveError.h"

#include <QString>
#include <QtGlobal>
#include <memory>

struct archive;

enum class TArchiveEntryKind
{
    File,
    Folder,
    SymLink,
    HardLink,
    Other,  // devices, fifos, sockets
};

struct TArchiveEntry
{
    QString Name;        // as stored; "/" (and in some zips "\") separates folders
    TArchiveEntryKind Kind = TArchiveEntryKind::File;
    QString LinkTarget;  // symbolic and hard links
    qint64 Size = 0;
    qint64 ModTime = 0;  // seconds since 1970 (UTC)
    bool HasModTime = false;
};

class TArchiveReader
{
public:
    enum class TFormat { Zip, Tar, Cab };

    // Opens the archive; raises EArchiveError when it cannot be opened.
    TArchiveReader(const QString &fileName, TFormat format);
    ~TArchiveReader();
    TArchiveReader(const TArchiveReader &) = delete;
    TArchiveReader &operator=(const TArchiveReader &) = delete;

    // The next entry's header; false after the last one. A damaged archive raises EArchiveError.
    bool Next(TArchiveEntry &entry);

    // Up to `size` bytes of the current entry's data; 0 at its end. Raises EArchiveError on
    // damaged or truncated data and on methods that cannot be decoded.
    qint64 Read(char *buffer, qint64 size);

private:
    [[noreturn]] void Fail() const;

    std::unique_ptr<archive, int (*)(archive *)> FArchive;
    QString FFileName;
};
