/*
 * Packs files and folders from disk into one archive through libarchive. AddFolder and AddFile
 * both send their attributes through WriteHeader, and AddFile then streams the content that
 * belongs to that header. Close comes last and is the step that reports whether the end of the
 * archive was written.
 */
#include "platform/archive/ArchiveWriter.h"

#include "platform/archive/ArchiveLibrary.h"
#include "platform/archive/FileDescriptor.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Lets unique_ptr free the entry in WriteHeader, also when Fail throws there.
struct EntryDeleter
{
    void operator()(archive_entry *entry) const { ArchiveLibrary().archive_entry_free(entry); }
};

} // namespace

TArchiveWriter::TArchiveWriter(const QString &fileName, TFormat format)
    : FArchive(ArchiveLibrary().archive_write_new(), ArchiveLibrary().archive_write_free), FFileName(fileName)
{
    const TArchiveLibrary &lib = ArchiveLibrary();
    if (!FArchive)
        throw EArchiveError(QStringLiteral("Out of memory writing \"%1\"").arg(fileName));
    if (format == TFormat::Zip) {
        lib.archive_write_set_format_zip(FArchive.get());
        lib.archive_write_set_options(FArchive.get(), "zip:compression=deflate,zip:hdrcharset=UTF-8");
    } else {
        // ustar where it suffices; pax headers carry long and non-ASCII names and large sizes.
        lib.archive_write_set_format_pax_restricted(FArchive.get());
    }
    // No compression around the whole archive: a tar stays plain, and zip compresses inside its
    // entries.
    lib.archive_write_add_filter_none(FArchive.get());
    if (lib.archive_write_open_filename(FArchive.get(), QFile::encodeName(fileName).constData()) != ARCHIVE_OK)
        Fail();
}

TArchiveWriter::~TArchiveWriter() = default;

void TArchiveWriter::Fail() const
{
    const char *text = ArchiveLibrary().archive_error_string(FArchive.get());
    throw EArchiveError(QStringLiteral("Cannot write the archive \"%1\": %2")
                            .arg(FFileName, text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error")));
}

void TArchiveWriter::WriteHeader(const QString &name, const QString &diskPath, bool folder, int fd)
{
    const TArchiveLibrary &lib = ArchiveLibrary();
    struct stat info{};
    // With an open descriptor the attributes come from the very file whose data follows, even if
    // the path is replaced meanwhile. Folders pass -1 and are looked up by path.
    if ((fd >= 0 ? ::fstat(fd, &info) : ::stat(QFile::encodeName(diskPath).constData(), &info)) != 0)
        ThrowFileError("Cannot read the attributes of", diskPath);
    const std::unique_ptr<archive_entry, EntryDeleter> entry(lib.archive_entry_new());
    // Fills in mode, size, times and owner at once, so the setters that correct single fields have
    // to follow it.
    lib.archive_entry_copy_stat(entry.get(), &info);
    lib.archive_entry_set_filetype(entry.get(), folder ? AE_IFDIR : AE_IFREG);
    // Drops the file type bits and keeps the permissions: 0100755 becomes 0755.
    lib.archive_entry_set_perm(entry.get(), info.st_mode & 07777);
    // The size that stat gives for a folder is the file system's own bookkeeping; the entry has no
    // data to match it.
    if (folder)
        lib.archive_entry_set_size(entry.get(), 0);
    // Owners stay out: an archive for upload carries no local user names or ids.
    lib.archive_entry_set_uid(entry.get(), 0);
    lib.archive_entry_set_gid(entry.get(), 0);
    // The trailing slash marks a folder by name too: "docs" is stored as "docs/".
    lib.archive_entry_update_pathname_utf8(entry.get(), (folder ? name + QLatin1Char('/') : name).toUtf8().constData());
    if (lib.archive_write_header(FArchive.get(), entry.get()) < ARCHIVE_WARN)
        Fail();
}

void TArchiveWriter::AddFolder(const QString &name, const QString &diskFolder)
{
    WriteHeader(name, diskFolder, true, -1);
}

bool TArchiveWriter::AddFile(const QString &name, const QString &diskFile, const TArchiveBlockProgress &progress)
{
    const TFileDescriptor file(::open(QFile::encodeName(diskFile).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        ThrowFileError("Cannot open", diskFile);
    WriteHeader(name, diskFile, false, file.get());
    struct stat info{};
    ::fstat(file.get(), &info);
    const qint64 size = info.st_size;
    std::unique_ptr<char[]> buffer(new char[64 * 1024]);
    qint64 done = 0;
    // A file of 150000 bytes goes out as 65536, 65536 and 18928 bytes when the reads are full,
    // with progress called at 65536, 131072 and 150000. An empty file skips the loop and never
    // calls progress.
    while (done < size) {
        ssize_t count;
        do {
            count = ::read(file.get(), buffer.get(), 64 * 1024);
        } while (count < 0 && errno == EINTR);
        if (count < 0)
            ThrowFileError("Cannot read", diskFile);
        if (count == 0)
            throw EArchiveError(QStringLiteral("The file \"%1\" became shorter while it was packed").arg(diskFile));
        // The header holds the size: bytes beyond it (a file that grew) are left out.
        const qint64 take = std::min<qint64>(count, size - done);
        if (ArchiveLibrary().archive_write_data(FArchive.get(), buffer.get(), static_cast<size_t>(take)) < 0)
            Fail();
        done += take;
        // A false answer after the last block also counts as a stop, although all data is written
        // by then.
        if (progress && !progress(done, size))
            return false;
    }
    return true;
}

void TArchiveWriter::Close()
{
    // Writes what follows the last entry, such as the central directory of a zip. The destructor
    // would close too, but it drops the result, so a full disk at this point shows only here.
    if (ArchiveLibrary().archive_write_close(FArchive.get()) != ARCHIVE_OK)
        Fail();
}
