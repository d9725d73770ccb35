/*
 * Speaks the client side of SOCKS 4, 4A and 5 for the proxy handshake. Begin sends the first
 * message, and Parse then acts on each complete reply according to FStep, sending the next message
 * or ending with Succeed or Fail. Version 4 needs one exchange; version 5 goes from method choice
 * through optional authentication to the connect request. ReplyBytesWanted follows the same FStep,
 * so each message sets it before it is sent, and the reply lengths in both methods must stay in
 * agreement.
 */
#include "platform/net/SocksLayer.h"

#include <QHostAddress>

namespace {

// Indexed by error number minus socksNoError, so the order must follow the error numbers exactly.
const char *const SocksTexts[] = {
    "No error",
    "Invalid reply from the SOCKS server",
    "The SOCKS server answered with another protocol version",
    "The SOCKS server accepts none of the offered authentication methods",
    "General SOCKS server failure",
    "Connection not allowed by the SOCKS server's rules",
    "Network unreachable from the SOCKS server",
    "Host unreachable from the SOCKS server",
    "Connection refused by the destination host",
    "TTL expired",
    "Command not supported by the SOCKS server",
    "Address type not supported by the SOCKS server",
    "Request rejected or failed",
    "Request rejected: the SOCKS server cannot reach the client's identd",
    "Request rejected: the user id does not match the client's identd",
    "SOCKS authentication failed (user code or password refused)",
    "The SOCKS server closed the connection",
    "Unknown SOCKS error",
};

// High byte first, as the protocol wants: 1080 goes out as 0x04 0x38.
void AppendPort(QByteArray &bytes, quint16 port)
{
    bytes.append(static_cast<char>(port >> 8));
    bytes.append(static_cast<char>(port & 0xFF));
}

// Plain char may be signed, so a length byte of 200 would otherwise read as -56.
quint8 Byte(const QByteArray &in, qsizetype index)
{
    return static_cast<quint8>(in.at(index));
}

// A SOCKS 5 connect reply's length from its first five bytes (the address type and, for a
// name, its length); 0 for an unknown address type.
qsizetype ConnectReplyLength(const QByteArray &in)
{
    switch (Byte(in, 3)) {
    case 0x01: return 4 + 4 + 2;
    case 0x04: return 4 + 16 + 2;
    // Type and length come first, then the name and the port: a name of 9 bytes makes 4 + 1 + 9 +
    // 2 = 16.
    case 0x03: return 4 + 1 + Byte(in, 4) + 2;
    default: return 0;
    }
}

} // namespace

// Numbers outside the SOCKS range give a null string, which keeps the table index in bounds.
QString SocksErrorText(int error)
{
    if (error < socksNoError || error > socksUnknownError)
        return QString();
    return QString::fromLatin1(SocksTexts[error - socksNoError]);
}

// User and password are converted to UTF-8 here, so the later limits of 255 count bytes and not
// characters.
TSocksLayer::TSocksLayer(TSocksVersion version, QString host, quint16 port, QString user, QString password)
    : FVersion(version), FHost(std::move(host)), FPort(port), FUser(user.toUtf8()), FPassword(password.toUtf8())
{
}

void TSocksLayer::Begin()
{
    if (FVersion == TSocksVersion::Socks5) {
        // Offer user/password only when we have them; "no authentication" is always offered.
        QByteArray greeting("\x05", 1);
        // The explicit lengths are needed because the literals hold zero bytes, at which a plain C
        // string would end. The first byte counts the methods that follow.
        if (FUser.isEmpty())
            greeting.append("\x01\x00", 2);
        else
            greeting.append("\x02\x00\x02", 3);
        FStep = TStep::MethodReply;
        SendHandshake(greeting);
        return;
    }
    // SOCKS 4 carries the destination as an IPv4 address; 4A may carry a name instead.
    QHostAddress address;
    const bool isIPv4 = address.setAddress(FHost) && address.protocol() == QAbstractSocket::IPv4Protocol;
    // User and name are sent zero-terminated, so a zero inside either would end the field early
    // and shift the rest of the request.
    if ((FVersion == TSocksVersion::Socks4 && !isIPv4) || FUser.contains('\0') || FHost.contains(QChar(0))) {
        Fail(socksUnknownAddressType, SocksErrorText(socksUnknownAddressType));
        return;
    }
    QByteArray request("\x04\x01", 2);
    AppendPort(request, FPort);
    const quint32 ip = isIPv4 ? address.toIPv4Address() : 1; // 0.0.0.1: "the name follows"
    for (int shift = 24; shift >= 0; shift -= 8)
        request.append(static_cast<char>((ip >> shift) & 0xFF));
    request.append(FUser);
    request.append('\0');
    if (!isIPv4) {
        request.append(FHost.toUtf8());
        request.append('\0');
    }
    FStep = TStep::Socks4Reply;
    SendHandshake(request);
}

// Reached from the method reply when no authentication is needed, or after it has succeeded. The
// host goes out as an IPv4 address, an IPv6 address or a name, whichever FHost parses as, so names
// are resolved by the proxy.
void TSocksLayer::SendConnectRequest()
{
    QByteArray request("\x05\x01\x00", 3);
    QHostAddress address;
    if (address.setAddress(FHost) && address.protocol() == QAbstractSocket::IPv4Protocol) {
        request.append('\x01');
        const quint32 ip = address.toIPv4Address();
        for (int shift = 24; shift >= 0; shift -= 8)
            request.append(static_cast<char>((ip >> shift) & 0xFF));
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        request.append('\x04');
        const Q_IPV6ADDR ip = address.toIPv6Address();
        request.append(reinterpret_cast<const char *>(ip.c), 16);
    } else {
        const QByteArray name = FHost.toUtf8();
        // The length travels in one byte, so 255 is the longest name that can be sent. A 15-byte
        // name gives a request of 3 + 1 + 1 + 15 + 2 = 22 bytes.
        if (name.isEmpty() || name.size() > 255) {
            Fail(socksUnknownAddressType, SocksErrorText(socksUnknownAddressType));
            return;
        }
        request.append('\x03');
        request.append(static_cast<char>(name.size()));
        request.append(name);
    }
    AppendPort(request, FPort);
    FStep = TStep::ConnectReply;
    SendHandshake(request);
}

// Each case returns without touching the buffer until its reply is long enough, then removes just
// that reply. The loop goes on to the next step and ends once Succeed or Fail has changed the
// state.
void TSocksLayer::Parse(QByteArray &in)
{
    while (Negotiating()) {
        switch (FStep) {
        case TStep::Socks4Reply: {
            if (in.size() < 8)
                return;
            // The reply's version byte is 0; some servers put their own version (4) there.
            if (Byte(in, 0) != 0 && Byte(in, 0) != 4) {
                Fail(socksProtocolError, SocksErrorText(socksProtocolError));
                return;
            }
            // Copied before the reply is removed, as the bytes are gone afterwards.
            const quint8 status = Byte(in, 1);
            in.remove(0, 8);
            switch (status) {
            case 90: Succeed(); return;
            case 91: Fail(socksRequestRejected, SocksErrorText(socksRequestRejected)); return;
            case 92: Fail(socksIdentdUnreachable, SocksErrorText(socksIdentdUnreachable)); return;
            case 93: Fail(socksUserCodeMismatch, SocksErrorText(socksUserCodeMismatch)); return;
            default: Fail(socksUnknownError, SocksErrorText(socksUnknownError)); return;
            }
        }
        case TStep::MethodReply: {
            if (in.size() < 2)
                return;
            const quint8 version = Byte(in, 0), method = Byte(in, 1);
            in.remove(0, 2);
            if (version != 5) {
                Fail(socksVersionError, SocksErrorText(socksVersionError));
            } else if (method == 0x00) {
                SendConnectRequest();
            } else if (method == 0x02 && !FUser.isEmpty()) {
                // Both lengths are sent as single bytes. The test sits here and not in Begin, so
                // long credentials matter only when the proxy asks for them.
                if (FUser.size() > 255 || FPassword.size() > 255) {
                    Fail(socksAuthenticationFailed, SocksErrorText(socksAuthenticationFailed));
                    return;
                }
                // User "bob" with password "pw" gives 01 03 "bob" 02 "pw", 8 bytes.
                QByteArray auth("\x01", 1);
                auth.append(static_cast<char>(FUser.size()));
                auth.append(FUser);
                auth.append(static_cast<char>(FPassword.size()));
                auth.append(FPassword);
                FStep = TStep::AuthReply;
                SendHandshake(auth);
            } else {
                Fail(socksAuthMethodError, SocksErrorText(socksAuthMethodError));
            }
            break;
        }
        case TStep::AuthReply: {
            if (in.size() < 2)
                return;
            const quint8 status = Byte(in, 1);
            in.remove(0, 2);
            if (status != 0)
                Fail(socksAuthenticationFailed, SocksErrorText(socksAuthenticationFailed));
            else
                SendConnectRequest();
            break;
        }
        case TStep::ConnectReply: {
            // ConnectReplyLength looks at bytes 3 and 4, so it must not be called with fewer than
            // five.
            if (in.size() < 5)
                return;
            if (Byte(in, 0) != 5) {
                Fail(socksVersionError, SocksErrorText(socksVersionError));
                return;
            }
            const quint8 status = Byte(in, 1);
            const qsizetype length = ConnectReplyLength(in);
            if (length == 0) {
                Fail(socksProtocolError, SocksErrorText(socksProtocolError));
                return;
            }
            // A refusal is reported from the first five bytes, without waiting for the address and
            // port. Status 5, for example, becomes socksGeneralFailure + 4.
            if (status != 0) {
                // Replies 1 to 8 map in order onto the errors from socksGeneralFailure on.
                const int error = status <= 8 ? socksGeneralFailure + status - 1 : socksUnknownError;
                Fail(error, SocksErrorText(error));
                return;
            }
            if (in.size() < length)
                return;
            // The whole reply has to be consumed before Succeed, as the next byte below already
            // belongs to the destination's stream.
            in.remove(0, length);
            Succeed();
            return;
        }
        }
    }
}

qsizetype TSocksLayer::ReplyBytesWanted(const QByteArray &in) const
{
    switch (FStep) {
    case TStep::Socks4Reply:
        return 8 - in.size();
    case TStep::MethodReply:
    case TStep::AuthReply:
        return 2 - in.size();
    case TStep::ConnectReply:
        break;
    }
    // Even the shortest connect reply is longer than five bytes, so reading five first cannot
    // overrun it. For IPv4 the second read then wants 10 - 5 = 5. The lower bound of 1 keeps the
    // promise made to LayerReadable when the length is 0.
    return in.size() < 5 ? 5 - in.size() : qMax<qsizetype>(1, ConnectReplyLength(in) - in.size());
}
