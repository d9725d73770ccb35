#pragma once
// gzip files through zlib: reading with zlib's gzip file functions, writing one member with a
// header that keeps the original name and date.
#include "platform/archive/ArchiveError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// zlib's gzFile, without its header.
struct gzFile_s;

class TGzipReader
{
public:
    // Raises EArchiveError when the file cannot be opened.
    explicit TGzipReader(const QString &fileName);
    ~TGzipReader();
    TGzipReader(const TGzipReader &) = delete;
    TGzipReader &operator=(const TGzipReader &) = delete;

    // Up to `size` decompressed bytes; 0 at the end. Damaged or truncated data and a wrong
    // checksum raise EArchiveError.
    qint64 Read(char *buffer, qint64 size);

private:
    gzFile_s *FFile = nullptr;
    QString FFileName;
};

// Compresses `source` into a new file `target`, storing `storedName` (bytes, no NUL) and the
// source's modification time in the header. Raises EArchiveError on any error; `target` may then
// be left partly written.
void WriteGzipFile(const QString &source, const QString &target, const QByteArray &storedName);

// The first `size` decompressed bytes of the gzip data at the start of `compressed` (fewer when
// it holds fewer or is damaged).
QByteArray GunzipHead(const QByteArray &compressed, int size);
