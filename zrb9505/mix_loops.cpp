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

// How many output frames a call mixes: up to the end of the accumulator or
// until the data runs out. With rate conversion the k-th frame reads data
// frame (0x80000000 + k x step) >> 32, step being the 32.32 form of the
// 16.16 step (the adder's half start and its carries in one number), so the
// count of frames before the data ends is found without walking them.
inline uint32_t frames_this_call(uint64_t data_frames, uint64_t acc_frames, uint64_t step, bool rate) {
  if (!rate) return uint32_t(data_frames < acc_frames ? data_frames : acc_frames);
  if (data_frames == 0) return 0;
  if (step == 0) return uint32_t(acc_frames);  // the first frame, over and over
  // The first k whose frame is at or past the end: k x step >= F x 2^32 - 2^31.
  uint64_t need = (data_frames << 32) - 0x80000000u;
  uint64_t k = need / step + (need % step != 0);
  return uint32_t(k < acc_frames ? k : acc_frames);
}

template <unsigned I>
void inner(Voice& v) {
  constexpr bool kUnsigned = I & 1, k16 = I & 2, kStereoOut = I & 4, kStereoData = I & 8;
  constexpr bool kRate = I & 16, kVolume = I & 32, kSwap = (I & 64) && kStereoData;
  constexpr uint32_t kSize = k16 ? 2 : 1;
  constexpr uint32_t kFrame = kSize * (kStereoData ? 2 : 1);
  constexpr uint32_t kOut = kStereoOut ? 2 : 1;
  const uint8_t* const p = v.pos;
  int32_t* const a = v.acc;
  const int32_t left = v.left, right = v.right;
  // advance is whole frames times the frame size; frac the step's fraction.
  const uint64_t step = (uint64_t(v.advance / kFrame) << 32) | v.frac;
  const uint64_t data_frames = v.pos < v.end ? uint64_t(v.end - v.pos) / kFrame : 0;
  const uint64_t acc_frames = v.acc < v.acc_end ? uint64_t(v.acc_end - v.acc) / kOut : 0;
  const uint32_t n = frames_this_call(data_frames, acc_frames, step, kRate);
  // Two steps per block: the data frames are fetched and turned into 16-bit
  // values, then added in one straight pass that the compiler vectorises.
  constexpr uint32_t kBlock = 256;
  int16_t one[kBlock], two[kBlock], one_scaled[kBlock], two_scaled[kBlock];
  uint64_t c = 0x80000000u;
  for (uint32_t done = 0; done < n; done += kBlock) {
    const uint32_t m = n - done < kBlock ? n - done : kBlock;
    for (uint32_t k = 0; k < m; ++k) {
      const uint8_t* q;
      if constexpr (kRate) {
        q = p + size_t(c >> 32) * kFrame;
        c += step;
      } else {
        q = p + size_t(done + k) * kFrame;
      }
      int32_t first = read_value<kUnsigned, k16>(q);
      int32_t second = first;
      if constexpr (kStereoData) second = read_value<kUnsigned, k16>(q + kSize);
      if constexpr (kSwap) std::swap(first, second);
      one[k] = int16_t(first);
      if constexpr (kStereoOut && kStereoData) two[k] = int16_t(second);
    }
    int32_t* const out = a + size_t(done) * kOut;
    const int16_t* l = one;
    const int16_t* r = kStereoData ? two : one;  // mono data goes to both sides
    if constexpr (kVolume) {
      // scale() in two steps the vectoriser maps onto a 16 x 16-bit high
      // multiply: the high half always fits 16 bits, then it is doubled.
      const int32_t lv = int16_t(left), rv = int16_t(right);
      for (uint32_t k = 0; k < m; ++k) one_scaled[k] = int16_t((int32_t(one[k]) * lv) >> 16);
      if constexpr (kStereoOut)
        for (uint32_t k = 0; k < m; ++k) two_scaled[k] = int16_t((int32_t(r[k]) * rv) >> 16);
      l = one_scaled;
      r = two_scaled;
    }
    constexpr int32_t kGain = kVolume ? 2 : 1;
    if constexpr (kStereoOut) {
      for (uint32_t k = 0; k < m; ++k) {
        out[2 * k] += kGain * l[k];
        out[2 * k + 1] += kGain * r[k];
      }
    } else {
      for (uint32_t k = 0; k < m; ++k) out[k] += kGain * l[k];
    }
  }
  v.pos = p + (kRate ? size_t((0x80000000u + uint64_t(n) * step) >> 32) : size_t(n)) * kFrame;
  v.acc = a + size_t(n) * kOut;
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
