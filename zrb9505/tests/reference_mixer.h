// A plain reference of the mixer, written straight from the rules: volume and
// pan law, master scaling, 8- to 16-bit conversion, signedness, rate stepping
// with the adder's carry (restarted at every run over the data), loops, and
// clipping only when more than one sample is mixed. Frame by frame, with
// every decision made inline.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace ref {

// Holds a sample's settings and its playing state; pass advances pos and sets finished, so one
// Sample carries over from pass to pass.
struct Sample {
  std::vector<uint8_t> data;
  uint32_t bits = 16, channels = 1, rate = 11025, format = 0, volume = 0x7FFF7FFF, pan = 0x8000;
  int32_t loops = 0;
  // Running state.
  size_t pos = 0;
  bool finished = false;
};

struct Output {
  uint32_t rate = 11025, bits = 16, channels = 2;
  bool swap = false;  // write right before left
};

// Takes the low 16 bits of each as signed and keeps the product's high half doubled: 20000 ×
// 0x7FFE = 655320000, >> 16 is 9999, doubled 19998.
inline int32_t hi_mul(int32_t a, int32_t b) { return 2 * ((int32_t(int16_t(a)) * int32_t(int16_t(b))) >> 16); }

inline int32_t value_at(const Sample& s, size_t byte) {
  int32_t v;
  if (s.bits == 8) {
    uint16_t x = uint16_t(s.data[byte] << 8);
    // Flipping the sign bit turns unsigned data into signed.
    if (s.format & 0x8000) x ^= 0x8000;
    v = int16_t(x);
  } else {
    uint16_t x = uint16_t(s.data[byte] | (s.data[byte + 1] << 8));
    if (s.format & 0x8000) x ^= 0x8000;
    v = int16_t(x);
  }
  return v;
}

inline void volumes(const Sample& s, uint32_t master, int32_t& left, int32_t& right, bool& scaling) {
  uint32_t pan = s.pan & 0xFFFF;
  // At exact centre the two halves of volume are left and right; any other pan uses only the low
  // half and cuts the far side: pan 0x4000 gives right 2 × ((0x7FFF × 0x4000) >> 16) = 0x3FFE.
  if (pan == 0x8000) {
    left = int32_t(s.volume & 0x7FFF);
    right = int32_t((s.volume >> 16) & 0x7FFF);
  } else {
    int32_t v = int16_t(s.volume & 0xFFFF);
    int32_t L, R;
    if (pan < 0x8000) {
      L = 0x7FFF;
      R = int32_t(pan);
    } else {
      L = int32_t(0xFFFF - pan);
      R = 0x7FFF;
    }
    left = 2 * ((v * L) >> 16);
    right = 2 * ((v * R) >> 16);
  }
  // Values are added unscaled only when both volumes and master are at least 0x7FF0.
  scaling = left < 0x7FF0 || right < 0x7FF0;
  if (master < 0x7FF0) {
    scaling = true;
    left = hi_mul(left, int32_t(master));
    right = hi_mul(right, int32_t(master));
  }
}

// One pass: fills bytes of output. Returns the number of samples mixed.
inline int pass(std::vector<Sample>& samples, const Output& out, uint32_t master, uint8_t* dst, uint32_t bytes) {
  uint32_t frames = bytes / (out.bits / 8) / out.channels;
  std::vector<int32_t> acc(size_t(frames) * out.channels, 0);
  int mixed = 0;
  for (Sample& s : samples) {
    if (s.finished) continue;
    ++mixed;
    int32_t left, right;
    bool scaling;
    volumes(s, master, left, right, scaling);
    uint32_t size = s.bits / 8, fb = size * s.channels;
    // Stray bytes after the last whole frame are never played.
    size_t end = s.data.size() - s.data.size() % fb;
    uint32_t step = uint32_t(uint64_t(s.rate) * 65536 / out.rate);
    bool conv = s.rate != out.rate;
    // The carry adder starts at one half and is reset on every return to the start of the data.
    uint32_t adder = 0x80000000u;
    bool swapped = (s.format & 0x4000) && s.channels == 2;
    for (uint32_t k = 0; k < frames;) {
      // Reaching the end restarts on -1, counts down a positive loop count, and otherwise finishes
      // the sample, leaving the rest of this pass silent for it.
      if (s.pos >= end) {
        if (s.loops == -1) {
          s.pos = 0;
        } else if (s.loops > 0) {
          --s.loops;
          s.pos = 0;
        } else {
          s.finished = true;
          break;
        }
        adder = 0x80000000u;
        continue;
      }
      int32_t first = value_at(s, s.pos);
      // Mono data feeds both output channels the same value; mono output takes only the first.
      int32_t second = s.channels == 2 ? value_at(s, s.pos + size) : first;
      if (swapped) std::swap(first, second);
      if (out.channels == 2) {
        acc[2 * k] += scaling ? hi_mul(first, left) : first;
        acc[2 * k + 1] += scaling ? hi_mul(second, right) : second;
      } else {
        acc[k] += scaling ? hi_mul(first, left) : first;
      }
      ++k;
      if (conv) {
        uint32_t before = adder;
        adder += (step & 0xFFFF) << 16;
        // The high half of step moves whole frames, and a carry out of the adder moves one frame
        // more.
        s.pos += size_t(step >> 16) * fb + (adder < before ? fb : 0);
      } else {
        s.pos += fb;
      }
    }
    // A sample that stopped exactly at its end with no loops left is finished now, so the next
    // pass neither plays nor counts it.
    if (s.pos >= end && s.loops == 0) s.finished = true;
  }
  uint8_t* p = dst;
  auto put = [&](int32_t x) {
    // A lone sample is not clipped; out-of-range sums are truncated by the byte writes.
    if (mixed > 1) x = x < -32768 ? -32768 : x > 32767 ? 32767 : x;
    if (out.bits == 16) {
      *p++ = uint8_t(x);
      *p++ = uint8_t(x >> 8);
    } else {
      *p++ = uint8_t((uint32_t(x) ^ 0x8000) >> 8);
    }
  };
  for (uint32_t k = 0; k < frames; ++k) {
    if (out.channels == 2) {
      put(out.swap ? acc[2 * k + 1] : acc[2 * k]);
      put(out.swap ? acc[2 * k] : acc[2 * k + 1]);
    } else {
      put(acc[k]);
    }
  }
  return mixed;
}

}  // namespace ref
