#pragma once
// The few SFTP version 3 packets an upload and a download need, built and read byte for byte: the
// pipelined writer (TSftpWriteChannel) and reader (TSftpReadChannel) speak them on channels of
// their own, past libssh's one-at-a-time sftp_write and its blocking close. Every packet is
// "uint32 length, byte type, body"; numbers are big-endian.
#include <QByteArray>
#include <QList>

namespace SftpPacket {

enum TType : quint8 {
    Init = 1,
    Version = 2,
    Open = 3,
    Close = 4,
    Read = 5,
    Write = 6,
    Fstat = 8,
    Status = 101,
    Handle = 102,
    Data = 103,
    Attrs = 105,
    Extended = 200,
    ExtendedReply = 201,
};

// Open flags of version 3 (SSH_FXF_*).
enum TOpenFlag : quint32 {
    OpenRead = 0x01,
    OpenWrite = 0x02,
    OpenCreate = 0x08,
    OpenTruncate = 0x10,
};

QByteArray InitPacket();
// Opens path with flags (TOpenFlag); a file it creates gets permissions.
QByteArray OpenPacket(quint32 id, const QByteArray &path, quint32 flags, quint32 permissions);
// Opens path for reading, with no attributes.
QByteArray OpenForReadingPacket(quint32 id, const QByteArray &path);
// Asks for length bytes of the file from offset on.
QByteArray ReadPacket(quint32 id, const QByteArray &handle, quint64 offset, quint32 length);
QByteArray ClosePacket(quint32 id, const QByteArray &handle);
QByteArray FstatPacket(quint32 id, const QByteArray &handle);
// Asks for the server's limits (OpenSSH's "limits@openssh.com"), where VERSION announced them.
QByteArray LimitsPacket(quint32 id);
constexpr const char *LimitsExtension = "limits@openssh.com";

// A WRITE packet is built in place around its data: WriteHeadSize bytes of head, then the data.
qsizetype WriteHeadSize(const QByteArray &handle);
// Fills the head at head (WriteHeadSize bytes) for length bytes of data written at offset.
void FillWriteHead(char *head, quint32 id, const QByteArray &handle, quint64 offset, quint32 length);

// One answer of the server; the fields its type does not carry stay as they are.
struct TReply
{
    quint8 Type = 0;
    quint32 Id = 0;      // every type but VERSION
    quint32 Version = 0; // VERSION
    quint32 Status = 0;  // STATUS: SSH_FX_*
    QByteArray Handle;   // HANDLE
    QByteArray Data;     // DATA
    qint64 Size = -1;    // ATTRS with a size
    // VERSION: the names of the extensions the server announces.
    QList<QByteArray> Extensions;
    // EXTENDED_REPLY, to the only extended request sent (LimitsPacket): the largest packet, read
    // and write the server takes; 0 where it names no limit.
    quint64 MaxPacketLength = 0;
    quint64 MaxReadLength = 0;
    quint64 MaxWriteLength = 0;
};

// Cuts the bytes a channel delivers into whole answers.
class TReplyReader
{
public:
    enum class TResult { NeedMore, Ready, Malformed };

    void Append(const char *data, qsizetype size) { FBuffer.append(data, size); }
    // Ready: the next answer is in reply. Malformed: the stream cannot be read any further.
    TResult Next(TReply &reply);

private:
    QByteArray FBuffer;
    qsizetype FStart = 0;
};

} // namespace SftpPacket
