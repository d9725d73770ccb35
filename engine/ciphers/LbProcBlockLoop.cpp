/*
 * Maps a stream of any length onto whole cipher blocks and back. The number of blocks is fixed at
 * the start from the input's size and position, so the input must know its size. All blocks but
 * the last go through one buffer in large runs; the last is handled apart because it carries the
 * byte count. Output already written stays when the loop stops or raises.
 */
#include "engine/ciphers/LbProcBlockLoop.h"

#include "engine/ciphers/LbCipher.h"

#include <openssl/crypto.h>

#include <vector>

namespace {

// Blocks are read, ciphered and written in runs of this many bytes: ECB ciphers every block on
// its own, so the result is the same as one block at a time, at a fraction of the calls.
constexpr qint64 kRunBytes = 64 * 1024;

// A device may deliver less than asked, so reading goes on until the size is reached. A size of
// zero succeeds without a read.
bool readFully(QIODevice &in, quint8 *data, qint64 size)
{
    while (size > 0) {
        const qint64 got = in.read(reinterpret_cast<char *>(data), size);
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

// Plain bytes pass through the buffer: wipe it on every way out.
struct WipedBuffer
{
    explicit WipedBuffer(qint64 size) : Bytes(static_cast<std::size_t>(size)) {}
    ~WipedBuffer() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
    quint8 *data() { return Bytes.data(); }
    std::vector<quint8> Bytes;
};

} // namespace

void WriteStreamBytes(QIODevice &out, const void *data, qint64 size)
{
    // Zero bytes are skipped; that happens when the last deciphered block has a count of 0.
    if (size > 0 && out.write(static_cast<const char *>(data), size) != size)
        throw Exception(QStringLiteral("Stream write error"));
}

bool CipherBlockStream(QIODevice &in, QIODevice &out, TBlockCipher &cipher, bool encipher,
                       const QString &errorText, const TBlockLoopProgress &progress)
{
    const qint64 blockSize = cipher.BlockSize();
    const qint64 remaining = qMax<qint64>(0, in.size() - in.pos());
    // With 16-byte blocks, 20 plain bytes make 1 + 1 = 2 blocks, and the resulting 32 bytes count
    // as 2 when deciphering.
    const qint64 total = remaining / blockSize + (encipher ? 1 : 0);
    // Only deciphering gets here, with less than one block of input; even empty input enciphers to
    // one block.
    if (total == 0)
        throw ECipherException(errorText);

    const qint64 runBlocks = kRunBytes / blockSize;
    WipedBuffer buffer(runBlocks * blockSize);
    for (qint64 done = 0; done < total - 1;) {
        const qint64 blocks = qMin(runBlocks, total - 1 - done);
        // The callback is asked about each block of the run before the run is read, so a stop
        // leaves that whole run unwritten. The last block is not reported.
        if (progress) {
            for (qint64 k = done + 1; k <= done + blocks; ++k) {
                if (!progress(k, total))
                    return false;
            }
        }
        if (!readFully(in, buffer.data(), blocks * blockSize))
            throw ECipherException(errorText);
        cipher.CipherBlocks(buffer.data(), blocks);
        WriteStreamBytes(out, buffer.data(), blocks * blockSize);
        done += blocks;
    }

    quint8 *last = buffer.data();
    if (encipher) {
        // At most blockSize - 1 bytes remain, so the last byte is free for the count. For 20 bytes
        // in 16-byte blocks the final block is 4 data bytes, 11 zeros and a 4; an exact multiple
        // gets an extra block with count 0.
        const qint64 count = remaining % blockSize;
        std::fill_n(last, blockSize, quint8(0));
        if (!readFully(in, last, count))
            throw ECipherException(errorText);
        last[blockSize - 1] = static_cast<quint8>(count);
        cipher.CipherBlocks(last, 1);
        WriteStreamBytes(out, last, blockSize);
    } else {
        if (!readFully(in, last, blockSize))
            throw ECipherException(errorText);
        cipher.CipherBlocks(last, 1);
        const qint64 count = last[blockSize - 1];
        // Enciphering never stores such a count, so the key is wrong or the data damaged. The
        // blocks before it have already been written.
        if (count >= blockSize)
            throw ECipherException(errorText);
        WriteStreamBytes(out, last, count);
    }
    return true;
}
