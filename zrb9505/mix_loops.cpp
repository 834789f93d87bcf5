#include <cstring>
#include <utility>

#include "zrb9505/mixer.h"

namespace zrb::mix {
namespace {

template <bool Unsigned, bool Bits16>
inline int32_t read_value(const uint8_t* p) {
  if constexpr (Bits16) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    if (Unsigned) v ^= 0x8000;
    return int16_t(v);
  } else {
    uint16_t v = uint16_t(p[0] << 8);
    if (Unsigned) v ^= 0x8000;
    return int16_t(v);
  }
}

template <unsigned I>
void inner(Voice& v) {
  constexpr bool kUnsigned = I & 1, k16 = I & 2, kStereoOut = I & 4, kStereoData = I & 8;
  constexpr bool kRate = I & 16, kVolume = I & 32, kSwap = (I & 64) && kStereoData;
  constexpr uint32_t kSize = k16 ? 2 : 1;
  constexpr uint32_t kFrame = kSize * (kStereoData ? 2 : 1);
  const uint8_t* p = v.pos;
  const uint8_t* const end = v.end;
  int32_t* a = v.acc;
  int32_t* const a_end = v.acc_end;
  const int32_t left = v.left, right = v.right;
  const uint32_t frac = v.frac, advance = v.advance, advance1 = v.advance1;
  uint32_t adder = 0x80000000u;
  while (p < end && a < a_end) {
    int32_t first = read_value<kUnsigned, k16>(p);
    int32_t second = first;
    if constexpr (kStereoData) second = read_value<kUnsigned, k16>(p + kSize);
    if constexpr (kSwap) std::swap(first, second);
    if constexpr (kStereoOut) {
      if constexpr (kVolume) {
        a[0] += scale(first, left);
        a[1] += scale(second, right);
      } else {
        a[0] += first;
        a[1] += second;
      }
      a += 2;
    } else {
      a[0] += kVolume ? scale(first, left) : first;
      a += 1;
    }
    if constexpr (kRate) {
      uint32_t before = adder;
      adder += frac;
      p += adder < before ? advance1 : advance;
    } else {
      p += kFrame;
    }
  }
  v.pos = p;
  v.acc = a;
}

template <unsigned O>
inline void put(uint8_t*& out, int32_t x) {
  constexpr bool k16 = O & 1, kUnsigned = O & 2, kClip = O & 16;
  if constexpr (kClip) x = x < -32768 ? -32768 : (x > 32767 ? 32767 : x);
  uint32_t u = uint32_t(x);
  if constexpr (kUnsigned) u ^= 0x8000;
  if constexpr (k16) {
    out[0] = uint8_t(u);
    out[1] = uint8_t(u >> 8);
    out += 2;
  } else {
    out[0] = uint8_t(u >> 8);
    out += 1;
  }
}

template <unsigned O>
void output(const int32_t* acc, uint32_t values, uint8_t* out) {
  constexpr bool kStereo = O & 4, kSwap = O & 8;
  if constexpr (kStereo) {
    for (uint32_t i = 0; i + 1 < values; i += 2) {
      put<O>(out, kSwap ? acc[i + 1] : acc[i]);
      put<O>(out, kSwap ? acc[i] : acc[i + 1]);
    }
  } else {
    for (uint32_t i = 0; i < values; ++i) put<O>(out, acc[i]);
  }
}

template <unsigned... I>
constexpr auto inner_table(std::integer_sequence<unsigned, I...>) {
  struct T {
    InnerLoop f[sizeof...(I)];
  };
  return T{{&inner<I>...}};
}
template <unsigned... O>
constexpr auto output_table(std::integer_sequence<unsigned, O...>) {
  struct T {
    OutputLoop f[sizeof...(O)];
  };
  return T{{&output<O>...}};
}

constexpr auto kInnerTable = inner_table(std::make_integer_sequence<unsigned, 128>{});
constexpr auto kOutputTable = output_table(std::make_integer_sequence<unsigned, 32>{});

}  // namespace

InnerLoop inner_loop(unsigned index) { return kInnerTable.f[index & 127]; }
OutputLoop output_loop(unsigned index) { return kOutputTable.f[index & 31]; }

}  // namespace zrb::mix
