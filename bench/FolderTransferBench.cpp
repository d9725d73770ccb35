// A tree of 10,000 small files (1-8 KiB, in 100 folders) downloaded and uploaded through the
// remote pane's folder commands with g_MaxThreadsCount 3, against vsftpd, next to lftp's
// "mirror --parallel=3" and "mirror -R --parallel=3" against the same server in the same run.
// Aims: the walk queues the 10,000 items in under 2 s; at least 0.8 x lftp's files per second.
//
//   build/release/bench/FolderTransferBench [--rounds=1] [--folders=100] [--direction=both|down|up]
//                                           [benchmark flags]
//
// --folders makes a smaller tree (100 files a folder) for a shorter run; each phase also writes
// its figures to stderr as soon as it ends.
// Per direction, medians over the rounds: "<dir>_walk_ms" from the command to its return (the
// walk lists the folders and queues every item), "<dir>_ms" from the command to the last file
// done, "<dir>_files_s" and "lftp_<dir>_files_s", "<dir>_vs_lftp" (window / lftp files per
// second, 1.0 is as fast), "<dir>_run_ms" from the command to the end of the run of transfers
// (the parked workers end 3 s after their last file) and "<dir>_peak_MiB" (the process's peak
// resident memory during the window's run).
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/ovConnect.h"
#include "client/ovFolderTransfers.h"
#include "client/ovMainForm.h"
#include "client/ovMainUnit.h"
#include "client/ovRemoteExplorer.h"
#include "client/ovTransferScheduler.h"
#include "client/ovTransferView.h"
#include "client/ovTransferWorkers.h"
#include "client/ovTransfers.h"
#include "engine/OrvoGlobalsSettings.h"
#include "engine/ovRemoteFileStorageThreadShared.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int TreeFilesPerFolder = 100;
int TreeFolders = 100;
int TreeFiles = TreeFolders * TreeFilesPerFolder;
int Rounds = 1;
bool Downloads = true;
bool Uploads = true;

/// The value of "--<AName>=", which benchmark::Initialize leaves in place; empty without one.
QByteArray NamedArgument(int argc, char **argv, const QByteArray &AName)
{
    const QByteArray prefix = "--" + AName + '=';
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
    }
    return {};
}

QString TreeFile(int AFolder, int AFile)
{
    return QStringLiteral("tree/d%1/f%2.bin").arg(AFolder, 3, 10, QLatin1Char('0')).arg(AFile, 3, 10, QLatin1Char('0'));
}

/// The same tree through AWrite: file i of the whole tree holds 1-8 KiB.
bool WriteTree(const std::function<bool(const QString &, const QByteArray &)> &AWrite)
{
    for (int folder = 0; folder < TreeFolders; ++folder) {
        for (int file = 0; file < TreeFilesPerFolder; ++file) {
            const int index = folder * TreeFilesPerFolder + file;
            if (!AWrite(TreeFile(folder, file), PseudoRandomBytes(1024 + (index * 709) % (7 * 1024 + 1), quint32(index))))
                return false;
        }
    }
    return true;
}

qint64 FilesBelow(const QString &APath)
{
    qint64 count = 0;
    QDirIterator it(APath, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

struct TDirectionFigures
{
    std::vector<double> WalkMs, WindowMs, RunMs, LftpMs, PeakMiB;

    void Report(benchmark::State &AState, const std::string &AName) const
    {
        const double window = Median(WindowMs), lftp = Median(LftpMs);
        AState.counters[AName + "_walk_ms"] = Median(WalkMs);
        AState.counters[AName + "_ms"] = window;
        AState.counters[AName + "_files_s"] = window > 0 ? TreeFiles * 1000.0 / window : 0;
        AState.counters["lftp_" + AName + "_files_s"] = lftp > 0 ? TreeFiles * 1000.0 / lftp : 0;
        AState.counters[AName + "_vs_lftp"] = window > 0 ? lftp / window : 0;
        AState.counters[AName + "_run_ms"] = Median(RunMs);
        AState.counters[AName + "_peak_MiB"] = Median(PeakMiB);
    }
};

void FolderTransfers(benchmark::State &state)
{
    // Every file takes a data connection, which the closing side keeps in TIME_WAIT for a minute:
    // on a few passive ports the server's bind for each new one would walk the thousands left by
    // the phases before, slowing every later phase for reasons of this test's own.
    VsftpdServer server({.PassivePorts = 1000});
    QTemporaryDir local;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const QString source = local.filePath(QStringLiteral("source"));
    if (!WriteTree([&](const QString &APath, const QByteArray &AData) { return server.Folder().WriteFile(APath, AData); })
        || !WriteTree([&](const QString &APath, const QByteArray &AData) {
               QDir().mkpath(QFileInfo(source + u'/' + APath).path());
               QFile file(source + u'/' + APath);
               return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
           })) {
        state.SkipWithError("cannot write the trees");
        return;
    }

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/"));
    g_MaxThreadsCount = 3;
    g_DelCompleted = true;
    g_DefaultDownload = 0;
    g_DefaultUpload = 0;
    TTransferScheduler::ResetTransferSemaphores();
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    // Finished rows leave the list (g_DelCompleted): the last file is done when none is left.
    const auto filesDone = [&] { return window->Transfers().TransferView()->Model().NodeCount() == 0; };
    const auto transfersDone = [&] {
        return window->Transfers().TransferView()->Model().NodeCount() == 0
               && window->Transfers().Workers().Count() == 0 && !window->Transfers().TransferStarted();
    };
    // The window's own loop runs meanwhile, as in the program; a check every 10 ms ends it.
    const auto runLoopUntil = [](const std::function<bool()> &ADone, qint64 ALimitMs) {
        QEventLoop loop;
        QElapsedTimer limit;
        limit.start();
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, [&] {
            if (ADone() || (ALimitMs > 0 && limit.elapsed() > ALimitMs))
                loop.quit();
        });
        check.start(10);
        loop.exec();
    };
    const auto runInWindow = [&](const char *AName, TDirectionFigures &AFigures, const std::function<void()> &ACommand) {
        ResetPeakResident();
        QElapsedTimer clock;
        clock.start();
        ACommand();
        AFigures.WalkMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        std::fprintf(stderr, "%s: the walk returned after %.0f ms\n", AName, AFigures.WalkMs.back());
        runLoopUntil(filesDone, 0);
        AFigures.WindowMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        runLoopUntil(transfersDone, 0);
        AFigures.RunMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        AFigures.PeakMiB.push_back(double(PeakResidentBytes()) / (1024 * 1024));
        std::fprintf(stderr, "%s: %d files done after %.0f ms (%.1f files/s), the run ended after %.0f ms, peak %.1f MiB\n",
                     AName, TreeFiles, AFigures.WindowMs.back(), TreeFiles * 1000.0 / AFigures.WindowMs.back(),
                     AFigures.RunMs.back(), AFigures.PeakMiB.back());
        // The parked workers log out before lftp takes its turn.
        runLoopUntil([] { return RunningThreadCount() == 0; }, 30000);
    };
    const auto runLftp = [&](const char *AName, TDirectionFigures &AFigures, const QString &AMirror) {
        QElapsedTimer clock;
        clock.start();
        const bool done = RunLftp(server, local.filePath(QStringLiteral("lftp-script")), AMirror);
        AFigures.LftpMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        std::fprintf(stderr, "lftp %s: %.0f ms (%.1f files/s)\n", AName, AFigures.LftpMs.back(),
                     TreeFiles * 1000.0 / AFigures.LftpMs.back());
        return done;
    };

    TDirectionFigures down, up;
    // Each answers its fault, nullptr when the files arrived.
    const auto downloadRound = [&](int ARound) -> const char * {
        const QString target = local.filePath(QStringLiteral("down%1").arg(ARound));
        QDir().mkpath(target);
        runInWindow("download", down, [&] {
            DownloadRemoteDirectoryContent(*window, QStringLiteral("/"), target, {QStringLiteral("tree")});
        });
        if (FilesBelow(target + QStringLiteral("/tree")) != TreeFiles)
            return "the window's download is incomplete";
        const QString lftpTarget = local.filePath(QStringLiteral("lftp-down%1").arg(ARound));
        if (!runLftp("mirror", down, QStringLiteral("mirror --parallel=3 tree '%1'").arg(lftpTarget))
            || FilesBelow(lftpTarget) != TreeFiles)
            return "lftp's download is incomplete";
        return nullptr;
    };
    const auto uploadRound = [&](int ARound) -> const char * {
        const QString remote = QStringLiteral("up%1").arg(ARound);
        server.Folder().MakeFolder(remote);
        server.Folder().MakeFolder(QStringLiteral("lftp-") + remote);
        runInWindow("upload", up, [&] {
            UploadLocalDirectoryContent(*window, source, u'/' + remote, {QStringLiteral("tree")});
        });
        if (FilesBelow(server.Folder().FilePath(remote + QStringLiteral("/tree"))) != TreeFiles)
            return "the window's upload is incomplete";
        if (!runLftp("mirror -R", up,
                     QStringLiteral("mirror -R --parallel=3 '%1/tree' lftp-%2/tree").arg(source, remote))
            || FilesBelow(server.Folder().FilePath(QStringLiteral("lftp-") + remote + QStringLiteral("/tree")))
                   != TreeFiles)
            return "lftp's upload is incomplete";
        return nullptr;
    };

    const char *fault = nullptr;
    for (auto _ : state) {
        if (!window->Connector().ConnectToProfile(site)) {
            fault = "no connection";
            break;
        }
        for (int round = 0; round < Rounds && !fault; ++round) {
            if (Downloads)
                fault = downloadRound(round);
            if (Uploads && !fault)
                fault = uploadRound(round);
        }
        window->RemoteExplorer().Disconnect();
        QApplication::processEvents();
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    down.Report(state, "down");
    up.Report(state, "up");
}

BENCHMARK(FolderTransfers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    const int folders = NamedArgument(argc, argv, "folders").toInt();
    if (folders > 0)
        TreeFolders = folders;
    TreeFiles = TreeFolders * TreeFilesPerFolder;
    const QByteArray direction = NamedArgument(argc, argv, "direction");
    Downloads = direction != "up";
    Uploads = direction != "down";
    return RunWindowBenchmarks(argc, argv);
}
