// The recursive delete of a folder of 10,000 files in 100 sub-folders on vsftpd, from the
// window's "Delete directory", next to lftp's "rm -r" against the same server in the same run.
//
//   build/release/bench/DeleteTreeBench [--rounds=3] [benchmark flags]
//
// The two take turns on a freshly made tree. Counters: "orvo_ms" and "lftp_ms" the medians of
// the rounds from the command to the folder gone, "vs_lftp" their ratio (1.0 is as fast).
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/remoteops/ovRemoteDelete.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr int FolderCount = 100;
constexpr int FilesPerFolder = 100;
int Rounds = 3;

bool MakeTree(VsftpdServer &AServer)
{
    for (int folder = 0; folder < FolderCount; ++folder) {
        for (int file = 0; file < FilesPerFolder; ++file) {
            if (!AServer.Folder().WriteFile(QStringLiteral("tree/d%1/f%2.txt").arg(folder).arg(file), QByteArray()))
                return false;
        }
    }
    return true;
}

bool TreeGone(VsftpdServer &AServer)
{
    return !QFileInfo::exists(AServer.Folder().FilePath(QStringLiteral("tree")));
}

void DeleteTree(benchmark::State &state)
{
    VsftpdServer server;
    QTemporaryDir local;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/"));
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->show();
    QApplication::processEvents();

    std::vector<double> orvoMs;
    std::vector<double> lftpMs;
    const char *fault = nullptr;
    for (auto _ : state) {
        if (!window->Connector().ConnectToProfile(site)) {
            fault = "the window did not connect";
            break;
        }
        for (int round = 0; round < Rounds && !fault; ++round) {
            if (!MakeTree(server)) {
                fault = "cannot make the tree";
                break;
            }
            QElapsedTimer clock;
            clock.start();
            // The command as the user gives it: the folder opened, then "Delete directory".
            RefreshSmart(*window, window->RemoteExplorer().Dirs()->topLevelItem(0));
            if (!GotoDirectory(*window, QStringLiteral("/tree"))) {
                fault = "the window did not open the tree";
                break;
            }
            DeleteFolder(*window, false);
            orvoMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (!TreeGone(server))
                fault = "the window left the tree";

            if (fault || !MakeTree(server))
                break;
            clock.start();
            if (!RunLftp(server, local.filePath(QStringLiteral("lftp-script")), QStringLiteral("rm -r tree")) || !TreeGone(server))
                fault = "lftp did not remove the tree";
            lftpMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["orvo_ms"] = Median(orvoMs);
    state.counters["lftp_ms"] = Median(lftpMs);
    state.counters["vs_lftp"] = Median(lftpMs) > 0 ? Median(orvoMs) / Median(lftpMs) : 0;
}

BENCHMARK(DeleteTree)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    return RunWindowBenchmarks(argc, argv);
}
