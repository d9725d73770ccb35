#pragma once
// Writing zip (deflated) and tar archives through libarchive from files on disk, streamed in
// blocks.
#include "platform/archive/ArchiveError.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

struct archive;

// Called after each block of a file with the bytes written of it so far; answers false to stop.
using TArchiveBlockProgress = std::function<bool(qint64 done, qint64 size)>;

class TArchiveWriter
{
public:
    enum class TFormat { Zip, Tar };

    // Creates (or replaces) the archive file; raises EArchiveError when it cannot.
    TArchiveWriter(const QString &fileName, TFormat format);
    ~TArchiveWriter();
    TArchiveWriter(const TArchiveWriter &) = delete;
    TArchiveWriter &operator=(const TArchiveWriter &) = delete;

    // A folder entry "name/" with the folder's mode and date.
    void AddFolder(const QString &name, const QString &diskFolder);

    // The file's data under `name`. Answers false when `progress` stopped it (the archive is then
    // unusable); raises EArchiveError on read or write errors.
    bool AddFile(const QString &name, const QString &diskFile, const TArchiveBlockProgress &progress = {});

    // Writes the archive's end; raises EArchiveError when it cannot.
    void Close();

private:
    [[noreturn]] void Fail() const;
    void WriteHeader(const QString &name, const QString &diskPath, bool folder, int fd);

    // Freeing closes an archive that is still open: a stopped or failed one is deleted by the
    // caller anyway, and only closing frees everything its format holds.
    std::unique_ptr<archive, int (*)(archive *)> FArchive;
    QString FFileName;
};
