/*
 * Puts the entries of an archive below one root folder. A file is written in blocks to a temporary
 * name beside its destination, then Place settles a taken name and renames it. Links are only
 * collected by AddLink; Finish has to be called after the last entry, makes them the same way and
 * takes back those that StaysInside rejects. MayPlace guards files, folders and links alike, and
 * what it refuses is skipped without an error. Other failures are raised, after the temporary file
 * has been removed.
 */
#include "engine/archive/ovArchiveManagerTarget.h"

#include "engine/globals/OrvoGlobalsFiles.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/FileDescriptor.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel gives up after 40 links in one lookup; so do we.
constexpr int kMaxLinks = 40;
constexpr qint64 kBlock = 64 * 1024;

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// Keeps the trailing slash, so "/a/b" gives "/a/" and a name can be appended directly.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// A unique temporary name in `folder`, short enough for any entry name; `make` creates the
// object there and answers false (with errno) when it cannot.
QString makeUnique(const QString &folder, const std::function<bool(const QByteArray &)> &make)
{
    // `make` has to create the object and fail on a taken name in one step; testing first would
    // leave a gap for another process. Only EEXIST is worth another number, any other error would
    // come back each time.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = folder + QStringLiteral(".orvo-%1.part")
                                          .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (make(encoded(name)))
            return name;
        if (errno != EEXIST)
            ThrowFileError("Cannot create a file in", folder);
    }
    ThrowFileError("Cannot create a file in", folder, EEXIST);
}

} // namespace

void WriteBlocks(int fd, const TReadBlock &read, const QString &fileName)
{
    const std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
        const qint64 count = read(buffer.get(), kBlock);
        // A short block is not the end, only a count of 0 or less is. Failures therefore have to
        // be raised by `read`, or a cut file would pass as complete.
        if (count <= 0)
            return;
        if (!WriteAllBytes(fd, buffer.get(), count))
            ThrowFileError("Cannot write", fileName);
    }
}

TArchiveTargetFolder::TArchiveTargetFolder(const QString &root, TUnpackQuestions questions)
    : FRoot(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/')), FQuestions(std::move(questions))
{
}

bool TArchiveTargetFolder::MayPlace(const QString &path)
{
    if (!IsHiddenPlaceOfHome(FullPath(path)))
        return true;
    // The answer is stored even when it is no or when no question is set, so later entries get the
    // same one without asking again.
    if (!FIntoHidden)
        FIntoHidden = FQuestions.IntoHidden && FQuestions.IntoHidden(FullPath(path));
    return *FIntoHidden;
}

// Expects `temp` in the same folder as `full`: rename cannot cross file systems, and within one it
// swaps the name in a single step. Whatever the outcome, `temp` is gone afterwards.
QString TArchiveTargetFolder::Place(const QString &temp, const QString &full, qint64 size)
{
    QString target = full;
    if (LocalNameTaken(full)) {
        switch (FQuestions.Existing ? FQuestions.Existing(full, size) : TUnpackCollision::KeepBoth) {
        case TUnpackCollision::Replace:
            break;
        case TUnpackCollision::KeepBoth:
            target = NumberedFreeName(full);
            break;
        case TUnpackCollision::Skip:
            ::unlink(encoded(temp).constData());
            return QString();
        }
    }
    // rename replaces a link at the final name itself, never what it points to.
    if (::rename(encoded(temp).constData(), encoded(target).constData()) != 0) {
        // Saved first, because unlink may overwrite errno.
        const int code = errno;
        ::unlink(encoded(temp).constData());
        ThrowFileError("Cannot create", target, code);
    }
    return target;
}

QString TArchiveTargetFolder::CheckedName(const QString &entryName) const
{
    QString name = entryName;
    // Done before the checks, so "\x" counts as absolute and "a\..\b" as holding a "..". A
    // harmless "a\.\b//c" comes out as "a/b/c".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')))
        throw EArchiveError(QStringLiteral("The archive entry \"%1\" has an absolute path").arg(entryName));
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            throw EArchiveError(QStringLiteral("The archive entry \"%1\" leads outside the target folder").arg(entryName));
        if (part != QLatin1String("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        throw EArchiveError(QStringLiteral("The archive entry \"%1\" has no name").arg(entryName));
    return parts.join(QLatin1Char('/'));
}

void TArchiveTargetFolder::MakeFolder(const QString &path)
{
    if (!MayPlace(path))
        return;
    QString done;
    // Goes down one level at a time, "a", "a/b", "a/b/c", because lstat looks at the last part of
    // a path only and would follow a link in an earlier one.
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        done += done.isEmpty() ? part : QLatin1Char('/') + part;
        const QByteArray full = encoded(FullPath(done));
        struct stat info{};
        if (::lstat(full.constData(), &info) != 0) {
            // EEXIST after ENOENT means someone else created the name in between. It is accepted
            // here, and the second lstat finds out what it is.
            if (errno != ENOENT || (::mkdir(full.constData(), 0777) != 0 && errno != EEXIST))
                ThrowFileError("Cannot create the folder", FullPath(done));
            if (::lstat(full.constData(), &info) != 0)
                ThrowFileError("Cannot create the folder", FullPath(done));
        }
        // Never through a link: it could lead anywhere.
        if (!S_ISDIR(info.st_mode))
            throw EArchiveError(QStringLiteral("Cannot unpack into \"%1\": it is not a folder").arg(FullPath(done)));
    }
}

void TArchiveTargetFolder::MakeParent(const QString &path)
{
    // Without a slash the parent is the root itself, which exists already.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        MakeFolder(path.left(slash));
}

void TArchiveTargetFolder::WriteFile(const QString &path, const TReadBlock &read, qint64 modTime)
{
    // The entry's data left unread is passed over by the reader.
    if (!MayPlace(path))
        return;
    MakeParent(path);
    const QString full = FullPath(path);
    int fd = -1;
    const QString temp = makeUnique(folderOf(full), [&fd](const QByteArray &name) {
        // O_EXCL makes a taken name fail with EEXIST, which makeUnique answers with another name.
        // The mode 0666 is narrowed by the process's umask.
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        return fd >= 0;
    });
    try {
        WriteBlocks(fd, read, full);
        if (modTime >= 0) {
            // UTIME_OMIT leaves the access time alone. The result is ignored: a file without its
            // date is still complete.
            const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(modTime), 0}};
            ::futimens(fd, times);
        }
        struct stat info{};
        const qint64 size = ::fstat(fd, &info) == 0 ? info.st_size : -1;
        // fd becomes -1 before the result is tested, so the handler below does not close the same
        // number twice. Errors of close count, since some file systems report a failed write only
        // there.
        const int closed = ::close(std::exchange(fd, -1));
        if (closed != 0)
            ThrowFileError("Cannot write", full);
        Place(temp, full, size);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(encoded(temp).constData());
        throw;
    }
}

// Goes through WriteFile, so the copy gets the same hidden-place and taken-name handling as any
// file, and passes on the source's modification time.
void TArchiveTargetFolder::CopyFile(const QString &path, const QString &existingPath)
{
    const QString existing = FullPath(existingPath);
    struct stat info{};
    // StaysInside comes first because stat follows links and would accept a file outside the root.
    if (!StaysInside(existingPath) || ::stat(encoded(existing).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EArchiveError(QStringLiteral("The archive entry \"%1\" links to \"%2\", which is no file unpacked before")
                                .arg(path, existingPath));
    const TFileDescriptor file(::open(encoded(existing).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        ThrowFileError("Cannot open", existing);
    WriteFile(path, [fd = file.get(), &existing](char *buffer, qint64 size) {
        ssize_t n;
        // A signal can interrupt a read before any data arrives; that is no error, so it is
        // repeated.
        do {
            n = ::read(fd, buffer, static_cast<size_t>(size));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            ThrowFileError("Cannot read", existing);
        return static_cast<qint64>(n);
    }, info.st_mtime);
}

void TArchiveTargetFolder::AddLink(const QString &path, const QString &target)
{
    if (target.isEmpty())
        throw EArchiveError(QStringLiteral("The archive link \"%1\" has no target").arg(path));
    // A refused link is dropped here, so Finish handles only permitted ones.
    if (MayPlace(path))
        FLinks.append({path, target});
}

// Resolves the path by hand, with `done` as the place reached below the root and `pending` as the
// parts to go. If "a/l" links to "../b", then "a/l/c" goes on from "a" with "..", "b", "c" and
// ends at "b/c", inside. With "../../b" the second ".." finds `done` empty, and the answer is
// false. Parts that do not exist count as plain names.
bool TArchiveTargetFolder::StaysInside(const QString &path) const
{
    QStringList pending = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList done;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (done.isEmpty())
                return false;
            done.removeLast();
            continue;
        }
        done.append(part);
        const QByteArray here = encoded(FullPath(done.join(QLatin1Char('/'))));
        struct stat info{};
        if (::lstat(here.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
            continue;
        // Also ends links that lead round in a circle.
        if (++links > kMaxLinks)
            return false;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t length = ::readlink(here.constData(), target.data(), static_cast<size_t>(target.size()));
        // A length equal to the buffer may mean a cut target, so it is refused. Absolute targets
        // are refused even when they point into the root.
        if (length <= 0 || length >= target.size() || target.startsWith('/'))
            return false;
        target.truncate(length);
        // A relative target starts from the folder holding the link, so the link's own name goes.
        done.removeLast();
        pending = QFile::decodeName(target).split(QLatin1Char('/'), Qt::SkipEmptyParts) + pending;
    }
    return true;
}

void TArchiveTargetFolder::Finish()
{
    QStringList made;
    for (const auto &[path, target] : std::as_const(FLinks)) {
        MakeParent(path);
        const QString full = FullPath(path);
        const QByteArray bytes = encoded(target);
        const QString temp = makeUnique(folderOf(full), [&bytes](const QByteArray &name) {
            return ::symlink(bytes.constData(), name.constData()) == 0;
        });
        const QString placed = Place(temp, full, 0);
        // Place may have chosen a numbered name, so the path actually used is kept, not the
        // entry's. Empty means the link was skipped.
        if (!placed.isEmpty())
            made.append(placed.mid(FRoot.size()));
    }
    // Checked once all exist: a link may lead out only through another one made after it.
    QStringList escaping;
    for (const QString &link : std::as_const(made)) {
        if (!StaysInside(link))
            escaping.append(link);
    }
    // Removed only after all are judged: with one link gone, another leading through it would meet
    // a missing name and seem to stay inside.
    for (const QString &path : std::as_const(escaping))
        ::unlink(encoded(FullPath(path)).constData());
    if (!escaping.isEmpty())
        throw EArchiveError(QStringLiteral("The archive link \"%1\" leads outside the target folder").arg(escaping.first()));
}
