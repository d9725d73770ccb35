// Downloads and uploads of TSftpSession. A whole transfer runs in one blocking call; the owning
// thread meanwhile delivers progress and watches for a server that stopped sending.
#include "platform/ssh/SftpSession.h"

#include "platform/ssh/SftpNames.h"
#include "platform/ssh/SftpReadChannel.h"
#include "platform/ssh/SftpWriteChannel.h"
#include "platform/ssh/SshSession.h"

#include <QFile>
#include <QIODevice>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <sys/socket.h>

#include <chrono>
#include <deque>
#include <fcntl.h>
#include <vector>

namespace {

constexpr quint32 WriteBlockSize = 64 * 1024;

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reports of a running transfer reach the owner at most this often: a small file is done before
// its first, and wakes the owning thread only once, when the call returns. A transfer that stalls
// reports what came before at the time-out's next check.
constexpr qint64 ProgressIntervalMs = 25;

// Lives on the owning thread for one transfer: the worker reports each block through Moved();
// progress reaches the owner queued (one pending report at a time, ProgressIntervalMs apart). A
// server silent for longer than the time-out, or an owning thread asked to end, gets the
// connection shut, which ends the worker's blocking read: a stop must not wait for a silent
// server's time-out.
class TTransferMonitor
{
public:
    TTransferMonitor(ssh_session ssh, int timeoutSeconds, const TSftpSession::TProgress &progress)
        : FSsh(ssh), FTimeoutMs(qint64(timeoutSeconds) * 1000), FProgress(progress), FLastMove(nowMs()),
          FLastReport(FLastMove)
    {
        QObject::connect(&FTimer, &QTimer::timeout, &FContext, [this] { Watch(); });
        FTimer.start(FTimeoutMs > 0 ? std::min<qint64>(FTimeoutMs / 4 + 1, 1000) : 1000);
    }

    // Worker thread.
    void Moved(qint64 position)
    {
        const qint64 now = nowMs();
        FLastMove = now;
        FPosition = position;
        if (!FProgress || now - FLastReport < ProgressIntervalMs)
            return;
        FLastReport = now;
        if (!FReportPending.exchange(true))
            QMetaObject::invokeMethod(&FContext, [this] {
                FReportPending = false;
                Report();
            }, Qt::QueuedConnection);
    }

    TSftpSession::TWatched Watched() const { return FWatched; }

private:
    void Report()
    {
        FReported = FPosition.load();
        FProgress(FReported);
    }

    void Watch()
    {
        // Bytes that came just before the server went quiet are reported all the same.
        if (FProgress && !FReportPending && FPosition != FReported)
            Report();
        if (FWatched != TSftpSession::TWatched::Running)
            return;
        if (QThread::currentThread()->isInterruptionRequested())
            FWatched = TSftpSession::TWatched::Interrupted;
        else if (FTimeoutMs > 0 && nowMs() - FLastMove >= FTimeoutMs)
            FWatched = TSftpSession::TWatched::TimedOut;
        else
            return;
        ::shutdown(ssh_get_fd(FSsh), SHUT_RDWR);
    }

    ssh_session FSsh;
    qint64 FTimeoutMs;
    TSftpSession::TProgress FProgress;
    // Reports are queued to this object: those still waiting when the transfer ends die with it.
    QObject FContext;
    QTimer FTimer;
    std::atomic<qint64> FLastMove;
    qint64 FLastReport; // the worker's
    std::atomic<qint64> FPosition = 0;
    qint64 FReported = 0; // the owner's
    std::atomic<bool> FReportPending = false;
    std::atomic<TSftpSession::TWatched> FWatched = TSftpSession::TWatched::Running;
};

struct TRead
{
    quint32 Id;
    quint64 Offset;
    quint32 Length;
};

} // namespace

bool TSftpSession::Finish(TOutcome outcome, TWatched watched, const QString &localFailure, const QString &remoteFailure)
{
    if (outcome != TOutcome::Done && watched == TWatched::Interrupted)
        outcome = TOutcome::Aborted;
    switch (outcome) {
    case TOutcome::Done:
        return Succeeded();
    case TOutcome::Aborted:
        return FailLocally(Aborted, QStringLiteral("Transfer aborted"));
    case TOutcome::LocalFailed:
        return FailLocally(SSH_FX_FAILURE, localFailure);
    case TOutcome::RemoteFailed:
        break;
    }
    if (watched == TWatched::TimedOut)
        return FailLocally(-1, QStringLiteral("The server did not answer for %1 seconds").arg(FTransferTimeout));
    return Fail(remoteFailure);
}

bool TSftpSession::Download(const QString &remotePath, QIODevice &local, qint64 offset, const TProgress &progress,
                            qint64 knownSize, const QString &nextRemotePath)
{
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    FAbort = false;
    TRemoteFile remote{SftpPathBytes(remotePath), offset, knownSize};
    TTransferMonitor monitor(FSsh.Handle(), FTransferTimeout, progress);
    TOutcome outcome = TOutcome::Done;
    QString failure;
    QString remoteFailure = QStringLiteral("Cannot download %1").arg(remotePath);
    qint64 position = offset;
    FSsh.Call([&] {
        const auto moved = [&](qint64 at) { monitor.Moved(at); };
        TSftpReadChannel *reader = Reader();
        outcome = reader ? DownloadPipelined(*reader, remote, nextRemotePath, local, position, failure, moved)
                         : DownloadBlocking(remote, local, position, failure, moved);
        // A reader out of step with its server goes; the next download starts another.
        if (reader && !reader->IsUsable())
            FReader.reset();
        // A file that ends before the size it had at the open was cut short on the way.
        if (outcome == TOutcome::Done && position < remote.Size) {
            outcome = TOutcome::RemoteFailed;
            FSftp->errnum = SSH_FX_EOF;
            remoteFailure = QStringLiteral("%1 ended after %2 of %3 bytes").arg(remotePath).arg(position).arg(remote.Size);
        }
    });
    if (progress && outcome == TOutcome::Done)
        progress(position);
    return Finish(outcome, monitor.Watched(), QStringLiteral("Cannot write the download of %1: %2").arg(remotePath, failure),
                  remoteFailure);
}

TSftpSession::TOutcome TSftpSession::DownloadBlocking(TRemoteFile &remote, QIODevice &local, qint64 &position,
                                                      QString &failure, const std::function<void(qint64)> &moved)
{
    sftp_file file = sftp_open(FSftp, remote.Name.constData(), O_RDONLY, 0);
    if (!file)
        return TOutcome::RemoteFailed;
    const auto currentSize = [&](qint64 &size) {
        sftp_attributes attributes = sftp_fstat(file);
        if (!attributes)
            return false;
        size = qint64(attributes->size);
        sftp_attributes_free(attributes);
        return true;
    };
    const qint64 offset = remote.Offset;
    const bool sizeAsked = remote.Size < offset;
    if (sizeAsked && !currentSize(remote.Size)) {
        sftp_close(file);
        return TOutcome::RemoteFailed;
    }
    if (offset > remote.Size) {
        sftp_close(file);
        failure = QStringLiteral("the local part is longer than the remote file");
        return TOutcome::LocalFailed;
    }
    TOutcome outcome = TOutcome::Done;
    // Reads are sized to the file the open found, so that they come back whole, with one more
    // behind its end that finds the end, or the bytes of a file that grew meanwhile.
    quint64 next = quint64(offset);
    quint64 horizon = quint64(remote.Size);
    std::deque<TRead> reads;
    std::vector<char> buffer(TSftpChannel::DefaultTransferSize);
    bool ended = false;
    const auto request = [&](quint64 at, quint32 length) {
        sftp_seek64(file, at);
        const int id = sftp_async_read_begin(file, length);
        if (id < 0)
            return false;
        reads.push_back({quint32(id), at, length});
        return true;
    };
    // After the first end of file libssh answers every later read at once with 0 and leaves
    // its answer queued in the session for good, where each later answer is looked for
    // behind it: every read takes its own answer, and the end is ours to keep track of.
    const auto collect = [&](const TRead &read) {
        file->eof = 0;
        return sftp_async_read(file, buffer.data(), read.Length, read.Id);
    };
    while (outcome == TOutcome::Done) {
        while (!ended && !FAbort && reads.size() < TSftpReadChannel::ReadsInFlight && next <= horizon) {
            constexpr quint32 block = TSftpChannel::DefaultTransferSize;
            const quint32 length = next < horizon ? quint32(std::min<quint64>(block, horizon - next)) : block;
            if (!request(next, length)) {
                outcome = TOutcome::RemoteFailed;
                break;
            }
            next += length;
        }
        if (FAbort)
            outcome = TOutcome::Aborted;
        if (reads.empty() || outcome != TOutcome::Done)
            break;
        const TRead read = reads.front();
        reads.pop_front();
        const int got = collect(read);
        if (got < 0) {
            outcome = TOutcome::RemoteFailed;
            break;
        }
        if (got == 0) { // end of file: no more reads are asked for
            ended = true;
            continue;
        }
        if (!local.seek(qint64(read.Offset)) || local.write(buffer.data(), got) != got) {
            outcome = TOutcome::LocalFailed;
            failure = local.errorString();
            break;
        }
        // A short answer before the end: the rest of that block is asked for again.
        if (quint32(got) < read.Length && !ended && !request(read.Offset + quint32(got), read.Length - quint32(got))) {
            outcome = TOutcome::RemoteFailed;
            break;
        }
        horizon = std::max(horizon, read.Offset + quint32(got));
        position = std::max<qint64>(position, qint64(read.Offset) + got);
        moved(position);
    }
    // Answers still on the way are collected, so that the session stays in step.
    for (const TRead &read : reads)
        collect(read);
    // A file that shrank since the caller learnt its size ends where the server says it does.
    if (outcome == TOutcome::Done && position < remote.Size && !sizeAsked && !currentSize(remote.Size))
        outcome = TOutcome::RemoteFailed;
    if (outcome != TOutcome::RemoteFailed) {
        sftp_close(file);
        return outcome;
    }
    // Keep the status of the failed read, not that of the close.
    const int status = sftp_get_error(FSftp);
    sftp_close(file);
    FSftp->errnum = status;
    return outcome;
}

bool TSftpSession::Upload(const QString &localFile, const QString &remotePath, bool resume, const TProgress &progress,
                          const TNextUpload &nextUpload)
{
    if (!FSftp)
        return Fail(QStringLiteral("Not connected"));
    FAbort = false;
    QFile local(localFile);
    if (!local.open(QIODevice::ReadOnly))
        return FailLocally(SSH_FX_FAILURE, QStringLiteral("Cannot read %1: %2").arg(localFile, local.errorString()));
    const QByteArray name = SftpPathBytes(remotePath);
    TTransferMonitor monitor(FSsh.Handle(), FTransferTimeout, progress);
    TOutcome outcome = TOutcome::Done;
    QString failure;
    qint64 position = 0;
    FSsh.Call([&] {
        if (TSftpWriteChannel *writer = Writer()) {
            outcome = UploadPipelined(*writer, local, name, resume, position, failure, [&](qint64 at) { monitor.Moved(at); },
                                      nextUpload);
            // A writer out of step with its server goes; the next upload starts another.
            if (!writer->IsUsable())
                FWriter.reset();
            return;
        }
        const int flags = O_WRONLY | O_CREAT | (resume ? 0 : O_TRUNC);
        sftp_file file = sftp_open(FSftp, name.constData(), flags, 0644);
        if (!file) {
            outcome = TOutcome::RemoteFailed;
            return;
        }
        if (resume) {
            sftp_attributes attributes = sftp_fstat(file);
            if (!attributes) {
                sftp_close(file);
                outcome = TOutcome::RemoteFailed;
                return;
            }
            position = qint64(attributes->size);
            sftp_attributes_free(attributes);
        }
        if (position > local.size() || !local.seek(position) || sftp_seek64(file, quint64(position)) < 0) {
            sftp_close(file);
            outcome = TOutcome::LocalFailed;
            failure = QStringLiteral("the remote file is longer than the local one");
            return;
        }
        std::vector<char> buffer(WriteBlockSize);
        while (!FAbort) {
            const qint64 got = local.read(buffer.data(), qint64(buffer.size()));
            if (got < 0) {
                outcome = TOutcome::LocalFailed;
                failure = local.errorString();
                break;
            }
            if (got == 0)
                break;
            for (qint64 written = 0; written < got;) {
                const ssize_t sent = sftp_write(file, buffer.data() + written, size_t(got - written));
                if (sent <= 0) {
                    outcome = TOutcome::RemoteFailed;
                    break;
                }
                written += sent;
            }
            if (outcome != TOutcome::Done)
                break;
            position += got;
            monitor.Moved(position);
        }
        if (outcome == TOutcome::Done && FAbort)
            outcome = TOutcome::Aborted;
        // The close answers whether the server kept every byte.
        if (sftp_close(file) != SSH_OK && outcome == TOutcome::Done)
            outcome = TOutcome::RemoteFailed;
    });
    if (progress && outcome == TOutcome::Done)
        progress(position);
    return Finish(outcome, monitor.Watched(), QStringLiteral("Cannot upload %1: %2").arg(localFile, failure),
                  QStringLiteral("Cannot upload to %1").arg(remotePath));
}

TSftpSession::TOutcome TSftpSession::DownloadPipelined(TSftpReadChannel &reader, TRemoteFile &remote,
                                                        const QString &nextRemotePath, QIODevice &local,
                                                        qint64 &position, QString &failure,
                                                        const std::function<void(qint64)> &moved)
{
    // The status of a refused request goes where Fail() reads it, as libssh's own calls leave it.
    const auto remoteFailed = [&] {
        FSftp->errnum = reader.Status();
        return TOutcome::RemoteFailed;
    };
    if (!reader.OpenFile(remote.Name))
        return remoteFailed();
    const bool sizeAsked = remote.Size < remote.Offset;
    TSftpReadChannel::TEnd end = TSftpReadChannel::TEnd::Done;
    if (sizeAsked && !reader.FileSize(remote.Size))
        end = TSftpReadChannel::TEnd::RemoteFailed;
    else if (remote.Offset > remote.Size)
        end = TSftpReadChannel::TEnd::LocalFailed;
    else {
        if (!nextRemotePath.isEmpty())
            reader.OpenAhead(SftpPathBytes(nextRemotePath));
        end = reader.ReadFile(local, quint64(remote.Offset), quint64(remote.Size), FAbort, position, moved);
    }
    // A file that shrank since the caller learnt its size ends where the server says it does.
    if (end == TSftpReadChannel::TEnd::Done && position < remote.Size && !sizeAsked && !reader.FileSize(remote.Size))
        end = TSftpReadChannel::TEnd::RemoteFailed;
    const int refused = reader.Status();
    if (reader.IsUsable())
        reader.CloseFile();
    switch (end) {
    case TSftpReadChannel::TEnd::Done:
        return TOutcome::Done;
    case TSftpReadChannel::TEnd::Aborted:
        return TOutcome::Aborted;
    case TSftpReadChannel::TEnd::LocalFailed:
        failure = remote.Offset > remote.Size ? QStringLiteral("the local part is longer than the remote file")
                                              : local.errorString();
        return TOutcome::LocalFailed;
    case TSftpReadChannel::TEnd::RemoteFailed:
        break;
    }
    FSftp->errnum = refused;
    return TOutcome::RemoteFailed;
}

TSftpReadChannel *TSftpSession::Reader()
{
    if (!FReader && !FReaderRefused) {
        auto reader = std::make_unique<TSftpReadChannel>(FSsh.Handle());
        if (reader->Start())
            FReader = std::move(reader);
        else
            FReaderRefused = true;
    }
    return FReader.get();
}

TSftpWriteChannel *TSftpSession::Writer()
{
    if (!FWriter && !FWriterRefused) {
        auto writer = std::make_unique<TSftpWriteChannel>(FSsh.Handle());
        if (writer->Start())
            FWriter = std::move(writer);
        else
            FWriterRefused = true;
    }
    return FWriter.get();
}

TSftpSession::TOutcome TSftpSession::UploadPipelined(TSftpWriteChannel &writer, QFile &local, const QByteArray &name,
                                                      bool resume, qint64 &position, QString &failure,
                                                      const std::function<void(qint64)> &moved,
                                                      const TNextUpload &nextUpload)
{
    // The status of a refused request goes where Fail() reads it, as libssh's own calls leave it.
    const auto remoteFailed = [&] {
        FSftp->errnum = writer.Status();
        return TOutcome::RemoteFailed;
    };
    if (!writer.OpenFile(name, !resume))
        return remoteFailed();
    if (resume && !writer.FileSize(position)) {
        const TOutcome failed = remoteFailed();
        writer.CloseFile();
        return failed;
    }
    if (position > local.size() || !local.seek(position)) {
        writer.CloseFile();
        failure = QStringLiteral("the remote file is longer than the local one");
        return TOutcome::LocalFailed;
    }
    const auto next = [&] { return nextUpload ? SftpPathBytes(nextUpload()) : QByteArray(); };
    TSftpWriteChannel::TEnd end = writer.WriteFile(
        local, quint64(position), FAbort,
        [&](qint64 at) {
            position = at;
            moved(at);
        },
        next);
    if (end == TSftpWriteChannel::TEnd::Done && FAbort)
        end = TSftpWriteChannel::TEnd::Aborted;
    const int refused = writer.Status();
    // The close answers whether the server kept every byte.
    const bool closed = writer.IsUsable() && writer.CloseFile();
    switch (end) {
    case TSftpWriteChannel::TEnd::Done:
        return closed ? TOutcome::Done : remoteFailed();
    case TSftpWriteChannel::TEnd::Aborted:
        return TOutcome::Aborted;
    case TSftpWriteChannel::TEnd::LocalFailed:
        failure = local.errorString();
        return TOutcome::LocalFailed;
    case TSftpWriteChannel::TEnd::RemoteFailed:
        break;
    }
    FSftp->errnum = refused;
    return TOutcome::RemoteFailed;
}
