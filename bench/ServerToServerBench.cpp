// A server-to-server copy of one large file between two vsftpd instances on the loopback, made
// the way a drop between two connection tabs makes it (StartServerToServerCopy), next to curl
// downloading the same file from the first server and then uploading it to the second.
// Aims: the copy takes at most 1.1 times curl's two legs together, and the window's memory
// stays flat in the file size.
//
//   build/release/bench/ServerToServerBench [--sizes=256,1024] [--rounds=3] [benchmark flags]
//
// --sizes: the file sizes in MiB, each a case of its own, so that one run shows whether the
// memory grows with the file. The window and curl take turns; the copy is timed from the call
// to the end of its second leg (its row gone), curl from the start of its download to the end of
// its upload, both through a local file in the same temporary folder. Every copy is checked for
// its size on the target, the first round's content by its hash.
//
// Counters: "copy_MB_s" and "curl_MB_s" (medians, 10^6 bytes of the file per second of the whole
// copy), "time_vs_curl" (median of the rounds' ratios copy time / curl time), "down_vs_curl" and
// "up_vs_curl" (the same for each leg: the copy's first leg ends when its item turns into an
// upload), "rss_growth_MiB" (what the resident set grew by over a copy) and "peak_growth_MiB" (how
// far its peak went above the resident set before it), each the largest of the rounds.
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/globals/ovTempFiles.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

int Rounds = 3;
std::vector<int> SizesMiB = {256, 1024};
const QString CopiedName = QStringLiteral("big.bin");

QByteArray FileHash(const QString &APath)
{
    QFile file(APath);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

/// The source file, written block by block.
bool WriteSource(VsftpdServer &AServer, qint64 ASize)
{
    if (!AServer.Folder().WriteFile(CopiedName, QByteArray()))
        return false;
    QFile file(AServer.Folder().FilePath(CopiedName));
    if (!file.open(QIODevice::Append))
        return false;
    const QByteArray block = PseudoRandomBytes(1048576, 11);
    for (qint64 written = 0; written < ASize; written += block.size()) {
        if (file.write(block) != block.size())
            return false;
    }
    return file.flush();
}

TRemoteServerInfo *AddTargetSite(const VsftpdServer &AServer)
{
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ProfileName = QStringLiteral("bench target");
    site->Hostname = VsftpdServer::Host();
    site->Port = QString::number(AServer.Port());
    site->Username = AServer.User();
    site->Password = AServer.Password();
    site->Passive = true;
    site->HostDirName = QStringLiteral("/");
    return site;
}

/// Selects the copied file's row in the page's list.
bool SelectCopiedFile(TRemoteExplorerPage &APage)
{
    const TRemoteFileListModel::TRows rows = APage.FileRows()->Rows();
    for (size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].Caption == CopiedName) {
            APage.Files()->selectionModel()->select(APage.Files()->model()->index(int(row), 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return true;
        }
    }
    return false;
}

/// Runs curl to the end; false when it failed.
bool RunCurl(const QStringList &AArguments)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               QStringList{QStringLiteral("-sS"), QStringLiteral("--disable-epsv")} + AArguments);
    if (!curl.waitForFinished(1800000) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl: exit %d, %s\n", curl.exitCode(), curl.readAllStandardError().constData());
        return false;
    }
    return true;
}

/// Runs the event loop, checking ADone every 10 ms, until it is true or ATimeoutMs passed. The
/// loop sleeps between events, as the program's own does (processEvents with a time limit
/// would spin and take the workers' cores on a busy machine).
void RunUntil(const std::function<bool()> &ADone, int ATimeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (ADone() || clock.elapsed() > ATimeoutMs)
            loop.quit();
    });
    check.start(10);
    loop.exec();
}

/// Lets the window's parked workers log out, so that each copy starts from nothing.
void WaitForIdleWorkers()
{
    RunUntil([] { return RunningThreadCount() == 0; }, 30000);
}

void CopyBetweenServers(benchmark::State &state)
{
    const qint64 size = state.range(0) * 1048576;
    VsftpdServer source;
    VsftpdServer target;
    if (!source.Start() || !target.Start()) {
        state.SkipWithError("a vsftpd did not start");
        return;
    }
    if (!WriteSource(source, size)) {
        state.SkipWithError("the source file was not written");
        return;
    }
    const QByteArray sourceHash = FileHash(source.Folder().FilePath(CopiedName));
    QTemporaryDir work;
    const QString netrc = WriteBenchNetrc(work.path(), source); // one login for both servers
    const QString curlLocal = GetTempDirectory() + QStringLiteral("curl-") + CopiedName;
    const QString arrived = target.Folder().FilePath(CopiedName);
    const QString curlArrived = target.Folder().FilePath(QStringLiteral("curl.bin"));

    TRemoteServerInfo *sourceSite = AddBenchSite(source, QStringLiteral("/"));
    TRemoteServerInfo *targetSite = AddTargetSite(target);
    g_UseMultiConnections = true;
    g_DelCompleted = true;
    TTransferScheduler::ResetTransferSemaphores();
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();

    const char *fault = nullptr;
    std::vector<double> copyRates, curlRates, ratios, downRatios, upRatios;
    qint64 rssGrowth = 0;
    qint64 peakGrowth = 0;
    const double megabytes = double(size) / 1e6;
    for (auto _ : state) {
        TRemoteExplorer &pane = window->RemoteExplorer();
        if (!window->Connector().ConnectToProfile(sourceSite) || !window->Connector().ConnectToProfile(targetSite)
            || pane.PageControl()->count() < 3) {
            fault = "no connection";
            break;
        }
        auto *sourcePage = dynamic_cast<TRemoteExplorerPage *>(pane.PageControl()->widget(1));
        auto *targetPage = dynamic_cast<TRemoteExplorerPage *>(pane.PageControl()->widget(2));
        if (!sourcePage || !targetPage || !SelectCopiedFile(*sourcePage)) {
            fault = "the file is not listed";
            break;
        }
        for (int round = 0; round < Rounds && !fault; ++round) {
            // The window.
            QFile::remove(arrived);
            WaitForIdleWorkers();
            const qint64 before = ResidentBytes();
            ResetPeakResident();
            QElapsedTimer clock;
            clock.start();
            window->StartServerToServerCopy(sourcePage->Files(), targetPage->Files(), QStringLiteral("/"),
                                            QStringLiteral("/"));
            if (window->Transfers().TransferView()->Model().NodeCount() != 1) {
                fault = "no copy item";
                break;
            }
            const TTaskInfo *item = window->Transfers().TransferView()->Model().ItemAt(0);
            double firstLegSeconds = 0;
            RunUntil(
                [&] {
                    if (window->Transfers().TransferView()->Model().NodeCount() == 0)
                        return true;
                    if (firstLegSeconds == 0 && item->TaskType == ttPut)
                        firstLegSeconds = double(clock.nsecsElapsed()) / 1e9;
                    return false;
                },
                3600000);
            const double copySeconds = double(clock.nsecsElapsed()) / 1e9;
            rssGrowth = std::max(rssGrowth, (ResidentBytes() - before) / 1024);
            peakGrowth = std::max(peakGrowth, (PeakResidentBytes() - before) / 1024);
            if (QFileInfo(arrived).size() != size || (round == 0 && FileHash(arrived) != sourceHash)) {
                fault = "the copy is incomplete";
                break;
            }
            // curl: download, then upload.
            QFile::remove(curlLocal);
            QFile::remove(curlArrived);
            WaitForIdleWorkers();
            clock.start();
            const QString host = VsftpdServer::Host();
            if (!RunCurl({QStringLiteral("--netrc-file"), netrc, QStringLiteral("-o"), curlLocal,
                          QStringLiteral("ftp://%1:%2/%3").arg(host).arg(source.Port()).arg(CopiedName)})) {
                fault = "curl failed";
                break;
            }
            const double curlDownSeconds = double(clock.nsecsElapsed()) / 1e9;
            if (!RunCurl({QStringLiteral("--netrc-file"), netrc, QStringLiteral("-T"), curlLocal,
                          QStringLiteral("ftp://%1:%2/curl.bin").arg(host).arg(target.Port())})) {
                fault = "curl failed";
                break;
            }
            const double curlSeconds = double(clock.nsecsElapsed()) / 1e9;
            if (QFileInfo(curlArrived).size() != size) {
                fault = "curl's copy is incomplete";
                break;
            }
            copyRates.push_back(megabytes / copySeconds);
            curlRates.push_back(megabytes / curlSeconds);
            ratios.push_back(copySeconds / curlSeconds);
            downRatios.push_back(firstLegSeconds / curlDownSeconds);
            upRatios.push_back((copySeconds - firstLegSeconds) / (curlSeconds - curlDownSeconds));
        }
        QFile::remove(curlLocal);
        pane.Disconnect();
        pane.Disconnect();
        QApplication::processEvents();
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["copy_MB_s"] = Median(copyRates);
    state.counters["curl_MB_s"] = Median(curlRates);
    state.counters["time_vs_curl"] = Median(ratios);
    state.counters["down_vs_curl"] = Median(downRatios);
    state.counters["up_vs_curl"] = Median(upRatios);
    state.counters["rss_growth_MiB"] = double(rssGrowth) / 1024.0;
    state.counters["peak_growth_MiB"] = double(peakGrowth) / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--sizes=")) {
            SizesMiB.clear();
            for (const QByteArray &size : argument.mid(8).split(','))
                SizesMiB.push_back(std::max(1, size.toInt()));
        }
    }
    auto *benchmark = benchmark::RegisterBenchmark("CopyBetweenServers", CopyBetweenServers);
    for (int size : SizesMiB)
        benchmark->Arg(size);
    benchmark->ArgName("MiB")->Unit(benchmark::kMillisecond)->Iterations(1);
    return RunWindowBenchmarks(argc, argv);
}
