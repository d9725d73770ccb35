// Start-up of the client program OrvoFtp10 on a real X server (Xvfb), with a full set of data:
// 1,000 sites, a queue of 1,000 items and 100 favourites in its data folders.
//
//   build/release/bench/StartupBench [benchmark flags]
//
// Each round starts the program, times it from the start of its process until its main window
// "ORVO-FTP 10" shows on the screen ("window_ms", the time reported) and until a capture of the
// window from the outside first holds a painted picture ("painted_ms", an upper bound: a capture
// takes a few milliseconds itself), then lets it idle for a second and reads its resident set
// ("idle_rss_MiB"). Aims: under 1 s to the painted window, under 100 MB idle.
#include "engine/favorites/ovClasses.h"
#include "engine/globals/OrvoGlobalsFiles.h"
#include "engine/options/ovDataFolders.h"
#include "engine/sites/ovRemoteFileStorageSitesProfile.h"
#include "engine/sites/ovRemoteFileStorageSitesTree.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "tests/fixtures/ClientSandbox.h"
#include "tests/support/XWindowTools.h"
#include "tests/support/XvfbServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

namespace {

constexpr int Sites = 1000;
constexpr int QueueItems = 1000;
constexpr int FavoriteCount = 100;
constexpr int StartTimeoutMs = 30000;
constexpr int IdleMs = 1000;
const QString MainWindowTitle = QStringLiteral("^ORVO-FTP 10$");

// Points this process's data folders at the sandbox's, so that the engine writes the files there.
void useFoldersOf(const QProcessEnvironment &environment)
{
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "ORVO_USER_DATA_DIR", "ORVO_COMMON_DATA_DIR",
                                 "ORVO_REGISTRY_HKCU", "ORVO_REGISTRY_HKLM"})
        qputenv(variable, QFile::encodeName(environment.value(QLatin1String(variable))));
    ForgetDataFolders();
}

void writeData()
{
    TServers sites;
    QStringList ids;
    for (int i = 0; i < Sites; ++i) {
        TRemoteServerInfo *site = sites.FTPServers().Add();
        site->ProfileName = QStringLiteral("Site %1").arg(i);
        site->Hostname = QStringLiteral("ftp%1.example.org").arg(i);
        site->Username = QStringLiteral("user%1").arg(i);
        site->Password = QStringLiteral("secret%1").arg(i);
        ids.append(site->ServerID);
    }
    sites.SaveToFile(GetServersFileName(true, false));

    TTaskInfoContainer queue;
    for (int i = 0; i < QueueItems; ++i) {
        TTaskInfo *item = queue.TaskInfoItems().Add();
        item->TaskID = quint32(i + 1);
        item->Hostname = QStringLiteral("ftp%1.example.org").arg(i % Sites);
        item->RemoteURL = QStringLiteral("/pub/folder%1/file%2.bin").arg(i / 100).arg(i);
        item->LocalFile = QStringLiteral("/tmp/downloads/file%1.bin").arg(i);
        item->Username = QStringLiteral("user%1").arg(i % Sites);
        item->Password = QStringLiteral("secret%1").arg(i % Sites);
    }
    queue.SaveToFile(QueueFileName());

    TOrvoFavorites favorites;
    for (int i = 0; i < FavoriteCount; ++i) {
        TOrvoFavoriteItem *item = favorites.Items().Add();
        item->name = QStringLiteral("Favourite %1").arg(i);
        item->ProfileID = ids.at(i);
    }
    favorites.SaveToFile(GetFavoritesFileName());
}

double residentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

struct TBenchSetup
{
    XvfbServer Server;
    ClientSandbox Sandbox{QStringLiteral(ORVO_CLIENT_PROGRAM)};
    QProcessEnvironment Environment;
};
TBenchSetup *Setup = nullptr;

void ProgramStart(benchmark::State &state)
{
    double paintedMs = 0;
    double rssMiB = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::unique_ptr<QProcess> program = Setup->Sandbox.Start({}, Setup->Environment);
        QStringList windows;
        while ((windows = FindShownWindows(MainWindowTitle, Setup->Environment)).isEmpty() &&
               clock.elapsed() < StartTimeoutMs && program->state() == QProcess::Running) {
        }
        const qint64 windowNs = clock.nsecsElapsed();
        QImage shot;
        while (!windows.isEmpty() && clock.elapsed() < StartTimeoutMs &&
               ((shot = CaptureWindow(windows.front(), Setup->Environment)).isNull() || IsUnpaintedImage(shot))) {
        }
        const qint64 paintedNs = clock.nsecsElapsed();
        if (windows.isEmpty() || IsUnpaintedImage(shot)) {
            state.SkipWithError("the main window did not show");
            KillProcess(*program);
            break;
        }
        state.SetIterationTime(double(windowNs) / 1e9);
        paintedMs += double(paintedNs) / 1e6;
        QThread::msleep(IdleMs);
        rssMiB += residentMiB(program->processId());
        KillProcess(*program);
    }
    state.counters["painted_ms"] = benchmark::Counter(paintedMs, benchmark::Counter::kAvgIterations);
    state.counters["idle_rss_MiB"] = benchmark::Counter(rssMiB, benchmark::Counter::kAvgIterations);
}

BENCHMARK(ProgramStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBenchSetup setup;
    if (!setup.Server.Start() || !setup.Sandbox.IsValid()) {
        std::fprintf(stderr, "StartupBench: Xvfb or the data folders could not be had\n");
        return 1;
    }
    setup.Environment = setup.Server.ClientEnvironment(setup.Sandbox.Environment());
    useFoldersOf(setup.Environment);
    writeData();
    Setup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    Setup = nullptr;
    benchmark::Shutdown();
    return 0;
}
