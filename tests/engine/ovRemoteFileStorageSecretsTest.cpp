/*
 * Checks the cipher that stores site secrets as Base64 text. CryptServerString enciphers or
 * deciphers under a key it is given, depending on its last argument, and SiteSecretCipher does the
 * same under the sites' own key. The tests cover round trips, text lengths, older ANSI bytes and
 * texts that cannot be deciphered.
 */
#include "engine/sites/ovRemoteFileStorageSecrets.h"

#include "engine/ciphers/CipherPassPhrases.h"
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbCipherPiDigest.h"
#include "engine/ciphers/LbProc.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

// A stored value holding exactly these plain bytes.
QString storedValueOf(const QByteArray &plain)
{
    // Enciphers raw bytes without going through a QString, which makes it possible to store bytes
    // that are not valid UTF-8.
    const QByteArray enciphered = RunStreamProcedure(
        [](QIODevice &in, QIODevice &out) { CipherStreamRijndaelCBC(in, out, kKey, true); }, plain);
    return QString::fromLatin1(enciphered.toBase64());
}

} // namespace

TEST(SiteSecretCipher, StoredTextLengthFollowsTheUtf8Length)
{
    // 44 Base64 characters hold 32 bytes and 64 hold 48. Fifteen bytes of text fit one padded
    // 16-byte block, but sixteen leave no room for padding and need a second; another 16 bytes
    // come on top in each case.
    const std::pair<QString, int> cases[] = {
        {QString(), 44},
        {QStringLiteral("123456789012345"), 44},
        {QStringLiteral("1234567890123456"), 64},
        {QStringLiteral("\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"), 64},  // 16 UTF-8 bytes
    };
    for (const auto &[value, length] : cases) {
        const QString stored = CryptServerString(value, kKey, true);
        EXPECT_EQ(stored.size(), length) << value.toStdString();
        EXPECT_EQ(CryptServerString(stored, kKey, false), value);
    }
}

TEST(SiteSecretCipher, ValuesOutsideTheAnsiCodePageSurvive)
{
    const QString value = QStringLiteral("\u4E2D\u6587 \u0416 \U0001F511 caf\u00E9");
    EXPECT_EQ(SiteSecretCipher(SiteSecretCipher(value, true), false), value);
}

// Stored texts cannot be compared to find out whether two secrets are equal; they have to be
// deciphered first.
TEST(SiteSecretCipher, EqualValuesGiveDifferentTexts)
{
    const QString first = CryptServerString(QStringLiteral("secret"), kKey, true);
    const QString second = CryptServerString(QStringLiteral("secret"), kKey, true);
    EXPECT_NE(first, second);
    EXPECT_EQ(CryptServerString(second, kKey, false), QStringLiteral("secret"));
}

TEST(SiteSecretCipher, BytesThatAreNoUtf8AreReadAsAnsi)
{
    // E9 followed by a blank is not valid UTF-8, so the bytes are read as ANSI, where 80 is the
    // euro sign. C3 A9 is valid UTF-8 and gives one letter, not two.
    EXPECT_EQ(CryptServerString(storedValueOf("caf\xE9 \x80"), kKey, false), QStringLiteral("caf\u00E9 \u20AC"));
    EXPECT_EQ(CryptServerString(storedValueOf("caf\xC3\xA9"), kKey, false), QStringLiteral("caf\u00E9"));
}

TEST(SiteSecretCipher, TextsThatAreNoCipherTextRaise)
{
    EXPECT_THROW(CryptServerString(QString(), kKey, false), ECipherException);
    // This is proper Base64, but shorter than the 44 characters that even an empty value takes.
    EXPECT_THROW(CryptServerString(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="), kKey, false), ECipherException);
    try {
        CryptServerString(QStringLiteral("not base64!"), kKey, false);
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid Base64 Character"));
    }
}

TEST(SiteSecretCipher, KeyComesFromTheSitesPassPhrase)
{
    EXPECT_EQ(SiteCipherKey(), DeriveCipherKey(16, BuiltInCipherPassPhrase(TCipherPassPhrase::cppSites)));
    const QString stored = SiteSecretCipher(QStringLiteral("pw"), true);
    EXPECT_EQ(CryptServerString(stored, SiteCipherKey(), false), QStringLiteral("pw"));
}
