#pragma once
// The system calls of the socket layer, in one place: sockets are created close-on-exec and
// non-blocking, calls are repeated on EINTR, sending never raises SIGPIPE. Every call answers
// 0 or a socket error number (WSocketErrors.h).
#include <QHostAddress>
#include <QString>

namespace NativeSocket {

using THandle = int;
constexpr THandle InvalidHandle = -1;

int Create(QAbstractSocket::NetworkLayerProtocol family, THandle &handle);
void Close(THandle handle);

int Bind(THandle handle, const QHostAddress &address, quint16 port);
int Listen(THandle handle, int backlog);
// WSAEINPROGRESS while the connection is being made; 0 when it was made at once.
int Connect(THandle handle, const QHostAddress &address, quint16 port);
// The outcome of a connection attempt once the socket has become writable.
int ConnectResult(THandle handle);
int Accept(THandle handle, THandle &client);

// Count read (0 at the end of the stream) or -1 with the error (WSAEWOULDBLOCK: nothing yet).
qint64 Receive(THandle handle, char *data, qint64 maxLen, int &error, bool peek = false);
// Count written or -1 with the error (WSAEWOULDBLOCK: the system buffer is full).
qint64 Send(THandle handle, const char *data, qint64 len, int &error);
// how: 0 receiving, 1 sending, 2 both.
int Shutdown(THandle handle, int how);

int SetLinger(THandle handle, bool on, int seconds);
// Sets the buffer to exactly size (the system reports twice that) and stops the system from
// growing it.
int SetBufferSize(THandle handle, bool receive, int size);
// Makes the buffer at least size: set only when the system would not grow it that far by itself
// (its maximum for the direction is below size) and it is smaller now; otherwise the system's
// growth, which setting a size switches off, stays on.
int RaiseBufferSize(THandle handle, bool receive, int size);
int BufferSize(THandle handle, bool receive);
// The size up to which the system grows a TCP socket's buffer by itself; 0 when unknown.
int BufferGrowthLimit(bool receive);
// Bytes in the system's send queue that the peer has not acknowledged yet; 0 when unknown.
qint64 UnackedBytes(THandle handle);
// timeMs 0 keeps the system's keep-alive timing.
int SetKeepAlive(THandle handle, bool on, int timeMs, int intervalMs);

int LocalAddress(THandle handle, QHostAddress &address, quint16 &port);
int PeerAddress(THandle handle, QHostAddress &address, quint16 &port);

// A port given as a number or as a service name ("ftp"); false when it is neither.
bool PortOfService(const QString &service, quint16 &port);

} // namespace NativeSocket
