#pragma once
// The block loop behind the stream procedures and the file cipher: full blocks enciphered one by
// one, then a final block that carries the count of its valid bytes in its last byte.
#include <QIODevice>
#include <QString>
#include <functional>

class TBlockCipher;

// Called before full block `block` (1-based) of `total`; answers false to stop the loop.
using TBlockLoopProgress = std::function<bool(qint64 block, qint64 total)>;

// Writes all `size` bytes or raises "Stream write error".
void WriteStreamBytes(QIODevice &out, const void *data, qint64 size);

// Ciphers `in` from its current position to its end into `out` at its current position.
// Enciphering writes blockSize * (size div blockSize + 1) bytes; deciphering reads that layout
// back. A short read or a bad count raises ECipherException with `errorText`; a failed write
// raises "Stream write error". Answers false when `progress` stopped the loop, true otherwise.
bool CipherBlockStream(QIODevice &in, QIODevice &out, TBlockCipher &cipher, bool encipher,
                       const QString &errorText, const TBlockLoopProgress &progress = {});
