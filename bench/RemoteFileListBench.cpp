// A folder of 100,000 files on vsftpd in the remote pane: the time from the received listing to
// the rows shown and sorted (the listing parsed into the folder's entries, the rows built,
// sorted and painted), the time of the rows alone from the cached listing, and the memory per
// entry with the view (RSS after the connect that shows the folder, less RSS before it).
// Aim: under 1 s to shown, under 1 KB per entry in all.
//
//   build/release/bench/RemoteFileListBench [benchmark flags]
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchWindowMain.h"
#include "client/ovConnect.h"
#include "client/ovMainForm.h"
#include "client/ovMainUnit.h"
#include "client/ovRemoteDirTree.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovRemoteExplorerPage.h"
#include "client/ovRemoteFileList.h"
#include "client/ovRemoteFileListModel.h"
#include "client/ovRemoteListing.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorage.h"
#include "engine/ovRemoteFileStorageSitesLists.h"
#include "engine/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>


namespace {

constexpr int FileCount = 100000;

double Milliseconds(const QElapsedTimer &AClock)
{
    return double(AClock.nsecsElapsed()) / 1e6;
}

void ListLargeFolder(benchmark::State &state)
{
    VsftpdServer server;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const char *extensions[] = {"txt", "jpg", "tar.gz", "cpp", "pdf"};
    for (int i = 0; i < FileCount; ++i)
        server.Folder().WriteFile(QStringLiteral("pub/file-%1.%2").arg(i).arg(QLatin1String(extensions[i % 5])),
                                  QByteArray(i % 7, 'x'));

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/pub"));
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 700);
    window->show();
    QApplication::processEvents();

    const char *fault = nullptr;
    double shownMs = 0, rowsMs = 0, bytesPerEntry = 0;
    for (auto _ : state) {
        const qint64 before = ResidentBytes();
        if (!window->Connector().ConnectToProfile(site)) {
            fault = "no connection";
            break;
        }
        QApplication::processEvents();
        TRemoteExplorer &pane = window->RemoteExplorer();
        if (pane.ActivePage()->FileRows()->rowCount() != FileCount) {
            fault = "the folder was not listed";
            break;
        }
        bytesPerEntry = double(ResidentBytes() - before) / FileCount;

        // The same folder received again, then parsed, turned into rows, sorted and painted.
        TCustomRemoteFileStorage *storage = pane.FileStorage();
        QTreeWidgetItem *node = pane.Dirs()->currentItem();
        if (!RequestDirectoryContent(*window, storage)) {
            fault = "the listing was not received again";
            break;
        }
        QElapsedTimer clock;
        clock.start();
        storage->LoadRequestedDirectoryContent(TRemoteDirTree::ItemOf(node));
        RefreshFiles(*window, node, false);
        QApplication::processEvents();
        shownMs = Milliseconds(clock);

        clock.start();
        RefreshFiles(*window, node, false);
        QApplication::processEvents();
        rowsMs = Milliseconds(clock);
        if (pane.ActivePage()->FileRows()->rowCount() != FileCount)
            fault = "rows are missing";
        pane.Disconnect();
        QApplication::processEvents();
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    state.counters["shown_ms"] = shownMs;
    state.counters["rows_only_ms"] = rowsMs;
    state.counters["bytes_per_entry"] = bytesPerEntry;
}

BENCHMARK(ListLargeFolder)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv);
}
