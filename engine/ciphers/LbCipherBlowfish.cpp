// The program's Blowfish variant.
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiTables.h"

#include <QtEndian>
#include <openssl/crypto.h>

TBlowfishContext::TBlowfishContext(const QByteArray &key, bool encipher) : FEncipher(encipher)
{
    // The schedule below wraps the key at 16 bytes, so another length is refused before any byte
    // is read.
    if (key.size() != 16)
        throw ECipherException(QStringLiteral("Cipher Blowfish is not available"));
    // Box 0 takes words 18 to 273 of the table, box 1 starts at word 274, and so on.
    std::copy_n(PiFractionWords.begin(), 18, FP.begin());
    for (int box = 0; box < 4; ++box)
        std::copy_n(PiFractionWords.begin() + 18 + 256 * box, 256, FS[box].begin());

    const auto *keyBytes = reinterpret_cast<const quint8 *>(key.constData());
    // Key bytes are packed high byte first and reused in a circle: FP[4] starts again at byte 0,
    // and FP[17] takes bytes 4 to 7.
    for (int i = 0; i < 18; ++i) {
        quint32 word = 0;
        for (int j = 0; j < 4; ++j)
            word = (word << 8) | keyBytes[(4 * i + j) % 16];
        FP[i] ^= word;
    }

    // Each result is the input of the next call, and later calls already read the replaced FP
    // entries. The order of the steps therefore decides the tables, and the pair must not be reset
    // before the S-boxes.
    quint32 left = 0;
    quint32 right = 0;
    for (int i = 0; i < 18; i += 2) {
        EncryptWords(left, right);
        FP[i] = left;
        FP[i + 1] = right;
    }
    for (auto &box : FS) {
        for (int i = 0; i < 256; i += 2) {
            EncryptWords(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
    }
}

TBlowfishContext::~TBlowfishContext()
{
    OPENSSL_cleanse(FP.data(), sizeof FP);
    OPENSSL_cleanse(FS.data(), sizeof FS);
}

// Each byte of x indexes its own box: 0x01020304 reads FS[0][1], FS[1][2], FS[2][3] and FS[3][4].
// The additions wrap modulo 2^32.
quint32 TBlowfishContext::F(quint32 x) const
{
    return ((FS[0][x >> 24] + FS[1][(x >> 16) & 255]) ^ FS[2][(x >> 8) & 255]) + FS[3][x & 255];
}

// The round function reads the entry halves, so each F term is XORed in an even number of times
// and cancels; the outcome is fixed by the P-array alone. Kept as the program defines it.
void TBlowfishContext::EncryptWords(quint32 &left, quint32 &right) const
{
    const quint32 fLeft = F(left);
    const quint32 fRight = F(right);
    left ^= FP[0];
    for (int i = 1; i <= 15; i += 2) {
        right ^= FP[i] ^ fLeft;
        left ^= FP[i + 1] ^ fRight;
    }
    right ^= FP[17];
}

// Applies the P entries in reverse order. The F terms come from the enciphered halves and so
// differ from those in EncryptWords, but each is XORed in eight times and drops out, which leaves
// the exact inverse.
void TBlowfishContext::DecryptWords(quint32 &left, quint32 &right) const
{
    const quint32 fLeft = F(left);
    const quint32 fRight = F(right);
    right ^= FP[17];
    for (int i = 16; i >= 2; i -= 2) {
        left ^= FP[i] ^ fRight;
        right ^= FP[i - 1] ^ fLeft;
    }
    left ^= FP[0];
}

void TBlowfishContext::CipherBlocks(quint8 *data, qint64 count)
{
    // The words are little-endian on every platform, and a count of zero leaves the data
    // untouched.
    for (qint64 k = 0; k < count; ++k, data += 8) {
        quint32 left = qFromLittleEndian<quint32>(data);
        quint32 right = qFromLittleEndian<quint32>(data + 4);
        if (FEncipher)
            EncryptWords(left, right);
        else
            DecryptWords(left, right);
        qToLittleEndian(left, data);
        qToLittleEndian(right, data + 4);
    }
}
