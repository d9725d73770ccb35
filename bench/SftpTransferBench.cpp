// Download and upload of a large file over loopback SFTP through the FTP storage, next to
// OpenSSH's sftp (batch mode) against the same sshd in the same run.
//
//   build/release/bench/SftpTransferBench [--size=256] [--rounds=3] [benchmark flags]
//
// --size: the file size in MiB; --rounds: how often each client runs per direction. The clients
// take turns (storage, sftp, storage, ...), each timed from nothing to the end of its session
// (connect, key login, transfer, disconnect; for sftp its process from start to exit). Both log
// in with the same key. Every transfer's content is compared with the source by its hash.
//
// Counters: "storage_MB_s" and "sftp_MB_s", the median throughput in 10^6 bytes per second of
// wall-clock time, and "vs_sftp", the median ratio of the rounds.
#include "bench/BenchFileArguments.h"
#include "engine/sftpstorage/ovRemoteSFTPStorage.h"
#include "tests/fixtures/RunCommand.h"
#include "tests/fixtures/SshdServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 MiB = 1LL << 20;

struct TBench
{
    SshdServer Server;
    QTemporaryDir Local;
    qint64 Size = 256 * MiB;
    int Rounds = 3;
    QByteArray Hash;
};
TBench *Bench = nullptr;

QByteArray HashOf(const QString &AFileName)
{
    QFile file(AFileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray();
}

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

// Seconds the storage needs for one whole session; negative on failure.
double ByStorage(bool ADownload, const QString &ARemote, const QString &ALocal)
{
    const auto start = std::chrono::steady_clock::now();
    TSFTPFileStorage storage(nullptr, TRemoteConnectionProtocol::rcpSFTP);
    storage.SetHostName(SshdServer::Host());
    storage.SetPort(QString::number(Bench->Server.Port()));
    storage.SetUsername(Bench->Server.User());
    storage.SetAuthentication(2);
    storage.LoadPrivateKey(Bench->Server.PrivateKeyPath());
    storage.SetOnHostFingerprint([](QObject *, const QString &, bool &AAccept) { AAccept = true; });
    const bool done = storage.Connect()
                      && (ADownload ? storage.DownloadFile(ARemote, ALocal) : storage.UploadFile(ALocal, ARemote));
    if (!done)
        std::fprintf(stderr, "storage: %s\n", qPrintable(storage.LastResponse()));
    storage.Disconnect();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return done ? took.count() : -1;
}

double BySftp(bool ADownload, const QString &ARemote, const QString &ALocal)
{
    const QByteArray batch = (ADownload ? QStringLiteral("get \"%1\" \"%2\"\n").arg(ARemote, ALocal)
                                        : QStringLiteral("put \"%1\" \"%2\"\n").arg(ALocal, ARemote))
                                 .toUtf8();
    const auto start = std::chrono::steady_clock::now();
    const CommandResult result = RunCommand(
        QStringLiteral("sftp"),
        {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-"), QStringLiteral("-P"),
         QString::number(Bench->Server.Port()), QStringLiteral("-i"), Bench->Server.PrivateKeyPath(), QStringLiteral("-o"),
         QStringLiteral("IdentitiesOnly=yes"), QStringLiteral("-o"), QStringLiteral("StrictHostKeyChecking=no"),
         QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=/dev/null"), QStringLiteral("-F"), QStringLiteral("/dev/null"),
         Bench->Server.User() + u'@' + SshdServer::Host()},
        batch, 600000);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!result.Ok())
        std::fprintf(stderr, "sftp: %s\n", result.Describe().c_str());
    return result.Ok() ? took.count() : -1;
}

void BM_Transfer(benchmark::State &state, bool ADownload)
{
    const QString source = Bench->Server.Folder().FilePath(QStringLiteral("source.bin"));
    const QString localSource = Bench->Local.filePath(QStringLiteral("source.bin"));
    const QString remoteTarget = Bench->Server.Folder().FilePath(QStringLiteral("target.bin"));
    const QString localTarget = Bench->Local.filePath(QStringLiteral("target.bin"));
    std::vector<double> ours, theirs, ratios;
    for (auto _ : state) {
        for (int round = 0; round < Bench->Rounds; ++round) {
            double seconds[2];
            for (int client = 0; client < 2; ++client) {
                const QString target = ADownload ? localTarget : remoteTarget;
                QFile::remove(target);
                seconds[client] = client == 0 ? ByStorage(ADownload, ADownload ? source : remoteTarget,
                                                          ADownload ? localTarget : localSource)
                                              : BySftp(ADownload, ADownload ? source : remoteTarget,
                                                       ADownload ? localTarget : localSource);
                if (seconds[client] <= 0 || HashOf(target) != Bench->Hash) {
                    state.SkipWithError(client == 0 ? "the storage's transfer failed or differs"
                                                    : "sftp's transfer failed or differs");
                    return;
                }
            }
            ours.push_back(double(Bench->Size) / 1e6 / seconds[0]);
            theirs.push_back(double(Bench->Size) / 1e6 / seconds[1]);
            ratios.push_back(ours.back() / theirs.back());
            state.SetIterationTime(seconds[0]);
        }
    }
    state.counters["storage_MB_s"] = Median(ours);
    state.counters["sftp_MB_s"] = Median(theirs);
    state.counters["vs_sftp"] = Median(ratios);
}

bool Prepare(TBench &ABench)
{
    if (!ABench.Server.Start()) {
        std::fprintf(stderr, "%s\n", ABench.Server.Diagnostics().c_str());
        return false;
    }
    const QByteArray content = RandomContent(ABench.Size);
    ABench.Hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    QFile local(ABench.Local.filePath(QStringLiteral("source.bin")));
    return ABench.Server.Folder().WriteFile(QStringLiteral("source.bin"), content) && local.open(QIODevice::WriteOnly)
           && local.write(content) == content.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TBench bench;
    ReadSizeAndRounds(argc, argv, bench.Size, bench.Rounds);
    if (!Prepare(bench))
        return 1;
    Bench = &bench;
    for (const bool download : {true, false})
        benchmark::RegisterBenchmark(download ? "Sftp/Download" : "Sftp/Upload", BM_Transfer, download)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    Bench = nullptr;
    benchmark::Shutdown();
    return 0;
}
