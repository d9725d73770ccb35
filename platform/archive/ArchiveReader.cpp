/*
 * Walks an archive from front to back through libarchive and turns each header into a
 * TArchiveEntry. The constructor enables a single format and opens the file; after that Next moves
 * to an entry and Read streams the data of that entry, so the two share the position held in
 * FArchive. Errors from libarchive leave as EArchiveError through Fail.
 */
#include "platform/archive/ArchiveReader.h"

#include "platform/archive/ArchiveLibrary.h"
#include "platform/archive/ArchiveText.h"

#include <QFile>

TArchiveReader::TArchiveReader(const QString &fileName, TFormat format)
    : FArchive(ArchiveLibrary().archive_read_new(), ArchiveLibrary().archive_read_free), FFileName(fileName)
{
    const TArchiveLibrary &lib = ArchiveLibrary();
    if (!FArchive)
        throw EArchiveError(QStringLiteral("Out of memory reading \"%1\"").arg(fileName));
    switch (format) {
    case TFormat::Zip:
        // Both zip readers: the seekable one follows the central directory (also behind the stub
        // of a self-extracting archive), the streaming one reads what has none.
        lib.archive_read_support_format_zip(FArchive.get());
        break;
    case TFormat::Tar:
        lib.archive_read_support_format_tar(FArchive.get());
        break;
    case TFormat::Cab:
        lib.archive_read_support_format_cab(FArchive.get());
        break;
    }
    // When Fail throws here the destructor does not run, but FArchive is already built and frees
    // the handle.
    if (lib.archive_read_open_filename(FArchive.get(), QFile::encodeName(fileName).constData(), 64 * 1024) != ARCHIVE_OK)
        Fail();
}

TArchiveReader::~TArchiveReader() = default;

void TArchiveReader::Fail() const
{
    // The text belongs to the archive handle, so it is copied into the message before unwinding
    // can free that handle.
    const char *text = ArchiveLibrary().archive_error_string(FArchive.get());
    throw EArchiveError(QStringLiteral("Cannot read the archive \"%1\": %2")
                            .arg(FFileName, text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error")));
}

bool TArchiveReader::Next(TArchiveEntry &entry)
{
    const TArchiveLibrary &lib = ArchiveLibrary();
    archive_entry *header = nullptr;
    // Data of the previous entry that was not read is skipped. The header belongs to the archive
    // and is reused by the next call, hence the copies below.
    const int result = lib.archive_read_next_header(FArchive.get(), &header);
    if (result == ARCHIVE_EOF)
        return false;
    // Warnings still deliver a usable header; only results below ARCHIVE_WARN raise an error.
    if (result < ARCHIVE_WARN)
        Fail();

    // The bytes as stored: libarchive hands UTF-8 names through in a UTF-8 locale, which Qt sets.
    const char *name = lib.archive_entry_pathname(header);
    entry.Name = DecodeArchiveName(QByteArray(name ? name : ""));
    entry.LinkTarget.clear();
    // Asked before the file type, so an entry with a hard link target is a HardLink whatever type
    // it also carries.
    if (const char *hardLink = lib.archive_entry_hardlink(header)) {
        entry.Kind = TArchiveEntryKind::HardLink;
        entry.LinkTarget = DecodeArchiveName(QByteArray(hardLink));
    } else {
        switch (lib.archive_entry_filetype(header)) {
        case AE_IFREG: entry.Kind = TArchiveEntryKind::File; break;
        case AE_IFDIR: entry.Kind = TArchiveEntryKind::Folder; break;
        case AE_IFLNK:
            entry.Kind = TArchiveEntryKind::SymLink;
            entry.LinkTarget = DecodeArchiveName(QByteArray(lib.archive_entry_symlink(header) ? lib.archive_entry_symlink(header) : ""));
            break;
        default: entry.Kind = TArchiveEntryKind::Other; break;
        }
    }
    // 0 can also mean that the archive does not state the size, so the end of the data is known
    // only from Read returning 0.
    entry.Size = lib.archive_entry_size_is_set(header) ? lib.archive_entry_size(header) : 0;
    entry.HasModTime = lib.archive_entry_mtime_is_set(header);
    entry.ModTime = entry.HasModTime ? lib.archive_entry_mtime(header) : 0;
    return true;
}

qint64 TArchiveReader::Read(char *buffer, qint64 size)
{
    const la_ssize_t count = ArchiveLibrary().archive_read_data(FArchive.get(), buffer, static_cast<size_t>(size));
    if (count < 0)
        Fail();
    return count;
}
