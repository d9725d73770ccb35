#pragma once
// Socket error numbers in the Windows-socket style that the FTP engine branches on, and their
// texts. System errors (errno) and name-lookup failures are mapped onto them by one table.
#include <QHostInfo>
#include <QString>

// How error texts read: the technical name of the error, or a sentence for the user.
enum TSocketErrs { wsErrTech, wsErrFriendly };

enum : int {
    WSAEINTR = 10004,
    WSAEBADF = 10009,
    WSAEACCES = 10013,
    WSAEFAULT = 10014,
    WSAEINVAL = 10022,
    WSAEMFILE = 10024,
    WSAEWOULDBLOCK = 10035,
    WSAEINPROGRESS = 10036,
    WSAEALREADY = 10037,
    WSAENOTSOCK = 10038,
    WSAEDESTADDRREQ = 10039,
    WSAEMSGSIZE = 10040,
    WSAEPROTOTYPE = 10041,
    WSAENOPROTOOPT = 10042,
    WSAEPROTONOSUPPORT = 10043,
    WSAESOCKTNOSUPPORT = 10044,
    WSAEOPNOTSUPP = 10045,
    WSAEPFNOSUPPORT = 10046,
    WSAEAFNOSUPPORT = 10047,
    WSAEADDRINUSE = 10048,
    WSAEADDRNOTAVAIL = 10049,
    WSAENETDOWN = 10050,
    WSAENETUNREACH = 10051,
    WSAENETRESET = 10052,
    WSAECONNABORTED = 10053,
    WSAECONNRESET = 10054,
    WSAENOBUFS = 10055,
    WSAEISCONN = 10056,
    WSAENOTCONN = 10057,
    WSAESHUTDOWN = 10058,
    WSAETOOMANYREFS = 10059,
    WSAETIMEDOUT = 10060,
    WSAECONNREFUSED = 10061,
    WSAELOOP = 10062,
    WSAENAMETOOLONG = 10063,
    WSAEHOSTDOWN = 10064,
    WSAEHOSTUNREACH = 10065,
    WSAHOST_NOT_FOUND = 11001,
    WSATRY_AGAIN = 11002,
    WSANO_RECOVERY = 11003,
    WSANO_DATA = 11004,
};

// Numbers of the TLS layer, which no system has.
enum : int {
    TlsErrHandshakeFailed = 12101, // the handshake failed, or the certificate was refused
    TlsErrTruncated = 12102,       // the TCP connection ended without the peer's close-notify
    TlsErrProtocol = 12103,        // a TLS failure after the handshake
};

// The error number of a system error (errno). An errno the table lacks gives WSAECONNABORTED,
// so that a caller always sees a socket error it knows.
int WSocketErrorFromErrno(int errnoValue);

// The error number of a failed name lookup.
int WSocketErrorFromLookup(QHostInfo::HostInfoError lookupError);

// The description of an error number: in the technical style the system's own text of the
// errno behind it ("Connection refused"); an unknown number gives "Unknown Error".
QString WSocketErrorDesc(int errorCode, TSocketErrs style = wsErrTech);

// The socket error text that goes into replies and logs: the description, with " (#" + number
// + ")" only for a number without a text.
QString WSocketErrorText(int errorCode, TSocketErrs style = wsErrTech);
