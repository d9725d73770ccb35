#pragma once
// Downloads on an SFTP channel of their own (TSftpChannel), with the reads of a file in flight
// together and its close sent without waiting for its answer: libssh's sftp_close waits for the
// server, a round trip a file that a folder of small files pays a thousand times. The close's
// answer is taken in behind the next request; a read-only handle's close tells a download nothing.
#include "platform/ssh/SftpChannel.h"

#include <atomic>
#include <functional>
#include <vector>

class QIODevice;

class TSftpReadChannel
{
public:
    // The reads kept in flight: the round trip then costs once per file, not once per block.
    // libssh's reads, where the server allows no reader, keep as many.
    static constexpr size_t ReadsInFlight = 32;

    explicit TSftpReadChannel(ssh_session_struct *ssh) : FChannel(ssh) {}

    bool Start() { return FChannel.Start(); }
    bool IsUsable() const { return FChannel.IsUsable(); }
    // The SFTP status (SSH_FX_*) of the last refused request; 0 when the channel itself failed.
    int Status() const { return FChannel.Status(); }

    bool OpenFile(const QByteArray &path);
    // Sends the open of the file the next OpenFile is likely to ask for, so that its answer comes
    // in behind the reads of the file before: a folder of small files then pays one round trip a
    // file. An open taken for another file is closed.
    void OpenAhead(const QByteArray &path);
    // The open file's size.
    bool FileSize(qint64 &size);
    enum class TEnd { Done, RemoteFailed, LocalFailed, Aborted };
    // Reads the open file from offset on to its end into local, each block at its own position
    // (local's positions are the file's offsets); the reads are fitted to size, what the file is
    // thought to hold. position: the end of the furthest bytes written, which moved gets as they
    // come. Stops at the first refused read, after collecting the answers still on the way.
    TEnd ReadFile(QIODevice &local, quint64 offset, quint64 size, const std::atomic<bool> &abort, qint64 &position,
                  const std::function<void(qint64 position)> &moved);
    // Sends the close of the open file; its answer is taken in later.
    void CloseFile();

private:
    // The next answer that is not that of a close sent before, nor that of the open sent ahead
    // (kept for the OpenFile that takes it).
    bool Receive(SftpPacket::TReply &reply);
    // Sends one request and waits for its answer: of type expected, or a refusal kept in Status().
    bool Ask(const QByteArray &packet, quint32 id, quint8 expected, SftpPacket::TReply &reply);
    // Waits for the answer of the request id sent before.
    bool Answer(quint32 id, quint8 expected, SftpPacket::TReply &reply);

    TSftpChannel FChannel;
    QByteArray FHandle;
    // The closes whose answers have not come yet.
    std::vector<quint32> FCloses;
    // The open sent ahead (Id 0: none), its file, and its answer once it came.
    quint32 FAheadId = 0;
    QByteArray FAheadPath;
    bool FAheadAnswered = false;
    SftpPacket::TReply FAheadReply;
};
