#pragma once
// The steps behind UnpackArchive, open to the tests.
#include "engine/archive/ovArchiveManagerTarget.h"
#include "platform/archive/ArchiveReader.h"

#include <QString>

// Checks the gzip header of `archive`; raises EArchiveError saying what is wrong.
void CheckGzipHeader(const QString &archive);

// The name the unpacked file gets: the archive's own name without its last extension. The name
// stored in the header is never used: whoever made the file chose it, and it could name any file
// of the user's (".bashrc"). Raises EArchiveError when nothing is left (".gz").
QString GunzippedName(const QString &archive);

// Decompresses `archive` into `folder` under `name` (complete or not at all). Raises
// EArchiveError on damaged or truncated data.
void GunzipInto(const QString &archive, const QString &folder, const QString &name, const TUnpackQuestions &questions);

// Unpacks every entry of a tar archive into the archive's own folder. Raises EArchiveError.
void ExtractTarArchive(const QString &archive, const TUnpackQuestions &questions);

// Unpacks every entry of a zip or cab archive into `targetFolder`, keeping the entries' dates.
void ExtractArchive(const QString &archive, TArchiveReader::TFormat format, const QString &targetFolder,
                    const TUnpackQuestions &questions);
