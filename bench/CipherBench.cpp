// File encryption and decryption throughput per method, next to the bare primitive as OpenSSL's
// "openssl speed -evp" measures it (bench/cipher_vs_openssl.sh runs both).
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/hashtools.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times encryption and decryption at three levels: whole files on disk, the stream loop between
// memory buffers, and the bare block cipher over one buffer. Each run takes its method from the
// benchmark argument, so one method's figures can be set side by side across the levels. The file
// benchmarks share one plain, one enciphered and one deciphered path in a temporary folder made on
// first use. Outside the timed loop, each run checks that deciphering gives the plain bytes back,
// and reports an error if not.
constexpr qint64 kFileSize = 64 * 1024 * 1024;
const QString kPassPhrase = QStringLiteral("benchmark pass phrase");

// `size` bytes of a pattern that differs from block to block.
QByteArray patternBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The char cast keeps bits 24 to 31 of the product: i = 1 gives 0x9E, and i = 2 gives 0x13C,
    // cut to 0x3C.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 2654435761u >> 24);
    return bytes;
}

struct BenchFiles
{
    BenchFiles()
    {
        QFile plainFile(Plain);
        plainFile.open(QIODevice::WriteOnly);
        const QByteArray chunk = patternBytes(1024 * 1024);
        // The file size is a whole multiple of the 1 MiB chunk, so 64 writes end exactly at
        // kFileSize, the figure the throughput is computed from.
        for (qint64 written = 0; written < kFileSize; written += chunk.size())
            plainFile.write(chunk);
    }
    // Must stay declared before the paths: members are initialised in declaration order, and each
    // path is built from Dir. All are set before the constructor body opens Plain.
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

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Deciphers the enciphered file and compares the result with the plain file.
void checkRoundTrip(benchmark::State &state, TEncryptionMethod method)
{
    // A failed decryption short-circuits the comparison, so a Decrypted file left by an earlier
    // run is not compared.
    if (!DecryptLocalFile(files().Encrypted, files().Decrypted, kPassPhrase, {}, method)
        || contentOf(files().Decrypted) != contentOf(files().Plain))
        state.SkipWithError("the deciphered file differs from the plain one");
}

void EncryptLocalFileBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    for (auto _ : state) {
        if (!EncryptLocalFile(files().Plain, files().Encrypted, kPassPhrase, {}, method))
            state.SkipWithError("encryption failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    checkRoundTrip(state, method);
}

void DecryptLocalFileBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    // Encrypted may still hold another method's output, so it is written anew with this run's
    // method, before timing starts.
    EncryptLocalFile(files().Plain, files().Encrypted, kPassPhrase, {}, method);
    for (auto _ : state) {
        if (!DecryptLocalFile(files().Encrypted, files().Decrypted, kPassPhrase, {}, method))
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * kFileSize);
    // The last iteration has already left its result in Decrypted, so comparing is enough here.
    if (contentOf(files().Decrypted) != contentOf(files().Plain))
        state.SkipWithError("the deciphered file differs from the plain one");
}

// The file block loop over memory: what the loop costs beyond the primitive, without the disk.
void FileStreamInMemoryBench(benchmark::State &state)
{
    const auto method = TEncryptionMethod(state.range(0));
    TCipherState cipherState;
    InitCipher(cipherState, method, kPassPhrase);
    const QByteArray plain = patternBytes(16 * 1024 * 1024);
    QByteArray target;
    target.reserve(plain.size() + 32);
    for (auto _ : state) {
        QBuffer in;
        in.setData(plain);
        in.open(QIODevice::ReadOnly);
        // resize(0) drops the previous round's output but keeps the reserved capacity, which
        // clear() would release.
        target.resize(0);
        QBuffer out(&target);
        out.open(QIODevice::WriteOnly);
        EncryptFileStream(cipherState, in, out, {});
    }
    state.SetBytesProcessed(state.iterations() * plain.size());
    QBuffer in(&target);
    in.open(QIODevice::ReadOnly);
    QByteArray deciphered;
    QBuffer out(&deciphered);
    out.open(QIODevice::WriteOnly);
    DecryptFileStream(cipherState, in, out, {});
    if (deciphered != plain)
        state.SkipWithError("the deciphered stream differs from the plain one");
}

// The cipher alone over 16 KiB buffers in memory, like "openssl speed -evp <cipher> -bytes 16384".
void BlockCipherBench(benchmark::State &state)
{
    TCipherState cipherState;
    InitCipher(cipherState, TEncryptionMethod(state.range(0)), kPassPhrase);
    const std::unique_ptr<TBlockCipher> cipher = MakeMethodCipher(cipherState, true);
    const QByteArray plain = patternBytes(16384);
    QByteArray buffer = plain;
    const auto blocks = [&] { return qint64(buffer.size()) / cipher->BlockSize(); };
    // The first call detaches buffer from plain, with which it shares its bytes until then, so
    // plain stays intact for the comparison.
    const auto data = [&] { return reinterpret_cast<quint8 *>(buffer.data()); };
    // Once through and back, so that a loop that skips blocks or mangles them cannot pass.
    cipher->CipherBlocks(data(), blocks());
    // Noted before the buffer is deciphered in place; otherwise a cipher that does nothing would
    // pass the round trip.
    const bool changed = buffer != plain;
    MakeMethodCipher(cipherState, false)->CipherBlocks(data(), blocks());
    if (!changed || buffer != plain) {
        state.SkipWithError("enciphering and deciphering does not give the plain buffer back");
        return;
    }
    for (auto _ : state) {
        // Works in place, so each iteration enciphers the previous one's output.
        cipher->CipherBlocks(data(), blocks());
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * qint64(buffer.size()));
}

void methods(benchmark::internal::Benchmark *bench)
{
    // Both ends count: methods 1, 2, 3, 4 and 5.
    bench->ArgName("method")->DenseRange(1, 5)->Unit(benchmark::kMillisecond);
}

} // namespace

// Wall-clock time makes waiting for the disk count in the file figures; the in-memory benchmarks
// below keep the default CPU time.
BENCHMARK(EncryptLocalFileBench)->Apply(methods)->UseRealTime();
BENCHMARK(DecryptLocalFileBench)->Apply(methods)->UseRealTime();
BENCHMARK(FileStreamInMemoryBench)->ArgName("method")->DenseRange(1, 5);
BENCHMARK(BlockCipherBench)->ArgName("method")->DenseRange(1, 5);
