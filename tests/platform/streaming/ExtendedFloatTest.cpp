/*
 * Checks the conversion between double and the ten-byte extended format in both directions,
 * against bytes written out as hex. Going to extended loses nothing, so those cases are compared
 * bit by bit both ways; coming back has to round, which the second test covers at its limits. Two
 * helpers turn hex text into the byte array and back.
 */
#include "platform/streaming/ExtendedFloat.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Ten bytes little-endian: the significand, then sign and exponent.
ExtendedBytes extended(const char *hex)
{
    // The text must hold at least twenty hex digits, since the copy below takes the array's full
    // size whatever the length of the text.
    const QByteArray bytes = QByteArray::fromHex(hex);
    ExtendedBytes result{};
    std::memcpy(result.data(), bytes.constData(), result.size());
    return result;
}

QByteArray hexOf(const ExtendedBytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), 10).toHex();
}

} // namespace

TEST(ExtendedFloat, ConvertsDoublesBothWaysExactly)
{
    struct Case { double value; const char *hex; };
    // Extended stores the leading 1 of the significand, which a double leaves out, and its
    // exponent is offset by 16383: 1.0 is 80 in the top significand byte with exponent 3fff. The
    // sign is the top bit of the last byte, so -1.5 ends in bf. The smallest subnormal double,
    // 2^-1074, has exponent 16383 - 1074 = 3bcd and is an ordinary normal number here.
    const Case cases[] = {
        {0.0, "00000000000000000000"},
        {-0.0, "00000000000000000080"},
        {1.0, "0000000000000080ff3f"},
        {2.0, "00000000000000800040"},
        {0.5, "0000000000000080fe3f"},
        {-1.5, "00000000000000c0ffbf"},
        {45000.25, "000000000040c8af0e40"},
        {1.0 / 3.0, "00a8aaaaaaaaaaaafd3f"},
        {std::numeric_limits<double>::max(), "00f8fffffffffffffe43"},
        {std::numeric_limits<double>::min(), "0000000000000080013c"},
        {std::numeric_limits<double>::min() - std::numeric_limits<double>::denorm_min(), "00f0ffffffffffff003c"},
        {std::numeric_limits<double>::denorm_min(), "0000000000000080cd3b"},
        {std::numeric_limits<double>::infinity(), "0000000000000080ff7f"},
        {-std::numeric_limits<double>::infinity(), "0000000000000080ffff"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hexOf(DoubleToExtended(c.value)), QByteArray(c.hex)) << c.value;
        const double back = ExtendedToDouble(extended(c.hex));
        // Comparing bits tells -0.0 from 0.0, which == takes as equal.
        EXPECT_EQ(std::bit_cast<quint64>(back), std::bit_cast<quint64>(c.value)) << c.hex;
    }
}

TEST(ExtendedFloat, RoundsExtendedOnlyValuesToNearestEven)
{
    const double next = std::nextafter(1.0, 2.0);
    struct Case { const char *hex; double expected; };
    // A double keeps 53 of the 64 significand bits, so the low 11 are rounded away: 0x800 is one
    // step of the double and 0x400 half a step. 0x0400 is a tie and goes down to the even 1.0,
    // 0x0401 goes up, and 0x0c00, one and a half steps, goes up to two because one step is odd.
    const Case cases[] = {
        {"0004000000000080ff3f", 1.0},                                   // 1 + 2^-53: tie, stays even
        {"0104000000000080ff3f", next},                                  // just above the tie
        {"000c000000000080ff3f", std::nextafter(next, 2.0)},             // tie on an odd last bit
        {"00fcffffffffffffff3f", 2.0},                                   // carries into the exponent
        {"0000000000000080ff43", std::numeric_limits<double>::infinity()},  // 2^1024
        {"00fcfffffffffffffe43", std::numeric_limits<double>::infinity()},  // rounds past the maximum
        {"0000000000000080cc3b", 0.0},                                   // half the smallest subnormal
        {"0100000000000080cc3b", std::numeric_limits<double>::denorm_min()},
        {"0000000000000080003c", std::numeric_limits<double>::min() / 2},  // exact subnormal
        {"01000000000000000000", 0.0},                                   // extended denormal
        {"00000000000000400040", 1.0},                                   // unnormal: 0.5 * 2^1
    };
    for (const Case &c : cases)
        EXPECT_EQ(std::bit_cast<quint64>(ExtendedToDouble(extended(c.hex))), std::bit_cast<quint64>(c.expected)) << c.hex;
    // A NaN is unequal to everything, itself included, so it needs isnan in place of a comparison.
    EXPECT_TRUE(std::isnan(ExtendedToDouble(extended("00000000000000c0ff7f"))));
    EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));

    // A NaN read from a stream writes back to the same bytes, sign and payload included.
    for (const quint64 bits : {0xFFFFFFF5B8B8B83FULL, 0x7FF0000000000001ULL, 0x7FF8000000000000ULL}) {
        const ExtendedBytes once = DoubleToExtended(std::bit_cast<double>(bits));
        EXPECT_EQ(DoubleToExtended(ExtendedToDouble(once)), once) << std::hex << bits;
    }
}
