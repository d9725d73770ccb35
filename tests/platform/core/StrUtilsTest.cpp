/*
 * Pins the text helpers: strict integer parsing in 32 and 64 bits, trimming, and string access
 * that counts from 1. Parsing comes in three forms that must agree on what is valid: one returns a
 * flag, one a default, and one throws EConvertError.
 */
#include "platform/core/Exception.h"
#include "platform/core/StrUtils.h"

#include <gtest/gtest.h>

TEST(StrUtils, IntegerConversion)
{
    struct Case { const char *text; bool valid; qint64 value; };
    // Leading blanks are skipped but trailing ones make the text invalid. A dollar sign marks
    // hexadecimal and may follow the sign, so "-$10" is -16, while "0x10" is refused. 2147483648
    // is one past the int range and must fail, not wrap.
    const Case cases[] = {
        {"0", true, 0},           {"42", true, 42},        {"-42", true, -42},
        {"+7", true, 7},          {"  12", true, 12},      {"$FF", true, 255},
        {"$ff", true, 255},       {"-$10", true, -16},     {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483648LL},
        {"2147483648", false, 0}, {"12 ", false, 0},       {"", false, 0},
        {" ", false, 0},          {"-", false, 0},         {"$", false, 0},
        {"1a", false, 0},         {"$G", false, 0},        {"0x10", false, 0},
        {"1.5", false, 0},
    };
    for (const Case &c : cases) {
        int value = -1;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        EXPECT_EQ(StrToIntDef(QString::fromLatin1(c.text), -99), c.valid ? c.value : -99) << c.text;
    }
    EXPECT_THROW(StrToInt(QStringLiteral("abc")), EConvertError);
}

TEST(StrUtils, Int64Conversion)
{
    struct Case { const char *text; bool valid; qint64 value; };
    // The smallest value is written as a subtraction because 9223372036854775808 does not fit a
    // signed 64-bit literal.
    const Case cases[] = {
        {"4294967296", true, 4294967296LL},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, static_cast<qint64>(-9223372036854775807LL - 1)},
        {"9223372036854775808", false, 0},
        {"$7FFFFFFFFFFFFFFF", true, 9223372036854775807LL},
    };
    for (const Case &c : cases) {
        qint64 value = 0;
        EXPECT_EQ(TryStrToInt64(QString::fromLatin1(c.text), value), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt64(QStringLiteral("x")), EConvertError);
}

TEST(StrUtils, TrimRemovesControlCharactersAndBlanksOnly)
{
    EXPECT_EQ(Trim(QStringLiteral("\t a b \r\n")), QStringLiteral("a b"));
    // The no-break space U+00A0 is neither a control character nor a plain blank, so it stays.
    EXPECT_EQ(Trim(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
    EXPECT_EQ(TrimLeft(QStringLiteral("  x  ")), QStringLiteral("x  "));
    EXPECT_EQ(TrimRight(QStringLiteral("  x  ")), QStringLiteral("  x"));
    EXPECT_EQ(Trim(QStringLiteral("   ")), QString());
}

TEST(StrUtils, OneBasedAccessIsBoundsSafe)
{
    const QString text = QStringLiteral("abc");
    EXPECT_EQ(CharAt(text, 1), QChar(u'a'));
    EXPECT_EQ(CharAt(text, 3), QChar(u'c'));
    EXPECT_TRUE(CharAt(text, 0).isNull());
    EXPECT_TRUE(CharAt(text, 4).isNull());
    // A count that runs past the end is cut to what is there, so five characters from position 2
    // give two.
    EXPECT_EQ(Copy(text, 2, 5), QStringLiteral("bc"));
    EXPECT_EQ(Copy(text, 4, 1), QString());
    // A start of 0 is treated as 1 and does not use up a character of the count.
    EXPECT_EQ(Copy(text, 0, 2), QStringLiteral("ab"));
    EXPECT_EQ(Pos(QStringLiteral("c"), text), 3);
    EXPECT_EQ(Pos(QStringLiteral("x"), text), 0);
    // 0 means not found, and an empty search text counts as not found too.
    EXPECT_EQ(Pos(QString(), text), 0);
}
