/*
 * Tests Base64 streams and the string cipher built from them. Text given to CipherStringRijndael
 * is turned into ANSI bytes, enciphered in the count-block layout and written as Base64;
 * deciphering goes the other way. Errors are told apart by type: bad Base64 raises a plain
 * Exception, bad cipher data an ECipherException.
 */
#include "engine/ciphers/LbCipher.h"
#include "engine/ciphers/LbProc.h"
#include "engine/ciphers/LbString.h"
#include "platform/core/AnsiCodePage.h"

#include <gtest/gtest.h>

namespace {

QByteArray encode(const QByteArray &data)
{
    return RunStreamProcedure(Base64EncodeStream, data);
}

QByteArray decode(const QByteArray &text)
{
    return RunStreamProcedure(Base64DecodeStream, text);
}

} // namespace

// RFC 4648, section 10.
TEST(LbString, Base64MatchesThePublishedVectors)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto &[plain, text] : cases) {
        EXPECT_EQ(encode(plain), QByteArray(text)) << plain;
        EXPECT_EQ(decode(text), QByteArray(plain)) << text;
    }
}

TEST(LbString, Base64OfLongInputIsOneLine)
{
    QByteArray data;
    for (int i = 0; i < 1000; ++i)
        data.append(char(i * 13));
    const QByteArray text = encode(data);
    EXPECT_EQ(text, data.toBase64());
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_EQ(decode(text), data);
}

TEST(LbString, InvalidBase64RaisesThePlainException)
{
    // These cover a line break, a space, a foreign character, incomplete groups and padding in the
    // wrong place.
    for (const char *text : {"Zm9v\nYmFy", "Zm9v YmFy", "Zm9*", "Zm9vY", "Zm9vYg=", "=m9v", "Z=9v"}) {
        try {
            decode(text);
            ADD_FAILURE() << "accepted " << text;
        } catch (const ECipherException &) {
            ADD_FAILURE() << "cipher exception for " << text;
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid Base64 Character")) << text;
        }
    }
}

TEST(LbString, CipherStringRijndaelKeepsAnsiText)
{
    const QByteArray key(16, '\x2a');
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    const QString every = AnsiCodePage::decode(bytes);
    for (const QString &text : {QString(), QStringLiteral("secret"), QStringLiteral("0123456789abcdef"), every}) {
        const QString enciphered = CipherStringRijndael(text, key, true);
        // Six characters fill one 16-byte block, and (16 + 2) / 3 = 6 groups make 24 characters.
        // Sixteen characters need two blocks, so 11 groups and 44 characters.
        EXPECT_EQ(enciphered.size(), 4 * ((16 * (text.size() / 16 + 1) + 2) / 3));
        EXPECT_EQ(CipherStringRijndael(enciphered, key, false), text);
    }
    // Characters outside the code page are lost in the conversion.
    EXPECT_EQ(CipherStringRijndael(CipherStringRijndael(QStringLiteral("a\u4E2D"), key, true), key, false),
              QStringLiteral("a?"));
    // This is valid Base64, but it decodes to three bytes, less than one block, so the cipher has
    // to refuse it.
    EXPECT_THROW(CipherStringRijndael(QStringLiteral("Zm9v"), key, false), ECipherException);
}
