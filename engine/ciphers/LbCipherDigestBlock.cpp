// DigestBlockCipher: the 128-bit Feistel cipher that finishes PiDigest.
#include "engine/ciphers/LbCipher.h"

#include <QtEndian>
#include <openssl/crypto.h>

namespace {

// One round's mixing of a half block with a subkey.
void mixRound(quint32 &a, quint32 &b, quint32 &c, quint32 &d)
{
    // The statements run strictly in sequence, each using words the one before has just changed,
    // and sums wrap modulo 2^32.
    a += d; d += a; a ^= a >> 7;
    b += a; a += b; b ^= b << 13;
    c += b; b += c; c ^= c >> 17;
    d += c; c += d; d ^= d << 9;
    a += d; d += a; a ^= a >> 3;
    b += a; a += b; b ^= b << 7;
    // Here c takes the shifted bits of d, where the other steps shift the word itself; every
    // digest depends on it.
    c += b; b += c; c ^= d >> 15;
    d += c; c += d; d ^= d << 11;
}

} // namespace

// Two subkeys per round for at most 16 rounds fill the 32 entries; all of them are computed
// whatever the round count.
TDigestBlockCipher::TDigestBlockCipher(const quint8 *key, int rounds) : FRounds(qBound(4, rounds, 16))
{
    const quint32 k0 = qFromLittleEndian<quint32>(key);
    const quint32 k1 = qFromLittleEndian<quint32>(key + 4);
    const quint32 k2 = qFromLittleEndian<quint32>(key + 8);
    const quint32 k3 = qFromLittleEndian<quint32>(key + 12);
    const quint32 constants[4] = {0x55555555, 0xAAAAAAAA, 0x33333333, 0xCCCCCCCC};
    // Each constant yields eight subkeys, enough for four rounds: j = 1 fills entries 8 to 15,
    // which rounds 4 to 7 use.
    for (int j = 0; j < 4; ++j) {
        const quint32 t = constants[j];
        // Key words alternate with the constant, so the groups differ although the key is the
        // same.
        quint32 a = k0, b = t, c = k1, d = t, e = k2, f = t, g = k3, h = t;
        // ISAAC's eight-word mixing step, eight times.
        for (int i = 0; i < 8; ++i) {
            a ^= b << 11; d += a; b += c;
            b ^= c >> 2; e += b; c += d;
            c ^= d << 8; f += c; d += e;
            d ^= e >> 16; g += d; e += f;
            e ^= f << 10; h += e; f += g;
            f ^= g >> 4; a += f; g += h;
            g ^= h << 8; b += g; h += a;
            h ^= a >> 9; c += h; a += b;
        }
        const quint32 group[8] = {a, b, c, d, e, f, g, h};
        std::copy_n(group, 8, FSubkeys.begin() + 8 * j);
    }
}

TDigestBlockCipher::~TDigestBlockCipher()
{
    OPENSSL_cleanse(FSubkeys.data(), sizeof FSubkeys);
}

void TDigestBlockCipher::EncryptBlock(quint8 *block) const
{
    // The first eight bytes are the half that feeds the round function, the last eight the half it
    // is XORed into.
    quint32 r0 = qFromLittleEndian<quint32>(block);
    quint32 r1 = qFromLittleEndian<quint32>(block + 4);
    quint32 l0 = qFromLittleEndian<quint32>(block + 8);
    quint32 l1 = qFromLittleEndian<quint32>(block + 12);
    for (int r = 0; r < FRounds; ++r) {
        quint32 a = r0, b = FSubkeys[2 * r], c = r1, d = FSubkeys[2 * r + 1];
        mixRound(a, b, c, d);
        // The second pass takes the two data words, and the two subkeys, in exchanged places.
        std::swap(a, c);
        std::swap(b, d);
        mixRound(a, b, c, d);
        const quint32 t0 = l0 ^ a ^ b;
        const quint32 t1 = l1 ^ c ^ d;
        // The old right half becomes the left one, and the mixed half becomes the right.
        l0 = r0;
        l1 = r1;
        r0 = t0;
        r1 = t1;
    }
    // The left half is written first, so the halves leave in the opposite places from those they
    // were read from.
    qToLittleEndian(l0, block);
    qToLittleEndian(l1, block + 4);
    qToLittleEndian(r0, block + 8);
    qToLittleEndian(r1, block + 12);
}
