// A remote folder of 100,000 files on vsftpd: the connect until the tab shows the folder's
// listing, the memory the listing holds with its rows, and the merge refresh of the folder.
//
//   build/release/bench/RemoteBrowseBench [--rounds=5] [benchmark flags]
//
// Counters: "shown_ms" connect command to the listed tab; "kb_per_1000" the growth of the
// resident set per thousand entries after the first listing; "refresh_ms" the median of the
// rounds' merge refreshes (a file added and one removed on the server before each).
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/browsing/ovRemoteRefresh.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>


#include <algorithm>
#include <vector>

namespace {

constexpr int FileCount = 100000;
int Rounds = 5;

void RefreshLargeFolder(benchmark::State &state)
{
    VsftpdServer server;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    for (int i = 0; i < FileCount; ++i)
        server.Folder().WriteFile(QStringLiteral("big/file-%1.txt").arg(i), QByteArray());

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/big"));
    auto window = ShownBenchWindow();

    const auto rows = [&] { return window->RemoteExplorer().ActivePage()->FileRows()->Rows().size(); };
    std::vector<double> refreshMs;
    double shownMs = 0;
    double kbPerThousand = 0;
    const char *fault = nullptr;
    for (auto _ : state) {
        const double before = double(ResidentBytes()) / 1024;
        QElapsedTimer clock;
        clock.start();
        if (!window->Connector().ConnectToProfile(site) || rows() != FileCount) {
            fault = "the window did not list the folder";
            break;
        }
        shownMs = double(clock.nsecsElapsed()) / 1e6;
        QApplication::processEvents();
        kbPerThousand = (double(ResidentBytes()) / 1024 - before) * 1000 / FileCount;
        for (int round = 0; round < Rounds && !fault; ++round) {
            server.Folder().WriteFile(QStringLiteral("big/added-%1.txt").arg(round), QByteArray());
            QFile::remove(server.Folder().FilePath(QStringLiteral("big/file-%1.txt").arg(round)));
            clock.start();
            RefreshSmart(*window);
            refreshMs.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (rows() != FileCount)
                fault = "the refresh lost or doubled rows";
        }
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["shown_ms"] = shownMs;
    state.counters["kb_per_1000"] = kbPerThousand;
    state.counters["refresh_ms"] = Median(refreshMs);
}

BENCHMARK(RefreshLargeFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    return RunWindowBenchmarks(argc, argv);
}
