// File encryption and decryption throughput per method, next to the bare primitive as OpenSSL's
// "openssl speed -evp" measures it (bench/cipher_vs_openssl.sh runs both).
#include "engine/LbCipher.h"
#include "engine/hashtools.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kFileSize = 64 * 1024 * 1024;
const QString kPassPhrase = QStringLiteral("benchmark pass phrase");

struct BenchFiles
{
    BenchFiles()
    {
        QFile plainFile(Plain);
        plainFile.open(QIODevice::WriteOnly);
        QByteArray chunk(1024 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 2654435761u >> 24);
        for (qint64 written = 0; written < kFileSize; written += chunk.size())
            plainFile.write(chunk);
    }
    QTemporaryDir Dir;
    QString Plain = Dir.filePath(QStringLiteral("plain"));
    QString Encrypted = Dir.filePath(QStringLiteral("plain.enc"));
    QString Decrypted = Dir.filePath(QStringLiteral("plain.dec"));
};

BenchFiles &files()
{
    static BenchFiles instance;
    return instance;
}

void EncryptLocalFileBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    for (auto _ : state) {
        if (!EncryptLocalFile(files().Plain, files().Encrypted, kPassPhrase, {}, method))
            state.SkipWithError("encryption failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

void DecryptLocalFileBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    EncryptLocalFile(files().Plain, files().Encrypted, kPassPhrase, {}, method);
    for (auto _ : state) {
        if (!DecryptLocalFile(files().Encrypted, files().Decrypted, kPassPhrase, {}, method))
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
}

// The file block loop over memory: what the loop costs beyond the primitive, without the disk.
void FileStreamInMemoryBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    TCipherState cipherState;
    InitCipher(cipherState, method, kPassPhrase);
    const QByteArray plain(16 * 1024 * 1024, 'p');
    QByteArray target;
    target.reserve(plain.size() + 32);
    for (auto _ : state) {
        QBuffer in;
        in.setData(plain);
        in.open(QIODevice::ReadOnly);
        target.resize(0);
        QBuffer out(&target);
        out.open(QIODevice::WriteOnly);
        EncryptFileStream(cipherState, in, out, {});
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
}

// The cipher alone over 16 KiB buffers in memory, like "openssl speed -evp <cipher> -bytes 16384".
void BlockCipherBench(benchmark::State &state)
{
    const QByteArray key16(16, 'k');
    std::unique_ptr<TBlockCipher> cipher;
    switch (TEncryptionMethod(state.range(0))) {
    case TEncryptionMethod::tmRijnDael128: cipher = std::make_unique<TRijndaelContext>(key16, true); break;
    case TEncryptionMethod::tmRijnDael192: cipher = std::make_unique<TRijndaelContext>(QByteArray(24, 'k'), true); break;
    case TEncryptionMethod::tmRijnDael256: cipher = std::make_unique<TRijndaelContext>(QByteArray(32, 'k'), true); break;
    case TEncryptionMethod::tmBlowFish: cipher = std::make_unique<TBlowfishContext>(key16, true); break;
    default: cipher = std::make_unique<TTripleDESContext>(key16, true); break;
    }
    std::vector<quint8> buffer(16384, 0x5a);
    for (auto _ : state) {
        cipher->CipherBlocks(buffer.data(), qint64(buffer.size()) / cipher->BlockSize());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(buffer.size()));
}

void methods(benchmark::internal::Benchmark *bench)
{
    bench->ArgName("method")->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(EncryptLocalFileBench)->Apply(methods)->UseRealTime();
BENCHMARK(DecryptLocalFileBench)->Apply(methods)->UseRealTime();
BENCHMARK(FileStreamInMemoryBench)->ArgName("method")->DenseRange(1, 5);
BENCHMARK(BlockCipherBench)->ArgName("method")->DenseRange(1, 5);
