#pragma once
// The steps behind UnpackArchive, open to the tests.
#include "platform/archive/ArchiveReader.h"

#include <QByteArray>
#include <QString>

// What the program reads of a gzip header.
struct TGzipHeader
{
    bool HasName = false;
    QByteArray StoredName;  // the stored file name, as bytes
};

// Reads and checks the gzip header of `archive`; raises EArchiveError saying what is wrong.
TGzipHeader ReadGzipHeader(const QString &archive);

// The name the unpacked file gets: the last part of the stored name (UTF-8 when valid, else the
// ANSI code page); without one, or when that part is empty, "." or "..", the archive's name
// without its last extension.
QString GunzippedName(const QString &archive, const TGzipHeader &header);

// Decompresses `archive` into `folder` under `name` (complete or not at all). Raises
// EArchiveError on damaged or truncated data.
void GunzipInto(const QString &archive, const QString &folder, const QString &name);

// Unpacks every entry of a tar archive into the archive's own folder. Raises EArchiveError.
void ExtractTarArchive(const QString &archive);

// Unpacks every entry of a zip or cab archive into `targetFolder`, keeping the entries' dates.
void ExtractArchive(const QString &archive, TArchiveReader::TFormat format, const QString &targetFolder);
