/*
 * Pins down the bytes of SFTP packets in both directions. Requests are built and compared with hex
 * written out by hand; answers are given to a reply reader as hex, and the fields it fills in are
 * compared. A packet starts with a 32-bit big-endian length that counts everything after itself,
 * then a type byte, and the hex strings are split where one field ends and the next begins.
 */
#include "platform/ssh/SftpPacket.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Adjacent literals are joined by the compiler, so the splits between fields add no bytes.
QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

} // namespace

TEST(SftpPacket, BuildsTheRequestsOfAnUploadAndADownload)
{
    const QByteArray handle("h1");
    // The length comes first in each expected packet. For the truncating open it is 0x19 = 25:
    // type 1, id 4, path length 4, path 4, open flags 4, attribute flags 4, mode 4. The mode is
    // octal in the call and hex in the packet: 0644 is 0x1a4. The two opens for writing differ in
    // the 0x10 bit of their flags, which asks for truncation. The read offset needs more than 32
    // bits, so a shortened one would show.
    const struct
    {
        const char *Name;
        QByteArray Packet;
        QByteArray Expected;
    } cases[] = {
        {"init", SftpPacket::InitPacket(), Hex("00000005" "01" "00000003")},
        {"open, truncating", SftpPacket::OpenPacket(7, "/a b", 0x1a, 0644),
         Hex("00000019" "03" "00000007" "00000004" "2f612062" "0000001a" "00000004" "000001a4")},
        {"open, keeping", SftpPacket::OpenPacket(8, "x", 0x0a, 0600),
         Hex("00000016" "03" "00000008" "00000001" "78" "0000000a" "00000004" "00000180")},
        {"close", SftpPacket::ClosePacket(0x01020304, handle), Hex("0000000b" "04" "01020304" "00000002" "6831")},
        {"fstat", SftpPacket::FstatPacket(9, handle), Hex("0000000b" "08" "00000009" "00000002" "6831")},
        {"limits", SftpPacket::LimitsPacket(7),
         Hex("0000001b" "c8" "00000007" "00000012" "6c696d697473406f70656e7373682e636f6d")},
        {"open for reading", SftpPacket::OpenForReadingPacket(10, "/a"),
         Hex("00000013" "03" "0000000a" "00000002" "2f61" "00000001" "00000000")},
        {"read beyond 4 GiB", SftpPacket::ReadPacket(11, handle, 0x123456789aULL, 0x10000),
         Hex("00000017" "05" "0000000b" "00000002" "6831" "000000123456789a" "00010000")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Compared as hex text so that a failure prints readable bytes.
        EXPECT_EQ(c.Packet.toHex().toStdString(), c.Expected.toHex().toStdString());
    }
}

TEST(SftpPacket, BuildsWriteHeadsAroundTheirData)
{
    // The length in a write head counts the data as well, though the head does not contain it. In
    // the first case it is 0x1a = 26: type 1, id 4, handle length 4, handle 2, offset 8, data
    // length 4, data 3.
    const struct
    {
        const char *Name;
        QByteArray Handle;
        quint32 Id;
        quint64 Offset;
        QByteArray Data;
        QByteArray Expected;
    } cases[] = {
        {"small", "h1", 5, 0x10, "abc",
         Hex("0000001a" "06" "00000005" "00000002" "6831" "0000000000000010" "00000003" "616263")},
        {"beyond 4 GiB, empty handle", "", 0xfffffffe, 0x123456789aULL, "z",
         Hex("00000016" "06" "fffffffe" "00000000" "000000123456789a" "00000001" "7a")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The head's size depends on the handle, so its room is set aside first and the data put
        // behind it. The head is then filled in place, leaving the data where it is; a wrong size
        // would leave a gap or overwrite the first data bytes.
        const qsizetype head = SftpPacket::WriteHeadSize(c.Handle);
        QByteArray packet(head, '\0');
        packet += c.Data;
        SftpPacket::FillWriteHead(packet.data(), c.Id, c.Handle, c.Offset, quint32(c.Data.size()));
        EXPECT_EQ(packet.toHex().toStdString(), c.Expected.toHex().toStdString());
    }
}

TEST(SftpPacket, ReadsTheAnswersOfAnUploadAndADownload)
{
    using R = SftpPacket::TReplyReader::TResult;
    // A size of -1 means that the answer named none, which keeps it apart from an empty file. A
    // length of 0x7fffffff has to be refused from the length itself: answering NeedMore would mean
    // waiting for 2 GiB. A handle or data longer than its packet is malformed, not incomplete,
    // since further bytes belong to the next packet.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        R Result;
        quint8 Type;
        quint32 Id;
        quint32 Version;
        quint32 Status;
        QByteArray Handle;
        qint64 Size;
        QByteArray Data;
    } cases[] = {
        {"version with an extension", Hex("00000013" "02" "00000003" "00000001" "61" "00000005" "7868797a7a"), R::Ready, 2, 0, 3,
         0, {}, -1, {}},
        {"status ok", Hex("00000015" "65" "0000000c" "00000000" "00000002" "6f6b" "00000002" "656e"), R::Ready, 101, 12, 0, 0,
         {}, -1, {}},
        {"status without its texts", Hex("00000009" "65" "0000000d" "00000003"), R::Ready, 101, 13, 0, 3, {}, -1, {}},
        {"handle", Hex("0000000b" "66" "00000001" "00000002" "6831"), R::Ready, 102, 1, 0, 0, "h1", -1, {}},
        {"attributes with a size", Hex("00000015" "69" "00000002" "00000005" "0000000100000000" "000001a4"), R::Ready, 105,
         2, 0, 0, {}, 1LL << 32, {}},
        {"attributes without a size", Hex("0000000d" "69" "00000003" "00000004" "000001a4"), R::Ready, 105, 3, 0, 0, {}, -1, {}},
        {"half a length", Hex("0000"), R::NeedMore, 0, 0, 0, 0, {}, -1, {}},
        {"half a packet", Hex("00000009" "65" "0000"), R::NeedMore, 0, 0, 0, 0, {}, -1, {}},
        {"empty packet", Hex("00000000"), R::Malformed, 0, 0, 0, 0, {}, -1, {}},
        {"huge packet", Hex("7fffffff" "65"), R::Malformed, 0, 0, 0, 0, {}, -1, {}},
        {"handle longer than its packet", Hex("0000000b" "66" "00000001" "00000009" "6831"), R::Malformed, 102, 1, 0, 0, {},
         -1, {}},
        {"data", Hex("0000000c" "67" "00000004" "00000003" "616263"), R::Ready, 103, 4, 0, 0, {}, -1, "abc"},
        {"empty data", Hex("00000009" "67" "00000005" "00000000"), R::Ready, 103, 5, 0, 0, {}, -1, {}},
        {"data longer than its packet", Hex("0000000c" "67" "00000004" "00000004" "616263"), R::Malformed, 103, 4, 0, 0, {},
         -1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // Byte by byte, as a channel may deliver it, and all at once.
        for (const bool split : {false, true}) {
            // A fresh reader for each run, because an incomplete case leaves its bytes behind.
            SftpPacket::TReplyReader reader;
            SftpPacket::TReply reply;
            R result = R::NeedMore;
            if (split) {
                // Stops at the first result other than NeedMore. An answer reported before its
                // last byte has arrived would leave bytes unread here and fail on its result or
                // its fields.
                for (qsizetype i = 0; i < c.Bytes.size() && result == R::NeedMore; ++i) {
                    reader.Append(c.Bytes.constData() + i, 1);
                    result = reader.Next(reply);
                }
            } else {
                reader.Append(c.Bytes.constData(), c.Bytes.size());
                result = reader.Next(reply);
            }
            EXPECT_EQ(result, c.Result);
            // The fields count only for a finished answer; the type and id listed in the malformed
            // rows are not compared.
            if (result != R::Ready)
                continue;
            EXPECT_EQ(reply.Type, c.Type);
            EXPECT_EQ(reply.Id, c.Id);
            EXPECT_EQ(reply.Version, c.Version);
            EXPECT_EQ(reply.Status, c.Status);
            EXPECT_EQ(reply.Handle, c.Handle);
            EXPECT_EQ(reply.Size, c.Size);
            EXPECT_EQ(reply.Data, c.Data);
            // The packet must be used up whole, including parts the reply does not show, such as
            // the two texts behind a status. Leftover bytes would be read as the next packet's
            // length.
            EXPECT_EQ(reader.Next(reply), R::NeedMore);
        }
    }
}

TEST(SftpPacket, ReadsTheExtensionsAndLimitsOfTheServer)
{
    using R = SftpPacket::TReplyReader::TResult;
    // The three limits differ, 256, 255 and 254 KiB, so mixed-up fields would show. The fourth
    // number in that answer is not compared. Extensions are pairs of name and data, and only the
    // names are kept. The malformed version holds one full pair and then a single stray byte, too
    // short for another length.
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        R Result;
        QList<QByteArray> Extensions;
        quint64 MaxPacketLength;
        quint64 MaxReadLength;
        quint64 MaxWriteLength;
    } cases[] = {
        {"version without extensions", Hex("00000005" "02" "00000003"), R::Ready, {}, 0, 0, 0},
        {"version with two extensions",
         Hex("00000029" "02" "00000003" "00000012" "6c696d697473406f70656e7373682e636f6d" "00000001" "31" "00000001" "61"
             "00000000"),
         R::Ready, {"limits@openssh.com", "a"}, 0, 0, 0},
        {"extension without its data", Hex("0000000f" "02" "00000003" "00000001" "61" "00000000" "00"), R::Malformed, {}, 0,
         0, 0},
        {"limits",
         Hex("00000025" "c9" "00000004" "0000000000040000" "000000000003fc00" "000000000003f800" "0000000000000000"),
         R::Ready, {}, 0x40000, 0x3fc00, 0x3f800},
        {"limits cut short", Hex("00000015" "c9" "00000004" "0000000000040000" "000000000003fc00"), R::Malformed, {}, 0, 0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        SftpPacket::TReplyReader reader;
        SftpPacket::TReply reply;
        reader.Append(c.Bytes.constData(), c.Bytes.size());
        // Each case holds a single packet, given all at once; malformed ones end here, as their
        // fields mean nothing.
        ASSERT_EQ(reader.Next(reply), c.Result);
        if (c.Result != R::Ready)
            continue;
        EXPECT_EQ(reply.Extensions, c.Extensions);
        EXPECT_EQ(reply.MaxPacketLength, c.MaxPacketLength);
        EXPECT_EQ(reply.MaxReadLength, c.MaxReadLength);
        EXPECT_EQ(reply.MaxWriteLength, c.MaxWriteLength);
    }
}

TEST(SftpPacket, ReadsAnswersThatArriveTogether)
{
    SftpPacket::TReplyReader reader;
    QByteArray bytes;
    constexpr quint32 count = 1000;
    // Each answer is 13 bytes: length, type, id and status. The id is padded to eight hex digits
    // to fill its four bytes, so 255 becomes "000000ff".
    for (quint32 id = 1; id <= count; ++id)
        bytes += Hex("00000009" "65") + QByteArray::fromHex(QByteArray::number(id, 16).rightJustified(8, '0')) + Hex("00000000");
    reader.Append(bytes.constData(), bytes.size());
    SftpPacket::TReply reply;
    // One append has to serve a thousand calls, each giving one answer in the order of arrival.
    // The same reply is used again, so each call must replace the id left by the one before.
    for (quint32 id = 1; id <= count; ++id) {
        ASSERT_EQ(reader.Next(reply), SftpPacket::TReplyReader::TResult::Ready);
        EXPECT_EQ(reply.Id, id);
    }
    EXPECT_EQ(reader.Next(reply), SftpPacket::TReplyReader::TResult::NeedMore);
}
