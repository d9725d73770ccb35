/*
 * Folds each input byte into two states at once: a 256-byte array and a four-word key that is
 * stirred after every eighth byte. Finalizing pads the key input, then uses that key for a block
 * cipher that enciphers the whole array. The calls run Init, then Update as often as needed, then
 * Finalize once; PiDigest does this for data held in memory, and DeriveCipherKey applies it to an
 * encoded pass phrase.
 */
#include "engine/ciphers/LbCipherPiDigest.h"

#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiTables.h"
#include "platform/core/AnsiCodePage.h"

#include <QtEndian>
#include <openssl/crypto.h>

namespace {

constexpr int kDigestRounds = 8;

void mixKeyWords(std::array<quint32, 4> &key)
{
    quint32 a = key[0], b = key[1], c = key[2], d = key[3];
    for (int i = 0; i < 4; ++i) {
        d += a; a += d; d ^= d >> 7;
        c += d; d += c; c ^= c << 13;
        b += c; c += b; b ^= b >> 17;
        a += b; b += a; a ^= a << 9;
        d += a; a += d; d ^= d >> 3;
        c += d; d += c; c ^= c << 7;
        b += c; c += b; b ^= a >> 15;
        a += b; b += a; a ^= a << 11;
    }
    // The words go back in reverse order, so the next eight input bytes enter what were words 3
    // and 2.
    key = {d, c, b, a};
}

} // namespace

void InitPiDigest(TPiDigestContext &context)
{
    context.DigestIndex = 0;
    // 64 words of four bytes fill the 256-byte array exactly.
    for (int i = 0; i < 64; ++i)
        qToBigEndian(PiFractionWords[i], context.Digest.data() + 4 * i);
    context.KeyIndex = 0;
    context.Key.fill(0x55555555);
}

void UpdatePiDigest(TPiDigestContext &context, const void *data, qint64 size)
{
    const auto *bytes = static_cast<const quint8 *>(data);
    for (qint64 i = 0; i < size; ++i) {
        const quint8 x = bytes[i];
        // The array is a ring: the byte at offset 256 is XORed onto the same place as the byte at
        // offset 0. Both indexes live in the context, so splitting the data over several calls
        // gives the same digest.
        context.Digest[context.DigestIndex] ^= x;
        context.DigestIndex = (context.DigestIndex + 1) % 256;
        // Only the first eight bytes of the key part (words K0, K1, little-endian) take input.
        context.Key[context.KeyIndex / 4] ^= quint32(x) << (8 * (context.KeyIndex % 4));
        if (++context.KeyIndex == 8) {
            mixKeyWords(context.Key);
            context.KeyIndex = 0;
        }
    }
}

QByteArray FinalizePiDigest(TPiDigestContext &context, int n)
{
    static const quint8 kFinal[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    // Fills up the current group of eight, so the key is mixed at least once more: a KeyIndex of 5
    // adds the bytes 1, 0, 0, and a KeyIndex of 0 adds all eight. The padding enters the digest
    // array as well.
    UpdatePiDigest(context, kFinal, 8 - context.KeyIndex);

    std::array<quint8, 16> keyBytes;
    for (int i = 0; i < 4; ++i)
        qToLittleEndian(context.Key[i], keyBytes.data() + 4 * i);
    // The constructor expands the key into its own subkeys, so the key bytes can be wiped right
    // after.
    const TDigestBlockCipher cipher(keyBytes.data(), kDigestRounds);
    OPENSSL_cleanse(keyBytes.data(), keyBytes.size());

    std::array<quint8, 256> result = context.Digest;
    for (int block = 0; block < 16; ++block)
        cipher.EncryptBlock(result.data() + 16 * block);
    // A negative n gives an empty result, and an n above 256 gives 256 bytes.
    const QByteArray digest(reinterpret_cast<const char *>(result.data()), qBound(0, n, 256));
    OPENSSL_cleanse(result.data(), result.size());
    return digest;
}

QByteArray PiDigest(const QByteArray &data, int n)
{
    TPiDigestContext context;
    InitPiDigest(context);
    UpdatePiDigest(context, data.constData(), data.size());
    const QByteArray digest = FinalizePiDigest(context, n);
    OPENSSL_cleanse(&context, sizeof context);
    return digest;
}

QByteArray DeriveCipherKey(int n, const QString &passPhrase)
{
    QByteArray bytes = AnsiCodePage::encode(passPhrase);
    const QByteArray key = PiDigest(bytes, n);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}
