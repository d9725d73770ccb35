#pragma once
// Uploads with many WRITE requests in flight, as OpenSSH's client sends them: libssh here waits
// for each write's answer before it sends the next, which costs a round trip per block. The
// writer speaks only what an upload needs on an SFTP channel of its own (TSftpChannel). Its calls
// block; the owner runs them on the connection's call thread (TSshSession::Call), like every
// other libssh call of the connection.
#include "platform/ssh/SftpChannel.h"

#include <QByteArray>

#include <atomic>
#include <functional>

class QIODevice;
struct ssh_session_struct;

class TSftpWriteChannel
{
public:
    explicit TSftpWriteChannel(ssh_session_struct *ssh) : FChannel(ssh) {}
    TSftpWriteChannel(const TSftpWriteChannel &) = delete;
    TSftpWriteChannel &operator=(const TSftpWriteChannel &) = delete;

    // Opens the channel and its SFTP subsystem; false when the server refuses either.
    bool Start() { return FChannel.Start(); }
    // False once the channel failed or lost step with the server: the next upload needs another.
    bool IsUsable() const { return FChannel.IsUsable(); }
    // The SFTP status (SSH_FX_*) of the last refused request; 0 when the channel itself failed.
    int Status() const { return FChannel.Status(); }

    // truncate: the file starts empty; else it keeps what it holds. The file opened ahead for
    // this path serves without a request; one opened ahead for another path is closed first.
    bool OpenFile(const QByteArray &path, bool truncate);
    // The path of the file opened ahead (empty: none).
    const QByteArray &OpenedAhead() const { return FAhead.Path; }
    // Closes the file opened ahead, if any; false when the channel failed.
    bool CloseAhead();
    // The open file's size.
    bool FileSize(qint64 &size);
    enum class TEnd { Done, RemoteFailed, LocalFailed, Aborted };
    // Writes local from its position to its end into the open file from offset on; moved gets the
    // file's position up to which the server confirmed every byte. Stops at the first refused
    // write, after collecting the answers still on the way. Once local ended, the close goes
    // right behind the last write; CloseFile then only tells its answer. Behind the close, nextFile
    // names the file to open ahead, created or emptied (an empty path: none): its open is answered
    // with the rest, and the next OpenFile of that path takes its handle.
    TEnd WriteFile(QIODevice &local, quint64 offset, const std::atomic<bool> &abort,
                   const std::function<void(qint64 position)> &moved, const std::function<QByteArray()> &nextFile = {});
    // The close answers whether the server kept every byte.
    bool CloseFile();

private:
    // Sends one request and waits for its answer: of type expected, or a STATUS that is kept in
    // Status(). False for a STATUS (other than OK where expected is STATUS) and for a failure.
    bool Ask(const QByteArray &packet, quint32 id, quint8 expected, SftpPacket::TReply &reply);
    // Sends the open of path (emptied when truncate) and answers its request id; 0 when the
    // channel failed.
    quint32 SendOpen(const QByteArray &path, bool truncate);

    TSftpChannel FChannel;
    QByteArray FHandle;
    // The close WriteFile sent and collected (0: none) and its answer.
    quint32 FCloseId = 0;
    quint32 FCloseStatus = 0;
    // The file opened ahead: its handle, empty where the server refused the open.
    struct TAhead
    {
        QByteArray Path;
        QByteArray Handle;
    } FAhead;
};
