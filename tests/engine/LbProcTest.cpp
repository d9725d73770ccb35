/*
 * Tests the procedures that encipher one device into another: the ECB form with several ciphers
 * and key sizes, and the CBC form of Rijndael. Table rows pair a stream procedure with a factory
 * for the bare block cipher, so a stream can be taken apart block by block and compared with a
 * layout built by hand. That layout ends in a block whose last byte counts the data bytes in it,
 * which lets deciphering restore the exact length and refuse a count that cannot be right.
 */
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbProc.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using StreamProcedure = void (*)(QIODevice &, QIODevice &, const QByteArray &, bool);

struct Procedure
{
    const char *name;
    StreamProcedure run;
    QByteArray key;
    int block;
    std::function<std::unique_ptr<TBlockCipher>(bool)> cipher;
};

// The factories capture by copy, so they own their keys and stay usable after this function has
// returned.
std::vector<Procedure> ecbProcedures()
{
    const QByteArray key16 = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray key24 = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f1011121314151617");
    const QByteArray key32 = key24 + QByteArray::fromHex("18191a1b1c1d1e1f");
    return {
        {"Rijndael128", CipherStreamRijndael, key16, 16, [=](bool e) { return std::make_unique<TRijndaelContext>(key16, e); }},
        {"Rijndael192", CipherStreamRijndael, key24, 16, [=](bool e) { return std::make_unique<TRijndaelContext>(key24, e); }},
        {"Rijndael256", CipherStreamRijndael, key32, 16, [=](bool e) { return std::make_unique<TRijndaelContext>(key32, e); }},
        {"Blowfish", CipherStreamBlowfish, key16, 8, [=](bool e) { return std::make_unique<TBlowfishContext>(key16, e); }},
        {"TripleDES", CipherStreamTripleDES, key16, 8, [=](bool e) { return std::make_unique<TTripleDESContext>(key16, e); }},
    };
}

// A repeatable pattern that starts 7, 38, 69. As 31 is odd, the low byte takes 256 different
// values before it repeats, so a lost or shifted byte shows up.
QByteArray plainOf(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(i * 31 + 7);
    return data;
}

QByteArray run(StreamProcedure procedure, const QByteArray &key, bool encipher, const QByteArray &input)
{
    return RunStreamProcedure([&](QIODevice &in, QIODevice &out) { procedure(in, out, key, encipher); }, input);
}

QByteArray cipherBlocks(TBlockCipher &cipher, QByteArray data)
{
    cipher.CipherBlocks(reinterpret_cast<quint8 *>(data.data()), data.size() / cipher.BlockSize());
    return data;
}

// The ECB layout built by hand: the full blocks, then the rest zero-filled with its count last.
QByteArray ecbLayout(const QByteArray &plain, int block)
{
    // With a block of 16, 20 bytes give one full block, then four data bytes, eleven zeros and the
    // count 4. Exactly 16 bytes give the full block and another of zeros with count 0. The rest is
    // at most block - 1 bytes long, so the last byte is free for the count.
    const qsizetype full = plain.size() / block * block;
    QByteArray last = plain.mid(full).leftJustified(block, '\0');
    last[block - 1] = char(plain.size() - full);
    return plain.left(full) + last;
}

void expectInvalidFormat(const std::function<void()> &call)
{
    try {
        call();
        // Recorded as a failure and not thrown, so the handler below does not see it. An exception
        // of another type leaves the function and fails the test there.
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
    }
}

} // namespace

TEST(LbProc, EcbStreamsHaveTheCountBlockLayoutAndRoundTrip)
{
    for (const Procedure &p : ecbProcedures()) {
        for (const qsizetype size : {0, 1, p.block - 1, p.block, p.block + 1, 3 * p.block + 5, 200000}) {
            SCOPED_TRACE(testing::Message() << p.name << " size " << size);
            const QByteArray plain = plainOf(size);
            const QByteArray enciphered = run(p.run, p.key, true, plain);
            // There is one block more than the full ones, even when the size divides evenly: with
            // a block of 16, sizes 16 and 17 both give 32 bytes.
            ASSERT_EQ(enciphered.size(), p.block * (size / p.block + 1));
            EXPECT_EQ(cipherBlocks(*p.cipher(false), enciphered), ecbLayout(plain, p.block));
            EXPECT_EQ(run(p.run, p.key, false, enciphered), plain);
        }
    }
}

TEST(LbProc, DamagedEcbStreamsRaiseInvalidFileFormat)
{
    for (const Procedure &p : ecbProcedures()) {
        SCOPED_TRACE(p.name);
        expectInvalidFormat([&] { run(p.run, p.key, false, QByteArray()); });
        expectInvalidFormat([&] { run(p.run, p.key, false, QByteArray(p.block - 1, 'x')); });
        // A final block whose count is the block size or more.
        QByteArray bad = plainOf(p.block);
        // A rest is at most one byte short of a block, so a count equal to the block size is the
        // smallest impossible one. The block is enciphered with the right key, which leaves the
        // count as the only thing wrong.
        bad[p.block - 1] = char(p.block);
        expectInvalidFormat([&] { run(p.run, p.key, false, cipherBlocks(*p.cipher(true), bad)); });
    }
}

TEST(LbProc, StreamsUseTheCurrentPositions)
{
    const Procedure p = ecbProcedures().front();
    QByteArray input = "skip" + plainOf(20);
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    // Both devices start at offset 4. A procedure that rewound the input would encipher "skip" as
    // well, and one that rewound the output would overwrite "keep".
    in.seek(4);
    QByteArray output = "keep";
    QBuffer out(&output);
    out.open(QIODevice::ReadWrite);
    out.seek(4);
    p.run(in, out, p.key, true);
    EXPECT_EQ(output.left(4), QByteArray("keep"));
    EXPECT_EQ(run(p.run, p.key, false, output.mid(4)), plainOf(20));
}

TEST(LbProc, CbcStreamStartsWithAFreeBlockAndChainsTheEcbLayout)
{
    const QByteArray key = QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c");
    for (const qsizetype size : {0, 1, 15, 16, 17, 100, 70000}) {
        SCOPED_TRACE(size);
        const QByteArray plain = plainOf(size);
        const QByteArray enciphered = run(CipherStreamRijndaelCBC, key, true, plain);
        // The free block and the count block come on top of the full ones, so 0 bytes give 32 and
        // 17 bytes give 48.
        ASSERT_EQ(enciphered.size(), 16 * (size / 16 + 2));

        // CBC by hand: each block deciphered and XORed with the cipher block before it.
        TRijndaelContext decipher(key, false);
        const QByteArray layout = ecbLayout(plain, 16);
        // Starts at the second block, since the first holds no data and only serves as the chain
        // for the next. The layout therefore lies 16 bytes behind the stream.
        for (qsizetype at = 16; at < enciphered.size(); at += 16) {
            QByteArray block = cipherBlocks(decipher, enciphered.mid(at, 16));
            for (int i = 0; i < 16; ++i)
                block[i] = char(block[i] ^ enciphered[at - 16 + i]);
            EXPECT_EQ(block, layout.mid(at - 16, 16)) << "block at " << at;
        }
        EXPECT_EQ(run(CipherStreamRijndaelCBC, key, false, enciphered), plain);
    }
    // The free first block makes two encipherments of one value differ.
    EXPECT_NE(run(CipherStreamRijndaelCBC, key, true, "same"), run(CipherStreamRijndaelCBC, key, true, "same"));
}

TEST(LbProc, ShortCbcStreamsRaiseInvalidFileFormat)
{
    const QByteArray key(32, 'k');
    // The shortest valid stream is 32 bytes, the free block and one count block; all these sizes
    // fall below that.
    for (const qsizetype size : {0, 15, 16, 31})
        expectInvalidFormat([&] { run(CipherStreamRijndaelCBC, key, false, QByteArray(size, 'x')); });
}
