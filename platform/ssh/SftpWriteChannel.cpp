/*
 * Uploads one file after another over a single SFTP channel, sending writes without waiting for
 * each answer. A caller opens a file, may ask its size to resume, writes it and then closes it.
 * Requests outside the write loop wait for the very next answer, so the loop collects the
 * outstanding ones before it ends, unless the channel fails. It leaves two results behind: the
 * answer to the close, which CloseFile reports, and the handle of the next file, which OpenFile
 * takes over.
 */
#include "platform/ssh/SftpWriteChannel.h"

#include "platform/ssh/FileReadAhead.h"

#include <QIODevice>

#include <libssh/sftp.h>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// Enough bytes in flight that the server never waits for the next write.
constexpr quint64 BytesInFlight = 4 * 1024 * 1024;
constexpr quint32 NewFilePermissions = 0644;

// A write sent but not yet answered. Its length is kept because a STATUS answer does not tell how
// many bytes it covers.
struct TPendingWrite
{
    quint32 Id;
    quint32 Length;
};

} // namespace

// Takes the next answer that arrives, so no other request may be outstanding on the channel.
bool TSftpWriteChannel::Ask(const QByteArray &packet, quint32 id, quint8 expected, SftpPacket::TReply &reply)
{
    return FChannel.Send(packet) && FChannel.Receive(reply) && FChannel.Answered(reply, id, expected);
}

quint32 TSftpWriteChannel::SendOpen(const QByteArray &path, bool truncate)
{
    const quint32 id = FChannel.NextId();
    // Without truncate a missing file is still created, so resuming to a new path starts at size
    // 0.
    const quint32 flags = SftpPacket::OpenWrite | SftpPacket::OpenCreate | (truncate ? quint32(SftpPacket::OpenTruncate) : 0u);
    return FChannel.Send(SftpPacket::OpenPacket(id, path, flags, NewFilePermissions)) ? id : 0;
}

bool TSftpWriteChannel::OpenFile(const QByteArray &path, bool truncate)
{
    // The file ahead was opened with truncation, so its handle serves only an open that truncates
    // too.
    if (truncate && !FAhead.Path.isEmpty() && FAhead.Path == path) {
        FAhead.Path.clear();
        FHandle = std::exchange(FAhead.Handle, QByteArray());
        // Opened ahead and refused: the open is asked again for its reason.
        if (!FHandle.isEmpty())
            return true;
    }
    if (!CloseAhead())
        return false;
    const quint32 id = SendOpen(path, truncate);
    SftpPacket::TReply reply;
    if (id == 0 || !FChannel.Receive(reply) || !FChannel.Answered(reply, id, SftpPacket::Handle))
        return false;
    FHandle = reply.Handle;
    return true;
}

bool TSftpWriteChannel::CloseAhead()
{
    FAhead.Path.clear();
    const QByteArray handle = std::exchange(FAhead.Handle, QByteArray());
    if (handle.isEmpty())
        return true;
    const quint32 id = FChannel.NextId();
    SftpPacket::TReply reply;
    // A refused close only concerns that file: the channel goes on.
    return Ask(SftpPacket::ClosePacket(id, handle), id, SftpPacket::Status, reply) || IsUsable();
}

bool TSftpWriteChannel::FileSize(qint64 &size)
{
    const quint32 id = FChannel.NextId();
    SftpPacket::TReply reply;
    if (!Ask(SftpPacket::FstatPacket(id, FHandle), id, SftpPacket::Attrs, reply))
        return false;
    // The size becomes WriteFile's unsigned offset, where a negative value would turn into a huge
    // one.
    size = std::max<qint64>(reply.Size, 0);
    return true;
}

bool TSftpWriteChannel::CloseFile()
{
    if (FCloseId != 0) {
        // Sent behind the last write, and answered there.
        FCloseId = 0;
        // This replaces the channel's status: a caller that wants the reason of a refused write
        // reads Status() before closing.
        FChannel.Refused(FCloseStatus);
        return FCloseStatus == SSH_FX_OK;
    }
    const quint32 id = FChannel.NextId();
    SftpPacket::TReply reply;
    return Ask(SftpPacket::ClosePacket(id, FHandle), id, SftpPacket::Status, reply);
}

TSftpWriteChannel::TEnd TSftpWriteChannel::WriteFile(QIODevice &local, quint64 offset, const std::atomic<bool> &abort,
                                                     const std::function<void(qint64 position)> &moved,
                                                     const std::function<QByteArray()> &nextFile)
{
    const qsizetype headSize = SftpPacket::WriteHeadSize(FHandle);
    // Each block leaves headSize bytes free in front of its data, so the request head is filled in
    // place and head and data go out in one send.
    TFileReadAhead blocks(local, headSize, FChannel.WriteSize());
    // With 64 KiB writes this gives 4 MiB / 64 KiB = 64 in flight; a write size above 2 MiB still
    // gets 2.
    const size_t writesInFlight = std::max<size_t>(BytesInFlight / FChannel.WriteSize(), 2);
    std::deque<TPendingWrite> pending;
    quint64 next = offset;
    qint64 confirmed = qint64(offset);
    bool ended = false;
    quint32 closeId = 0;
    quint32 aheadId = 0;
    TEnd end = TEnd::Done;
    for (;;) {
        // Once the file ended or anything failed, nothing more is sent and the outer loop only
        // collects answers.
        while (end == TEnd::Done && !ended && pending.size() < writesInFlight) {
            if (abort) {
                end = TEnd::Aborted;
                break;
            }
            const TFileReadAhead::TBlock block = blocks.Next();
            const qint64 got = block.Size;
            if (got <= 0) {
                ended = true;
                if (got < 0) {
                    // No close is sent on this path or after an abort, so closeId stays 0 and
                    // CloseFile sends its own.
                    end = TEnd::LocalFailed;
                    break;
                }
                // The close goes right behind the last write: its answer comes with theirs.
                closeId = FChannel.NextId();
                if (!FChannel.Send(SftpPacket::ClosePacket(closeId, FHandle)))
                    return TEnd::RemoteFailed;
                // The next file's open goes with it: the server answers it right behind.
                const QByteArray ahead = nextFile ? nextFile() : QByteArray();
                if (!ahead.isEmpty()) {
                    aheadId = SendOpen(ahead, true);
                    if (aheadId == 0)
                        return TEnd::RemoteFailed;
                    // Path is set before the answer comes. If the open is refused, Handle stays
                    // empty and OpenFile asks again.
                    FAhead.Path = ahead;
                }
                break;
            }
            const quint32 id = FChannel.NextId();
            SftpPacket::FillWriteHead(block.Buffer, id, FHandle, next, quint32(got));
            if (!FChannel.Send(block.Buffer, headSize + got))
                return TEnd::RemoteFailed;
            pending.push_back({id, quint32(got)});
            next += quint64(got);
        }
        // Leaving with an answer outstanding would hand it to the next request, which expects its
        // own id.
        if (pending.empty() && closeId == 0 && aheadId == 0)
            return end;
        // Answers are matched by id: a server may answer out of order.
        SftpPacket::TReply reply;
        if (!FChannel.Receive(reply))
            return TEnd::RemoteFailed;
        if (closeId != 0 && reply.Id == closeId) {
            if (reply.Type != SftpPacket::Status) {
                FChannel.Break();
                return TEnd::RemoteFailed;
            }
            // A nonzero FCloseId tells CloseFile that the handle was already closed here.
            FCloseId = closeId;
            FCloseStatus = reply.Status;
            closeId = 0;
            continue;
        }
        if (aheadId != 0 && reply.Id == aheadId) {
            if (reply.Type != SftpPacket::Handle && reply.Type != SftpPacket::Status) {
                FChannel.Break();
                return TEnd::RemoteFailed;
            }
            if (reply.Type == SftpPacket::Handle)
                FAhead.Handle = reply.Handle;
            aheadId = 0;
            continue;
        }
        const auto write = std::find_if(pending.begin(), pending.end(), [&](const TPendingWrite &w) { return w.Id == reply.Id; });
        // An unknown id or another type of answer means the channel lost step, so it is given up.
        if (write == pending.end() || reply.Type != SftpPacket::Status) {
            FChannel.Break();
            return TEnd::RemoteFailed;
        }
        const quint32 length = write->Length;
        pending.erase(write);
        if (reply.Status != SSH_FX_OK) {
            // The first refusal is the one reported; the rest of the answers only keep the step.
            if (end == TEnd::Done) {
                end = TEnd::RemoteFailed;
                FChannel.Refused(reply.Status);
            }
            continue;
        }
        confirmed += length;
        // After a refusal, local failure or abort the reported position stays put, even if later
        // answers are good.
        if (end == TEnd::Done)
            moved(confirmed);
    }
}
