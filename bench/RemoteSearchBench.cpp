// "Find file..." over a tree of 1,000 folders on vsftpd (10 folders of 100 sub-folders, one file
// in each), next to lftp's "find" over the same tree. Each round starts from a fresh connection,
// so that every folder is listed from the server.
//
//   build/release/bench/RemoteSearchBench [--rounds=3] [benchmark flags]
//
// Counters: "search_ms" the median search (every file found), "lftp_ms" the median of lftp
// connecting and running "find", "ratio" the median of the rounds' search / lftp.
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/search/ovRemoteSearch.h"
#include "client/transfers/ovTransferBatch.h"
#include "dialogs/common/ovDialogs.h"
#include "dialogs/fileops/ovFoundFiles.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <vector>

namespace {

constexpr int Outer = 10;
constexpr int Inner = 100;
int Rounds = 3;

bool MakeTree(VsftpdServer &AServer)
{
    for (int i = 0; i < Outer; ++i) {
        for (int j = 0; j < Inner; ++j) {
            if (!AServer.Folder().WriteFile(QStringLiteral("s/d%1/e%2/f%1-%2.txt").arg(i).arg(j), QByteArray("x")))
                return false;
        }
    }
    return true;
}

void SearchThousandFolders(benchmark::State &state)
{
    VsftpdServer server;
    if (!server.Start() || !MakeTree(server)) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/s"));
    // lftp reads its login from a script file, never from its command line.
    QTemporaryDir scripts;
    std::vector<double> searchMs;
    std::vector<double> lftpMs;
    std::vector<double> ratios;
    const char *fault = nullptr;
    for (auto _ : state) {
        for (int round = 0; round < Rounds && !fault; ++round) {
            auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
            window->Parameters.clear();
            window->show();
            QApplication::processEvents();
            if (!window->Connector().ConnectToProfile(site)) {
                fault = "the window did not connect";
                break;
            }
            TFindFileRequest request;
            request.Mask = QStringLiteral("*.txt");
            QElapsedTimer clock;
            clock.start();
            {
                // As the command runs it: inside a batch.
                const TTransferBatch batch(window->RemoteExplorer());
                RunRemoteSearch(*window, request);
            }
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (!FoundFilesWindow || FoundFilesWindow->lvFiles->topLevelItemCount() != Outer * Inner)
                fault = "the search did not find every file";
            delete FoundFilesWindow;
            window.reset();

            clock.start();
            QByteArray found;
            const bool lftpOk = RunLftp(server, scripts.filePath(QStringLiteral("lftp-script")),
                                        QStringLiteral("find /s"), &found)
                                && found.count(".txt") == Outer * Inner;
            const double lftpTime = double(clock.nsecsElapsed()) / 1e6;
            if (!lftpOk && !fault)
                fault = "lftp did not find every file";
            searchMs.push_back(ms);
            lftpMs.push_back(lftpTime);
            ratios.push_back(ms / lftpTime);
        }
    }
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["search_ms"] = Median(searchMs);
    state.counters["lftp_ms"] = Median(lftpMs);
    state.counters["ratio"] = Median(ratios);
}

BENCHMARK(SearchThousandFolders)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    return RunWindowBenchmarks(argc, argv);
}
