/*
 * Translates between three ways of naming a failure: system errno values, Qt host lookup results,
 * and the single set of error numbers that the socket reports. One constant table drives both
 * directions: the two converters scan it by errno or by lookup result to get a number, and the
 * text functions scan it by number to get words. Several errno values may share a number, so the
 * way back can lead to a different row than the way in. Row order therefore matters, because each
 * scan stops at its first match. Nothing here changes after start-up, and the functions need no
 * order of calls.
 */
#include "platform/net/WSocketErrors.h"

#include <QtGlobal>

#include <cerrno>

namespace {

// Where an error number comes from: a system error, a lookup failure, or neither (a number
// the socket makes itself).
struct TErrorEntry
{
    // Not unique: EACCES and EPERM both give WSAEACCES. The first row with a code supplies its
    // text, so keep the preferred wording first when adding another errno for the same code.
    int Code;
    // Also selects the text source: a nonzero value makes the technical style ask the system for
    // its wording.
    int Errno;                          // 0: none
    QHostInfo::HostInfoError Lookup;    // NoError: none
    // Shown in the technical style for rows whose Errno is 0, where the system has no text to
    // offer. Both texts are read as Latin-1, so keep other characters out of them.
    const char *Tech;
    const char *Friendly;
};

// Stands for "no mapping" in the table although Qt uses the same value for success, so a scan by
// lookup result has to rule out success first.
constexpr QHostInfo::HostInfoError NoLookup = QHostInfo::NoError;

// The one table: every mapping and every text lives here.
const TErrorEntry ErrorTable[] = {
    {WSAEINTR, EINTR, NoLookup, "Interrupted system call", "The operation was interrupted"},
    {WSAEBADF, EBADF, NoLookup, "Bad file number", "Invalid socket"},
    {WSAEACCES, EACCES, NoLookup, "Permission denied", "Access to the network was denied"},
    {WSAEACCES, EPERM, NoLookup, "Permission denied", "Access to the network was denied"},
    {WSAEFAULT, EFAULT, NoLookup, "Bad address", "Invalid address"},
    {WSAEINVAL, EINVAL, NoLookup, "Invalid argument", "Invalid argument"},
    {WSAEMFILE, EMFILE, NoLookup, "Too many open files", "Too many open connections"},
    {WSAEMFILE, ENFILE, NoLookup, "Too many open files", "Too many open connections"},
    {WSAEWOULDBLOCK, EWOULDBLOCK, NoLookup, "Operation would block", "The operation would block"},
    {WSAEINPROGRESS, EINPROGRESS, NoLookup, "Operation now in progress", "The operation is in progress"},
    {WSAEALREADY, EALREADY, NoLookup, "Operation already in progress", "The operation is already in progress"},
    {WSAENOTSOCK, ENOTSOCK, NoLookup, "Socket operation on non-socket", "Invalid socket"},
    {WSAEDESTADDRREQ, EDESTADDRREQ, NoLookup, "Destination address required", "No destination address given"},
    {WSAEMSGSIZE, EMSGSIZE, NoLookup, "Message too long", "Message too long"},
    {WSAEPROTOTYPE, EPROTOTYPE, NoLookup, "Protocol wrong type for socket", "Wrong protocol for this connection"},
    {WSAENOPROTOOPT, ENOPROTOOPT, NoLookup, "Protocol not available", "Protocol option not available"},
    {WSAEPROTONOSUPPORT, EPROTONOSUPPORT, NoLookup, "Protocol not supported", "Protocol not supported"},
    {WSAESOCKTNOSUPPORT, ESOCKTNOSUPPORT, NoLookup, "Socket type not supported", "Socket type not supported"},
    {WSAEOPNOTSUPP, EOPNOTSUPP, NoLookup, "Operation not supported on socket", "Operation not supported"},
    {WSAEPFNOSUPPORT, EPFNOSUPPORT, NoLookup, "Protocol family not supported", "Protocol family not supported"},
    {WSAEAFNOSUPPORT, EAFNOSUPPORT, NoLookup, "Address family not supported by protocol family",
     "This kind of address is not supported"},
    {WSAEADDRINUSE, EADDRINUSE, NoLookup, "Address already in use", "The local address or port is already in use"},
    {WSAEADDRNOTAVAIL, EADDRNOTAVAIL, NoLookup, "Address not available",
     "The address is not available on this computer"},
    {WSAENETDOWN, ENETDOWN, NoLookup, "Network is down", "The network is down"},
    {WSAENETUNREACH, ENETUNREACH, NoLookup, "Network is unreachable", "The network cannot be reached"},
    {WSAENETRESET, ENETRESET, NoLookup, "Network dropped connection on reset", "The network dropped the connection"},
    {WSAECONNABORTED, ECONNABORTED, NoLookup, "Connection aborted", "The connection was aborted"},
    {WSAECONNRESET, ECONNRESET, NoLookup, "Connection reset by peer", "The connection was reset by the remote side"},
    // Writing to a connection that the peer has already closed.
    {WSAECONNRESET, EPIPE, NoLookup, "Connection reset by peer", "The connection was reset by the remote side"},
    {WSAENOBUFS, ENOBUFS, NoLookup, "No buffer space available", "Out of memory for the connection"},
    {WSAENOBUFS, ENOMEM, NoLookup, "No buffer space available", "Out of memory for the connection"},
    {WSAEISCONN, EISCONN, NoLookup, "Socket is already connected", "Already connected"},
    {WSAENOTCONN, ENOTCONN, NoLookup, "Socket is not connected", "Not connected"},
    {WSAESHUTDOWN, ESHUTDOWN, NoLookup, "Cannot send after socket shutdown", "The connection was shut down"},
    {WSAETOOMANYREFS, ETOOMANYREFS, NoLookup, "Too many references", "Too many references"},
    {WSAETIMEDOUT, ETIMEDOUT, NoLookup, "Connection timed out", "The connection timed out"},
    {WSAECONNREFUSED, ECONNREFUSED, NoLookup, "Connection refused",
     "The server refused the connection (no server is running on that port)"},
    {WSAELOOP, ELOOP, NoLookup, "Too many levels of symbolic links", "Too many levels of symbolic links"},
    {WSAENAMETOOLONG, ENAMETOOLONG, NoLookup, "File name too long", "Name too long"},
    {WSAEHOSTDOWN, EHOSTDOWN, NoLookup, "Host is down", "The remote computer is down"},
    {WSAEHOSTUNREACH, EHOSTUNREACH, NoLookup, "No route to host", "The remote computer cannot be reached"},
    {WSAHOST_NOT_FOUND, 0, QHostInfo::HostNotFound, "Host not found", "The host name is not known"},
    {WSATRY_AGAIN, 0, QHostInfo::UnknownError, "Non-authoritative host not found",
     "The name server could not be asked; try again later"},
    {WSANO_RECOVERY, 0, NoLookup, "Non-recoverable error", "The name server reported a serious error"},
    {WSANO_DATA, 0, NoLookup, "Valid name, no data record of requested type",
     "The host name has no address of the requested kind"},
    {TlsErrHandshakeFailed, 0, NoLookup, "TLS handshake failed", "The secure connection could not be set up"},
    {TlsErrTruncated, 0, NoLookup, "TLS stream truncated",
     "The secure connection ended without its proper close; data may be missing"},
    {TlsErrProtocol, 0, NoLookup, "TLS protocol error", "The secure connection failed"},
};

// Linear search by socket error number. The result points into the constant table, so callers must
// not free it; it is null for a number without a row.
const TErrorEntry *FindCode(int code)
{
    for (const TErrorEntry &entry : ErrorTable)
        if (entry.Code == code)
            return &entry;
    return nullptr;
}

} // namespace

// Many-to-one: EPIPE and ECONNRESET both come out as WSAECONNRESET, and the original errno cannot
// be recovered from the result.
int WSocketErrorFromErrno(int errnoValue)
{
    // Must come before the scan: rows without an errno hold 0 there, so success would match the
    // first of them and come back as WSAHOST_NOT_FOUND.
    if (errnoValue == 0)
        return 0;
    for (const TErrorEntry &entry : ErrorTable)
        if (entry.Errno == errnoValue)
            return entry.Code;
    // An errno without a row still has to come back as a failure; 0 would read as success. Its
    // text will then be that of an aborted connection.
    return WSAECONNABORTED;
}

int WSocketErrorFromLookup(QHostInfo::HostInfoError lookupError)
{
    // Without this check, success would match the very first row, whose Lookup is NoLookup, and be
    // reported as WSAEINTR.
    if (lookupError == QHostInfo::NoError)
        return 0;
    for (const TErrorEntry &entry : ErrorTable)
        if (entry.Lookup == lookupError)
            return entry.Code;
    // Same answer as the UnknownError row, so a lookup result the table doesn't list is also
    // treated as a temporary failure.
    return WSATRY_AGAIN;
}

// Works from the number alone, so an EPERM that became WSAEACCES is worded as EACCES, the first
// row with that code. Every style other than wsErrFriendly gets the technical text.
QString WSocketErrorDesc(int errorCode, TSocketErrs style)
{
    if (errorCode == 0)
        return QStringLiteral("No Error");
    const TErrorEntry *entry = FindCode(errorCode);
    // Keeps the row accesses below from using a null pointer. The number itself is left out here;
    // WSocketErrorText adds it.
    if (!entry)
        return QStringLiteral("Unknown Error");
    if (style == wsErrFriendly)
        return QString::fromLatin1(entry->Friendly);
    // A system error reads as the system words it, in the user's language.
    return entry->Errno ? qt_error_string(entry->Errno) : QString::fromLatin1(entry->Tech);
}

// Wraps WSocketErrorDesc for display. If 99999 has no row, for example, the result is "Unknown
// Error (#99999)", while a listed code gives its text without a number.
QString WSocketErrorText(int errorCode, TSocketErrs style)
{
    // The numbers are the engine's own; a user sees them only when no text is known.
    if (errorCode != 0 && !FindCode(errorCode))
        return WSocketErrorDesc(errorCode, style) + QStringLiteral(" (#") + QString::number(errorCode)
            + QLatin1Char(')');
    // Reached for 0 and for listed codes, so success reads "No Error" with no number after it.
    return WSocketErrorDesc(errorCode, style);
}
