// Ten downloads at once in the main window (g_MaxThreadsCount 10) from vsftpd on the loopback:
// how late the window's thread handles a probe event posted every 50 ms from another thread
// (50th and 99th percentile over every probe of every round), the share of one core the
// window's thread used while the files came in, and the throughput next to ten curl processes
// downloading the same files at the same time from the same server.
// Aims: 99th percentile under 50 ms, at least 90 % of curl.
//
//   build/release/bench/ParallelTransfersBench [--rounds=3] [--size-mib=64] [benchmark flags]
//
// The window and curl take turns. The server gets a passive port range well above ten: with one
// port a transfer, vsftpd answers a PASV whose random port is taken with a bare "500", and both
// clients would be timed on their retry policy. Counters: "delay_p50_ms", "delay_p99_ms", "delay_max_ms",
// "gui_cpu_%" (median over the rounds), "window_MB_s" and "curl_MB_s" (medians, 10^6 bytes per
// second over all ten files), "vs_curl" (median of the rounds' ratios window / curl).
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferItemMaker.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/storage/ovRemoteFileStorageFileList.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "platform/messaging/WorkerThread.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int Transfers = 10;
int Rounds = 3;
int SizeMiB = 64;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// The value below which AShare of the values lie; 0 for none.
double Percentile(std::vector<double> AValues, double AShare)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const size_t index = size_t(std::ceil(AShare * double(AValues.size()))) - 1;
    return AValues[std::min(index, AValues.size() - 1)];
}

/// Posts an event to the window's thread every 50 ms from a thread of its own; the window's
/// thread notes how long each one waited.
class TProbe
{
public:
    explicit TProbe(std::vector<double> &ADelays) : FDelays(ADelays)
    {
        FThread = std::thread([this] {
            while (!FStop) {
                const auto posted = std::chrono::steady_clock::now();
                QMetaObject::invokeMethod(qApp, [this, posted] {
                    FDelays.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - posted).count());
                }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
    }
    ~TProbe()
    {
        FStop = true;
        FThread.join();
        // The last probes still waiting are handled while this object lives.
        QApplication::processEvents();
    }

private:
    std::vector<double> &FDelays;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

QString FileName(int AIndex)
{
    return QStringLiteral("f%1.bin").arg(AIndex);
}

void TenParallelDownloads(benchmark::State &state)
{
    VsftpdServer server({.PassivePorts = 8 * Transfers});
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const qint64 size = qint64(SizeMiB) * 1048576;
    {
        const QByteArray block = PseudoRandomBytes(1048576, 7);
        QByteArray content;
        content.reserve(size);
        for (int i = 0; i < SizeMiB; ++i)
            content += block;
        for (int i = 0; i < Transfers; ++i)
            server.Folder().WriteFile(QStringLiteral("pub/") + FileName(i), content);
    }
    QTemporaryDir local;
    const QString netrc = WriteBenchNetrc(local.path(), server);

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/pub"));
    g_MaxThreadsCount = Transfers;
    g_DelCompleted = true;
    TTransferScheduler::ResetTransferSemaphores();
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();

    const char *fault = nullptr;
    std::vector<double> delays, cpuShares, windowRates, curlRates, ratios;
    const double megabytes = double(size) * Transfers / 1e6;
    for (auto _ : state) {
        if (!window->Connector().ConnectToProfile(site)) {
            fault = "no connection";
            break;
        }
        TCustomRemoteFileListItem *folder = window->RemoteExplorer().SelectedDirectory();
        for (int round = 0; round < Rounds && !fault; ++round) {
            // The window.
            for (int i = 0; i < Transfers; ++i)
                QFile::remove(local.filePath(FileName(i)));
            QElapsedTimer clock;
            double cpu = 0;
            {
                const TProbe probe(delays);
                clock.start();
                const double cpuBefore = ThreadCpuSeconds();
                quint32 taskID = 0;
                for (int i = 0; i < Transfers; ++i) {
                    const int index = folder ? folder->SubItems()->IndexOf(FileName(i)) : -1;
                    if (index < 0
                        || !window->Transfers().ItemMaker().Download(
                            folder->SubItems()->Items(index), QStringLiteral("/pub/") + FileName(i),
                            local.filePath(FileName(i)), false, taskID, false, false, false)) {
                        fault = "a download was not made";
                        break;
                    }
                }
                while (!fault && window->Transfers().TransferView()->Model().NodeCount() > 0)
                    TWorkerThread::PumpMessages(50);
                cpu = ThreadCpuSeconds() - cpuBefore;
            }
            const double windowSeconds = double(clock.nsecsElapsed()) / 1e9;
            for (int i = 0; i < Transfers && !fault; ++i) {
                if (QFileInfo(local.filePath(FileName(i))).size() != size)
                    fault = "a download is incomplete";
            }
            // curl, ten processes at once, once the window's parked workers have logged out.
            QElapsedTimer parked;
            parked.start();
            while (RunningThreadCount() > 0 && parked.elapsed() < 30000)
                TWorkerThread::PumpMessages(50);
            for (int i = 0; i < Transfers; ++i)
                QFile::remove(local.filePath(FileName(i)));
            std::vector<std::unique_ptr<QProcess>> curls;
            clock.start();
            for (int i = 0; i < Transfers; ++i) {
                curls.push_back(std::make_unique<QProcess>());
                curls.back()->start(QStringLiteral("curl"),
                                    {QStringLiteral("-sS"), QStringLiteral("--disable-epsv"), QStringLiteral("--retry"),
                                     QStringLiteral("3"), QStringLiteral("--retry-all-errors"), QStringLiteral("--netrc-file"), netrc,
                                     QStringLiteral("-o"),
                                     local.filePath(FileName(i)),
                                     QStringLiteral("ftp://%1:%2/pub/%3")
                                         .arg(VsftpdServer::Host())
                                         .arg(server.Port())
                                         .arg(FileName(i))});
            }
            for (const auto &curl : curls) {
                if (!curl->waitForFinished(600000) || curl->exitCode() != 0) {
                    fault = "curl did not download";
                    std::fprintf(stderr, "curl: exit %d, %s\n", curl->exitCode(), curl->readAllStandardError().constData());
                }
            }
            const double curlSeconds = double(clock.nsecsElapsed()) / 1e9;
            if (fault)
                break;
            cpuShares.push_back(100.0 * cpu / windowSeconds);
            windowRates.push_back(megabytes / windowSeconds);
            curlRates.push_back(megabytes / curlSeconds);
            ratios.push_back(curlSeconds / windowSeconds);
        }
        window->RemoteExplorer().Disconnect();
        QApplication::processEvents();
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["delay_p50_ms"] = Percentile(delays, 0.50);
    state.counters["delay_p99_ms"] = Percentile(delays, 0.99);
    state.counters["delay_max_ms"] = Percentile(delays, 1.0);
    state.counters["probes"] = double(delays.size());
    state.counters["gui_cpu_%"] = Median(cpuShares);
    state.counters["window_MB_s"] = Median(windowRates);
    state.counters["curl_MB_s"] = Median(curlRates);
    state.counters["vs_curl"] = Median(ratios);
}

BENCHMARK(TenParallelDownloads)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--size-mib="))
            SizeMiB = std::max(1, argument.mid(11).toInt());
    }
    return RunWindowBenchmarks(argc, argv);
}
