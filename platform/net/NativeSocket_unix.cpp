/*
 * Wraps the Linux TCP socket calls so that callers work with handles, QHostAddress and WSA error
 * numbers instead of errno and sockaddr. A client calls Create, then Connect; on WSAEINPROGRESS it
 * waits until the socket is writable and asks ConnectResult. A server calls Create, Bind, Listen
 * and then Accept for each client. The caller owns a handle until it passes it to Close. The state
 * kept here is the pair of growth limits cached by BufferGrowthLimit.
 */
#include "platform/net/NativeSocket.h"
#include "platform/net/WSocketErrors.h"

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NativeSocket {

namespace {

// Must run directly after the failed call, because a library call in between may overwrite errno.
int LastError()
{
    return WSocketErrorFromErrno(errno);
}

// The proc files separate numbers with tabs and end in a newline; simplified() turns that into
// single spaces, so that the split gives clean fields. A file that cannot be opened gives an empty
// list.
QList<QByteArray> ProcFields(const char *path)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
}

int ReadGrowthLimit(bool receive)
{
    // "min default max" of the system's automatic sizing; receive buffers stay at the default
    // when the system is told not to size them.
    const QList<QByteArray> sizes = ProcFields(receive ? "/proc/sys/net/ipv4/tcp_rmem" : "/proc/sys/net/ipv4/tcp_wmem");
    if (sizes.size() != 3)
        return 0;
    // With "4096 131072 6291456" the answer is 6291456, or 131072 for receiving when the switch
    // reads "0". An unreadable switch counts as on, since value(0) of an empty list is an empty
    // array.
    const bool grows = !receive || ProcFields("/proc/sys/net/ipv4/tcp_moderate_rcvbuf").value(0) != "0";
    return int(qMin<qint64>(sizes[grows ? 2 : 1].toLongLong(), INT_MAX));
}

// Returns the length that belongs to the family written. Any protocol other than IPv6 takes the
// IPv4 form, the same test by which Create picks the socket's family; the two must agree for the
// system to accept the address.
socklen_t ToSockAddr(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
{
    // Fields not set below, such as the IPv6 flow information, would otherwise reach the system
    // with stack contents.
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
        in6->sin6_scope_id = address.scopeId().toUInt();
        return sizeof(sockaddr_in6);
    }
    auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
    in4->sin_family = AF_INET;
    in4->sin_port = htons(port);
    // Qt gives the address in host byte order and the system wants network order; FromSockAddr
    // converts back.
    in4->sin_addr.s_addr = htonl(address.toIPv4Address());
    return sizeof(sockaddr_in);
}

void FromSockAddr(const sockaddr_storage &storage, QHostAddress &address, quint16 &port)
{
    if (storage.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(&storage);
        address.setAddress(in6->sin6_addr.s6_addr);
        port = ntohs(in6->sin6_port);
    } else {
        const auto *in4 = reinterpret_cast<const sockaddr_in *>(&storage);
        address.setAddress(ntohl(in4->sin_addr.s_addr));
        port = ntohs(in4->sin_port);
    }
}

int SetInt(THandle handle, int level, int option, int value)
{
    return ::setsockopt(handle, level, option, &value, sizeof value) == 0 ? 0 : LastError();
}

} // namespace

// On failure the handle becomes InvalidHandle, which Close ignores, so cleanup needs no separate
// case.
int Create(QAbstractSocket::NetworkLayerProtocol family, THandle &handle)
{
    const int domain = family == QAbstractSocket::IPv6Protocol ? AF_INET6 : AF_INET;
    handle = ::socket(domain, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
    if (handle < 0) {
        handle = InvalidHandle;
        return LastError();
    }
    // Keeps IPv4 peers off the IPv6 socket, so that an IPv4 socket can hold the same port beside
    // it.
    if (domain == AF_INET6)
        SetInt(handle, IPPROTO_IPV6, IPV6_V6ONLY, 1);
    return 0;
}

void Close(THandle handle)
{
    // No retry on EINTR: the descriptor is released either way on Linux.
    if (handle != InvalidHandle)
        ::close(handle);
}

int Bind(THandle handle, const QHostAddress &address, quint16 port)
{
    // Lets a listener take a port whose earlier connections are still in TIME_WAIT; two live
    // listeners on one port are still refused with WSAEADDRINUSE.
    SetInt(handle, SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_storage storage;
    const socklen_t len = ToSockAddr(address, port, storage);
    return ::bind(handle, reinterpret_cast<sockaddr *>(&storage), len) == 0 ? 0 : LastError();
}

int Listen(THandle handle, int backlog)
{
    return ::listen(handle, backlog) == 0 ? 0 : LastError();
}

// On a non-blocking socket EINPROGRESS is the usual answer, not a failure, so it is reported apart
// from the other errors.
int Connect(THandle handle, const QHostAddress &address, quint16 port)
{
    sockaddr_storage storage;
    const socklen_t len = ToSockAddr(address, port, storage);
    int rc;
    do
        rc = ::connect(handle, reinterpret_cast<sockaddr *>(&storage), len);
    while (rc < 0 && errno == EINTR);
    if (rc == 0)
        return 0;
    if (errno == EINPROGRESS)
        return WSAEINPROGRESS;
    return LastError();
}

// Reading SO_ERROR also clears it: the outcome of an attempt can be fetched once, and the caller
// has to keep it.
int ConnectResult(THandle handle)
{
    int value = 0;
    socklen_t len = sizeof value;
    if (::getsockopt(handle, SOL_SOCKET, SO_ERROR, &value, &len) != 0)
        return LastError();
    return WSocketErrorFromErrno(value);
}

// On Linux an accepted socket does not inherit the listener's non-blocking mode, so the flags are
// given again here.
int Accept(THandle handle, THandle &client)
{
    do
        client = ::accept4(handle, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    while (client < 0 && errno == EINTR);
    if (client >= 0)
        return 0;
    client = InvalidHandle;
    return LastError();
}

// With peek the bytes stay queued and the next Receive returns them again. A maxLen of 0 also
// yields 0, which a caller cannot tell from the end of the stream.
qint64 Receive(THandle handle, char *data, qint64 maxLen, int &error, bool peek)
{
    ssize_t rc;
    do
        rc = ::recv(handle, data, static_cast<size_t>(maxLen), peek ? MSG_PEEK : 0);
    while (rc < 0 && errno == EINTR);
    error = rc < 0 ? LastError() : 0;
    return rc;
}

// May take fewer bytes than offered; the caller keeps the rest. MSG_NOSIGNAL turns a write to a
// closed connection into an error instead of a process-ending SIGPIPE.
qint64 Send(THandle handle, const char *data, qint64 len, int &error)
{
    ssize_t rc;
    do
        rc = ::send(handle, data, static_cast<size_t>(len), MSG_NOSIGNAL);
    while (rc < 0 && errno == EINTR);
    error = rc < 0 ? LastError() : 0;
    return rc;
}

int Shutdown(THandle handle, int how)
{
    const int mode = how == 0 ? SHUT_RD : how == 1 ? SHUT_WR : SHUT_RDWR;
    return ::shutdown(handle, mode) == 0 ? 0 : LastError();
}

// On with 0 seconds makes the later close drop unsent data and reset the connection.
int SetLinger(THandle handle, bool on, int seconds)
{
    linger value{on ? 1 : 0, seconds};
    return ::setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0 ? 0 : LastError();
}

int SetBufferSize(THandle handle, bool receive, int size)
{
    return SetInt(handle, SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, size);
}

// With a growth limit of 6291456 and a wanted size of 4194304 nothing is set. An unknown limit is
// 0, so the current size decides then.
int RaiseBufferSize(THandle handle, bool receive, int size)
{
    if (BufferGrowthLimit(receive) >= size || BufferSize(handle, receive) >= size)
        return 0;
    return SetBufferSize(handle, receive, size);
}

int BufferGrowthLimit(bool receive)
{
    // Read once: every data connection asks, and a walk over a thousand folders opens a thousand.
    static const int sendLimit = ReadGrowthLimit(false);
    static const int receiveLimit = ReadGrowthLimit(true);
    return receive ? receiveLimit : sendLimit;
}

int BufferSize(THandle handle, bool receive)
{
    int value = 0;
    socklen_t len = sizeof value;
    if (::getsockopt(handle, SOL_SOCKET, receive ? SO_RCVBUF : SO_SNDBUF, &value, &len) != 0)
        return 0;
    return value;
}

qint64 UnackedBytes(THandle handle)
{
    int count = 0;
    return ::ioctl(handle, SIOCOUTQ, &count) == 0 ? count : 0;
}

// Milliseconds are cut to whole seconds but never below 1, as the system rejects 0: 45500 becomes
// 45 and 300 becomes 1. The timing options are reached only with keep-alive on and a positive
// timeMs.
int SetKeepAlive(THandle handle, bool on, int timeMs, int intervalMs)
{
    if (const int error = SetInt(handle, SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0))
        return error;
    if (!on || timeMs <= 0)
        return 0;
    // The system counts in whole seconds.
    if (const int error = SetInt(handle, IPPROTO_TCP, TCP_KEEPIDLE, qMax(1, timeMs / 1000)))
        return error;
    return SetInt(handle, IPPROTO_TCP, TCP_KEEPINTVL, qMax(1, intervalMs / 1000));
}

// After a Bind to port 0 this tells which port the system chose. On failure address and port stay
// as they were.
int LocalAddress(THandle handle, QHostAddress &address, quint16 &port)
{
    sockaddr_storage storage;
    socklen_t len = sizeof storage;
    if (::getsockname(handle, reinterpret_cast<sockaddr *>(&storage), &len) != 0)
        return LastError();
    FromSockAddr(storage, address, port);
    return 0;
}

int PeerAddress(THandle handle, QHostAddress &address, quint16 &port)
{
    sockaddr_storage storage;
    socklen_t len = sizeof storage;
    if (::getpeername(handle, reinterpret_cast<sockaddr *>(&storage), &len) != 0)
        return LastError();
    FromSockAddr(storage, address, port);
    return 0;
}

// Numbers are tried first: "21" gives 21, while "70000" is refused without a name lookup. Port is
// written only on success.
bool PortOfService(const QString &service, quint16 &port)
{
    bool ok = false;
    const uint number = service.trimmed().toUInt(&ok);
    if (ok) {
        if (number > 65535)
            return false;
        port = static_cast<quint16>(number);
        return true;
    }
    const QByteArray name = service.trimmed().toLatin1();
    if (name.isEmpty())
        return false;
    servent entry;
    servent *result = nullptr;
    char buffer[1024];
    // The _r form fills the caller's buffer instead of shared static memory. A name that is not
    // found can return 0 with a null result, so both are tested.
    if (::getservbyname_r(name.constData(), "tcp", &entry, buffer, sizeof buffer, &result) != 0 || !result)
        return false;
    port = ntohs(static_cast<uint16_t>(result->s_port));
    return true;
}

} // namespace NativeSocket
