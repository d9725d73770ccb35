// A folder of 100,000 files on vsftpd in the remote pane: the time from the received listing to
// the rows shown and sorted (the listing parsed into the folder's entries, the rows built,
// sorted and painted), the time of the rows alone from the cached listing, and the memory per
// entry with the view (RSS after the connect that shows the folder, less RSS before it).
// Aim: under 1 s to shown, under 1 KB per entry in all.
// Then a Unix listing of 200,000 and of 2,000,000 lines from the scripted FTP server, five runs
// each: the peak memory of the process from before the connect to the rows shown; the time and
// the peak memory of the listing received again, to its entries parsed (loaded as the window
// loads a shown folder, its rows emptied first) and to its rows shown; at the end, how much
// longer the larger listing took (the fastest run of each) and the highest peak of each size.
// Aim: at most 11x the time for 10x the lines, and a peak under 400 MiB in every run.
//
//   build/release/bench/RemoteFileListBench [benchmark flags]
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchUnixListing.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteDirTree.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/panes/ovRemoteExplorerPage.h"
#include "client/panes/ovRemoteFileList.h"
#include "client/panes/ovRemoteFileListModel.h"
#include "client/browsing/ovRemoteListing.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/storage/ovRemoteFileStorage.h"
#include "engine/sites/ovRemoteFileStorageSitesLists.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "tests/fixtures/FakeFtpServer.h"
#include "tests/fixtures/VsftpdServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <vector>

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
    auto window = ShownBenchWindow();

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
        LoadRequestedDirectoryContent(*window, storage, TRemoteDirTree::ItemOf(node));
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

// Seconds from a listing received again to its rows shown, by line count, a value per run.
std::map<int, std::vector<double>> &ShownSeconds()
{
    static std::map<int, std::vector<double>> seconds;
    return seconds;
}

// The highest peak of each size over its runs: every run shows the listing and receives it
// again in the same process, so a heap that keeps what a run freed shows in the later runs.
std::map<int, double> &HighestPeakMiB()
{
    static std::map<int, double> peaks;
    return peaks;
}

double Fastest(const std::vector<double> &ASeconds)
{
    return *std::min_element(ASeconds.begin(), ASeconds.end());
}

// The listing's bytes as the server sends them, in a file for the scripted server.
bool WriteUnixListing(const QString &APath, int AEntries)
{
    QFile file(APath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("total %1\r\n").arg(qint64(AEntries) * 8).toUtf8());
    QByteArray chunk;
    for (int i = 0; i < AEntries; ++i) {
        chunk += syntheticEntry(i).Line.toUtf8();
        chunk += "\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
    return file.error() == QFileDevice::NoError;
}

// The login and then, for each listing request, the listing from the file (the connect asks
// for it, and the benchmark again).
QString ListingScript(const QString &AListing)
{
    const QString block = QStringLiteral("expect-re CWD /?\nsend 250 ok\nexpect PWD\nsend 257 \"/\"\n"
                                         "expect PASV\npasv-listen\nsend 227 Entering Passive Mode ({pasv})\n"
                                         "expect-re LIST.*\ndata-accept\nsend 150 listing\ndata-send-file %1\n"
                                         "data-close\nsend 226 done\n")
                              .arg(AListing);
    return QStringLiteral("send 220 fake\nexpect USER u\nsend 331 pass\nexpect PASS p\nsend 230 in\n"
                          "expect FEAT\nsend 211 no features\nexpect SYST\nsend 215 UNIX Type: L8\n")
           + block + block + QStringLiteral("expect QUIT\nsend 221 bye\nsilence\n");
}

void ShowLargeListing(benchmark::State &state)
{
    const int entries = int(state.range(0));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("listing.txt"));
    FakeFtpServer server;
    if (!WriteUnixListing(path, entries) || !server.Start(ListingScript(path))) {
        state.SkipWithError("the scripted server did not start");
        return;
    }
    ResetSettingsToDefaults();
    InitializeMainUnit();
    TRemoteServerInfo *site = PersonalServers()->FTPServers().Add();
    site->ProfileName = QStringLiteral("listing");
    site->Hostname = QStringLiteral("127.0.0.1");
    site->Port = QString::number(server.Port());
    site->Username = QStringLiteral("u");
    site->Password = QStringLiteral("p");
    site->Passive = true;
    site->HostDirName = QStringLiteral("/");
    auto window = ShownBenchWindow();

    const char *fault = nullptr;
    double parsedMs = 0, shownMs = 0, peakMiB = 0, againPeakMiB = 0;
    for (auto _ : state) {
        // What the heap freed before counts as free room, not as this listing's.
        malloc_trim(0);
        ResetPeakResident();
        if (!window->Connector().ConnectToProfile(site)) {
            fault = "no connection";
            break;
        }
        QApplication::processEvents();
        peakMiB = double(PeakResidentBytes()) / (1024 * 1024);
        TRemoteExplorer &pane = window->RemoteExplorer();
        if (pane.ActivePage()->FileRows()->rowCount() != entries) {
            fault = "the listing was not shown";
            break;
        }
        TCustomRemoteFileStorage *storage = pane.FileStorage();
        QTreeWidgetItem *node = pane.Dirs()->currentItem();
        if (!RequestDirectoryContent(*window, storage)) {
            fault = "the listing was not received again";
            break;
        }
        malloc_trim(0);
        ResetPeakResident();
        QElapsedTimer clock;
        clock.start();
        LoadRequestedDirectoryContent(*window, storage, TRemoteDirTree::ItemOf(node));
        parsedMs = Milliseconds(clock);
        RefreshFiles(*window, node, false);
        QApplication::processEvents();
        shownMs = Milliseconds(clock);
        againPeakMiB = double(PeakResidentBytes()) / (1024 * 1024);
        if (pane.ActivePage()->FileRows()->rowCount() != entries)
            fault = "rows are missing";
        pane.Disconnect();
        QApplication::processEvents();
    }
    window.reset();
    FinalizeMainUnit();
    if (fault) {
        state.SkipWithError(fault);
        std::fprintf(stderr, "%s\n", qPrintable(server.Transcript().mid(0, 40).join(u'\n')));
        return;
    }
    ShownSeconds()[entries].push_back(shownMs / 1000);
    HighestPeakMiB()[entries] = std::max({HighestPeakMiB()[entries], peakMiB, againPeakMiB});
    state.counters["parsed_ms"] = parsedMs;
    state.counters["shown_ms"] = shownMs;
    state.counters["peak_rss_MiB"] = peakMiB;
    state.counters["again_peak_rss_MiB"] = againPeakMiB;
}

constexpr int kLines = 200000;
constexpr int kManyLines = 2000000;
constexpr double kPeakAimMiB = 400;

// Single runs swing by half their time on a shared machine (the stalls of a run's page faults):
// the ratio is that of the fastest runs, the cost of the work itself.
BENCHMARK(ShowLargeListing)
    ->Arg(kLines)
    ->Arg(kManyLines)
    ->ArgName("lines")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    const int result = RunWindowBenchmarks(argc, argv);
    const std::map<int, std::vector<double>> &seconds = ShownSeconds();
    if (seconds.count(kLines) && seconds.count(kManyLines))
        std::printf("Unix listing shown, %d lines against %d: %.2fx the time, fastest of %zu runs each (linear: %.0fx)\n",
                    kManyLines, kLines, Fastest(seconds.at(kManyLines)) / Fastest(seconds.at(kLines)),
                    seconds.at(kLines).size(), double(kManyLines) / kLines);
    for (const auto &[lines, peak] : HighestPeakMiB())
        std::printf("Unix listing of %d lines: highest peak %.0f MiB over %zu runs (aim: under %.0f MiB)\n", lines, peak,
                    seconds.at(lines).size(), kPeakAimMiB);
    return result;
}
