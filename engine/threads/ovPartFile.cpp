#include "engine/threads/ovPartFile.h"

#include <QByteArray>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

std::atomic<qint64> RoomForTests{-1};
std::atomic<quint64> Syncs{0};

constexpr char SourceAttribute[] = "user.orvo.source";

// "<size> <milliseconds since 1899-12-30>": a time taken to the millisecond, as a listing gives it.
QByteArray SourceText(const TPartSource &ASource)
{
    return QByteArray::number(ASource.Size) + ' ' + QByteArray::number(std::llround(ASource.Modified * MSecsPerDay));
}

// No source text is longer: two 64-bit numbers and a space.
constexpr int SourceTextLimit = 41;

QString SystemText(int AErrno)
{
    return QString::fromLocal8Bit(std::strerror(AErrno));
}

// Writes reach the system at once, so that a full disk fails the write that hit it, with the
// system's own words.
class TPartFileDevice : public QFile
{
protected:
    qint64 writeData(const char *AData, qint64 ALength) override
    {
        // A disk that fills takes what fits and says nothing: the rest goes again, and that write
        // fails with the system's reason.
        qint64 written = 0;
        while (written < ALength) {
            const qint64 count = WriteSome(AData + written, ALength - written, pos() + written);
            if (count <= 0)
                return written > 0 ? written : -1;
            written += count;
        }
        return written;
    }

private:
    qint64 WriteSome(const char *AData, qint64 ALength, qint64 AAt)
    {
        // As the system does on a full disk: a short write first, then the error.
        const qint64 room = RoomForTests.load();
        if (room >= 0 && AAt + ALength > room) {
            if (AAt >= room) {
                setErrorString(SystemText(ENOSPC));
                return -1;
            }
            return QFile::writeData(AData, room - AAt);
        }
        return QFile::writeData(AData, ALength);
    }
};

// What a plain create would give a new file. The umask is read once: a folder of small files
// would read it for every file.
mode_t ReadNewFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return 0666 & ~mask;
            }
        }
    }
    return 0644;
}

mode_t NewFileMode()
{
    static const mode_t mode = ReadNewFileMode();
    return mode;
}

} // namespace

TPartFile::TPartFile(const QString &ATarget, const QString &APartName)
    : FTarget(ATarget), FName(APartName.isEmpty() ? NameFor(ATarget) : APartName)
{
}

TPartFile::~TPartFile()
{
    if (FFile)
        Close();
}

QString TPartFile::NameFor(const QString &ATarget)
{
    return ATarget + QStringLiteral(".part");
}

qint64 TPartFile::PlainFileSize(const QString &AFileName)
{
    struct stat st{};
    if (::lstat(QFile::encodeName(AFileName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

void TPartFile::SetRoomForTests(qint64 ABytes)
{
    RoomForTests = ABytes;
}

quint64 TPartFile::SyncsForTests()
{
    return Syncs.load();
}

bool TPartFile::Fail(const QString &AWhat, int AErrno)
{
    FError = AWhat + QStringLiteral(": ") + SystemText(AErrno);
    return false;
}

void TPartFile::SetSource(const TPartSource &ASource)
{
    FSource = ASource;
}

QString TPartFile::SourceFileName() const
{
    return FName + QStringLiteral(".id");
}

bool TPartFile::BelongsToSource() const
{
    if (FSource->Size <= 0)
        return false;
    const QByteArray expected = SourceText(*FSource);
    QByteArray kept(expected.size() + 1, Qt::Uninitialized);
    ssize_t length = ::lgetxattr(QFile::encodeName(FName).constData(), SourceAttribute, kept.data(), kept.size());
    if (length < 0 && errno == ENOTSUP) {
        const int fd = ::open(QFile::encodeName(SourceFileName()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return false;
        length = ::read(fd, kept.data(), kept.size());
        ::close(fd);
    }
    return length == expected.size() && kept.left(length) == expected;
}

bool TPartFile::KeepSource(int AFd)
{
    if (!FSource)
        return true;
    const QByteArray text = SourceText(*FSource);
    if (::fsetxattr(AFd, SourceAttribute, text.constData(), size_t(text.size()), 0) == 0) {
        // A source file left from before would only go stale.
        RemoveSourceFile();
        return true;
    }
    if (errno != ENOTSUP)
        return Fail(FName, errno);
    // A file system without extended attributes: the source goes into a small file beside.
    const QByteArray name = QFile::encodeName(SourceFileName());
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return Fail(SourceFileName(), errno);
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    const int error = errno;
    ::close(fd);
    return written || Fail(SourceFileName(), error ? error : EIO);
}

void TPartFile::RemoveSourceFile() const
{
    // Only a file that holds a source as KeepSource writes it: a user's file of that name stays.
    const QByteArray name = QFile::encodeName(SourceFileName());
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    QByteArray text(SourceTextLimit + 1, Qt::Uninitialized);
    const ssize_t length = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    static const QRegularExpression sourceText(QStringLiteral("^-?[0-9]+ -?[0-9]+$"));
    if (length > 0 && length <= SourceTextLimit && sourceText.match(QString::fromLatin1(text.left(length))).hasMatch())
        ::unlink(name.constData());
}

qint64 TPartFile::ResumeOffset()
{
    struct stat st{};
    if (::lstat(QFile::encodeName(FName).constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            Fail(FName, EINVAL);
            return -1;
        }
        // Bytes of another file, or of another version of this one, are no start of it.
        if (FSource && (!BelongsToSource() || st.st_size >= FSource->Size))
            return 0;
        return st.st_size;
    }
    if (::lstat(QFile::encodeName(FTarget).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return 0;
    return CopyTargetIn(st.st_size) ? st.st_size : -1;
}

bool TPartFile::CopyTargetIn(qint64 ASize)
{
    const int source = ::open(QFile::encodeName(FTarget).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return Fail(FTarget, errno);
    bool ok = Open(0);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 copied = 0;
    while (ok && copied < ASize) {
        const ssize_t count = ::read(source, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            ok = Fail(FTarget, count < 0 ? errno : EIO);
            break;
        }
        if (FFile->write(buffer.constData(), count) != count) {
            FError = FName + QStringLiteral(": ") + FFile->errorString();
            ok = false;
        }
        copied += count;
    }
    ::close(source);
    return Close() && ok;
}

bool TPartFile::Open(qint64 AOffset, TOpening AHow)
{
    FFile.reset();
    const bool whole = AHow == TOpening::Whole;
    const int flags = O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (whole ? O_CREAT : 0);
    const int fd = ::open(QFile::encodeName(FName).constData(), flags, 0600);
    if (fd < 0)
        return Fail(FName, errno);
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(FName, EINVAL);
    }
    // A truncation of a new file to nothing makes ext4 write it out on its close, as it guards
    // files that a program rewrites in place: only a file with bytes beyond the offset is cut.
    if (whole && st.st_size != AOffset && ::ftruncate(fd, AOffset) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(FName, error);
    }
    if (whole && !KeepSource(fd)) {
        ::close(fd);
        return false;
    }
    auto file = std::make_unique<TPartFileDevice>();
    if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        FError = FName + QStringLiteral(": ") + file->errorString();
        return false;
    }
    FFile = std::move(file);
    if (!FFile->seek(AOffset)) {
        FFile.reset();
        return Fail(FName, EINVAL);
    }
    return true;
}

bool TPartFile::Restart(qint64 AOffset)
{
    if (!FFile)
        return Open(AOffset);
    if (::ftruncate(FFile->handle(), AOffset) != 0)
        return Fail(FName, errno);
    return FFile->seek(AOffset) || Fail(FName, EINVAL);
}

bool TPartFile::Close()
{
    return Close(true);
}

bool TPartFile::CloseUnsynced()
{
    return Close(false);
}

bool TPartFile::Sync(const QString &AFileName, QString &AError)
{
    const int fd = ::open(QFile::encodeName(AFileName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ++Syncs;
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        AError = AFileName + QStringLiteral(": ") + SystemText(error);
    return ok;
}

bool TPartFile::Close(bool ASync)
{
    if (!FFile)
        return FError.isEmpty();
    bool ok = FFile->flush() && FFile->error() == QFileDevice::NoError;
    if (!ok)
        FError = FName + QStringLiteral(": ") + FFile->errorString();
    if (ok && ASync) {
        ++Syncs;
        if (::fsync(FFile->handle()) != 0)
            ok = Fail(FName, errno);
    }
    FFile->close();
    FFile.reset();
    return ok;
}

bool TPartFile::Commit(TDurability ADurability)
{
    struct stat st{};
    const bool replaces = ::lstat(QFile::encodeName(FTarget).constData(), &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replaces ? (st.st_mode & 07777) : NewFileMode();
    if (FFile && ::fchmod(FFile->handle(), mode) != 0) {
        Fail(FName, errno);
        Close();
        return false;
    }
    // The user's file carries nothing of the download's.
    if (FSource) {
        ::lremovexattr(QFile::encodeName(FName).constData(), SourceAttribute);
        RemoveSourceFile();
    }
    // A sync costs milliseconds a file, more than a small file's transfer: it is paid where a
    // crash could lose what cannot be had again (the file it replaces, a source deleted next).
    if (!Close(replaces || ADurability == TDurability::Synced))
        return false;
    if (::rename(QFile::encodeName(FName).constData(), QFile::encodeName(FTarget).constData()) != 0)
        return Fail(FTarget, errno);
    return true;
}

void TPartFile::Abandon()
{
    Close();
    struct stat st{};
    if (::lstat(QFile::encodeName(FName).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        ::unlink(QFile::encodeName(FName).constData());
        if (FSource)
            RemoveSourceFile();
    }
}
