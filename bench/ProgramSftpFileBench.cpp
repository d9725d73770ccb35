// A large file downloaded and uploaded over loopback SFTP by our whole program, run the way a user
// runs it unattended (the script runner on a DownloadFileWait or UploadFileWait line, the client
// started hidden by the session bus; BenchProgramRun.h), next to OpenSSH's sftp in batch mode
// against the same sshd, round after round, the order turning every round. Both log in with the
// same key; both are timed from their process's start to its exit. Every copy is compared with
// the source by SHA-256. Aim: at least 1.0 x sftp's throughput both ways.
//
//   build/release/bench/ProgramSftpFileBench [--size=1024] [--rounds=3] [benchmark flags]
//
// --size: the file in MiB. Counters: "ours_MB_s" and "sftp_MB_s", the median throughput in
// 10^6 bytes per second, "vs_sftp" the median of the rounds' ratios (above 1 ours is faster),
// "aim" the aim.
#include "bench/BenchFileArguments.h"
#include "bench/BenchProgramRun.h"
#include "bench/BenchSftpPeers.h"
#include "tests/fixtures/SshdServer.h"
#include "tests/support/TreeDigest.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 MiB = 1LL << 20;

struct TBench
{
    TProgramRun Program;
    SshdServer Server;
    QTemporaryDir Local;
    QString Site;
    qint64 Size = 1024 * MiB;
    int Rounds = 3;
    QByteArray Hash;
};
TBench *Bench = nullptr;

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

void BM_Transfer(benchmark::State &state, bool ADownload)
{
    const QString remoteSource = Bench->Server.Folder().FilePath(QStringLiteral("source.bin"));
    const QString localSource = Bench->Local.filePath(QStringLiteral("source.bin"));
    const QString remoteTarget = Bench->Server.Folder().FilePath(QStringLiteral("target.bin"));
    const QString localTarget = Bench->Local.filePath(QStringLiteral("target.bin"));
    const QString target = ADownload ? localTarget : remoteTarget;
    const QString none;
    const std::function<double()> clients[2] = {
        [&] {
            return Bench->Program.Run(
                Bench->Local.filePath(QStringLiteral("script.vbs")),
                {ADownload ? TProgramRun::Call("DownloadFileWait",
                                               {Bench->Site, none, none, none, none, localTarget, remoteSource})
                           : TProgramRun::Call("UploadFileWait",
                                               {Bench->Site, none, none, none, none, localSource, remoteTarget})});
        },
        [&] {
            return TimedSftpBatch(Bench->Server,
                                  ADownload ? QStringLiteral("get \"%1\" \"%2\"\n").arg(remoteSource, localTarget)
                                            : QStringLiteral("put \"%1\" \"%2\"\n").arg(localSource, remoteTarget));
        },
    };
    const char *names[2] = {"ours", "sftp"};
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        for (int round = 0; round < Bench->Rounds; ++round) {
            double seconds[2];
            for (int turn = 0; turn < 2; ++turn) {
                const int at = (turn + round) % 2;
                QFile::remove(target);
                seconds[at] = clients[at]();
                const bool same = seconds[at] > 0 && FileSha256(target) == Bench->Hash;
                std::fprintf(stderr, "%s %s round %d: %.2f s (%.0f MB/s)%s\n", ADownload ? "download" : "upload",
                             names[at], round + 1, seconds[at], double(Bench->Size) / 1e6 / seconds[at],
                             same ? ", content checked" : "");
                if (!same) {
                    state.SkipWithError(at == 0 ? "our transfer failed or differs"
                                                : "sftp's transfer failed or differs");
                    return;
                }
            }
            QFile::remove(target);
            ours.push_back(double(Bench->Size) / 1e6 / seconds[0]);
            theirs.push_back(double(Bench->Size) / 1e6 / seconds[1]);
            ratios.push_back(seconds[1] / seconds[0]);
            std::fprintf(stderr, "%s round %d: ours / sftp %.2f\n", ADownload ? "download" : "upload", round + 1,
                         ratios.back());
            state.SetIterationTime(seconds[0]);
        }
    }
    state.counters["ours_MB_s"] = Median(ours);
    state.counters["sftp_MB_s"] = Median(theirs);
    state.counters["vs_sftp"] = Median(ratios);
    state.counters["aim"] = 1.0;
}

/// The server with the source file on both sides and the site of ours; false with a message.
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
    QFile local(ABench.Local.filePath(QStringLiteral("source.bin")));
    if (!ABench.Server.Folder().WriteFile(QStringLiteral("source.bin"), content) || !local.open(QIODevice::WriteOnly)
        || local.write(content) != content.size())
        return false;
    ABench.Site =
        ABench.Program.AddSite(QStringLiteral("sftp-file"), TRemoteConnectionProtocol::rcpSFTP, ABench.Server.Port(),
                               ABench.Server.User(), QString(), ABench.Server.PrivateKeyPath());
    TProgramRun::KnowHostKey(ABench.Server.Port(), SshdServer::Fingerprint(ABench.Server.RsaHostPublicKey()));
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
    for (const bool download : {true, false})
        benchmark::RegisterBenchmark(download ? "ProgramSftp/Download" : "ProgramSftp/Upload", BM_Transfer, download)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::RunSpecifiedBenchmarks();
    Bench = nullptr;
    benchmark::Shutdown();
    return 0;
}
