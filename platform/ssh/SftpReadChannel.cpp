/*
 * Downloads files over one SFTP channel with many reads outstanding, and hides the round trips of
 * opens and closes behind them. For each file the order is OpenFile, FileSize if wanted, ReadFile,
 * CloseFile, all working on the one FHandle; OpenAhead may slip in the open of the following file.
 * Every answer comes in through Receive, which sets aside the one to the early open and drops
 * those to earlier closes, so the other methods see only what is left.
 */
#include "platform/ssh/SftpReadChannel.h"

#include <QIODevice>

#include <libssh/sftp.h>

#include <algorithm>
#include <deque>
#include <utility>

namespace {

// What an answer does not repeat: DATA carries an id and bytes, and only this record tells where
// they belong and how many were asked for.
struct TPendingRead
{
    quint32 Id;
    quint64 Offset;
    quint32 Length;
};

} // namespace

bool TSftpReadChannel::Receive(SftpPacket::TReply &reply)
{
    for (;;) {
        if (!FChannel.Receive(reply))
            return false;
        // FAheadId stays set after the answer is stored, until OpenFile takes it; FAheadAnswered
        // tells the two states apart.
        if (FAheadId != 0 && reply.Id == FAheadId && !FAheadAnswered) {
            FAheadReply = std::move(reply);
            FAheadAnswered = true;
            continue;
        }
        const auto close = std::find(FCloses.begin(), FCloses.end(), reply.Id);
        // The status of a close is not looked at. An answer of another type under a close's id
        // goes on to the caller as an unexpected one.
        if (close == FCloses.end() || reply.Type != SftpPacket::Status)
            return true;
        FCloses.erase(close);
    }
}

// Takes the next answer Receive lets through as its own, so no read may be in flight. ReadFile
// sees to that by collecting its reads before it returns, unless the channel fails.
bool TSftpReadChannel::Ask(const QByteArray &packet, quint32 id, quint8 expected, SftpPacket::TReply &reply)
{
    return FChannel.Send(packet) && Answer(id, expected, reply);
}

bool TSftpReadChannel::Answer(quint32 id, quint8 expected, SftpPacket::TReply &reply)
{
    return Receive(reply) && FChannel.Answered(reply, id, expected);
}

bool TSftpReadChannel::OpenFile(const QByteArray &path)
{
    SftpPacket::TReply reply;
    if (FAheadId != 0) {
        // The id is cleared before waiting: Receive would otherwise set this very answer aside
        // again and wait for another.
        const quint32 ahead = std::exchange(FAheadId, 0);
        bool opened = false;
        if (std::exchange(FAheadAnswered, false)) {
            reply = std::move(FAheadReply);
            opened = FChannel.Answered(reply, ahead, SftpPacket::Handle);
        } else {
            opened = Answer(ahead, SftpPacket::Handle, reply);
        }
        // For the right file the early answer is final, a refusal included; no second open is
        // sent.
        if (FAheadPath == path) {
            FHandle = reply.Handle;
            return opened;
        }
        // The open was for another file. Its handle passes through FHandle because CloseFile
        // closes what is there; a refused open left nothing to close.
        if (opened) {
            FHandle = reply.Handle;
            CloseFile();
        }
        if (!IsUsable())
            return false;
    }
    const quint32 id = FChannel.NextId();
    if (!Ask(SftpPacket::OpenForReadingPacket(id, path), id, SftpPacket::Handle, reply))
        return false;
    FHandle = reply.Handle;
    return true;
}

void TSftpReadChannel::OpenAhead(const QByteArray &path)
{
    if (FAheadId != 0 || !IsUsable())
        return;
    const quint32 id = FChannel.NextId();
    if (!FChannel.Send(SftpPacket::OpenForReadingPacket(id, path)))
        return;
    FAheadId = id;
    FAheadPath = path;
}

bool TSftpReadChannel::FileSize(qint64 &size)
{
    const quint32 id = FChannel.NextId();
    SftpPacket::TReply reply;
    if (!Ask(SftpPacket::FstatPacket(id, FHandle), id, SftpPacket::Attrs, reply))
        return false;
    // An answer without a size (-1) counts as 0; ReadFile then still finds the real end by reading
    // on.
    size = std::max<qint64>(reply.Size, 0);
    return true;
}

void TSftpReadChannel::CloseFile()
{
    const quint32 id = FChannel.NextId();
    if (FChannel.Send(SftpPacket::ClosePacket(id, FHandle)))
        FCloses.push_back(id);
}

TSftpReadChannel::TEnd TSftpReadChannel::ReadFile(QIODevice &local, quint64 offset, quint64 size,
                                                  const std::atomic<bool> &abort, qint64 &position,
                                                  const std::function<void(qint64 position)> &moved)
{
    // Reads are fitted to the size so that they come back whole, with one more behind its end
    // that finds the end, or the bytes of a file that grew meanwhile.
    std::deque<TPendingRead> reads;
    // next is where the coming request starts, horizon the end of the file as far as known. An
    // offset beyond size sends no read and ends as Done.
    quint64 next = offset;
    quint64 horizon = size;
    bool ended = false;
    TEnd end = TEnd::Done;
    position = qint64(offset);
    const auto request = [&](quint64 at, quint32 length) {
        const quint32 id = FChannel.NextId();
        if (!FChannel.Send(SftpPacket::ReadPacket(id, FHandle, at, length)))
            return false;
        reads.push_back({id, at, length});
        return true;
    };
    for (;;) {
        // After an abort or a failure no new read goes out, but the loop runs on until those in
        // flight are answered, so that the next file does not meet their answers.
        if (end == TEnd::Done && abort)
            end = TEnd::Aborted;
        // With size 100000 and blocks of 32768, three whole reads, one of 1696 and one full block
        // at 100000 go out; next is then past horizon and the loop rests.
        while (end == TEnd::Done && !ended && reads.size() < ReadsInFlight && next <= horizon) {
            const quint32 block = FChannel.ReadSize();
            const quint32 length = next < horizon ? quint32(std::min<quint64>(block, horizon - next)) : block;
            if (!request(next, length))
                return TEnd::RemoteFailed;
            next += length;
        }
        if (reads.empty())
            return end;
        // Answers are matched by id: a server may answer out of order.
        SftpPacket::TReply reply;
        if (!Receive(reply))
            return TEnd::RemoteFailed;
        const auto match =
            std::find_if(reads.begin(), reads.end(), [&](const TPendingRead &pending) { return pending.Id == reply.Id; });
        // An unknown id, another type or more bytes than asked for means that requests and answers
        // no longer fit together, so the whole channel is given up.
        if (match == reads.end() || (reply.Type != SftpPacket::Data && reply.Type != SftpPacket::Status)
            || qsizetype(match->Length) < reply.Data.size()) {
            FChannel.Break();
            return TEnd::RemoteFailed;
        }
        const TPendingRead read = *match;
        reads.erase(match);
        if (end != TEnd::Done)
            continue; // only keeping the step
        if (reply.Type == SftpPacket::Status) {
            if (reply.Status == SSH_FX_EOF) {
                // end stays Done, so data of reads still in flight is written as it comes.
                ended = true; // no more reads are asked for
                continue;
            }
            FChannel.Refused(reply.Status);
            end = TEnd::RemoteFailed;
            continue;
        }
        const quint32 got = quint32(reply.Data.size());
        if (got == 0) {
            ended = true;
            continue;
        }
        // Blocks may arrive in any order, hence the seek before each write.
        if (!local.seek(qint64(read.Offset)) || local.write(reply.Data) != qint64(got)) {
            end = TEnd::LocalFailed;
            continue;
        }
        // A short answer before the end: the rest of that block is asked for again.
        if (got < read.Length && !ended && !request(read.Offset + got, read.Length - got))
            return TEnd::RemoteFailed;
        // Data past the expected end moves the horizon and lets the loop above ask for more: a
        // full block of 32768 at 100000 makes it 132768, which is where next stands.
        horizon = std::max(horizon, read.Offset + got);
        // The furthest end, not a sum: if the block at 32768 comes first, position is 65536 and
        // the block at 0 leaves it there.
        position = std::max<qint64>(position, qint64(read.Offset + got));
        moved(position);
    }
}
