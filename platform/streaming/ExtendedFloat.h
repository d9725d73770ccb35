#pragma once
// The 80-bit x87 "extended" float of the component stream: a 64-bit significand with an
// explicit integer bit, a 15-bit exponent biased by 16383 and a sign, stored little-endian.
#include <array>
#include <cstdint>

using ExtendedBytes = std::array<std::uint8_t, 10>;

// Exact: every double, subnormals, infinities and NaNs included, has an extended form.
ExtendedBytes DoubleToExtended(double value);

// Rounds to the nearest double (ties to even); values beyond the double range become infinity,
// values below its smallest subnormal become zero. Unnormal encodings read as the number their
// bits say; a NaN stays a NaN.
double ExtendedToDouble(const ExtendedBytes &bytes);
