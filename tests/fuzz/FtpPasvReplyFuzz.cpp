// Feeds arbitrary text through the readers of 227 and 229 replies and the repair of private
// passive addresses. Nothing may crash or read outside a buffer, and whatever a reader accepts
// must be usable: a dotted IPv4 address and a port from 1 to 65535.
#include "ftp/engine/OverbyteIcsFtpCliPasv.h"

#include <QHostAddress>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the decoding; a 0 byte splits the reply from a control address.
    const bool utf8 = data[0] & 1;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const auto length = static_cast<qsizetype>(size - 1);
    const auto decode = [utf8](const char *bytes, qsizetype count) {
        return utf8 ? QString::fromUtf8(bytes, count) : QString::fromLatin1(bytes, count);
    };
    const QString reply = decode(text, length);

    QString address;
    quint16 port = 0;
    if (FtpParsePasvReply(reply, address, port)) {
        const QHostAddress parsed(address);
        Check(parsed.protocol() == QAbstractSocket::IPv4Protocol && parsed.toString() == address);
        Check(port != 0);
    }
    port = 0;
    if (FtpParseEpsvReply(reply, port))
        Check(port != 0);

    const char *split = static_cast<const char *>(memchr(text, 0, static_cast<size_t>(length)));
    const QString replyAddress = split ? decode(text, split - text) : reply;
    const QString controlAddress = split ? decode(split + 1, length - (split + 1 - text)) : QString();
    bool changed = false;
    const QString fixed = FtpFixPasvLanIP(replyAddress, controlAddress, changed);
    Check(fixed == (changed ? controlAddress : replyAddress));
    Check(!changed || replyAddress != controlAddress);
    FtpIsPrivateIPv4(replyAddress);
    return 0;
}
