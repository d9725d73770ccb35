// Packing and unpacking a large file: throughput, and the peak memory of the process, which must
// stay flat however large the file (every archive kind streams in blocks).
#include "engine/archive/ovArchiveManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

constexpr qint64 kFileSize = 512LL * 1024 * 1024;

double peakMiB()
{
    struct rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

struct BenchFiles
{
    BenchFiles()
    {
        QFile file(Plain);
        file.open(QIODevice::WriteOnly);
        // Half noise, half runs: deflate has real work, and the archive stays large.
        QByteArray chunk(1024 * 1024, Qt::Uninitialized);
        quint32 x = 2463534242u;
        for (qsizetype i = 0; i < chunk.size(); ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            chunk[i] = i % 2048 < 1024 ? char(x) : char(i / 2048);
        }
        for (qint64 written = 0; written < kFileSize; written += chunk.size())
            file.write(chunk);
    }
    QTemporaryDir Dir;
    QString Plain = Dir.filePath(QStringLiteral("large.bin"));
};

BenchFiles &files()
{
    static BenchFiles instance;
    return instance;
}

void report(benchmark::State &state, double before)
{
    state.SetBytesProcessed(state.iterations() * kFileSize);
    state.counters["peak_MiB"] = peakMiB();
    state.counters["peak_growth_MiB"] = peakMiB() - before;
}

void PackLargeFile(benchmark::State &state)
{
    const QString plain = files().Plain;
    const double before = peakMiB();
    for (auto _ : state) {
        const QString archive = PackFiles(plain, int(state.range(0)));
        if (archive.isEmpty())
            state.SkipWithError("packing failed");
        QDir(QFileInfo(archive).absolutePath()).removeRecursively();
    }
    report(state, before);
}

void UnpackLargeFile(benchmark::State &state)
{
    const QString packed = PackFiles(files().Plain, int(state.range(0)));
    QTemporaryDir target;
    const QString archive = target.filePath(QFileInfo(packed).fileName());
    QFile::rename(packed, archive);
    QDir(QFileInfo(packed).absolutePath()).removeRecursively();
    const double before = peakMiB();
    for (auto _ : state) {
        try {
            UnpackArchive(archive, target.path());
        } catch (const std::exception &error) {
            state.SkipWithError(error.what());
        }
    }
    report(state, before);
}

} // namespace

// Kinds: 0 zip, 1 gz, 2 tar, 3 tar.gz, 4 cab.
BENCHMARK(PackLargeFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(UnpackLargeFile)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(1);
