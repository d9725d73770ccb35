// The one table of socket error numbers: system errors and lookup failures map onto the
// numbers the FTP engine branches on, with their texts.
#include "platform/net/HttpTunnelLayer.h"
#include "platform/net/SocksLayer.h"
#include "platform/net/WSocketErrors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(WSocketErrorsTest, SystemErrorsMapOntoSocketNumbers)
{
    const std::pair<int, int> cases[] = {
        {0, 0},
        {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
        {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH},
        {ECONNABORTED, WSAECONNABORTED},
        {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},
        {ETIMEDOUT, WSAETIMEDOUT},
        {ECONNREFUSED, WSAECONNREFUSED},
        {EHOSTUNREACH, WSAEHOSTUNREACH},
        {EAGAIN, WSAEWOULDBLOCK},
        {ENOTCONN, WSAENOTCONN},
        {EDOM, WSAECONNABORTED}, // not a socket error at all
    };
    for (const auto &[errnoValue, expected] : cases)
        EXPECT_EQ(WSocketErrorFromErrno(errnoValue), expected) << "errno " << errnoValue;
}

TEST(WSocketErrorsTest, LookupFailuresMapOntoSocketNumbers)
{
    EXPECT_EQ(WSocketErrorFromLookup(QHostInfo::NoError), 0);
    EXPECT_EQ(WSocketErrorFromLookup(QHostInfo::HostNotFound), WSAHOST_NOT_FOUND);
    EXPECT_EQ(WSocketErrorFromLookup(QHostInfo::UnknownError), WSATRY_AGAIN);
}

TEST(WSocketErrorsTest, TextsAreTheSystemsOwnWithoutTheNumber)
{
    const struct
    {
        int Code;
        QString Text;
    } cases[] = {
        {WSAECONNREFUSED, qt_error_string(ECONNREFUSED)},
        {WSAECONNRESET, qt_error_string(ECONNRESET)},
        {WSAETIMEDOUT, qt_error_string(ETIMEDOUT)},
        {WSAEADDRINUSE, qt_error_string(EADDRINUSE)},
        {WSAHOST_NOT_FOUND, QStringLiteral("Host not found")},
        {TlsErrTruncated, QStringLiteral("TLS stream truncated")},
        {12345, QStringLiteral("Unknown Error (#12345)")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WSocketErrorText(c.Code), c.Text) << c.Code;
    // The tests run in the C locale.
    EXPECT_EQ(WSocketErrorText(WSAECONNREFUSED), QStringLiteral("Connection refused"));
    EXPECT_NE(WSocketErrorDesc(WSAECONNREFUSED, wsErrFriendly), WSocketErrorDesc(WSAECONNREFUSED, wsErrTech));
    // Every number of the table has a text in both styles.
    for (int code = 10000; code < 11100; ++code) {
        if (WSocketErrorDesc(code) != QStringLiteral("Unknown Error")) {
            EXPECT_FALSE(WSocketErrorDesc(code, wsErrFriendly).isEmpty()) << code;
        }
    }
}

TEST(WSocketErrorsTest, ProxyNumbersStayInTheirRanges)
{
    for (int code = socksNoError; code <= socksUnknownError; ++code)
        EXPECT_FALSE(SocksErrorText(code).isEmpty()) << code;
    EXPECT_TRUE(SocksErrorText(socksUnknownError + 1).isEmpty());
    EXPECT_EQ(socksUnknownError, 20017);
    EXPECT_FALSE(HttpTunnelErrorText(httpTunnelProtocolError).isEmpty());
    EXPECT_LT(httpTunnelBadRequest, 21100); // the status numbers start at 21100
}

} // namespace
