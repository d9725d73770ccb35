#pragma once
// The proxy an SSH connection goes through. The socket layer's proxy code makes the connection
// on the calling thread's event loop; its handle, with nothing of the server's stream read yet,
// then goes to libssh.
#include <QString>

#include <functional>

struct TSshProxy
{
    enum class TKind { None, Socks4, Socks4A, Socks5, Http };
    TKind Kind = TKind::None;
    QString Host;
    int Port = 0;
    // Empty: no authentication.
    QString User;
    QString Password;
};

class TSshProxyConnect
{
public:
    // Connects to host:port through the proxy while the thread's events run, for at most
    // timeout seconds (0: no limit). Answers the connected handle, which the caller owns from
    // then on, or -1 with Error() set.
    int Connect(const TSshProxy &proxy, const QString &host, int port, int timeout);
    // From a handler that runs while Connect waits: Connect fails at once.
    void Cancel();
    QString Error() const { return FError; }

private:
    std::function<void(int error)> FFinish;
    QString FError;
};
