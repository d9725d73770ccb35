#include "engine/threads/ovPartFile.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<qint64> RoomForTests{-1};
constexpr qint64 MsPerDay = 86400000;

qint64 SourceMs(TDateTime AModified)
{
    return std::llround(AModified * MsPerDay);
}
std::atomic<quint64> Syncs{0};

constexpr char SourceAttribute[] = "user.orvo.source";

// "<size> <milliseconds since 1899-12-30>", 0 for a time not known.
QByteArray SourceText(const TPartSource &ASource)
{
    return QByteArray::number(ASource.Size) + ' ' + QByteArray::number(SourceMs(ASource.Modified));
}

// No source text is longer: two 64-bit numbers and a space.
constexpr int SourceTextLimit = 41;

// The coarsest unit a time is a whole number of: a listing may give only the day or the minute.
qint64 PrecisionMs(qint64 AMs)
{
    for (const qint64 unit : {MsPerDay, qint64(60000), qint64(1000)}) {
        if (AMs % unit == 0)
            return unit;
    }
    return 1;
}

qint64 FloorDiv(qint64 A, qint64 B)
{
    return A / B - (A % B != 0 && (A < 0) != (B < 0) ? 1 : 0);
}

// Two times of one file as two ways of learning it gave them, to the precision both have.
bool SameTime(qint64 AMs, qint64 BMs)
{
    if (AMs == 0 || BMs == 0)
        return true;
    const qint64 unit = qMax(PrecisionMs(AMs), PrecisionMs(BMs));
    return FloorDiv(AMs, unit) == FloorDiv(BMs, unit);
}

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

// What a download may write into and resume from: never another account's file.
bool OwnPlainFile(const struct stat &AStatus)
{
    return S_ISREG(AStatus.st_mode) && AStatus.st_uid == ::geteuid();
}

// Something other than a plain file of this user's own stands at the name.
bool StandsForeign(const QString &AFileName)
{
    struct stat st{};
    return ::lstat(QFile::encodeName(AFileName).constData(), &st) == 0 && !OwnPlainFile(st);
}

// Opens a plain file of this user's own (never through a link, never a pipe or a device); -1 with
// errno otherwise.
int OpenOwnFile(const QString &AFileName, int AFlags)
{
    if (StandsForeign(AFileName)) {
        errno = EPERM;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(AFileName).constData(), AFlags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !OwnPlainFile(st)) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A new file beside ATarget that no other download names; -1 with errno.
int CreateBeside(const QString &ATarget, QString &AName)
{
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        AName = TPartFile::NameBeside(ATarget);
        fd = ::open(QFile::encodeName(AName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    return fd;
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

QString TPartFile::NameBeside(const QString &ATarget)
{
    return ATarget + u'.' + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".part");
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

QString TPartFile::SourceFileName(const QString &APartFile)
{
    return APartFile + QStringLiteral(".id");
}

bool TPartFile::BelongsToSource() const
{
    if (FSource->Size <= 0)
        return false;
    QByteArray kept(SourceTextLimit + 1, Qt::Uninitialized);
    ssize_t length = ::lgetxattr(QFile::encodeName(FName).constData(), SourceAttribute, kept.data(), kept.size());
    if (length < 0 && errno == ENOTSUP) {
        const int fd = OpenOwnFile(SourceFileName(FName), O_RDONLY);
        if (fd < 0)
            return false;
        length = ::read(fd, kept.data(), kept.size());
        ::close(fd);
    }
    if (length <= 0 || length > SourceTextLimit)
        return false;
    const QList<QByteArray> fields = kept.left(length).split(' ');
    bool sizeRead = false;
    bool timeRead = false;
    const qint64 size = fields.value(0).toLongLong(&sizeRead);
    const qint64 ms = fields.value(1).toLongLong(&timeRead);
    return fields.size() == 2 && sizeRead && timeRead && size == FSource->Size
           && SameTime(ms, SourceMs(FSource->Modified));
}

bool TPartFile::KeepSource(int AFd)
{
    if (!FSource)
        return true;
    const QByteArray text = SourceText(*FSource);
    if (::fsetxattr(AFd, SourceAttribute, text.constData(), size_t(text.size()), 0) == 0) {
        // A source file left from before would only go stale.
        RemoveSourceFile(FName);
        return true;
    }
    if (errno != ENOTSUP)
        return Fail(FName, errno);
    // A file system without extended attributes: the source goes into a small file beside.
    const QString name = SourceFileName(FName);
    const int fd = OpenOwnFile(name, O_WRONLY | O_CREAT);
    if (fd < 0)
        return Fail(name, errno);
    const bool written = ::ftruncate(fd, 0) == 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    const int error = errno;
    ::close(fd);
    return written || Fail(name, error ? error : EIO);
}

void TPartFile::RemoveSourceFile(const QString &APartFile)
{
    // Only a file of this user's that holds a source as KeepSource writes it: a user's file of
    // that name stays.
    const QString name = SourceFileName(APartFile);
    const int fd = OpenOwnFile(name, O_RDONLY);
    if (fd < 0)
        return;
    QByteArray text(SourceTextLimit + 1, Qt::Uninitialized);
    const ssize_t length = ::read(fd, text.data(), size_t(text.size()));
    ::close(fd);
    static const QRegularExpression sourceText(QStringLiteral("^-?[0-9]+ -?[0-9]+$"));
    if (length > 0 && length <= SourceTextLimit && sourceText.match(QString::fromLatin1(text.left(length))).hasMatch())
        ::unlink(QFile::encodeName(name).constData());
}

qint64 TPartFile::ResumeOffset()
{
    struct stat st{};
    if (::lstat(QFile::encodeName(FName).constData(), &st) == 0) {
        // What is not this user's own is no start of the download: Open goes beside it.
        if (!OwnPlainFile(st) || StandsForeign(SourceFileName(FName)))
            return 0;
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

int TPartFile::OpenBeside(const QString &AWhy)
{
    QString name;
    const int fd = CreateBeside(FTarget, name);
    if (fd < 0)
        return -1;
    if (!AWhy.isEmpty())
        FNotice = QStringLiteral("%1 %2: the download goes to %3").arg(FName, AWhy, name);
    FName = name;
    FBeside = true;
    return fd;
}

bool TPartFile::Open(qint64 AOffset, TOpening AHow)
{
    FFile.reset();
    const bool whole = AHow == TOpening::Whole;
    int fd = -1;
    // Another account's file, or a link, at the part file's name is left as it is; only a
    // download from the first byte can go elsewhere.
    if (whole && !FBeside && AOffset == 0 && (StandsForeign(FName) || StandsForeign(SourceFileName(FName))))
        fd = OpenBeside(QStringLiteral("is not a plain file of this user's own"));
    else
        fd = OpenOwnFile(FName, O_WRONLY | (whole ? O_CREAT : 0));
    if (fd < 0)
        return Fail(FName, errno);
    return Adopt(fd, AOffset, whole);
}

bool TPartFile::Adopt(int AFd, qint64 AOffset, bool AWhole)
{
    struct stat st{};
    if (::fstat(AFd, &st) != 0) {
        const int error = errno;
        ::close(AFd);
        return Fail(FName, error);
    }
    // A truncation of a new file to nothing makes ext4 write it out on its close, as it guards
    // files that a program rewrites in place: only a file with bytes beyond the offset is cut.
    if (AWhole && st.st_size != AOffset && ::ftruncate(AFd, AOffset) != 0) {
        const int error = errno;
        ::close(AFd);
        return Fail(FName, error);
    }
    if (AWhole && !KeepSource(AFd)) {
        ::close(AFd);
        return false;
    }
    auto file = std::make_unique<TPartFileDevice>();
    if (!file->open(AFd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(AFd);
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

bool TPartFile::StartOver()
{
    // A file of its own name has no earlier bytes to keep.
    if (FBeside || !FKept.isEmpty())
        return Restart(0);
    if (FFile && !Close(false))
        return false;
    FKept = FName;
    const int fd = OpenBeside({});
    if (fd < 0) {
        const int error = errno;
        FName = std::exchange(FKept, QString());
        FBeside = false;
        return Fail(FName, error);
    }
    return Adopt(fd, 0, true);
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
        RemoveSourceFile(FName);
    }
    // A sync costs milliseconds a file, more than a small file's transfer: it is paid where a
    // crash could lose what cannot be had again (the file it replaces, a source deleted next).
    if (!Close(replaces || ADurability == TDurability::Synced))
        return false;
    if (::rename(QFile::encodeName(FName).constData(), QFile::encodeName(FTarget).constData()) != 0)
        return Fail(FTarget, errno);
    // The bytes a start over kept are of no more use.
    if (!FKept.isEmpty())
        Remove(std::exchange(FKept, QString()));
    return true;
}

void TPartFile::Remove(const QString &APartFile) const
{
    if (!StandsForeign(APartFile))
        ::unlink(QFile::encodeName(APartFile).constData());
    if (FSource)
        RemoveSourceFile(APartFile);
}

void TPartFile::KeepLonger()
{
    const QString kept = std::exchange(FKept, QString());
    if (PlainFileSize(FName) <= PlainFileSize(kept)) {
        Remove(FName);
    } else if (::rename(QFile::encodeName(FName).constData(), QFile::encodeName(kept).constData()) == 0) {
        const QString source = SourceFileName(FName);
        if (PlainFileSize(source) >= 0)
            ::rename(QFile::encodeName(source).constData(), QFile::encodeName(SourceFileName(kept)).constData());
    }
    FName = kept;
    FBeside = false;
}

void TPartFile::Abandon()
{
    Close();
    if (!FKept.isEmpty()) {
        KeepLonger();
        return;
    }
    // A file of another name is found by no resume.
    const qint64 size = PlainFileSize(FName);
    if (size == 0 || (FBeside && size > 0))
        Remove(FName);
}
