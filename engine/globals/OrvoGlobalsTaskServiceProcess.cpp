#include "engine/globals/OrvoGlobalsTaskServiceProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

flock wholeFile(short type)
{
    flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

int openNoFollow(const QString &fileName, int flags)
{
    const QByteArray path = QFile::encodeName(fileName);
    int handle;
    do {
        handle = ::open(path.constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

} // namespace

TProcessTaskServiceBackend::TProcessTaskServiceBackend(QString Program, QStringList Arguments, QString PidFileName)
    : FProgram(std::move(Program)), FArguments(std::move(Arguments)), FPidFileName(std::move(PidFileName))
{
}

pid_t TProcessTaskServiceBackend::lockHolder() const
{
    const int handle = openNoFollow(FPidFileName, O_RDONLY);
    if (handle < 0)
        return 0;
    // Asks who holds the lock without taking one, so a query never stands in a starting
    // service's way.
    flock lock = wholeFile(F_RDLCK);
    const bool asked = ::fcntl(handle, F_GETLK, &lock) == 0;
    ::close(handle);
    if (!asked || lock.l_type == F_UNLCK || lock.l_pid <= 0 || !isProgram(lock.l_pid))
        return 0;
    return lock.l_pid;
}

bool TProcessTaskServiceBackend::isProgram(pid_t pid) const
{
    // A process that ended (a zombie included) has no executable any more.
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    return !exe.isEmpty() && exe == QFileInfo(FProgram).canonicalFilePath();
}

bool TProcessTaskServiceBackend::QueryState(TTaskServiceState &State)
{
    if (!QFileInfo(FProgram).isExecutable())
        return false;
    const pid_t holder = lockHolder();
    // Once the started process holds the lock its start is over; after that, a live process
    // without the lock is one that is ending.
    if (holder > 0 && holder == FStartedPid)
        FStartedPid = 0;
    if (holder > 0) {
        State = holder == FStoppedPid ? TTaskServiceState::tssStopPending : TTaskServiceState::tssRunning;
        return true;
    }
    // The service gives up the lock before it ends: one told to stop counts until it is gone.
    if (FStoppedPid > 0 && isProgram(FStoppedPid)) {
        State = TTaskServiceState::tssStopPending;
        return true;
    }
    if (FStartedPid > 0 && isProgram(FStartedPid))
        State = FStartedPid == FStoppedPid ? TTaskServiceState::tssStopPending : TTaskServiceState::tssStartPending;
    else
        State = TTaskServiceState::tssStopped;
    return true;
}

bool TProcessTaskServiceBackend::Start()
{
    qint64 pid = 0;
    if (!QProcess::startDetached(FProgram, FArguments, QString(), &pid) || pid <= 0)
        return false;
    FStartedPid = static_cast<pid_t>(pid);
    FStoppedPid = 0;
    return true;
}

bool TProcessTaskServiceBackend::Stop()
{
    pid_t pid = lockHolder();
    if (pid <= 0 && FStartedPid > 0 && isProgram(FStartedPid))
        pid = FStartedPid;
    if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
        return false;
    FStoppedPid = pid;
    return true;
}

TTaskServicePidFile::~TTaskServicePidFile()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

bool TTaskServicePidFile::Acquire(const QString &FileName)
{
    const int handle = openNoFollow(FileName, O_RDWR | O_CREAT);
    if (handle < 0)
        return false;
    flock lock = wholeFile(F_WRLCK);
    if (::fcntl(handle, F_SETLK, &lock) != 0) {
        ::close(handle);
        return false;
    }
    const QByteArray text = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(handle, 0) != 0 || ::pwrite(handle, text.constData(), size_t(text.size()), 0) != text.size()) {
        ::close(handle);
        return false;
    }
    if (FHandle >= 0)
        ::close(FHandle);
    FHandle = handle;
    return true;
}
