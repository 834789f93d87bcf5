// 16.16 fixed point: signed 32-bit values with 16 fraction bits. Products and
// quotients go through 64 bits so that neither overflows before the shift.
#pragma once
#include <cstdint>

using fixed = int32_t;

inline constexpr fixed kFixOne = 65536;

inline constexpr fixed fixmul(fixed a, fixed b) { return fixed((int64_t(a) * int64_t(b)) >> 16); }

// Truncates toward zero; a zero divisor gives 0 rather than a trap, since
// callers feed it spans and depths that may collapse.
inline constexpr fixed fixdiv(fixed a, fixed b) {
  return b == 0 ? 0 : fixed((int64_t(a) * 65536) / int64_t(b));
}

inline constexpr fixed float_to_fixed(double v) { return fixed(int64_t(v * 65536.0)); }
inline constexpr double fixed_to_double(fixed v) { return double(v) / 65536.0; }
