// Throughput of one TWSocket connection over loopback, next to a plain socat pipe on the same
// machine, and the rate a throttled transfer achieves against its budget.
//
//   build/release/bench/SocketThroughputBench
//
// Loopback: "bytes_per_second" of BM_WSocketLoopback against BM_SocatLoopback.
// Throttling: "rate_vs_limit" is the achieved rate divided by the limit; it stays at or below 1.
#include "platform/net/WSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "SocketThroughputBench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// Sleeps in the event loop until done(); the timer only makes sure done() is looked at.
void PumpUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer tick;
    tick.start(50);
    while (!done())
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Receives `total` bytes on a listener of its own thread; answers the elapsed nanoseconds from
// the first byte's connection to the last byte.
struct TReceiver
{
    std::promise<quint16> Port;
    std::thread Thread;
    std::atomic<qint64> Received{0};

    void Run(qint64 total)
    {
        Thread = std::thread([this, total] {
            QEventLoop loop; // gives this thread an event dispatcher
            TWSocket listener, server;
            std::vector<char> buffer(256 * 1024);
            bool done = false;
            server.OnDataAvailable = [&](TWSocket *sender, int) {
                const qint64 count = sender->Receive(buffer.data(), static_cast<qint64>(buffer.size()));
                if (count > 0 && (Received += count) >= total)
                    done = true;
            };
            server.OnSessionClosed = [&](TWSocket *, int) { done = true; };
            listener.OnSessionAvailable = [&](TWSocket *sender, int) {
                const NativeSocket::THandle handle = sender->Accept();
                sender->Close();
                server.Dup(handle);
            };
            listener.SetAddr(QStringLiteral("127.0.0.1"));
            listener.SetPort(QStringLiteral("0"));
            listener.Listen();
            Port.set_value(listener.GetXPort());
            PumpUntil([&] { return done; });
        });
    }
};

// Sends `total` bytes in blocks, one block per OnDataSent, as the FTP engine's upload does.
qint64 SendAll(quint16 port, qint64 total, qint64 limit)
{
    TWSocket client;
    const QByteArray block(1024 * 1024, 'x');
    qint64 sent = 0;
    bool connected = false, closed = false;
    client.SetBandwidthLimit(limit);
    client.SetBandwidthSampling(1000);
    client.OnSessionConnected = [&](TWSocket *sender, int error) {
        connected = true;
        if (!error) {
            sender->SendStr(block);
            sent += block.size();
        }
    };
    client.OnDataSent = [&](TWSocket *sender, int) {
        if (sent >= total) {
            sender->ShutDown(1);
            return;
        }
        const qint64 count = qMin<qint64>(block.size(), total - sent);
        sender->Send(block.constData(), count);
        sent += count;
    };
    client.OnSessionClosed = [&](TWSocket *, int) { closed = true; };
    client.SetAddr(QStringLiteral("127.0.0.1"));
    client.SetPort(QString::number(port));
    client.Connect();
    PumpUntil([&] { return connected && ((sent >= total && client.BufferedByteCount() == 0) || closed); });
    return sent;
}

void BM_WSocketLoopback(benchmark::State &state)
{
    EnsureApplication();
    const qint64 total = state.range(0) * 1024 * 1024;
    for (auto _ : state) {
        TReceiver receiver;
        receiver.Run(total);
        const quint16 port = receiver.Port.get_future().get();
        QElapsedTimer clock;
        clock.start();
        SendAll(port, total, 0);
        while (receiver.Received < total)
            QThread::usleep(100);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        receiver.Thread.join();
    }
    state.SetBytesProcessed(total * static_cast<qint64>(state.iterations()));
}
BENCHMARK(BM_WSocketLoopback)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same amount through socat on both ends, the reference for the loopback figure.
void BM_SocatLoopback(benchmark::State &state)
{
    EnsureApplication();
    const qint64 total = state.range(0) * 1024 * 1024;
    for (auto _ : state) {
        const quint16 port = FreePort();
        QProcess receiver;
        receiver.setStandardOutputFile(QProcess::nullDevice());
        receiver.start(QStringLiteral("socat"), {QStringLiteral("-u"), QStringLiteral("-b"), QStringLiteral("262144"),
                                                 QStringLiteral("TCP-LISTEN:%1,bind=127.0.0.1,reuseaddr").arg(port),
                                                 QStringLiteral("STDOUT")});
        if (!receiver.waitForStarted()) {
            state.SkipWithError("socat is missing");
            return;
        }
        QThread::msleep(200); // no probe connection: socat serves exactly one
        QProcess sender;
        QElapsedTimer clock;
        clock.start();
        sender.start(QStringLiteral("socat"),
                     {QStringLiteral("-u"), QStringLiteral("-b"), QStringLiteral("262144"),
                      QStringLiteral("OPEN:/dev/zero,readbytes=%1").arg(total),
                      QStringLiteral("TCP:127.0.0.1:%1").arg(port)});
        sender.waitForFinished(-1);
        receiver.waitForFinished(-1);
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    }
    state.SetBytesProcessed(total * static_cast<qint64>(state.iterations()));
}
BENCHMARK(BM_SocatLoopback)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A throttled upload of a few MB: the achieved rate against the limit.
void BM_ThrottledTransfer(benchmark::State &state)
{
    EnsureApplication();
    const qint64 limit = state.range(0) * 1024;
    const qint64 total = 6 * 1024 * 1024;
    double ratio = 0;
    for (auto _ : state) {
        TReceiver receiver;
        receiver.Run(total);
        const quint16 port = receiver.Port.get_future().get();
        QElapsedTimer clock;
        clock.start();
        SendAll(port, total, limit);
        while (receiver.Received < total)
            QThread::usleep(100);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        ratio = static_cast<double>(total) / seconds / static_cast<double>(limit);
        receiver.Thread.join();
    }
    state.counters["rate_vs_limit"] = ratio;
    state.counters["budget_s"] = static_cast<double>(total) / static_cast<double>(limit);
}
BENCHMARK(BM_ThrottledTransfer)->Arg(2048)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
