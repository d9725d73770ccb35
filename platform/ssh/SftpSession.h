#pragma once
// The SFTP subsystem over a logged-in SSH session: directory listings, path resolution,
// attributes, file operations and transfers. Like the SSH session, each call blocks off the
// owning thread while that thread pumps its event loop. The SSH session must outlive this one;
// when it disconnects (or connects anew) it closes this session first.
#include "platform/ssh/SftpEntry.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QFile;
class QIODevice;
class TSftpReadChannel;
class TSftpWriteChannel;
class TSshSession;
struct sftp_session_struct;

class TSftpSession
{
public:
    explicit TSftpSession(TSshSession &ssh);
    ~TSftpSession();
    TSftpSession(const TSftpSession &) = delete;
    TSftpSession &operator=(const TSftpSession &) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return FSftp != nullptr; }

    // Every entry of the folder, "." and ".." included when the server sends them.
    bool ListDirectory(const QString &path, QList<TSftpEntry> &entries);
    // The absolute path the server makes of path (".": the login's folder).
    bool RealPath(const QString &path, QString &resolved);
    // followLinks false: the link itself rather than its target.
    bool Attributes(const QString &path, bool followLinks, TSftpEntry &entry);
    // The target a link names, as the link holds it (relative or absolute).
    bool LinkTarget(const QString &path, QString &target);

    bool RemoveFile(const QString &path);
    bool Rename(const QString &oldPath, const QString &newPath);
    // A folder that is there already fails with SSH_FX_FILE_ALREADY_EXISTS.
    bool MakeDirectory(const QString &path);
    bool RemoveDirectory(const QString &path);
    // The mode bits below S_IFMT (0644 ...).
    bool SetPermissions(const QString &path, quint32 permissions);

    // Called on the owning thread with the position reached in the file (resume offset included).
    using TProgress = std::function<void(qint64 position)>;
    // Seconds a transfer may go without a byte moving before the connection is dropped; 0: no limit.
    void SetTransferTimeout(int seconds) { FTransferTimeout = seconds; }
    // Writes the remote file from offset on into local, each block at its own position (local's
    // positions are the remote file's offsets); the caller opened local and closes it. Fails when
    // offset lies beyond the file or the file ends before the size the server gave at the open.
    // knownSize: the file's size as a listing gave it, -1 where unknown. nextRemotePath: the file
    // likely to be downloaded next, opened ahead behind this one (a download of another file then
    // closes it unread).
    bool Download(const QString &remotePath, QIODevice &local, qint64 offset, const TProgress &progress,
                  qint64 knownSize = -1, const QString &nextRemotePath = QString());
    // Asked on the connection's call thread once an upload's last bytes and its close went out:
    // the remote file of the upload certain to follow, opened ahead (created or emptied at once)
    // so that its open is answered together with this file's close; empty: none.
    using TNextUpload = std::function<QString()>;
    // resume: continue behind what the remote file already holds; else the remote file starts empty.
    bool Upload(const QString &localFile, const QString &remotePath, bool resume, const TProgress &progress,
                const TNextUpload &nextUpload = {});
    // Stops the running transfer (from the owning thread, e.g. from its progress handler, or from
    // another thread); the session stays usable.
    void AbortTransfer() { FAbort = true; }

    // The SFTP status of the last failed call (SSH_FX_*), -1 for a lost connection, -2 for an
    // aborted transfer; 0 after success.
    int LastErrorCode() const { return FErrorCode; }
    QString LastError() const { return FError; }

    static constexpr int Aborted = -2;

    // How the watch of a running transfer ended it: not at all, at the time-out, or because the
    // owning thread was asked to end.
    enum class TWatched { Running, TimedOut, Interrupted };

    // Answers of the server that arrived and wait in the session for a request that never
    // takes them, for tests of what transfers leave behind.
    int UnclaimedAnswersForTests() const;

private:
    bool Succeeded();
    bool Fail(const QString &what);
    bool FailLocally(int code, const QString &what);
    enum class TOutcome { Done, RemoteFailed, LocalFailed, Aborted };
    // The result of a transfer: localFailure and remoteFailure name what failed on each side.
    bool Finish(TOutcome outcome, TWatched watched, const QString &localFailure, const QString &remoteFailure);
    // The file a download reads: Size is what it holds as far as known (-1: unknown), asked for
    // when smaller than Offset.
    struct TRemoteFile
    {
        QByteArray Name;
        qint64 Offset = 0;
        qint64 Size = -1;
    };
    // The pipelined reader of this session, started on first use (off the owning thread); null
    // where the server refuses it, and libssh's reads download.
    TSftpReadChannel *Reader();
    // nextRemotePath: opened ahead behind this file's reads (none when empty).
    TOutcome DownloadPipelined(TSftpReadChannel &reader, TRemoteFile &remote, const QString &nextRemotePath,
                               QIODevice &local, qint64 &position, QString &failure,
                               const std::function<void(qint64)> &moved);
    TOutcome DownloadBlocking(TRemoteFile &remote, QIODevice &local, qint64 &position, QString &failure,
                              const std::function<void(qint64)> &moved);
    // The pipelined writer of this session, started on first use (off the owning thread); null
    // where the server refuses it, and the blocking writes upload.
    TSftpWriteChannel *Writer();
    TOutcome UploadPipelined(TSftpWriteChannel &writer, QFile &local, const QByteArray &name, bool resume,
                             qint64 &position, QString &failure, const std::function<void(qint64)> &moved,
                             const TNextUpload &nextUpload);
    // Runs call (a libssh call that answers a path of the server's) for path; answer takes it.
    bool PathAnswer(const QString &failure, char *(*call)(sftp_session_struct *, const char *), const QString &path,
                    QString &answer);
    // Runs work (one libssh call) for path and records its outcome.
    bool Run(const QString &failure, const std::function<int(const char *path)> &work, const QString &path);

    TSshSession &FSsh;
    sftp_session_struct *FSftp = nullptr;
    int FErrorCode = 0;
    QString FError;
    int FTransferTimeout = 0;
    std::atomic<bool> FAbort = false;
    std::unique_ptr<TSftpReadChannel> FReader;
    bool FReaderRefused = false;
    std::unique_ptr<TSftpWriteChannel> FWriter;
    bool FWriterRefused = false;
};
