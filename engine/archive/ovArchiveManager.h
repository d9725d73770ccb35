#pragma once
// Packing local files and folders into an archive before an upload, and unpacking a downloaded
// archive after the transfer.
#include "engine/archive/ovUnpackExisting.h"
#include "platform/archive/ArchiveError.h"

#include <QIODevice>
#include <QString>
#include <array>

// The kinds that can be made (a byte, from the default-compression setting).
enum TArchiveKind : quint8
{
    akZip = 0,
    akGzip = 1,
    akTar = 2,
    akTarGzip = 3,
    akCab = 4,
};

inline constexpr std::array<const char *, 5> ArchiveExtensions = {".zip", ".gz", ".tar", ".tar.gz", ".cab"};

// The kinds told apart when unpacking.
enum TAbArchiveType
{
    atUnknown = 0,
    atZip = 1,
    atSpannedZip = 2,
    atSelfExtZip = 3,
    atTar = 4,
    atGzip = 5,
    atGzippedTar = 6,
    atCab = 7,
    atBzip2 = 8,
    atBzippedTar = 9,
};

// "Unknown archive format!"
extern const QString strUnknownArchiveFormat;

// What a packing run tells the wait dialog. Every call may set `abort` to stop the run.
class TArchiveProgress
{
public:
    virtual ~TArchiveProgress() = default;

    // One item of a zip: `progress` 0..100 of that item, `itemName` as stored, `diskFileName` its
    // source. Called after each block and at the item's end.
    virtual void ArchiveItemProgress(const QString &itemName, const QString &diskFileName, int progress, bool &abort) = 0;
    // The whole zip: `progress` 0..100 of all its bytes.
    virtual void ArchiveProgress(int progress, bool &abort) = 0;
    // A cabinet is about to be written: its steps have no measure.
    virtual void CabWriterStarted() = 0;
    // One step of a cabinet.
    virtual void CabWriterProgress(bool &abort) = 0;
};

// Packs one file into a new archive of `kind` named after it plus the kind's extension
// ("notes.txt" -> "notes.txt.zip"), in a private folder of its own inside the temporary folder.
// Answers the archive's path, or empty after an error, a stop or an unknown kind (nothing is left
// behind then).
QString PackFiles(const QString &file, int kind, TArchiveProgress *progress = nullptr);

// Packs a folder with everything below it; entries start with the folder's name. A gz cannot hold
// a folder: kind 1 answers empty. Answers empty as PackFiles does, and also when
// WaitDialogCancelled is set at the end.
QString PackFolder(const QString &folder, int kind, TArchiveProgress *progress = nullptr);

// Unpacks an archive: zip and self-extracting zip and cab into `targetFolder`; tar, gz and
// gzipped tar next to the archive. Nothing is ever written outside those folders; each file
// appears under its name only when complete, and a taken name and a hidden place of the home are
// dealt with as `questions` say.
// Raises EArchiveError, and Exception strUnknownArchiveFormat for spanned zips and every other kind.
void UnpackArchive(const QString &archive, const QString &targetFolder, const TUnpackQuestions &questions = {});

// The kind of an archive from its first and last bytes; `name` is for messages only.
TAbArchiveType DetectArchiveType(QIODevice &stream, const QString &name);

// The extension, in any case, is ".gz" or ".tgz" / is ".tar".
bool IsGzipName(const QString &name);
bool IsTarName(const QString &name);
