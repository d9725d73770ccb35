#pragma once
// The hexadecimal digits of pi's fractional part, as 32-bit words (the first is 0x243F6A88).
// The Blowfish key schedule starts its P-array (words 0-17) and S-boxes (words 18-1041) from
// them, and PiDigest starts its digest from the first 64 words in big-endian byte order.
#include <QtGlobal>
#include <array>

inline constexpr int kPiFractionWordCount = 18 + 4 * 256;

extern const std::array<quint32, kPiFractionWordCount> PiFractionWords;
