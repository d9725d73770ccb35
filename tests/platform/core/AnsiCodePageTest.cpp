/*
 * Pins a one-to-one mapping between the 256 byte values and characters, in both directions, and
 * the question mark that encoding puts in place of a character the mapping lacks.
 */
#include "platform/core/AnsiCodePage.h"

#include <gtest/gtest.h>

TEST(AnsiCodePage, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = AnsiCodePage::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_TRUE(AnsiCodePage::canEncode(text));
    EXPECT_EQ(AnsiCodePage::encode(text), all);
}

TEST(AnsiCodePage, MapsTheWindows1252Characters)
{
    struct Case { unsigned char byte; char16_t code; };
    // Windows-1252 assigns no character to 0x81, 0x8D, 0x8F, 0x90 and 0x9D. They map to the
    // control code of the same number, so a round trip loses no byte.
    const Case cases[] = {
        {0x41, u'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x9D, 0x009D}, {0x92, 0x2019}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AnsiCodePage::charOf(c.byte).unicode(), c.code) << int(c.byte);
        unsigned char back = 0;
        ASSERT_TRUE(AnsiCodePage::byteOf(QChar(c.code), back)) << int(c.byte);
        EXPECT_EQ(back, c.byte);
    }
}

TEST(AnsiCodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    // U+0080 has no byte of its own: byte 0x80 already stands for U+20AC.
    const QString text = QStringLiteral("a\u0080b\u4E2Dc");
    EXPECT_FALSE(AnsiCodePage::canEncode(text));
    EXPECT_EQ(AnsiCodePage::encode(text), QByteArray("a?b?c"));
}
