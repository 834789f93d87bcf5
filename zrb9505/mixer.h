// The mixer's loops. Every choice (data format, layout, rate conversion,
// volume, channel order; output format and clipping) is made once per sample
// and pass by picking a loop, so nothing is decided per frame. The loops are
// generated from one template each: inner loop index bits are 1 unsigned
// data, 2 16-bit data, 4 stereo output, 8 stereo data, 16 rate conversion,
// 32 volume scaling, 64 swapped data channels; output loop bits are 1 16-bit
// output, 2 unsigned output, 4 stereo output, 8 swapped output, 16 clipping.
#pragma once
#include <cstdint>

namespace zrb::mix {

struct Voice {
  const uint8_t* pos;
  const uint8_t* end;  // end of whole frames
  int32_t* acc;
  int32_t* acc_end;
  int32_t left, right;       // volumes when scaling
  uint32_t frac;             // fraction of the step, in the adder's upper half
  uint32_t advance, advance1;  // bytes without and with the adder's carry
};

using InnerLoop = void (*)(Voice& v);
using OutputLoop = void (*)(const int32_t* acc, uint32_t values, uint8_t* out);

InnerLoop inner_loop(unsigned index);    // 0..127
OutputLoop output_loop(unsigned index);  // 0..31

// 2 x ((x x volume) >> 16) in 16 x 16-bit signed arithmetic.
inline int32_t scale(int32_t x, int32_t volume) {
  return 2 * ((int32_t(int16_t(x)) * int32_t(int16_t(volume))) >> 16);
}

}  // namespace zrb::mix
