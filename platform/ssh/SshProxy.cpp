/*
 * Connects to a host through a SOCKS or HTTP proxy and hands back the bare socket handle. Connect
 * sets up a TWSocket and runs a nested event loop until a socket event, the timer or Cancel
 * reports an outcome through FFinish.
 */
#include "platform/ssh/SshProxy.h"

#include "platform/net/WSocket.h"

#include <QEventLoop>
#include <QTimer>

namespace {

void UseProxy(TWSocket &socket, const TSshProxy &proxy)
{
    const QString port = QString::number(proxy.Port);
    if (proxy.Kind == TSshProxy::TKind::Http) {
        socket.SetHttpTunnelServer(proxy.Host);
        socket.SetHttpTunnelPort(port);
        if (!proxy.User.isEmpty()) {
            socket.SetHttpTunnelAuthType(htatBasic);
            socket.SetHttpTunnelUsercode(proxy.User);
            socket.SetHttpTunnelPassword(proxy.Password);
        }
        return;
    }
    // Connect has already refused None, so the last branch below stands for Socks5.
    socket.SetSocksServer(proxy.Host);
    socket.SetSocksPort(port);
    socket.SetSocksLevel(proxy.Kind == TSshProxy::TKind::Socks4    ? QStringLiteral("4")
                         : proxy.Kind == TSshProxy::TKind::Socks4A ? QStringLiteral("4A")
                                                                   : QStringLiteral("5"));
    if (!proxy.User.isEmpty()) {
        socket.SetSocksAuthentication(socksAuthenticateUsercode);
        socket.SetSocksUsercode(proxy.User);
        socket.SetSocksPassword(proxy.Password);
    }
}

} // namespace

int TSshProxyConnect::Connect(const TSshProxy &proxy, const QString &host, int port, int timeout)
{
    FError.clear();
    // Without a proxy server the socket would connect directly: going around the proxy the
    // user set is no option.
    if (proxy.Kind == TSshProxy::TKind::None || proxy.Host.trimmed().isEmpty()) {
        FError = QStringLiteral("No proxy server is set");
        return -1;
    }
    TWSocket socket;
    UseProxy(socket, proxy);
    socket.SetAddr(host);
    socket.SetPort(QString::number(port));

    constexpr int Waiting = -1;
    int result = Waiting;
    int handle = -1;
    QString proxyError;
    QEventLoop loop;
    // The first outcome wins: a close or time-out that follows a successful connect finds result
    // at 0 and changes nothing.
    FFinish = [&](int error) {
        if (result != Waiting)
            return;
        result = error;
        loop.quit();
    };
    socket.OnSocksError = socket.OnHttpTunnelError = [&](TWSocket *, int, const QString &text) { proxyError = text; };
    socket.OnSessionConnected = [&](TWSocket *sender, int error) {
        // At once: the server speaks first, and its greeting must stay in the connection.
        if (error == 0)
            handle = sender->TakeHandle();
        FFinish(error);
    };
    // A close without an error code would pass 0, which means connected here, so it is reported as
    // a reset.
    socket.OnSessionClosed = [this](TWSocket *, int error) { FFinish(error ? error : WSAECONNRESET); };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [this] { FFinish(WSAETIMEDOUT); });
    // QTimer counts milliseconds: a timeout of 15 becomes 15000.
    if (timeout > 0)
        timer.start(timeout * 1000);
    try {
        socket.Connect();
    } catch (const ESocketException &error) {
        proxyError = error.Message();
        FFinish(error.ErrorCode());
    }
    // An exception or an early event may have set the result already. A quit given before exec has
    // no effect, so entering the loop then would wait for an event that has passed.
    if (result == Waiting)
        loop.exec();
    // The function refers to locals of this call and must not outlive them.
    FFinish = nullptr;
    if (result == 0)
        return handle;
    NativeSocket::Close(handle); // connected after the wait had ended
    FError = proxyError.isEmpty() ? WSocketErrorText(result) : proxyError;
    return -1;
}

void TSshProxyConnect::Cancel()
{
    // Outside Connect there is no FFinish, and the call does nothing.
    if (FFinish)
        FFinish(WSAECONNABORTED);
}
