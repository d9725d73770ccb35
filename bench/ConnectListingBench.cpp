// From the connect command to the shown home listing: the main window connects to a site of
// vsftpd (plain FTP, and explicit TLS with protected data connections), lists its home folder of
// 500 files into the tree and the file list, next to "curl --list-only" of the same folder
// against the same server in the same run.
//
//   build/release/bench/ConnectListingBench [--rounds=9] [benchmark flags]
//
// The window and curl take turns; the window is timed from the connect command until its tab
// shows the listing, curl as a process from start to exit (both verify the server's certificate).
// Per case: "window_ms" and "curl_ms" the medians, "vs_curl" the median of the rounds' ratios
// window / curl.
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TrustedTestCertificate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int FileCount = 500;
int Rounds = 9;

void ConnectAndList(benchmark::State &state, FtpTls ATls)
{
    VsftpdServer server({.Tls = ATls});
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    for (int i = 0; i < FileCount; ++i)
        server.Folder().WriteFile(QStringLiteral("pub/file-%1.txt").arg(i), "data");
    QTemporaryDir local;
    const QString netrc = WriteBenchNetrc(local.path(), server);
    QStringList curl = {QStringLiteral("-sS"), QStringLiteral("--list-only"), QStringLiteral("--netrc-file"), netrc};
    if (ATls != FtpTls::None) {
        curl += {QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), server.CertificatePath()};
        TrustForThisRun(server.CertificatePath(), server.Port());
    }
    curl << QStringLiteral("ftp://%1:%2/pub/").arg(VsftpdServer::Host()).arg(server.Port());

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/pub"));
    site->ServerType = ATls == FtpTls::None ? TRemoteConnectionProtocol::rcpFTP : TRemoteConnectionProtocol::rcpFTPES;
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->OnStorageSslVerifyPeer = TrustedCertificatesCheck();
    window->resize(1200, 700);
    window->show();
    QApplication::processEvents();

    std::vector<double> windowMs, curlMs, ratios;
    const char *fault = nullptr;
    for (auto _ : state) {
        for (int round = 0; round < Rounds && !fault; ++round) {
            QElapsedTimer clock;
            clock.start();
            const bool listed = window->Connector().ConnectToProfile(site)
                                && window->RemoteExplorer().ActivePage()->FileRows()->Rows().size() == FileCount;
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            window->RemoteExplorer().Disconnect();
            QApplication::processEvents();
            clock.start();
            QProcess process;
            process.start(QStringLiteral("curl"), curl);
            const bool curlOk = process.waitForFinished(60000) && process.exitCode() == 0
                                && process.readAllStandardOutput().count('\n') == FileCount;
            const double curlTime = double(clock.nsecsElapsed()) / 1e6;
            if (!listed)
                fault = "the window did not list the home folder";
            else if (!curlOk)
                fault = "curl did not list the folder";
            windowMs.push_back(ms);
            curlMs.push_back(curlTime);
            ratios.push_back(ms / curlTime);
        }
    }
    window.reset();
    FinalizeMainUnit();
    TrustedCertificates().Clear();
    if (fault)
        state.SkipWithError(fault);
    state.counters["window_ms"] = Median(windowMs);
    state.counters["curl_ms"] = Median(curlMs);
    state.counters["vs_curl"] = Median(ratios);
}

BENCHMARK_CAPTURE(ConnectAndList, FTP, FtpTls::None)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ConnectAndList, FTPES, FtpTls::Explicit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    return RunWindowBenchmarks(argc, argv);
}
