/*
 * Checks file, memory and text enciphering by round trips, by comparing files with bytes put
 * together by hand, and by feeding in damaged or impossible input. The file tests share a fixture
 * with a new temporary folder for each test, where they write a plain file, encipher it, decipher
 * it and compare. An enciphered file is a 9-byte clear header, the full blocks and one last block
 * that ends in a count. Failure tests look at the target as well as the result, since a failed
 * call must neither create a file nor change an earlier one.
 */
#include "engine/ciphers/hashtools.h"

#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "platform/core/AnsiCodePage.h"
#include "tests/support/TestBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <thread>

namespace {

// The thread test picks from this table with i % 5, so a change in the number of entries must be
// matched there.
const TEncryptionMethod kMethods[] = {
    TEncryptionMethod::tmRijnDael128, TEncryptionMethod::tmRijnDael192, TEncryptionMethod::tmRijnDael256,
    TEncryptionMethod::tmBlowFish, TEncryptionMethod::tmTrippleDES,
};

const QString kPassPhrase = QStringLiteral("file pass phrase \u00E9");

// Tests call this again with the same size and seed to get the expected content back, so it has to
// be repeatable.
QByteArray hashPlainOf(qint64 size, int seed = 0)
{
    return PseudoRandomBytes(size, quint32(seed));
}

// Builds the block cipher straight from the derived key, so the layout test can compute expected
// bytes without going through EncryptLocalFile. The default branch takes in whatever is not
// listed, so pass only methods from kMethods.
std::unique_ptr<TBlockCipher> rawCipher(TEncryptionMethod method, const QString &passPhrase, bool encipher)
{
    switch (method) {
    case TEncryptionMethod::tmRijnDael128: return std::make_unique<TRijndaelContext>(DeriveCipherKey(16, passPhrase), encipher);
    case TEncryptionMethod::tmRijnDael192: return std::make_unique<TRijndaelContext>(DeriveCipherKey(24, passPhrase), encipher);
    case TEncryptionMethod::tmRijnDael256: return std::make_unique<TRijndaelContext>(DeriveCipherKey(32, passPhrase), encipher);
    case TEncryptionMethod::tmBlowFish: return std::make_unique<TBlowfishContext>(DeriveCipherKey(16, passPhrase), encipher);
    default: return std::make_unique<TTripleDESContext>(DeriveCipherKey(16, passPhrase), encipher);
    }
}

class HashTools : public testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    static void write(const QString &name, const QByteArray &data)
    {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(data), data.size());
    }

    static QByteArray read(const QString &name)
    {
        QFile file(name);
        // The marker keeps a file that cannot be opened apart from one that is empty, which is a
        // valid result for a plain size of 0.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // An enciphered file of `size` bytes; answers its content.
    QByteArray encryptedFile(TEncryptionMethod method, qint64 size, const QString &name = QStringLiteral("c.enc"))
    {
        write(path(QStringLiteral("p")), hashPlainOf(size));
        EXPECT_TRUE(EncryptLocalFile(path(QStringLiteral("p")), path(name), kPassPhrase, {}, method));
        return read(path(name));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HashTools, EveryMethodRoundTripsEverySize)
{
    for (const TEncryptionMethod method : kMethods) {
        const int block = CipherBlockSize(method);
        // The sizes lie on both sides of a block boundary, and the large one leaves 3 bytes over.
        // Both output names are reused in each round, so a successful call must also replace an
        // existing target.
        for (const qint64 size : {0, 1, block - 1, block, block + 1, 3 * 1024 * 1024 + 3}) {
            SCOPED_TRACE(testing::Message() << "method " << int(method) << " size " << size);
            const QByteArray plain = hashPlainOf(size, int(size));
            write(path(QStringLiteral("plain")), plain);
            ASSERT_TRUE(EncryptLocalFile(path(QStringLiteral("plain")), path(QStringLiteral("plain.enc")), kPassPhrase, {}, method));
            // There is always one block more than the full ones: with 16-byte blocks, 15 bytes
            // give 9 + 16 = 25 and 16 bytes give 9 + 32 = 41.
            EXPECT_EQ(QFileInfo(path(QStringLiteral("plain.enc"))).size(), 9 + block * (size / block + 1));
            ASSERT_TRUE(DecryptLocalFile(path(QStringLiteral("plain.enc")), path(QStringLiteral("back")), kPassPhrase, {}, method));
            EXPECT_TRUE(read(path(QStringLiteral("back"))) == plain);
        }
    }
}

TEST_F(HashTools, EncryptedFileLayoutIsHeaderBlocksAndCountBlock)
{
    for (const TEncryptionMethod method : kMethods) {
        const int block = CipherBlockSize(method);
        for (const qint64 size : {0, 16, 37}) {
            SCOPED_TRACE(testing::Message() << "method " << int(method) << " size " << size);
            const QByteArray file = encryptedFile(method, size);
            const QByteArray plain = hashPlainOf(size);

            // The header stays in clear: byte 0 is the method and bytes 1 to 8 are the plain size,
            // lowest byte first.
            QByteArray header(9, '\0');
            header[0] = char(method);
            qToLittleEndian<qint64>(size, header.data() + 1);
            // The remainder goes to a zero-filled last block whose final byte holds the
            // remainder's length. For 37 bytes and 16-byte blocks, body takes 32 bytes and last
            // holds 5 data bytes, 10 zeros and the count 5. The remainder is at most block - 1, so
            // the count never overwrites data.
            QByteArray body = plain.left(size / block * block);
            QByteArray last = plain.mid(body.size()).leftJustified(block, '\0');
            last[block - 1] = char(size % block);
            body += last;
            rawCipher(method, kPassPhrase, true)->CipherBlocks(reinterpret_cast<quint8 *>(body.data()), body.size() / block);
            EXPECT_EQ(file, header + body);
        }
    }
    EXPECT_EQ(encryptedFile(TEncryptionMethod::tmRijnDael128, 0).size(), 25);
    EXPECT_EQ(encryptedFile(TEncryptionMethod::tmTrippleDES, 0).size(), 17);
    EXPECT_EQ(encryptedFile(TEncryptionMethod::tmRijnDael128, 16).size(), 9 + 32);
}

TEST_F(HashTools, DecryptionChecksTheHeaderMethod)
{
    // The header names tmRijnDael128 while the caller asks for tmRijnDael256, so the call must
    // fail even with the right pass phrase, and without leaving a target.
    encryptedFile(TEncryptionMethod::tmRijnDael128, 100);
    EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("c.enc")), path(QStringLiteral("out")), kPassPhrase, {},
                                  TEncryptionMethod::tmRijnDael256));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
}

TEST_F(HashTools, DamagedFilesFailWithoutATarget)
{
    // 1000 bytes are 62 full blocks and 8 bytes over, so the good file has 63 blocks and 9 + 1008
    // = 1017 bytes. The cases upset the agreement between the file length, the size field and the
    // last block.
    const QByteArray good = encryptedFile(TEncryptionMethod::tmRijnDael128, 1000);
    struct Case { const char *name; QByteArray content; };
    QByteArray lateCount = good;
    // Raising the size from 1000 to 1001 still asks for 63 blocks; what disagrees is the
    // remainder, now 9, while the enciphered count says 8.
    lateCount[1] = char(good[1] + 1);  // header size no longer fits the body
    QByteArray negative = good;
    // Byte 8 is the highest byte of the little-endian size, so 0x80 sets the sign bit.
    negative[8] = char(0x80);
    QByteArray lastBlockFlipped = good;
    lastBlockFlipped[good.size() - 3] = char(good[good.size() - 3] ^ 0x40);
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(9)},
        {"cut in a block", good.left(good.size() - 5)},
        {"cut at a block", good.left(good.size() - 16)},
        {"one block more", good + good.mid(9, 16)},
        {"size field changed", lateCount},
        {"negative size", negative},
        {"final block changed", lastBlockFlipped},
    };
    for (const Case &c : cases) {
        write(path(QStringLiteral("bad.enc")), c.content);
        EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("bad.enc")), path(QStringLiteral("out")), kPassPhrase, {},
                                      TEncryptionMethod::tmRijnDael128)) << c.name;
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("out")))) << c.name;
    }
}

TEST_F(HashTools, WrongPassPhraseNeverGivesThePlainFile)
{
    for (const TEncryptionMethod method : kMethods) {
        encryptedFile(method, 333);
        // The header is in clear and matches, so a wrong phrase can only show in the deciphered
        // last block, whose count should be 333 % 16 = 13, or 5 with 8-byte blocks.
        const bool decrypted = DecryptLocalFile(path(QStringLiteral("c.enc")), path(QStringLiteral("out")),
                                                QStringLiteral("wrong"), {}, method);
        // Undetectable unless the final count breaks; either way the plain bytes do not appear.
        if (decrypted)
            EXPECT_NE(read(path(QStringLiteral("out"))), hashPlainOf(333));
        else
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("out"))));
        // A target left from this round would make the next method's check that none exists fail.
        QFile::remove(path(QStringLiteral("out")));
    }
}

TEST_F(HashTools, ProgressCountsFullBlocksAndCancelLeavesNothing)
{
    write(path(QStringLiteral("p")), hashPlainOf(100));
    std::vector<std::pair<qint64, qint64>> calls;
    const TCryptProgressEvent record = [&calls](QObject *sender, qint64 current, bool &, qint64 total) {
        EXPECT_EQ(sender, nullptr);
        calls.emplace_back(current, total);
    };
    ASSERT_TRUE(EncryptLocalFile(path(QStringLiteral("p")), path(QStringLiteral("c.enc")), kPassPhrase, record,
                                 TEncryptionMethod::tmRijnDael128));
    // The total includes the last block, but only full blocks are reported: 100 bytes are 6 full
    // blocks plus the last, so the calls run from 1 to 6 of 7 and 7 never comes.
    const std::vector<std::pair<qint64, qint64>> expected = {{1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}};
    EXPECT_EQ(calls, expected);
    calls.clear();
    ASSERT_TRUE(DecryptLocalFile(path(QStringLiteral("c.enc")), path(QStringLiteral("out")), kPassPhrase, record,
                                 TEncryptionMethod::tmRijnDael128));
    EXPECT_EQ(calls, expected);

    // Less than a block: no progress call at all.
    calls.clear();
    write(path(QStringLiteral("small")), hashPlainOf(15));
    ASSERT_TRUE(EncryptLocalFile(path(QStringLiteral("small")), path(QStringLiteral("small.enc")), kPassPhrase, record,
                                 TEncryptionMethod::tmRijnDael128));
    EXPECT_TRUE(calls.empty());

    // A cancel is a failure and leaves the earlier target as it was.
    write(path(QStringLiteral("out")), "earlier");
    // The callback answers through its reference and asks for a stop only at the third block, so
    // work has begun by then.
    const TCryptProgressEvent cancelAtThree = [](QObject *, qint64 current, bool &cancel, qint64) { cancel = current == 3; };
    const QStringList before = files();
    EXPECT_FALSE(EncryptLocalFile(path(QStringLiteral("p")), path(QStringLiteral("out")), kPassPhrase, cancelAtThree,
                                  TEncryptionMethod::tmRijnDael128));
    EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("c.enc")), path(QStringLiteral("out")), kPassPhrase,
                                  cancelAtThree, TEncryptionMethod::tmRijnDael128));
    EXPECT_EQ(read(path(QStringLiteral("out"))), QByteArray("earlier"));
    EXPECT_EQ(files(), before);
}

TEST_F(HashTools, TargetThatIsTheSourceIsRefused)
{
    // The source is a valid enciphered file and the phrase is right, so deciphering can be refused
    // only because the target is the source. Writing to it would destroy the input.
    const QByteArray encrypted = encryptedFile(TEncryptionMethod::tmRijnDael128, 500, QStringLiteral("same"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("same")), path(QStringLiteral("link"))));
    // The same file by its own name, through a link and by a different spelling of the path;
    // comparing the strings would catch only the first.
    for (const QString &target : {path(QStringLiteral("same")), path(QStringLiteral("link")),
                                  dir.path() + QStringLiteral("/./same")}) {
        EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("same")), target, kPassPhrase, {}, TEncryptionMethod::tmRijnDael128));
        EXPECT_FALSE(EncryptLocalFile(path(QStringLiteral("same")), target, kPassPhrase, {}, TEncryptionMethod::tmRijnDael128));
        EXPECT_EQ(read(path(QStringLiteral("same"))), encrypted);
    }
}

TEST_F(HashTools, MissingSourceAndUnknownMethodsFail)
{
    write(path(QStringLiteral("p")), hashPlainOf(10));
    EXPECT_FALSE(EncryptLocalFile(path(QStringLiteral("none")), path(QStringLiteral("c")), kPassPhrase, {},
                                  TEncryptionMethod::tmRijnDael128));
    EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("none")), path(QStringLiteral("c")), kPassPhrase, {},
                                  TEncryptionMethod::tmRijnDael128));
    for (const int method : {0, 6, 255}) {
        EXPECT_FALSE(EncryptLocalFile(path(QStringLiteral("p")), path(QStringLiteral("c")), kPassPhrase, {},
                                      TEncryptionMethod(method)));
        QByteArray header = hashPlainOf(9 + 16);
        // The first byte is made equal to the requested method, so that header and argument agree
        // and a mismatch between them is not what causes the refusal.
        header[0] = char(method);
        write(path(QStringLiteral("h")), header);
        EXPECT_FALSE(DecryptLocalFile(path(QStringLiteral("h")), path(QStringLiteral("c")), kPassPhrase, {},
                                      TEncryptionMethod(method)));
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c"))));
    EXPECT_FALSE(EncryptLocalFile(dir.path(), path(QStringLiteral("c")), kPassPhrase, {}, TEncryptionMethod::tmRijnDael128));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c"))));
    EXPECT_FALSE(EncryptLocalFile(path(QStringLiteral("p")), path(QStringLiteral("no/such/folder/c")), kPassPhrase, {},
                                  TEncryptionMethod::tmRijnDael128));
}

TEST_F(HashTools, ThreadsEncryptingAtOnceGiveTheBytesOfOneThread)
{
    // Eight threads over five methods, so threads 5 to 7 use the first three methods again with
    // another phrase and size. Each result is first made on one thread, so interference between
    // calls would show as differing bytes.
    constexpr int kThreads = 8;
    std::vector<QByteArray> expected;
    for (int i = 0; i < kThreads; ++i) {
        const TEncryptionMethod method = kMethods[i % 5];
        const QString phrase = QStringLiteral("phrase %1").arg(i);
        write(path(QStringLiteral("p%1").arg(i)), hashPlainOf(300000 + i, i));
        ASSERT_TRUE(EncryptLocalFile(path(QStringLiteral("p%1").arg(i)), path(QStringLiteral("single%1").arg(i)), phrase, {}, method));
        expected.push_back(read(path(QStringLiteral("single%1").arg(i))));
    }
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([this, i, &failures] {
            const TEncryptionMethod method = kMethods[i % 5];
            const QString phrase = QStringLiteral("phrase %1").arg(i);
            const QString encrypted = path(QStringLiteral("multi%1").arg(i));
            // The operands run in order, so deciphering starts only once enciphering has
            // succeeded, and EncryptText runs beside the other threads' file work.
            if (!EncryptLocalFile(path(QStringLiteral("p%1").arg(i)), encrypted, phrase, {}, method)
                || !DecryptLocalFile(encrypted, path(QStringLiteral("back%1").arg(i)), phrase, {}, method)
                || EncryptText(phrase).isEmpty())
                ++failures;
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_TRUE(read(path(QStringLiteral("multi%1").arg(i))) == expected[size_t(i)]) << i;
        EXPECT_TRUE(read(path(QStringLiteral("back%1").arg(i))) == hashPlainOf(300000 + i, i)) << i;
    }
}

TEST(HashToolsText, EncryptTextRoundTripsAnsiText)
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    EXPECT_EQ(EncryptText(QString()), QString());
    EXPECT_EQ(DecryptText(QString()), QString());
    for (const QString &text : {QStringLiteral("p"), QStringLiteral("password123456789"), AnsiCodePage::decode(bytes)}) {
        const QString enciphered = EncryptText(text);
        // One character per byte, with one block more than the full ones: 1 character gives 16, 17
        // give 32 and 256 give 272.
        EXPECT_EQ(enciphered.size(), 16 * (text.size() / 16 + 1));
        EXPECT_NE(enciphered, text);
        EXPECT_EQ(DecryptText(enciphered), text);
    }
    try {
        // 5 characters are not a whole number of 16-byte blocks, so this throws rather than
        // answering wrong text.
        DecryptText(QStringLiteral("short"));
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid file format"));
    }
}

TEST(HashToolsText, MemoryCipherNeedsAnInitialisedState)
{
    // A state that was never initialised throws, while one initialised with an unknown method
    // answers an empty result without throwing; callers have to deal with both.
    TCipherState state;
    try {
        EncryptMemory(state, "x");
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Cipher is not initialized!"));
    }
    InitCipher(state, TEncryptionMethod(6), kPassPhrase);
    EXPECT_EQ(EncryptMemory(state, "x"), QByteArray());
    InitCipher(state, TEncryptionMethod::tmRijnDael192, kPassPhrase);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(state.Key24.data()), 24), DeriveCipherKey(24, kPassPhrase));
    EXPECT_EQ(DecryptMemory(state, EncryptMemory(state, "abc")), QByteArray("abc"));
    ClearCipherKeys(state);
    EXPECT_EQ(state.Method, TEncryptionMethod::tmNone);
    EXPECT_EQ(state.Key24, (std::array<quint8, 24>{}));
}

TEST(HashToolsText, CryptExtensions)
{
    EXPECT_EQ(AppendCryptExtension(QStringLiteral("a.txt"), 0), QStringLiteral("a.txt.enc"));
    EXPECT_EQ(AppendCryptExtension(QStringLiteral("a"), 1), QStringLiteral("a.pgp"));
    // Only a final .enc goes, in upper, lower or mixed case. A name that is nothing but the
    // extension becomes empty, and enc without the dot is kept.
    const std::pair<const char *, const char *> strips[] = {
        {"a.txt.enc", "a.txt"}, {"A.TXT.ENC", "A.TXT"}, {"a.Enc", "a"}, {".enc", ""},
        {"a.enc.bak", "a.enc.bak"}, {"a.txt", "a.txt"}, {"enc", "enc"}, {"", ""},
    };
    for (const auto &[name, stripped] : strips)
        EXPECT_EQ(StripCryptExtension(QString::fromLatin1(name), 0), QString::fromLatin1(stripped)) << name;
    EXPECT_EQ(StripCryptExtension(QStringLiteral("a.PGP"), 1), QStringLiteral("a"));
    EXPECT_EQ(StripCryptExtension(QStringLiteral("a.\u0130nc"), 0), QStringLiteral("a.\u0130nc"));
}
