// Trees of small files downloaded and uploaded by our whole program, run the way a user runs it
// unattended (the script runner on a DownloadDirWait or UploadDirWait line, the client started
// hidden by the session bus; BenchProgramRun.h), next to whole peer programs against the same
// server, round after round, the order of the clients turning every round:
//   Ftp1000, Ftpes1000, Sftp1000     1,000 files of 4-64 KiB in 10 folders
//   Ftp10000, Ftpes10000, Sftp10000  10,000 files of 1 KiB in 100 folders
//   Ftp1, Sftp1                      one file of 1 KiB in one folder: what a run costs beside its files
// FTP and FTPES (explicit TLS, data protected) against vsftpd and lftp's "mirror" / "mirror -R"
// with as many parallel transfers as ours; SFTP against sshd, OpenSSH's "sftp -r" and lftp's
// mirror over SFTP, everyone logging in with the same key. Every client's copy of every round
// is compared with the source by SHA-256.
// Aims: at least 1.2 x lftp's files per second over FTP and FTPES, 1.0 x the peers' over SFTP.
//
//   build/release/bench/ProgramFolderBench [--rounds=N] [--direction=both|down|up] [--parallel=1]
//                                          [--limit=900] [--benchmark_filter=Ftp1000] [benchmark flags]
//
// --rounds: rounds per direction (default 5 for 1,000 files, 3 for 10,000, 10 for one); --parallel: the
// transfers the peers run at once, those of ours (a hidden client moves one file at a time);
// --limit: the seconds after which a run of ours is stopped; it counts as taking the limit, and
// the case's ratios are then upper bounds ("<dir>_cut_short" 1).
// Each run's figures go to stderr as soon as it ends. Counters, medians over the rounds:
// "<dir>_s" ours in seconds, "<peer>_<dir>_s" the peer's, "<dir>_vs_<peer>" the ratio of the
// speeds in each round (above 1 ours is faster), "<dir>_aim" the aim against the first peer.
#include "bench/BenchFolderTree.h"
#include "bench/BenchProgramRun.h"
#include "bench/BenchSftpPeers.h"
#include "bench/BenchVsftpdSite.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TestBytes.h"
#include "tests/support/TreeDigest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class TProtocol
{
    Ftp,
    Ftpes,
    Sftp,
};

struct TTreeCase
{
    const char *Name;
    TProtocol Protocol;
    int Folders;
    int FilesPerFolder;
    int MinBytes;
    int MaxBytes;
    int Rounds;

    int Files() const { return Folders * FilesPerFolder; }
};

const TTreeCase TreeCases[] = {
    {"Ftp1000", TProtocol::Ftp, 10, 100, 4 * 1024, 64 * 1024, 5},
    {"Ftpes1000", TProtocol::Ftpes, 10, 100, 4 * 1024, 64 * 1024, 5},
    {"Sftp1000", TProtocol::Sftp, 10, 100, 4 * 1024, 64 * 1024, 5},
    {"Ftp10000", TProtocol::Ftp, 100, 100, 1024, 1024, 3},
    {"Ftpes10000", TProtocol::Ftpes, 100, 100, 1024, 1024, 3},
    {"Sftp10000", TProtocol::Sftp, 100, 100, 1024, 1024, 3},
    {"Ftp1", TProtocol::Ftp, 1, 1, 1024, 1024, 10},
    {"Sftp1", TProtocol::Sftp, 1, 1, 1024, 1024, 10},
};

TProgramRun *Program = nullptr;
int Rounds = 0; // 0: the case's own
int Parallel = 1;
int LimitSeconds = 900;
bool Downloads = true;
bool Uploads = true;

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

/// A client of one direction: runs one round into the target it is given (a local folder for
/// downloads, a remote folder of the server for uploads) and gives its seconds, negative on failure.
struct TClient
{
    /// ARun gives the seconds or, when it stopped a run at the limit, sets its flag and gives the limit.
    TClient(std::string AName, std::function<double(const QString &, bool &)> ARun)
        : Name(std::move(AName)), Run(std::move(ARun))
    {
    }

    std::string Name;
    std::function<double(const QString &ATarget, bool &ACutShort)> Run;
    std::vector<double> Seconds;
    std::vector<double> Ratios; // ours / this peer, per round
    bool CutShort = false;      // a run of ours stopped at the limit
};

/// The server of a case, with where its trees lie for both sides.
struct TCaseServer
{
    std::unique_ptr<VsftpdServer> Ftp;
    std::unique_ptr<SshdServer> Sftp;

    bool Start(TProtocol AProtocol)
    {
        if (AProtocol == TProtocol::Sftp) {
            Sftp = std::make_unique<SshdServer>();
            return Sftp->Start();
        }
        // One data connection per file, each left in TIME_WAIT: enough passive ports for the
        // server's binds not to walk those of the runs before.
        Ftp = std::make_unique<VsftpdServer>(
            VsftpdOptions{.Tls = AProtocol == TProtocol::Ftpes ? FtpTls::Explicit : FtpTls::None,
                          .RequireSslReuse = false,
                          .PassivePorts = 1000});
        return Ftp->Start();
    }
    std::string Diagnostics() const { return Sftp ? Sftp->Diagnostics() : Ftp->Diagnostics(); }
    TestAccountFolder &Folder() { return Sftp ? Sftp->Folder() : Ftp->Folder(); }
    /// The path a client names for a folder below the server's root.
    QString RemotePath(const QString &ARelative) const
    {
        return Sftp ? Sftp->Folder().FilePath(ARelative) : u'/' + ARelative;
    }
};

void FolderTransfers(benchmark::State &state, const TTreeCase &treeCase)
{
    const int files = treeCase.Files();
    const int rounds = Rounds > 0 ? Rounds : treeCase.Rounds;
    TCaseServer server;
    QTemporaryDir local;
    if (!server.Start(treeCase.Protocol)) {
        state.SkipWithError(server.Diagnostics().c_str());
        return;
    }
    const QString source = local.filePath(QStringLiteral("source"));
    if (!WriteTree(treeCase, [&](const QString &APath,
                                 const QByteArray &AData) { return server.Folder().WriteFile(APath, AData); })
        || !WriteTree(treeCase, [&](const QString &APath, const QByteArray &AData) {
               QDir().mkpath(QFileInfo(source + u'/' + APath).path());
               QFile file(source + u'/' + APath);
               return file.open(QIODevice::WriteOnly) && file.write(AData) == AData.size();
           })) {
        state.SkipWithError("cannot write the trees");
        return;
    }
    const QStringList sourceDigest = TreeDigest(source + QStringLiteral("/tree"));

    QString site;
    if (server.Sftp) {
        site = Program->AddSite(QLatin1String(treeCase.Name), TRemoteConnectionProtocol::rcpSFTP, server.Sftp->Port(),
                                server.Sftp->User(), QString(), server.Sftp->PrivateKeyPath());
        TProgramRun::KnowHostKey(server.Sftp->Port(), SshdServer::Fingerprint(server.Sftp->RsaHostPublicKey()));
    } else {
        const bool tls = treeCase.Protocol == TProtocol::Ftpes;
        site = Program->AddSite(QLatin1String(treeCase.Name),
                                tls ? TRemoteConnectionProtocol::rcpFTPES : TRemoteConnectionProtocol::rcpFTP,
                                server.Ftp->Port(), server.Ftp->User(), server.Ftp->Password());
        if (tls)
            TProgramRun::TrustCertificate(server.Ftp->CertificatePath(), server.Ftp->Port());
    }
    const QString remoteTree = server.RemotePath(QStringLiteral("tree"));
    const QString script = local.filePath(QStringLiteral("script.vbs"));
    const QString peerScript = local.filePath(QStringLiteral("peer-script"));
    const QString none;

    // Downloads go into a fresh local folder per client and round, which receives "tree" (ours
    // fills the folder it is given with the remote folder's content).
    std::vector<TClient> down = {
        {"ours", [&](const QString &ATarget, bool &ACutShort) {
             const double seconds = Program->Run(
                 script,
                 {TProgramRun::Call("DownloadDirWait",
                                    {site, none, none, none, none, ATarget + QStringLiteral("/tree"), remoteTree})},
                 LimitSeconds, &ACutShort);
             return ACutShort ? double(LimitSeconds) : seconds;
         }}};
    // Uploads go into a fresh folder of the server per client and round, which receives "tree".
    std::vector<TClient> up = {
        {"ours", [&](const QString &ATarget, bool &ACutShort) {
             const double seconds = Program->Run(
                 script,
                 {TProgramRun::Call("UploadDirWait", {site, none, none, none, none, source + QStringLiteral("/tree"),
                                                      server.RemotePath(ATarget)})},
                 LimitSeconds, &ACutShort);
             return ACutShort ? double(LimitSeconds) : seconds;
         }}};
    if (server.Ftp) {
        const bool tls = treeCase.Protocol == TProtocol::Ftpes;
        const QString mirror = QStringLiteral("mirror --parallel=%1").arg(Parallel);
        const auto timedLftp = [&, tls](const QString &ACommands) {
            QElapsedTimer clock;
            clock.start();
            const bool done = RunLftp(*server.Ftp, peerScript, ACommands, nullptr, tls);
            return done ? double(clock.nsecsElapsed()) / 1e9 : -1.0;
        };
        down.push_back({"lftp", [=](const QString &ATarget, bool &) {
                            return timedLftp(QStringLiteral("%1 tree '%2/tree'").arg(mirror, ATarget));
                        }});
        up.push_back({"lftp", [=](const QString &ATarget, bool &) {
                          return timedLftp(QStringLiteral("%1 -R '%2/tree' '%3/tree'").arg(mirror, source, ATarget));
                      }});
    } else {
        const SshdServer &sshd = *server.Sftp;
        down.push_back({"sftp", [&](const QString &ATarget, bool &) {
                            return TimedSftpBatch(
                                sshd, QStringLiteral("get -r \"%1\" \"%2/tree\"\n").arg(remoteTree, ATarget));
                        }});
        up.push_back(
            {"sftp", [&](const QString &ATarget, bool &) {
                 return TimedSftpBatch(
                     sshd, QStringLiteral("put -r \"%1/tree\" \"%2/tree\"\n").arg(source, server.RemotePath(ATarget)));
             }});
        const QString mirror = QStringLiteral("mirror --parallel=%1").arg(Parallel);
        down.push_back({"lftp_sftp", [&, mirror](const QString &ATarget, bool &) {
                            return TimedLftpSftp(sshd, peerScript,
                                                 QStringLiteral("%1 '%2' '%3/tree'").arg(mirror, remoteTree, ATarget));
                        }});
        up.push_back(
            {"lftp_sftp", [&, mirror](const QString &ATarget, bool &) {
                 return TimedLftpSftp(
                     sshd, peerScript,
                     QStringLiteral("%1 -R '%2/tree' '%3/tree'").arg(mirror, source, server.RemotePath(ATarget)));
             }});
    }

    // One round of a direction, every client once, the first one turning with the round; the
    // fault, nullptr when every copy equals the source.
    const auto runRound = [&](const char *ADirection, std::vector<TClient> &AClients, int ARound) -> const char * {
        const bool download = ADirection[0] == 'd';
        std::vector<double> seconds(AClients.size());
        for (size_t turn = 0; turn < AClients.size(); ++turn) {
            const size_t at = (turn + size_t(ARound)) % AClients.size();
            TClient &client = AClients[at];
            const QString name = QStringLiteral("%1-%2-%3")
                                     .arg(QLatin1String(ADirection), QString::fromStdString(client.Name))
                                     .arg(ARound);
            QString copy, target;
            if (download) {
                target = local.filePath(name);
                QDir().mkpath(target);
                copy = target + QStringLiteral("/tree");
            } else {
                server.Folder().MakeFolder(name);
                target = name;
                copy = server.Folder().FilePath(name + QStringLiteral("/tree"));
            }
            bool cutShort = false;
            seconds[at] = client.Run(target, cutShort);
            client.CutShort = client.CutShort || cutShort;
            const QStringList digest = seconds[at] > 0 && !cutShort ? TreeDigest(copy) : QStringList();
            const bool same = cutShort || digest == sourceDigest;
            if (seconds[at] > 0 && !same)
                std::fprintf(stderr, "%s holds %lld files, the source %lld\n", qPrintable(copy), qint64(digest.size()),
                             qint64(sourceDigest.size()));
            std::fprintf(stderr, "%s %s %s round %d: %.2f s (%.0f files/s)%s\n", treeCase.Name, ADirection,
                         client.Name.c_str(), ARound + 1, seconds[at], files / seconds[at],
                         cutShort ? ", stopped at the limit" : same ? ", content checked" : "");
            QDir(download ? target : server.Folder().FilePath(name)).removeRecursively();
            if (!same)
                return seconds[at] > 0 ? "a copy differs from the source" : "a client failed";
        }
        for (size_t at = 0; at < AClients.size(); ++at) {
            AClients[at].Seconds.push_back(seconds[at]);
            AClients[at].Ratios.push_back(seconds[at] / seconds[0]);
            if (at > 0)
                std::fprintf(stderr, "%s %s round %d: ours / %s %s%.2f\n", treeCase.Name, ADirection, ARound + 1,
                             AClients[at].Name.c_str(), AClients[0].CutShort ? "at most " : "",
                             AClients[at].Ratios.back());
        }
        return nullptr;
    };

    const char *fault = nullptr;
    for (auto _ : state) {
        for (int round = 0; round < rounds && !fault; ++round) {
            if (Downloads)
                fault = runRound("down", down, round);
            if (Uploads && !fault)
                fault = runRound("up", up, round);
        }
    }
    if (fault) {
        state.SkipWithError(fault);
        return;
    }
    const double aim = server.Sftp ? 1.0 : 1.2;
    for (const auto &[direction, clients] : {std::pair{"down", &down}, std::pair{"up", &up}}) {
        if (clients->front().Seconds.empty())
            continue;
        const std::string dir = direction;
        state.counters[dir + "_s"] = Median(clients->front().Seconds);
        state.counters[dir + "_files_s"] = files / Median(clients->front().Seconds);
        state.counters[dir + "_aim"] = aim;
        state.counters[dir + "_cut_short"] = clients->front().CutShort ? 1 : 0;
        for (size_t at = 1; at < clients->size(); ++at) {
            const TClient &peer = (*clients)[at];
            state.counters[peer.Name + '_' + dir + "_s"] = Median(peer.Seconds);
            state.counters[dir + "_vs_" + peer.Name] = Median(peer.Ratios);
        }
    }
    state.counters["parallel"] = Parallel;
}

// One benchmark a case, named after it ("ProgramFolders/Ftp1000").
[[maybe_unused]] const bool Registered = [] {
    for (const TTreeCase &treeCase : TreeCases)
        benchmark::RegisterBenchmark((std::string("ProgramFolders/") + treeCase.Name).c_str(), FolderTransfers,
                                     treeCase)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    TProgramRun program;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const QByteArray rounds = NamedArgument(argc, argv, "rounds");
    Rounds = rounds.isEmpty() ? 0 : std::max(1, rounds.toInt());
    Parallel = std::max(1, NamedArgument(argc, argv, "parallel").toInt());
    const QByteArray limit = NamedArgument(argc, argv, "limit");
    LimitSeconds = limit.isEmpty() ? LimitSeconds : std::max(1, limit.toInt());
    const QByteArray direction = NamedArgument(argc, argv, "direction");
    Downloads = direction != "up";
    Uploads = direction != "down";
    if (!program.Start())
        return 1;
    Program = &program;
    benchmark::RunSpecifiedBenchmarks();
    Program = nullptr;
    benchmark::Shutdown();
    return 0;
}
