#pragma once
// Small helpers of the network tests: pumping the event loop with a deadline, an echo server,
// a scripted server for peers that misbehave, and a recorder of a socket's events.
#include "platform/net/WSocket.h"
#include "tests/fixtures/ServerProcess.h"

#include <QEventLoop>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

// Runs the event loop until done() holds or the time is up; answers done().
inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Runs the event loop for a while, whatever happens.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

// A server on 127.0.0.1 that hands each new connection to a script.
class ScriptedServer : public QTcpServer
{
public:
    using TScript = std::function<void(QTcpSocket *)>;
    explicit ScriptedServer(TScript script) : FScript(std::move(script))
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = nextPendingConnection())
                FScript(client);
        });
    }
    QString PortText() const { return QString::number(serverPort()); }

private:
    TScript FScript;
};

// Sends back everything it receives.
class EchoServer : public ScriptedServer
{
public:
    EchoServer()
        : ScriptedServer([](QTcpSocket *client) {
              QObject::connect(client, &QTcpSocket::readyRead, client, [client] { client->write(client->readAll()); });
              QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
          })
    {
    }
};

// Records what a socket reports.
struct TEventLog
{
    std::optional<int> Connected;
    std::optional<int> Closed;
    std::optional<int> DnsDone;
    int DataSent = 0;
    int ProxyError = 0;
    QString ProxyErrorText;
    QByteArray Received;

    // Hooks every event; received bytes are read and kept.
    void Watch(TWSocket &socket)
    {
        socket.OnSessionConnected = [this](TWSocket *, int error) { Connected = error; };
        socket.OnSessionClosed = [this](TWSocket *, int error) { Closed = error; };
        socket.OnDnsLookupDone = [this](TWSocket *, int error) { DnsDone = error; };
        socket.OnDataSent = [this](TWSocket *, int) { ++DataSent; };
        socket.OnDataAvailable = [this](TWSocket *sender, int) {
            char buffer[65536];
            const qint64 count = sender->Receive(buffer, sizeof buffer);
            if (count > 0)
                Received.append(buffer, count);
        };
        auto proxyError = [this](TWSocket *, int error, const QString &text) {
            ProxyError = error;
            ProxyErrorText = text;
        };
        socket.OnSocksError = proxyError;
        socket.OnHttpTunnelError = proxyError;
    }
};

// Bytes that are easy to check after a round trip.
inline QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + i / 7919) & 0xFF);
    return bytes;
}
