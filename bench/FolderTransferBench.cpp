// Trees of small files downloaded and uploaded through the remote pane's folder commands with
// g_MaxThreadsCount 3, against vsftpd, next to lftp's "mirror --parallel=3" and
// "mirror -R --parallel=3" against the same server in the same run, round after round:
//   Ftp1000    1,000 files of 4-64 KiB in 10 folders, plain FTP
//   Ftpes1000  the same over explicit TLS (AUTH TLS, data protected), both trusting the server
//   Ftp10000   10,000 files of 1 KiB in 100 folders, plain FTP
// Every round's copies, the window's and lftp's, are compared with the source by SHA-256. The
// window's clock runs as lftp's does: from the login (the pane connects afresh) to the last file
// in place; lftp's takes its whole process.
// Aims: at least 1.2 x lftp's files per second both ways; the walk of 10,000 files queues them
// in under 2 s.
//
//   build/release/bench/FolderTransferBench [--rounds=1] [--direction=both|down|up]
//                                           [--benchmark_filter=Ftp1000] [benchmark flags]
//
// Each phase also writes its figures to stderr as soon as it ends.
// Per case and direction, medians over the rounds: "<dir>_walk_ms" from the command to its
// return (the walk lists the folders and queues every item), "<dir>_ms" from the login to the
// last file done, "<dir>_files_s" and "lftp_<dir>_files_s", "<dir>_vs_lftp" (window / lftp files
// per second, 1.0 is as fast), "<dir>_run_ms" from the login to the end of the run of transfers
// (the parked workers end 3 s after their last file) and "<dir>_peak_MiB" (the process's peak
// resident memory during the window's run).
#include "bench/BenchFolderTree.h"
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/folders/ovFolderTransfers.h"
#include "client/mainform/ovMainForm.h"
#include "client/mainform/ovMainUnit.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferScheduler.h"
#include "client/transfers/ovTransferView.h"
#include "client/transfers/ovTransfers.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/threads/ovRemoteFileStorageThreadShared.h"
#include "engine/transfers/ovTransferWorkers.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TreeDigest.h"
#include "tests/support/TrustedTestCertificate.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct TTreeCase
{
    const char *Name;
    int Folders;
    int FilesPerFolder;
    int MinBytes;
    int MaxBytes;
    FtpTls Tls;

    int Files() const { return Folders * FilesPerFolder; }
};

const TTreeCase TreeCases[] = {
    {"Ftp1000", 10, 100, 4 * 1024, 64 * 1024, FtpTls::None},
    {"Ftpes1000", 10, 100, 4 * 1024, 64 * 1024, FtpTls::Explicit},
    {"Ftp10000", 100, 100, 1024, 1024, FtpTls::None},
};

constexpr int ParallelTransfers = 3;
int Rounds = 1;
bool Downloads = true;
bool Uploads = true;

/// The FTP commands vsftpd logged from AFrom on, per verb: "RETR 1000, PASV 1000, ...", most
/// first, each divided by AFiles. AFrom moves to the log's end.
QString CommandsPerFile(const QString &ALog, qint64 &AFrom, int AFiles)
{
    QFile log(ALog);
    if (!log.open(QIODevice::ReadOnly) || !log.seek(AFrom))
        return {};
    const QByteArray text = log.readAll();
    AFrom += text.size();
    QMap<QByteArray, int> verbs;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype at = line.indexOf("FTP command: Client \"");
        const qsizetype quote = at < 0 ? -1 : line.indexOf("\", \"", at);
        if (quote >= 0)
            ++verbs[line.mid(quote + 4).split(' ').value(0).split('"').value(0)];
    }
    std::vector<std::pair<int, QByteArray>> counts;
    for (auto it = verbs.cbegin(); it != verbs.cend(); ++it)
        counts.emplace_back(it.value(), it.key());
    std::sort(counts.rbegin(), counts.rend());
    QStringList parts;
    for (const auto &[count, verb] : counts)
        parts << QStringLiteral("%1 %2").arg(QString::fromLatin1(verb)).arg(double(count) / AFiles, 0, 'f', 2);
    return parts.join(QStringLiteral(", "));
}

struct TDirectionFigures
{
    std::vector<double> WalkMs, WindowMs, RunMs, LftpMs, PeakMiB;

    void Report(benchmark::State &AState, const std::string &AName, int AFiles) const
    {
        const double window = Median(WindowMs), lftp = Median(LftpMs);
        AState.counters[AName + "_walk_ms"] = Median(WalkMs);
        AState.counters[AName + "_ms"] = window;
        AState.counters[AName + "_files_s"] = window > 0 ? AFiles * 1000.0 / window : 0;
        AState.counters["lftp_" + AName + "_files_s"] = lftp > 0 ? AFiles * 1000.0 / lftp : 0;
        AState.counters[AName + "_vs_lftp"] = window > 0 ? lftp / window : 0;
        AState.counters[AName + "_run_ms"] = Median(RunMs);
        AState.counters[AName + "_peak_MiB"] = Median(PeakMiB);
    }
};

void FolderTransfers(benchmark::State &state, const TTreeCase &treeCase)
{
    const int files = treeCase.Files();
    const bool tls = treeCase.Tls != FtpTls::None;
    // Every file takes a data connection, which the closing side keeps in TIME_WAIT for a minute:
    // on a few passive ports the server's bind for each new one would walk the thousands left by
    // the phases before, slowing every later phase for reasons of this test's own. Data
    // connections resume the control connection's TLS session or not, as each client chooses.
    VsftpdServer server({.Tls = treeCase.Tls, .RequireSslReuse = false, .PassivePorts = 1000});
    QTemporaryDir local;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const QString source = local.filePath(QStringLiteral("source"));
    if (!WriteTree(treeCase, [&](const QString &APath, const QByteArray &AData) {
            return server.Folder().WriteFile(APath, AData);
        })
        || !WriteTree(treeCase, [&](const QString &APath, const QByteArray &AData) {
               QDir().mkpath(QFileInfo(source + u'/' + APath).path());
               QFile file(source + u'/' + APath);
               return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
           })) {
        state.SkipWithError("cannot write the trees");
        return;
    }
    const QStringList sourceDigest = TreeDigest(source + QStringLiteral("/tree"));

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/"),
                                           tls ? TRemoteConnectionProtocol::rcpFTPES : TRemoteConnectionProtocol::rcpFTP);
    if (tls)
        TrustForThisRun(server.CertificatePath(), server.Port());
    g_MaxThreadsCount = ParallelTransfers;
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
    // The pane logs in on the clock, as lftp does; false without a connection.
    const auto runInWindow = [&](const char *AName, TDirectionFigures &AFigures, const std::function<void()> &ACommand) {
        ResetPeakResident();
        QElapsedTimer clock;
        clock.start();
        if (!window->Connector().ConnectToProfile(site))
            return false;
        ACommand();
        AFigures.WalkMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        std::fprintf(stderr, "%s %s: logged in and walked after %.0f ms\n", treeCase.Name, AName, AFigures.WalkMs.back());
        runLoopUntil(filesDone, 0);
        AFigures.WindowMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        runLoopUntil(transfersDone, 0);
        AFigures.RunMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        AFigures.PeakMiB.push_back(double(PeakResidentBytes()) / (1024 * 1024));
        std::fprintf(stderr, "%s %s: %d files done after %.0f ms (%.1f files/s), the run ended after %.0f ms, peak %.1f MiB\n",
                     treeCase.Name, AName, files, AFigures.WindowMs.back(), files * 1000.0 / AFigures.WindowMs.back(),
                     AFigures.RunMs.back(), AFigures.PeakMiB.back());
        // The parked workers and the pane log out before lftp takes its turn.
        runLoopUntil([] { return RunningThreadCount() == 0; }, 30000);
        window->RemoteExplorer().Disconnect();
        QApplication::processEvents();
        return true;
    };
    const auto runLftp = [&](const char *AName, TDirectionFigures &AFigures, const QString &AMirror) {
        QElapsedTimer clock;
        clock.start();
        const bool done = RunLftp(server, local.filePath(QStringLiteral("lftp-script")), AMirror, nullptr, tls);
        AFigures.LftpMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        const size_t last = AFigures.LftpMs.size() - 1;
        std::fprintf(stderr, "%s lftp %s: %.0f ms (%.1f files/s); window / lftp %.2f\n", treeCase.Name, AName,
                     AFigures.LftpMs[last], files * 1000.0 / AFigures.LftpMs[last],
                     last < AFigures.WindowMs.size() ? AFigures.LftpMs[last] / AFigures.WindowMs[last] : 0.0);
        return done;
    };
    qint64 logRead = 0;
    const auto commandsPerFile = [&](const char *AWho, const char *AName) {
        std::fprintf(stderr, "%s %s %s, commands per file: %s\n", treeCase.Name, AWho, AName,
                     qPrintable(CommandsPerFile(server.LogPath(), logRead, files)));
    };
    const auto sameAsSource = [&](const QString &ACopy) { return TreeDigest(ACopy) == sourceDigest; };
    const QString mirror = QStringLiteral("mirror --parallel=%1").arg(ParallelTransfers);

    TDirectionFigures down, up;
    // Each answers its fault, nullptr when every file arrived unchanged.
    const auto downloadRound = [&](int ARound) -> const char * {
        const QString target = local.filePath(QStringLiteral("down%1").arg(ARound));
        QDir().mkpath(target);
        if (!runInWindow("download", down, [&] {
                DownloadRemoteDirectoryContent(*window, QStringLiteral("/"), target, {QStringLiteral("tree")});
            }))
            return "no connection";
        commandsPerFile("window", "download");
        if (!sameAsSource(target + QStringLiteral("/tree")))
            return "the window's download differs from the source";
        const QString lftpTarget = local.filePath(QStringLiteral("lftp-down%1").arg(ARound));
        const bool lftpDone = runLftp("mirror", down, QStringLiteral("%1 tree '%2'").arg(mirror, lftpTarget));
        commandsPerFile("lftp", "download");
        if (!lftpDone || !sameAsSource(lftpTarget))
            return "lftp's download differs from the source";
        return nullptr;
    };
    const auto uploadRound = [&](int ARound) -> const char * {
        const QString remote = QStringLiteral("up%1").arg(ARound);
        server.Folder().MakeFolder(remote);
        server.Folder().MakeFolder(QStringLiteral("lftp-") + remote);
        if (!runInWindow("upload", up, [&] {
                UploadLocalDirectoryContent(*window, source, u'/' + remote, {QStringLiteral("tree")});
            }))
            return "no connection";
        commandsPerFile("window", "upload");
        if (!sameAsSource(server.Folder().FilePath(remote + QStringLiteral("/tree"))))
            return "the window's upload differs from the source";
        const bool lftpDone =
            runLftp("mirror -R", up, QStringLiteral("%1 -R '%2/tree' lftp-%3/tree").arg(mirror, source, remote));
        commandsPerFile("lftp", "upload");
        if (!lftpDone || !sameAsSource(server.Folder().FilePath(QStringLiteral("lftp-") + remote + QStringLiteral("/tree"))))
            return "lftp's upload differs from the source";
        return nullptr;
    };

    const char *fault = nullptr;
    for (auto _ : state) {
        for (int round = 0; round < Rounds && !fault; ++round) {
            if (Downloads)
                fault = downloadRound(round);
            if (Uploads && !fault)
                fault = uploadRound(round);
        }
    }
    window.reset();
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    down.Report(state, "down", files);
    up.Report(state, "up", files);
}

// One benchmark a case, named after it ("FolderTransfers/Ftp1000").
[[maybe_unused]] const bool Registered = [] {
    for (const TTreeCase &treeCase : TreeCases)
        benchmark::RegisterBenchmark((std::string("FolderTransfers/") + treeCase.Name).c_str(), FolderTransfers, treeCase)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    const QByteArray direction = NamedArgument(argc, argv, "direction");
    Downloads = direction != "up";
    Uploads = direction != "down";
    return RunWindowBenchmarks(argc, argv);
}
