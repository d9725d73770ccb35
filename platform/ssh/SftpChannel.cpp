/*
 * Speaks SFTP packets over a libssh channel. Start opens the subsystem, exchanges versions and
 * sizes the transfers; after that Send writes requests, Receive feeds channel data to FReader
 * until a whole reply comes out, and Answered matches that reply to its request. A failed write,
 * read or match ends in Break, and nothing here clears FBroken again.
 */
#include "platform/ssh/SftpChannel.h"

#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <algorithm>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

constexpr quint32 LargestTransferSize = 256 * 1024;
// What a packet around the largest read or write holds besides the data, as OpenSSH's client
// reserves.
constexpr quint64 PacketReserve = 1024;
// What one read of the channel takes at most: a whole answer of the largest read.
constexpr int ReceiveBufferSize = LargestTransferSize + 16 * 1024;

// A maxLength of 0 means that no limit was named and gives 64 KiB. A named limit of 1 MiB is cut
// to 256 KiB, and a packet limit of 256 KiB then leaves 255 KiB for the data.
quint32 TransferSize(const SftpPacket::TReply &limits, quint64 maxLength)
{
    quint64 size = maxLength > 0 ? std::min<quint64>(maxLength, LargestTransferSize) : TSftpChannel::DefaultTransferSize;
    // A packet limit of 1024 or less, 0 included, is passed over: the unsigned subtraction would
    // wrap around or leave 0.
    if (limits.MaxPacketLength > PacketReserve)
        size = std::min(size, limits.MaxPacketLength - PacketReserve);
    return quint32(size);
}

} // namespace

TSftpChannel::TSftpChannel(ssh_session_struct *ssh) : FSsh(ssh) {}

TSftpChannel::~TSftpChannel()
{
    if (!FChannel)
        return;
    if (!FBroken)
        ssh_channel_close(FChannel);
    ssh_channel_free(FChannel);
}

bool TSftpChannel::Break()
{
    FBroken = true;
    // Clears the status of an earlier refusal, which would otherwise pass for the reason of this
    // failure.
    FStatus = SSH_FX_OK;
    return false;
}

bool TSftpChannel::Answered(const SftpPacket::TReply &reply, quint32 id, quint8 expected)
{
    if (reply.Id != id || (reply.Type != expected && reply.Type != SftpPacket::Status))
        return Break();
    if (reply.Type == SftpPacket::Status) {
        Refused(reply.Status);
        // A refusal gives false but leaves FBroken unset: callers tell it from a lost channel by
        // IsUsable, as LearnTransferSizes does.
        return expected == SftpPacket::Status && reply.Status == SSH_FX_OK;
    }
    return true;
}

bool TSftpChannel::Start()
{
    FChannel = ssh_channel_new(FSsh);
    if (!FChannel)
        return false;
    if (ssh_channel_open_session(FChannel) != SSH_OK || ssh_channel_request_subsystem(FChannel, "sftp") != SSH_OK) {
        ssh_channel_free(FChannel);
        FChannel = nullptr;
        return false;
    }
    // A VERSION reply carries no request id, so it is checked here and not by Answered.
    SftpPacket::TReply reply;
    if (!Send(SftpPacket::InitPacket()) || !Receive(reply) || reply.Type != SftpPacket::Version || reply.Version < 3)
        return false;
    FExtensions = reply.Extensions;
    return !Offers(SftpPacket::LimitsExtension) || LearnTransferSizes();
}

bool TSftpChannel::LearnTransferSizes()
{
    const quint32 id = NextId();
    SftpPacket::TReply reply;
    if (!Send(SftpPacket::LimitsPacket(id)) || !Receive(reply) || !Answered(reply, id, SftpPacket::ExtendedReply))
        return IsUsable();
    FReadSize = TransferSize(reply, reply.MaxReadLength);
    FWriteSize = TransferSize(reply, reply.MaxWriteLength);
    return true;
}

bool TSftpChannel::Send(const char *data, qsizetype size)
{
    // libssh takes the whole buffer or fails: it waits for the server's window meanwhile.
    return ssh_channel_write(FChannel, data, quint32(size)) == int(size) || Break();
}

void TSftpChannel::AcknowledgeAtOnce(ssh_session_struct *ssh)
{
    // The kernel turns quick acknowledgement off again by itself once the connection looks
    // interactive: it is asked for before every wait.
    const int quick = 1;
    const socket_t socket = ssh_get_fd(ssh);
    if (socket != SSH_INVALID_SOCKET)
        ::setsockopt(socket, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
}

bool TSftpChannel::Receive(SftpPacket::TReply &reply)
{
    if (FBroken)
        return false;
    // Parses before it reads: one read may bring several replies, and waiting for more data while
    // a reply is already buffered could block for good.
    for (;;) {
        switch (FReader.Next(reply)) {
        case SftpPacket::TReplyReader::TResult::Ready:
            return true;
        case SftpPacket::TReplyReader::TResult::Malformed:
            return Break();
        case SftpPacket::TReplyReader::TResult::NeedMore:
            break;
        }
        if (FBuffer.empty())
            FBuffer.resize(ReceiveBufferSize);
        AcknowledgeAtOnce(FSsh);
        const int got = ssh_channel_read(FChannel, FBuffer.data(), quint32(FBuffer.size()), 0);
        // Zero bytes mean the end only at EOF or on a closed channel; otherwise the loop waits
        // again.
        if (got < 0 || (got == 0 && (ssh_channel_is_eof(FChannel) || !ssh_channel_is_open(FChannel))))
            return Break();
        FReader.Append(FBuffer.data(), got);
    }
}
