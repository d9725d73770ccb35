// A large file downloaded and uploaded over loopback FTP by our whole program, run the way a user
// runs it unattended (the script runner on a DownloadFileWait or UploadFileWait line, the client
// started hidden by the session bus; BenchProgramRun.h), next to whole peer programs against the
// same vsftpd, round after round, the order of the clients turning every round. Every client is
// timed from its process's start to its exit (ours until the hidden client has exited too), and
// every copy of every round is compared with the source by SHA-256.
//   Download      ours in one stream, curl, lftp's get
//   Upload        ours, curl -T, lftp's put
//   DownloadParts ours in four parts (segmented downloads on, four parts), ours in one stream,
//                 lftp's pget -n 4
// Aims: at least 1.0 x curl for the upload; four parts at least 1.3 x one stream and 1.2 x
// lftp's pget -n 4.
//
//   build/release/bench/ProgramFtpFileBench [--size=1024] [--rounds=5] [benchmark flags]
//
// --size: the file in MiB. Counters, medians over the rounds: "<client>_MB_s" in 10^6 bytes per
// second, "vs_<client>" the ratio of the speeds in each round (ours, the first client, over the
// other; above 1 ours is faster).
#include "bench/BenchFileArguments.h"
#include "bench/BenchProgramRun.h"
#include "engine/options/OrvoGlobalsSettings.h"
#include "engine/options/ovOptions.h"
#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/VsftpdServer.h"
#include "tests/support/TreeDigest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr qint64 MiB = 1LL << 20;

struct TBench
{
    TProgramRun Program;
    VsftpdServer Server;
    QTemporaryDir Local;
    QString Site;
    qint64 Size = 1024 * MiB;
    int Rounds = 5;
    QByteArray Hash;

    QString LocalPath(const QString &AName) const { return Local.filePath(AName); }
    QString RemoteSource() const { return QStringLiteral("/source.bin"); }
    QString RemoteTarget() const { return QStringLiteral("/target.bin"); }
};
TBench *Bench = nullptr;

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

/// The hidden client reads its settings at its start: downloads split in four parts or whole.
/// The others stay as the client saved them, so that its end has nothing of its own to save.
void SetParts(bool AFourParts)
{
    LoadOptions();
    g_UseMultipartDownload = AFourParts;
    g_MultipartSize = 1;
    g_MultipartCount = 4;
    SaveOptions();
}

double Ours(bool ADownload, bool AFourParts)
{
    SetParts(AFourParts);
    const QString none;
    const QString call =
        ADownload ? TProgramRun::Call("DownloadFileWait", {Bench->Site, none, none, none, none,
                                                           Bench->LocalPath(QStringLiteral("target.bin")),
                                                           Bench->RemoteSource()})
                  : TProgramRun::Call("UploadFileWait", {Bench->Site, none, none, none, none,
                                                         Bench->LocalPath(QStringLiteral("source.bin")),
                                                         Bench->RemoteTarget()});
    return Bench->Program.Run(Bench->LocalPath(QStringLiteral("script.vbs")), {call});
}

double Timed(const QString &AProgram, const QStringList &AArguments)
{
    QElapsedTimer clock;
    clock.start();
    const CommandResult result = RunCommand(AProgram, AArguments, {}, 3600 * 1000);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (!result.Ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(AProgram), result.Describe().c_str());
    return result.Ok() ? seconds : -1;
}

double Curl(bool ADownload)
{
    const QString url = QStringLiteral("ftp://%1:%2").arg(VsftpdServer::Host()).arg(Bench->Server.Port());
    QStringList arguments = {QStringLiteral("-sS"), QStringLiteral("--netrc-file"), Bench->LocalPath(QStringLiteral("netrc"))};
    if (ADownload)
        arguments += {QStringLiteral("-o"), Bench->LocalPath(QStringLiteral("target.bin")), url + Bench->RemoteSource()};
    else
        arguments += {QStringLiteral("-T"), Bench->LocalPath(QStringLiteral("source.bin")), url + Bench->RemoteTarget()};
    return Timed(QStringLiteral("curl"), arguments);
}

/// lftp's get, put, or with AParts above 1 pget in that many parts.
double Lftp(bool ADownload, int AParts)
{
    const QString script = Bench->LocalPath(QStringLiteral("lftp-script"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QString command;
    if (!ADownload)
        command = QStringLiteral("put '%1' -o %2").arg(Bench->LocalPath(QStringLiteral("source.bin")), Bench->RemoteTarget());
    else if (AParts > 1)
        command = QStringLiteral("pget -n %1 %2 -o '%3'").arg(AParts).arg(Bench->RemoteSource(), Bench->LocalPath(QStringLiteral("target.bin")));
    else
        command = QStringLiteral("get %1 -o '%2'").arg(Bench->RemoteSource(), Bench->LocalPath(QStringLiteral("target.bin")));
    file.write(QStringLiteral("set cmd:fail-exit yes\nset net:max-retries 1\nset ftp:passive-mode yes\n"
                              "set ftp:ssl-allow no\nopen -u '%1','%2' -p %3 %4\n%5\nquit\n")
                   .arg(Bench->Server.User(), Bench->Server.Password())
                   .arg(Bench->Server.Port())
                   .arg(VsftpdServer::Host(), command)
                   .toUtf8());
    file.close();
    return Timed(QStringLiteral("lftp"), {QStringLiteral("-f"), script});
}

struct TClient
{
    std::string Name;
    std::function<double()> Run;
    std::vector<double> Rates;
    std::vector<double> Ratios; // ours (the first client) over this one, per round
};

void BM_File(benchmark::State &state, bool ADownload, bool AFourParts)
{
    const QString target = ADownload ? Bench->LocalPath(QStringLiteral("target.bin"))
                                     : Bench->Server.Folder().FilePath(QStringLiteral("target.bin"));
    std::vector<TClient> clients;
    if (AFourParts) {
        clients = {{"ours4", [] { return Ours(true, true); }, {}, {}},
                   {"ours", [] { return Ours(true, false); }, {}, {}},
                   {"lftp_pget4", [] { return Lftp(true, 4); }, {}, {}}};
    } else {
        clients = {{"ours", [ADownload] { return Ours(ADownload, false); }, {}, {}},
                   {"curl", [ADownload] { return Curl(ADownload); }, {}, {}},
                   {"lftp", [ADownload] { return Lftp(ADownload, 1); }, {}, {}}};
    }
    const int count = int(clients.size());
    for (auto _ : state) {
        for (int round = 0; round < Bench->Rounds; ++round) {
            std::vector<double> seconds(count);
            for (int turn = 0; turn < count; ++turn) {
                const int at = (turn + round) % count;
                QFile::remove(target);
                seconds[at] = clients[at].Run();
                const bool same = seconds[at] > 0 && FileSha256(target) == Bench->Hash;
                std::fprintf(stderr, "%s round %d: %.2f s (%.0f MB/s)%s\n", clients[at].Name.c_str(), round + 1,
                             seconds[at], double(Bench->Size) / 1e6 / seconds[at], same ? ", content checked" : "");
                if (!same) {
                    state.SkipWithError((clients[at].Name + "'s transfer failed or differs").c_str());
                    return;
                }
            }
            QFile::remove(target);
            for (int at = 0; at < count; ++at) {
                clients[at].Rates.push_back(double(Bench->Size) / 1e6 / seconds[at]);
                clients[at].Ratios.push_back(seconds[at] / seconds[0]);
            }
            state.SetIterationTime(seconds[0]);
        }
    }
    for (int at = 0; at < count; ++at) {
        state.counters[clients[at].Name + "_MB_s"] = Median(clients[at].Rates);
        if (at > 0)
            state.counters["vs_" + clients[at].Name] = Median(clients[at].Ratios);
    }
    SetParts(false);
}

/// The server with the source file on both sides, the site of ours and the peers' netrc; false
/// with a message.
bool Prepare(TBench &ABench)
{
    if (!ABench.Program.Start())
        return false;
    if (!ABench.Server.Start()) {
        std::fprintf(stderr, "%s\n", ABench.Server.Diagnostics().c_str());
        return false;
    }
    const QByteArray content = RandomContent(ABench.Size);
    ABench.Hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    QFile local(ABench.LocalPath(QStringLiteral("source.bin")));
    if (!ABench.Server.Folder().WriteFile(QStringLiteral("source.bin"), content) || !local.open(QIODevice::WriteOnly)
        || local.write(content) != content.size())
        return false;
    local.close();
    QFile netrc(ABench.LocalPath(QStringLiteral("netrc")));
    if (!netrc.open(QIODevice::WriteOnly)
        || netrc.write(QStringLiteral("machine %1 login %2 password %3\n")
                           .arg(VsftpdServer::Host(), ABench.Server.User(), ABench.Server.Password())
                           .toUtf8())
               < 0)
        return false;
    ABench.Site = ABench.Program.AddSite(QStringLiteral("ftp-file"), TRemoteConnectionProtocol::rcpFTP,
                                         ABench.Server.Port(), ABench.Server.User(), ABench.Server.Password());
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    auto bench = std::make_unique<TBench>();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ReadSizeAndRounds(argc, argv, bench->Size, bench->Rounds);
    if (!Prepare(*bench))
        return 1;
    Bench = bench.get();
    benchmark::RegisterBenchmark("ProgramFtp/Download", BM_File, true, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("ProgramFtp/Upload", BM_File, false, false)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("ProgramFtp/DownloadParts", BM_File, true, true)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    Bench = nullptr;
    benchmark::Shutdown();
    return 0;
}
