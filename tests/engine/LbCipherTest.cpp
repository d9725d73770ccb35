/*
 * Checks the block ciphers and the pi-based digest against known answers: published vectors for
 * Rijndael, DES and standard Blowfish, and rows of a data file for the Blowfish variant and the
 * digest. Hex text becomes bytes through hex(), and cipherOne() runs a context over a copy of
 * them, so results compare as plain values. The direction is fixed when a context is constructed,
 * so a round trip needs two of them. A standard Blowfish written here draws on the same pi words
 * as the library, so its published vectors vouch for those words apart from the variant's round
 * code.
 */
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbCipherPiTables.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Takes the cipher as an rvalue so that a context can be built inside the call, and the block by
// value so that the caller's bytes stay as they were. The length should be a multiple of the block
// size: the division drops a remainder, so 20 bytes with a block of 16 would count as one block.
QByteArray cipherOne(TBlockCipher &&cipher, QByteArray block)
{
    cipher.CipherBlocks(reinterpret_cast<quint8 *>(block.data()), block.size() / cipher.BlockSize());
    return block;
}

struct KnownAnswer { const char *key; const char *plain; const char *cipher; };

} // namespace

// FIPS 197, appendix C.
TEST(LbCipher, RijndaelMatchesThePublishedVectors)
{
    const KnownAnswer cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
         "dda97ca4864cdfe06eaf70a0ec0d7191"},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "00112233445566778899aabbccddeeff",
         "8ea2b7ca516745bfeafc49904b496089"},
    };
    for (const KnownAnswer &c : cases) {
        EXPECT_EQ(cipherOne(TRijndaelContext(hex(c.key), true), hex(c.plain)), hex(c.cipher)) << c.key;
        EXPECT_EQ(cipherOne(TRijndaelContext(hex(c.key), false), hex(c.cipher)), hex(c.plain)) << c.key;
    }
    // Two bytes is not one of the three Rijndael key lengths of 16, 24 and 32, and the constructor
    // itself has to refuse it.
    EXPECT_THROW(TRijndaelContext(hex("0001"), true), ECipherException);
}

// NIST SP 800-38A, F.2.1 and F.2.2.
TEST(LbCipher, RijndaelCbcStepChainsBlocks)
{
    const QByteArray key = hex("2b7e151628aed2a6abf7158809cf4f3c");
    const QByteArray plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const QByteArray cipher = hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2");
    // Both directions start from a fresh context and the same initial chain, 00 to 0f, because
    // deciphering only works with the chain that enciphering began with.
    const auto run = [&key](bool encipher, QByteArray data) {
        TRijndaelContext context(key, encipher);
        std::array<quint8, 16> chain;
        for (int i = 0; i < 16; ++i)
            chain[i] = quint8(i);
        // The 32 bytes take two steps, at offsets 0 and 16. Nothing here touches the chain between
        // them, so the call must leave the next chaining value in it; otherwise the second block
        // would not match.
        for (int offset = 0; offset < data.size(); offset += 16)
            context.CipherBlockCBC(reinterpret_cast<quint8 *>(data.data()) + offset, chain);
        return data;
    };
    EXPECT_EQ(run(true, plain), cipher);
    EXPECT_EQ(run(false, cipher), plain);
}

// FIPS 81 / SP 800-17 and the textbook example; parity bits play no part.
TEST(LbCipher, DesMatchesThePublishedVectors)
{
    // The last two keys differ only in the lowest bit of each byte, which is the parity bit, and
    // must give the same cipher block.
    const KnownAnswer cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0e329232ea6d0d73", "8787878787878787", "0000000000000000"},
        {"0101010101010101", "8000000000000000", "95f8a5e5dd31d900"},
        {"0000000000000000", "8000000000000000", "95f8a5e5dd31d900"},
    };
    for (const KnownAnswer &c : cases) {
        EXPECT_EQ(cipherOne(TDESContext(hex(c.key), true), hex(c.plain)), hex(c.cipher)) << c.key;
        EXPECT_EQ(cipherOne(TDESContext(hex(c.key), false), hex(c.cipher)), hex(c.plain)) << c.key;
    }
}

TEST(LbCipher, TripleDesIsEncipherDecipherEncipherWithTwoKeys)
{
    const QByteArray k1 = hex("0123456789abcdef");
    const QByteArray k2 = hex("fedcba9876543210");
    const QByteArray plain = hex("4e6f772069732074");
    // Read from the inside out: encipher with k1, decipher with k2, encipher with k1 again. The
    // 16-byte key below holds k1 in its first half and k2 in its second.
    const QByteArray expected =
        cipherOne(TDESContext(k1, true), cipherOne(TDESContext(k2, false), cipherOne(TDESContext(k1, true), plain)));
    EXPECT_EQ(cipherOne(TTripleDESContext(k1 + k2, true), plain), expected);
    EXPECT_EQ(cipherOne(TTripleDESContext(k1 + k2, false), expected), plain);
    // Equal halves make it single DES.
    EXPECT_EQ(cipherOne(TTripleDESContext(k1 + k1, true), plain), cipherOne(TDESContext(k1, true), plain));
}

namespace {

// Published Blowfish (big-endian halves, running round function), to prove the pi tables.
class StandardBlowfish
{
public:
    // Key setup: the first 18 pi words fill P and the next 1024 fill S, which holds the four boxes
    // of 256 words end to end. The key is mixed into P, then both arrays are replaced by the
    // output of the cipher run on itself.
    explicit StandardBlowfish(const QByteArray &key)
    {
        std::copy_n(PiFractionWords.begin(), 18, P.begin());
        std::copy_n(PiFractionWords.begin() + 18, 1024, S.begin());
        // The key index k runs on from word to word and wraps at the key's end. With an 8-byte key
        // P[0] takes bytes 0 to 3, P[1] bytes 4 to 7 and P[2] bytes 0 to 3 again. The key must not
        // be empty, since its size is the divisor.
        for (int i = 0, k = 0; i < 18; ++i) {
            quint32 word = 0;
            for (int j = 0; j < 4; ++j, ++k)
                word = (word << 8) | quint8(key.at(k % key.size()));
            P[i] ^= word;
        }
        // The halves carry over from one step to the next and from the P loop into the S loop.
        // Setting them back to zero anywhere would give other subkeys, as would finishing all
        // steps before storing the results.
        quint32 l = 0, r = 0;
        for (int i = 0; i < 18; i += 2) {
            encrypt(l, r);
            P[i] = l;
            P[i + 1] = r;
        }
        for (int i = 0; i < 1024; i += 2) {
            encrypt(l, r);
            S[i] = l;
            S[i + 1] = r;
        }
    }

    QByteArray encrypt(const QByteArray &block)
    {
        quint32 l = qFromBigEndian<quint32>(block.constData());
        quint32 r = qFromBigEndian<quint32>(block.constData() + 4);
        encrypt(l, r);
        QByteArray out(8, Qt::Uninitialized);
        qToBigEndian(l, out.data());
        qToBigEndian(r, out.data() + 4);
        return out;
    }

private:
    // Each byte of x picks a word from its own box: 0x01020304 reads S[1], S[258], S[515] and
    // S[772]. The additions rely on quint32 wrapping at 32 bits.
    quint32 f(quint32 x) const
    {
        return ((S[x >> 24] + S[256 + ((x >> 16) & 255)]) ^ S[512 + ((x >> 8) & 255)]) + S[768 + (x & 255)];
    }
    void encrypt(quint32 &l, quint32 &r) const
    {
        for (int i = 0; i < 16; ++i) {
            l ^= P[i];
            r ^= f(l);
            std::swap(l, r);
        }
        // Undoes the swap of the sixteenth round, so that P[16] and P[17] meet the halves the
        // algorithm intends.
        std::swap(l, r);
        r ^= P[16];
        l ^= P[17];
    }

    std::array<quint32, 18> P;
    std::array<quint32, 1024> S;
};

// The third field of a row is kept in two readings, n as a decimal number and plain as hex bytes.
// Digest rows use the first, cipher rows the second.
struct VectorRow { QByteArray kind; QByteArray input; int n; QByteArray plain; QByteArray expected; };

// Rows of LbCipherVectors.txt, made by the independent model LbCipherReference.py.
std::vector<VectorRow> referenceVectors(const char *kind)
{
    QFile file(QStringLiteral(ORVO_TEST_DATA_DIR "/LbCipherVectors.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<VectorRow> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Also drops the empty piece that split() yields after a final line break, as it has one
        // field and not four.
        if (fields.size() != 4 || fields[0] != kind)
            continue;
        const QByteArray input = fields[1] == "-" ? QByteArray() : QByteArray::fromHex(fields[1]);
        rows.push_back({fields[0], input, fields[2].toInt(), QByteArray::fromHex(fields[2]), QByteArray::fromHex(fields[3])});
    }
    // Without this check a missing file or a misspelt kind would let the callers' loops pass
    // without comparing anything.
    EXPECT_FALSE(rows.empty());
    return rows;
}

} // namespace

// Schneier's published vectors (Eric Young's set).
TEST(LbCipher, PiTablesGiveThePublishedBlowfish)
{
    const KnownAnswer cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
    };
    for (const KnownAnswer &c : cases)
        EXPECT_EQ(StandardBlowfish(hex(c.key)).encrypt(hex(c.plain)), hex(c.cipher)) << c.key;
}

TEST(LbCipher, BlowfishVariantMatchesTheReferenceModel)
{
    for (const VectorRow &row : referenceVectors("blowfish")) {
        EXPECT_EQ(cipherOne(TBlowfishContext(row.input, true), row.plain), row.expected) << row.input.toHex().constData();
        EXPECT_EQ(cipherOne(TBlowfishContext(row.input, false), row.expected), row.plain);
    }
}

// The two inputs agree in their first four bytes only. Equal first halves in the output show that
// the right half of the input has no influence on the left half, which standard Blowfish would not
// allow.
TEST(LbCipher, BlowfishVariantKeepsTheHalvesApart)
{
    const QByteArray key = hex("00112233445566778899aabbccddeeff");
    const QByteArray a = cipherOne(TBlowfishContext(key, true), hex("0102030405060708"));
    const QByteArray b = cipherOne(TBlowfishContext(key, true), hex("01020304f5f6f7f8"));
    EXPECT_EQ(a.left(4), b.left(4));
    EXPECT_NE(a.mid(4), b.mid(4));
    EXPECT_THROW(TBlowfishContext(hex("0011"), true), ECipherException);
}

TEST(LbCipher, PiDigestMatchesTheReferenceModel)
{
    for (const VectorRow &row : referenceVectors("pidigest")) {
        EXPECT_EQ(PiDigest(row.input, row.n), row.expected) << row.input.size() << " bytes, n " << row.n;
        // Fed in uneven pieces, the digest is the same.
        TPiDigestContext context;
        InitPiDigest(context);
        // The pieces are 1, 3, 7, 15 and so on, starting at 0, 1, 4 and 11; the position must
        // advance by the old piece before the piece grows. The last one is cut to what is left,
        // and an empty input goes from init to finalize with no update.
        for (qsizetype at = 0, piece = 1; at < row.input.size(); at += piece, piece = piece * 2 + 1)
            UpdatePiDigest(context, row.input.constData() + at, qMin(piece, row.input.size() - at));
        EXPECT_EQ(FinalizePiDigest(context, row.n), row.expected);
    }
}

TEST(LbCipher, PiDigestLengthIsCappedAt256)
{
    // A shorter digest is the beginning of the full one, so asking for 16 bytes equals cutting 256
    // down, and asking for 300 gives no more than 256.
    const QByteArray full = PiDigest("abc", 256);
    EXPECT_EQ(PiDigest("abc", 300), full);
    EXPECT_EQ(PiDigest("abc", 16), full.left(16));
    EXPECT_EQ(PiDigest("abc", 0), QByteArray());
}

TEST(LbCipher, DeriveCipherKeyDigestsTheAnsiBytes)
{
    EXPECT_EQ(DeriveCipherKey(16, QStringLiteral("pass phrase")), PiDigest("pass phrase", 16));
    // In the ANSI code page the accented letter is the byte E9 and the euro sign 80. UTF-8 would
    // give two and three bytes for them and so a different key.
    EXPECT_EQ(DeriveCipherKey(32, QStringLiteral("caf\u00E9 \u20AC")), PiDigest("caf\xE9 \x80", 32));
    // An empty pass phrase still yields a key of the full length asked for.
    EXPECT_EQ(DeriveCipherKey(24, QString()).size(), 24);
}
