/*
 * Builds SFTP requests as byte arrays and cuts the byte stream of a channel back into answers. A
 * request grows in one chain that holds its length field open until the end, while the head of a
 * WRITE is laid straight into the caller's memory. In the other direction TReplyReader waits until
 * a packet is whole and then reads it through a cursor that checks its bounds. Nothing here sends
 * or receives, and the only state kept between calls is that reader's buffer and its start
 * position.
 */
#include "platform/ssh/SftpPacket.h"

#include <QtEndian>

#include <algorithm>

namespace SftpPacket {

namespace {

// Packets larger than this are no answer to what an upload or a download asks.
constexpr quint32 MaxReplyLength = 256 * 1024;
// ATTRS flags of version 3.
constexpr quint32 AttrSize = 0x01;

// Finish has to end the chain, since the total length is known only then. Strings go in behind
// their own 32-bit length, so they may hold any byte, zero included.
class TPacketBuilder
{
public:
    explicit TPacketBuilder(quint8 type)
    {
        FData.resize(4);
        FData.append(char(type));
    }
    TPacketBuilder &Uint32(quint32 value)
    {
        char bytes[4];
        qToBigEndian(value, bytes);
        FData.append(bytes, 4);
        return *this;
    }
    TPacketBuilder &Uint64(quint64 value)
    {
        char bytes[8];
        qToBigEndian(value, bytes);
        FData.append(bytes, 8);
        return *this;
    }
    TPacketBuilder &String(const QByteArray &value)
    {
        Uint32(quint32(value.size()));
        FData.append(value);
        return *this;
    }
    QByteArray Finish()
    {
        // The length does not count its own four bytes: InitPacket makes 4 + 1 + 4 = 9 bytes and
        // writes 5 here.
        qToBigEndian(quint32(FData.size() - 4), FData.data());
        return FData;
    }

private:
    QByteArray FData;
};

// Reads the body of one answer; any read past its end marks it bad.
class TBodyReader
{
public:
    TBodyReader(const char *data, qsizetype size) : FData(data), FLeft(size) {}
    quint32 Uint32()
    {
        if (!Take(4))
            return 0;
        // Take has already moved FData past the number, so it is read from behind.
        return qFromBigEndian<quint32>(FData - 4);
    }
    quint64 Uint64()
    {
        if (!Take(8))
            return 0;
        return qFromBigEndian<quint64>(FData - 8);
    }
    QByteArray String()
    {
        const quint32 size = Uint32();
        if (!Take(size))
            return {};
        return QByteArray(FData - size, size);
    }
    bool Ok() const { return FOk; }
    bool AtEnd() const { return FLeft == 0; }

private:
    // After one failed read every later one fails too, so a parser may read all its fields and ask
    // Ok once at the end. The comparison is made in 64 bits, so that a claimed string length of
    // 0xFFFFFFFF cannot wrap, and FLeft never falls below zero.
    bool Take(quint64 size)
    {
        if (!FOk || size > quint64(FLeft)) {
            FOk = false;
            return false;
        }
        FData += size;
        FLeft -= qsizetype(size);
        return true;
    }

    const char *FData;
    qsizetype FLeft;
    bool FOk = true;
};

} // namespace

QByteArray InitPacket()
{
    return TPacketBuilder(Init).Uint32(3).Finish();
}

QByteArray OpenPacket(quint32 id, const QByteArray &path, quint32 flags, quint32 permissions)
{
    // The flag tells the server which attributes follow; with this one alone, exactly one 32-bit
    // number does.
    constexpr quint32 attrPermissions = 0x04;
    return TPacketBuilder(Open).Uint32(id).String(path).Uint32(flags).Uint32(attrPermissions).Uint32(permissions).Finish();
}

QByteArray OpenForReadingPacket(quint32 id, const QByteArray &path)
{
    return TPacketBuilder(Open).Uint32(id).String(path).Uint32(OpenRead).Uint32(0).Finish();
}

QByteArray ReadPacket(quint32 id, const QByteArray &handle, quint64 offset, quint32 length)
{
    return TPacketBuilder(Read).Uint32(id).String(handle).Uint64(offset).Uint32(length).Finish();
}

QByteArray ClosePacket(quint32 id, const QByteArray &handle)
{
    return TPacketBuilder(Close).Uint32(id).String(handle).Finish();
}

QByteArray FstatPacket(quint32 id, const QByteArray &handle)
{
    return TPacketBuilder(Fstat).Uint32(id).String(handle).Finish();
}

QByteArray LimitsPacket(quint32 id)
{
    return TPacketBuilder(Extended).Uint32(id).String(LimitsExtension).Finish();
}

// A handle of 4 bytes gives 29.
qsizetype WriteHeadSize(const QByteArray &handle)
{
    // length, type, id, handle, offset, data length
    return 4 + 1 + 4 + 4 + handle.size() + 8 + 4;
}

void FillWriteHead(char *head, quint32 id, const QByteArray &handle, quint64 offset, quint32 length)
{
    const qsizetype size = WriteHeadSize(handle);
    // The length covers the data too, though the caller places it behind the head: with a 4-byte
    // handle and 1000 bytes of data it is 29 - 4 + 1000 = 1025.
    qToBigEndian(quint32(size - 4 + length), head);
    head[4] = char(Write);
    qToBigEndian(id, head + 5);
    qToBigEndian(quint32(handle.size()), head + 9);
    std::copy(handle.cbegin(), handle.cend(), head + 13);
    qToBigEndian(offset, head + 13 + handle.size());
    qToBigEndian(length, head + 21 + handle.size());
}

// NeedMore changes neither the position nor reply, so the caller appends more bytes and asks
// again.
TReplyReader::TResult TReplyReader::Next(TReply &reply)
{
    const qsizetype available = FBuffer.size() - FStart;
    if (available < 4)
        return TResult::NeedMore;
    const quint32 length = qFromBigEndian<quint32>(FBuffer.constData() + FStart);
    // Checked before waiting for the body, so that a senseless length fails at once instead of
    // filling the buffer. A length of at least 1 also guarantees the type byte and keeps length -
    // 1 below from wrapping.
    if (length < 1 || length > MaxReplyLength)
        return TResult::Malformed;
    if (available - 4 < qsizetype(length))
        return TResult::NeedMore;
    const char *packet = FBuffer.constData() + FStart + 4;
    TBodyReader body(packet + 1, length - 1);
    // A fresh reply keeps values of the answer before from showing through; Size, for one, stays
    // -1 when ATTRS carry none.
    reply = TReply();
    reply.Type = quint8(packet[0]);
    if (reply.Type == Version)
        reply.Version = body.Uint32();
    else
        reply.Id = body.Uint32();
    switch (reply.Type) {
    case Version:
        // Pairs of name and data.
        while (body.Ok() && !body.AtEnd()) {
            // A pair cut short clears Ok, which ends the loop even though bytes are left over.
            reply.Extensions += body.String();
            body.String();
        }
        break;
    case Status:
        reply.Status = body.Uint32();
        break;
    case Handle:
        reply.Handle = body.String();
        break;
    case Data:
        reply.Data = body.String();
        break;
    case Attrs:
        // The size comes first behind the flags, so the other attributes can stay unread.
        if (body.Uint32() & AttrSize)
            reply.Size = qint64(body.Uint64());
        break;
    case ExtendedReply:
        // Packet, read and write lengths, open handles.
        reply.MaxPacketLength = body.Uint64();
        reply.MaxReadLength = body.Uint64();
        reply.MaxWriteLength = body.Uint64();
        break;
    default:
        break;
    }
    // Steps by the packet's own length, not by what was read, which skips the fields left unread
    // above.
    FStart += 4 + length;
    // The buffer drops what was read once that is most of it.
    if (FStart > 4096 && FStart * 2 > FBuffer.size()) {
        // The strings in reply are copies, so moving the buffer's bytes does not disturb them.
        FBuffer.remove(0, FStart);
        FStart = 0;
    }
    return body.Ok() ? TResult::Ready : TResult::Malformed;
}

} // namespace SftpPacket
