// "Synchronize directories..." and both mirrors over 100,000 files that are identical on the
// server (vsftpd) and on the local disk, so that nothing is transferred: once in 1,000 folders of
// 100 files ("Tree", recursive runs) and once in one folder ("Flat", flat runs). Next to them, in
// the same run, lftp's "mirror --dry-run --delete" in both directions against the same server.
// Aims: the comparison at most 1 s for 100,000 entries (alone, on one core); the whole run within
// 1.5 x lftp's dry run.
//
//   build/release/bench/SynchroMirrorBench [--rounds=1] [--benchmark_filter=Tree|Flat]
//                                          [benchmark flags]
//
// The local copy carries the very time the server lists (vsftpd lists old files by day, in UTC,
// and the client reads listed times as local times), so every rule counts the files as up to
// date. Each run starts from a fresh window and connection, so that every folder is listed from
// the server; a run is timed from opening the remote folder to the command's return.
// Counters, medians over the rounds (times in ms):
//   "sync_ms"          the synchronisation's automation run (every rule set, recursive for Tree)
//   "down_ms", "up_ms" mirroring onto the local system / onto the server, option 1 "Transfer
//                      only new files" with "Delete additional files" ticked
//   "lftp_ms", "lftp_R_ms" lftp's dry run onto the local system / onto the server, connection
//                      included, as lftp runs by default: it asks the time of every file listed
//                      by day again with MDTM
//   "lftp_list_ms", "lftp_list_R_ms" the same with "set ftp:use-mdtm off": the listings alone
//   "<run>_vs_lftp"    the run over lftp's dry run (sync and down over "lftp_ms", up over
//                      "lftp_R_ms"; aim: at most 1.5), "<run>_vs_lftp_list" over the listings alone
//   "sync_compare_ms", "mirror_compare_ms", "mirror_R_compare_ms" the comparison step alone, over
//                      lists made beforehand, pinned to one core (aim: at most 1000)
// Sanity, the largest of any run, which must all be 0: "queued" transfers, "deleted" files (both
// sides counted after each run), "rows" of the synchronisation, "lftp_planned" transfers and
// deletions in lftp's dry runs.
// Each phase also writes its figure to stderr as soon as it ends.
#include "bench/BenchMainFormHooks.h"
#include "bench/BenchVsftpdSite.h"
#include "bench/BenchWindowMain.h"
#include "client/connect/ovConnect.h"
#include "client/mainform/ovMainForm.h"
#include "client/panes/ovLocalExplorer.h"
#include "client/mainform/ovMainUnit.h"
#include "client/mirror/ovMirror.h"
#include "client/mirror/ovMirrorLists.h"
#include "client/browsing/ovRemoteBrowsing.h"
#include "client/panes/ovRemoteExplorer.h"
#include "client/transfers/ovTransferBatch.h"
#include "client/transfers/ovTransfers.h"
#include "dialogs/common/ovDialogsQt.h"
#include "dialogs/synchro/ovMirrorOptionsModel.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/queue/ovRemoteFileStorageTaskInfo.h"
#include "engine/tasks/ovSynchroCompare.h"
#include "tests/fixtures/TestAccount.h"
#include "tests/fixtures/VsftpdServer.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

int Rounds = 1;

struct TBenchShape
{
    const char *Folder;  // below the server's "/" and the local base
    int Folders;         // 0: the files lie in the folder itself
    int FilesPerFolder;

    int Files() const { return std::max(1, Folders) * FilesPerFolder; }
    bool Recursive() const { return Folders > 0; }
};

constexpr TBenchShape TreeShape{"tree", 1000, 100};
constexpr TBenchShape FlatShape{"flat", 0, 100000};

/// The files' time: old enough for vsftpd to list it by day, at midnight, so that the listed
/// time is exact.
const QDate SyncMirrorFileDate(2025, 1, 1);

/// Writes the shape below ARoot: file i holds i % 97 bytes and is stamped ASeconds. AOwner, when
/// set, becomes the owner of every folder and file (the server's side).
bool WriteShape(const TBenchShape &AShape, const QString &ARoot, qint64 ASeconds, const TestAccount *AOwner)
{
    static const QByteArray content(96, 'x');
    const timespec stamps[2] = {{time_t(ASeconds), 0}, {time_t(ASeconds), 0}};
    const auto makeFolder = [&](const QString &APath) {
        return QDir().mkpath(APath) && (!AOwner || AOwner->GiveTo(APath));
    };
    if (!makeFolder(ARoot + u'/' + QLatin1String(AShape.Folder)))
        return false;
    for (int folder = 0; folder < std::max(1, AShape.Folders); ++folder) {
        QString path = ARoot + u'/' + QLatin1String(AShape.Folder);
        if (AShape.Recursive()) {
            path += QStringLiteral("/d%1").arg(folder, 3, 10, QLatin1Char('0'));
            if (!makeFolder(path))
                return false;
        }
        for (int file = 0; file < AShape.FilesPerFolder; ++file) {
            const int index = folder * AShape.FilesPerFolder + file;
            const QByteArray name = QFile::encodeName(path + QStringLiteral("/f%1.bin").arg(index, 6, 10, QLatin1Char('0')));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            const bool written = ::write(fd, content.constData(), index % 97) == index % 97 && ::futimens(fd, stamps) == 0
                                 && (!AOwner || ::fchown(fd, AOwner->Uid(), AOwner->Gid()) == 0);
            if (::close(fd) != 0 || !written)
                return false;
        }
    }
    return true;
}

/// The files below APath (not following links).
qint64 CountFiles(const QString &APath)
{
    qint64 count = 0;
    QDir dir(APath);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (entry.isDir() && !entry.isSymLink())
            count += CountFiles(entry.filePath());
        else
            ++count;
    }
    return count;
}

/// Runs AStep with the calling thread pinned to one of the cores it may run on; its time in ms.
double PinnedMs(const std::function<void()> &AStep)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int core = 0;
    while (core < CPU_SETSIZE - 1 && !CPU_ISSET(core, &allowed))
        ++core;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    sched_setaffinity(0, sizeof one, &one);
    QElapsedTimer clock;
    clock.start();
    AStep();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    sched_setaffinity(0, sizeof allowed, &allowed);
    return ms;
}

/// The figures of one benchmark: lists of values by counter name, reported as medians.
class TSyncMirrorFigures
{
public:
    void Add(const std::string &AName, double AValue)
    {
        FValues[AName].push_back(AValue);
        std::fprintf(stderr, "%s: %.1f\n", AName.c_str(), AValue);
    }
    /// The latest value of AName; 0 before the first.
    double Last(const std::string &AName) const
    {
        const auto found = FValues.find(AName);
        return found == FValues.end() || found->second.empty() ? 0 : found->second.back();
    }
    /// Medians, but the sanity counts, which must all be 0, by their largest value.
    void Report(benchmark::State &AState) const
    {
        for (const auto &[name, values] : FValues) {
            const bool sanity = name == "queued" || name == "deleted" || name == "rows" || name == "lftp_planned";
            AState.counters[name] = sanity ? *std::max_element(values.begin(), values.end()) : Median(values);
        }
    }

private:
    std::map<std::string, std::vector<double>> FValues;
};

/// The window's questions answered as the user would: the mirror options given here; any message
/// box is noted (the runs must raise none) and closed.
class TSyncMirrorDialogs : public TQtDialogs
{
public:
    TSyncMirrorDialogs() { SetDialogs(this); }
    ~TSyncMirrorDialogs() override { SetDialogs(nullptr); }

    bool ExecuteMirrorOptions(TMirrorOptions &AOptions) override
    {
        const bool onLocalSystem = AOptions.OnLocalSystem;
        AOptions = Mirror;
        AOptions.OnLocalSystem = onLocalSystem;
        return true;
    }
    TModalResult MessageDlg(const QString &AMsg, TMsgDlgType, TMsgDlgButtons, int, TModalResult = mrNone) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(AMsg));
        ++Messages;
        return mrOk;
    }

    TMirrorOptions Mirror;
    int Messages = 0;
};

/// Option 1 "Transfer only new files" with "Delete additional files" ticked: identical trees must
/// give neither transfers nor deletions.
TMirrorOptions BenchMirrorOptions(const TBenchShape &AShape)
{
    TMirrorOptions options;
    options.ProcessSubFolders = AShape.Recursive();
    options.EmptyTarget = false;
    options.DeleteExtraOnTarget = true;
    options.ExistingOnTarget = 1;
    return options;
}

/// Runs the window's loop until ADone or ALimitMs.
bool PumpSyncMirror(const std::function<bool()> &ADone, qint64 ALimitMs = 60000)
{
    QElapsedTimer limit;
    limit.start();
    while (!ADone()) {
        if (limit.elapsed() > ALimitMs)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// A fresh window connected to ASite, showing the local folder ALocal; null when it does not
/// connect.
std::unique_ptr<TfrmFTPTrakonMain> ConnectedSyncMirrorWindow(TRemoteServerInfo *ASite, const QString &ALocal)
{
    auto window = std::make_unique<TfrmFTPTrakonMain>(std::make_unique<TBenchHooks>());
    window->Parameters.clear();
    window->resize(1200, 800);
    window->show();
    QApplication::processEvents();
    if (!window->Connector().ConnectToProfile(ASite))
        return nullptr;
    TLocalExplorer &local = *window->LocalExplorer();
    local.SetStartupLocked(false);
    local.SetSelectedFolder(ALocal);
    if (!PumpSyncMirror([&] { return local.SelectedLocalFolder() == ALocal + u'/'; }))
        return nullptr;
    return window;
}

/// The synchronisation's view of the files of a mirror list: sub-path and name on their own side,
/// the name a transfer gives them on the other side (ARemote: the files listed from the server).
std::vector<TSynchroFile> SynchroFilesOf(const TFileInfoList &AList, const QString &ARemoteBase, bool ARemote)
{
    std::vector<TSynchroFile> files;
    files.reserve(size_t(AList.Count()));
    for (int i = 0; i < AList.Count(); ++i) {
        const TFileInfoData &data = AList.FileData(i);
        const QString below = data.RemoteName.mid(ARemoteBase.size());
        const qsizetype slash = below.lastIndexOf(u'/');
        const QString &local = AList.LocalPath(i);
        TSynchroFile file;
        file.SubPath = below.left(slash + 1);
        file.Name = data.FileName;
        file.OtherName = ARemote ? local.mid(local.lastIndexOf(u'/') + 1) : below.mid(slash + 1);
        file.Size = data.Filesize;
        file.Modified = data.FileDate;
        files.push_back(std::move(file));
    }
    return files;
}

/// Every rule, recursive for a tree.
TSynchroOptions BenchSynchroOptions(const TBenchShape &AShape)
{
    return AShape.Recursive() ? AllSynchroOptions : TSynchroOptions(AllSynchroOptions & ~(1 << soRecursive));
}

/// The transfers the window holds: its transfer list's items.
int QueuedTransfers(const TfrmFTPTrakonMain &AWindow)
{
    return AWindow.Transfers().TaskContainer()->TaskInfoItems().Count();
}

void SyncMirror(benchmark::State &state, const TBenchShape &AShape)
{
    VsftpdServer server;
    QTemporaryDir local;
    if (!server.Start()) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const QString localBase = local.filePath(QStringLiteral("copy"));
    const QString localShape = localBase + u'/' + QLatin1String(AShape.Folder);
    const QString serverShape = server.Folder().FilePath(QLatin1String(AShape.Folder));
    // The same wall-clock time: in UTC on the server, which lists it so, and locally as local time.
    const qint64 serverSeconds = QDateTime(SyncMirrorFileDate, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
    const qint64 localSeconds = QDateTime(SyncMirrorFileDate, QTime(0, 0)).toSecsSinceEpoch();
    QElapsedTimer setup;
    setup.start();
    if (!WriteShape(AShape, server.Folder().Path(), serverSeconds, &TestAccount::Get())
        || !WriteShape(AShape, localBase, localSeconds, nullptr)) {
        state.SkipWithError("cannot write the trees");
        return;
    }
    std::fprintf(stderr, "%s: %d files on each side written in %.0f ms\n", AShape.Folder, AShape.Files(),
                 double(setup.elapsed()));

    TSyncMirrorFigures figures;
    const QString lftpScript = local.filePath(QStringLiteral("lftp-script"));
    // lftp's dry run prints what it would do, with the login in its URLs: only counted here.
    const auto lftpDryRun = [&](const std::string &AName, const QString &ACommand) -> const char * {
        QByteArray output;
        QElapsedTimer clock;
        clock.start();
        const bool done = RunLftp(server, lftpScript, ACommand, &output);
        figures.Add(AName, double(clock.nsecsElapsed()) / 1e6);
        double planned = 0;
        for (const QByteArray &line : output.split('\n')) {
            const QByteArray command = line.left(line.indexOf(' '));
            planned += command == "get" || command == "put" || command == "rm" || command == "rmdir";
        }
        figures.Add("lftp_planned", planned);
        return done ? nullptr : "lftp's dry run failed";
    };
    // Both sides must still hold every file.
    const auto deletedFiles = [&] {
        return double(2 * AShape.Files() - CountFiles(localShape) - CountFiles(serverShape));
    };

    TRemoteServerInfo *site = AddBenchSite(server, QStringLiteral("/"));
    g_DelCompleted = false;
    TSyncMirrorDialogs dialogs;
    dialogs.Mirror = BenchMirrorOptions(AShape);
    const QString remoteShape = u'/' + QLatin1String(AShape.Folder);
    // The sanity figures after a window's run; its fault, nullptr when there is none.
    const auto afterRun = [&](TfrmFTPTrakonMain &AWindow, int AMessages) -> const char * {
        figures.Add("queued", QueuedTransfers(AWindow));
        figures.Add("deleted", deletedFiles());
        return dialogs.Messages != AMessages ? "the run showed a message" : nullptr;
    };
    // The synchronisation as the automation runs it: no question, no preview.
    const auto syncRun = [&]() -> const char * {
        auto window = ConnectedSyncMirrorWindow(site, localShape);
        if (!window)
            return "the window did not connect";
        window->SynchroOptions = BenchSynchroOptions(AShape);
        const int messages = dialogs.Messages;
        QElapsedTimer clock;
        clock.start();
        if (!GotoDirectory(*window, remoteShape))
            return "the window did not open the remote folder";
        window->aSynchronizeExecute(true);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        figures.Add("sync_ms", ms);
        figures.Add("sync_vs_lftp", ms / figures.Last("lftp_ms"));
        figures.Add("sync_vs_lftp_list", ms / figures.Last("lftp_list_ms"));
        figures.Add("rows", window->SynchroCount);
        return afterRun(*window, messages);
    };
    // A mirror as the user runs it: the remote folder opened, then the command with its options.
    const auto mirrorRun = [&](const std::string &AName, const char *AAction) -> const char * {
        auto window = ConnectedSyncMirrorWindow(site, localShape);
        if (!window)
            return "the window did not connect";
        QAction *action = window->findChild<QAction *>(QLatin1String(AAction));
        const int messages = dialogs.Messages;
        QElapsedTimer clock;
        clock.start();
        if (!GotoDirectory(*window, remoteShape))
            return "the window did not open the remote folder";
        const double openMs = double(clock.nsecsElapsed()) / 1e6;
        if (!action || !action->isEnabled())
            return "the mirror command is not available";
        action->trigger();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        std::fprintf(stderr, "%s: the remote folder opened after %.0f ms\n", AName.c_str(), openMs);
        figures.Add(AName + "_ms", ms);
        figures.Add(AName + "_vs_lftp", ms / figures.Last(AName == "up" ? "lftp_R_ms" : "lftp_ms"));
        figures.Add(AName + "_vs_lftp_list", ms / figures.Last(AName == "up" ? "lftp_list_R_ms" : "lftp_list_ms"));
        return afterRun(*window, messages);
    };
    // The comparisons alone, over both sides listed beforehand: the synchronisation's, then the
    // mirror's in both directions.
    const auto compareAlone = [&]() -> const char * {
        auto window = ConnectedSyncMirrorWindow(site, localShape);
        if (!window)
            return "the window did not connect";
        const QString localBase = localShape + u'/';
        const QString remoteBase = remoteShape + u'/';
        for (const bool onLocal : {true, false}) {
            std::unique_ptr<TFileInfoList> localList =
                BuildLocalFileList(localBase, remoteBase, AShape.Recursive(), onLocal, site);
            std::unique_ptr<TFileInfoList> remoteList;
            {
                const TTransferBatch batch(window->RemoteExplorer());
                remoteList = BuildRemoteFileList(*window, localBase, remoteBase, AShape.Recursive(), !onLocal);
            }
            if (localList->Count() != AShape.Files() || remoteList->Count() != AShape.Files())
                return "the mirror's lists are incomplete";
            TMirrorPlan plan;
            figures.Add(onLocal ? "mirror_compare_ms" : "mirror_R_compare_ms", PinnedMs([&] {
                            plan = onLocal ? PlanMirror(*remoteList, *localList, dialogs.Mirror)
                                           : PlanMirror(*localList, *remoteList, dialogs.Mirror);
                        }));
            if (!plan.Transfers.empty() || !plan.Deletions.empty())
                return "the mirror's comparison found differences";
            // The lists' files, sorted by now, as the synchronisation sees them.
            if (onLocal) {
                const std::vector<TSynchroFile> localFiles = SynchroFilesOf(*localList, remoteBase, false);
                const std::vector<TSynchroFile> remoteFiles = SynchroFilesOf(*remoteList, remoteBase, true);
                const TSynchroOptions options = BenchSynchroOptions(AShape);
                TSynchroComparison left;
                figures.Add("sync_compare_ms", PinnedMs([&] {
                                left = AShape.Recursive() ? CompareSynchroRecursive(localFiles, remoteFiles, options)
                                                          : CompareSynchroFlat(localFiles, remoteFiles, options);
                            }));
                if (!left.Downloads.empty() || !left.Uploads.empty())
                    return "the synchronisation's comparison found differences";
            }
        }
        return nullptr;
    };
    const char *fault = nullptr;
    for (auto _ : state) {
        for (int round = 0; round < Rounds && !fault; ++round) {
            // As lftp runs by default (a time listed by day is asked again, file by file, with MDTM),
            // then from the listings alone.
            for (const bool mdtm : {true, false}) {
                const QString setting = QStringLiteral("set ftp:use-mdtm %1\n").arg(mdtm ? "on" : "off");
                const std::string prefix = mdtm ? "lftp_" : "lftp_list_";
                if (!fault)
                    fault = lftpDryRun(prefix + "ms", setting + QStringLiteral("mirror --dry-run --delete %1 '%2'")
                                                                    .arg(QLatin1String(AShape.Folder), localShape));
                if (!fault)
                    fault = lftpDryRun(prefix + "R_ms", setting + QStringLiteral("mirror -R --dry-run --delete '%1' %2")
                                                                      .arg(localShape, QLatin1String(AShape.Folder)));
            }
            if (!fault)
                fault = syncRun();
            for (const bool onLocal : {true, false}) {
                if (!fault)
                    fault = mirrorRun(onLocal ? "down" : "up", onLocal ? "aMirrorOnLocal" : "aMirrorOnRemote");
            }
            if (!fault)
                fault = compareAlone();
        }
    }
    FinalizeMainUnit();
    if (fault)
        state.SkipWithError(fault);
    figures.Report(state);
}

void SyncMirrorTree(benchmark::State &state)
{
    SyncMirror(state, TreeShape);
}

void SyncMirrorFlat(benchmark::State &state)
{
    SyncMirror(state, FlatShape);
}

BENCHMARK(SyncMirrorTree)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SyncMirrorFlat)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    Rounds = RoundsArgument(argc, argv, Rounds);
    return RunWindowBenchmarks(argc, argv);
}
