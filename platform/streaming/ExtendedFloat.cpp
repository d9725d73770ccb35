#include "platform/streaming/ExtendedFloat.h"

#include <bit>

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kIntegerBit = std::uint64_t(1) << 63;

// significand >> shift, rounded to nearest with ties to even; any shift is allowed.
std::uint64_t shiftRightRounded(std::uint64_t significand, int shift)
{
    if (shift <= 0)
        return significand;
    if (shift > 64)
        return 0;
    const std::uint64_t kept = shift == 64 ? 0 : significand >> shift;
    const std::uint64_t rest = shift == 64 ? significand : significand & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        return kept + 1;
    return kept;
}

} // namespace

ExtendedBytes DoubleToExtended(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const std::uint16_t sign = static_cast<std::uint16_t>((bits >> 48) & 0x8000);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);

    std::uint16_t signExponent = sign;
    std::uint64_t significand = 0;
    if (exponent == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload and is quiet.
        signExponent |= 0x7FFF;
        significand = kIntegerBit | (fraction << 11);
        if (fraction != 0)
            significand |= kIntegerBit >> 1;
    } else if (exponent != 0) {
        signExponent |= static_cast<std::uint16_t>(exponent - kDoubleBias + kExtendedBias);
        significand = kIntegerBit | (fraction << 11);
    } else if (fraction != 0) {
        // A double subnormal is a normal extended number.
        const int lead = std::countl_zero(fraction);
        significand = fraction << lead;
        signExponent |= static_cast<std::uint16_t>(1 - kDoubleBias - 52 + 63 - lead + kExtendedBias);
    }

    ExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(signExponent);
    bytes[9] = static_cast<std::uint8_t>(signExponent >> 8);
    return bytes;
}

double ExtendedToDouble(const ExtendedBytes &bytes)
{
    std::uint64_t significand = 0;
    for (int i = 0; i < 8; ++i)
        significand |= std::uint64_t(bytes[i]) << (8 * i);
    const int signExponent = bytes[8] | (bytes[9] << 8);
    const std::uint64_t sign = std::uint64_t(signExponent & 0x8000) << 48;
    int exponent = signExponent & 0x7FFF;

    if (exponent == 0x7FFF) {
        if ((significand & ~kIntegerBit) == 0)
            return std::bit_cast<double>(sign | (std::uint64_t(0x7FF) << 52));
        // A NaN keeps its sign and the top of its payload, so that it writes back unchanged.
        const std::uint64_t payload = (significand >> 11) & ((std::uint64_t(1) << 52) - 1);
        return std::bit_cast<double>(sign | (std::uint64_t(0x7FF) << 52) | payload | (std::uint64_t(1) << 51));
    }
    if (significand == 0)
        return std::bit_cast<double>(sign);

    // The value is significand * 2^(exponent - bias - 63); exponent 0 counts as 1 (denormals).
    if (exponent == 0)
        exponent = 1;
    const int lead = std::countl_zero(significand);
    significand <<= lead;
    int unbiased = exponent - kExtendedBias - lead; // value = 1.f * 2^unbiased

    if (unbiased > kDoubleBias)
        return std::bit_cast<double>(sign | (std::uint64_t(0x7FF) << 52));

    if (unbiased >= 1 - kDoubleBias) {
        std::uint64_t rounded = shiftRightRounded(significand, 11); // 53 bits, integer bit included
        if (rounded >> 53) {
            rounded >>= 1;
            ++unbiased;
            if (unbiased > kDoubleBias)
                return std::bit_cast<double>(sign | (std::uint64_t(0x7FF) << 52));
        }
        const std::uint64_t biased = static_cast<std::uint64_t>(unbiased + kDoubleBias);
        return std::bit_cast<double>(sign | (biased << 52) | (rounded & ((std::uint64_t(1) << 52) - 1)));
    }

    // Subnormal result: a rounding that reaches 2^52 gives the smallest normal, which these
    // bits express by themselves.
    const int shift = 11 + (1 - kDoubleBias - unbiased);
    return std::bit_cast<double>(sign | shiftRightRounded(significand, shift));
}
