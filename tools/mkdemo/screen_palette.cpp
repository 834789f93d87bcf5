/*
 * Builds the 768-byte screen palette as 6-bit RGB triples. The array starts zeroed, so entry 0
 * stays black. Greys 1..15 are filled first, then each of the seven ramps is interpolated from its
 * dark to its bright end over 32 entries, and the sixteen fixed entries 240..255 are copied last.
 */
#include "tools/mkdemo/screen_palette.h"

#include <cstddef>

namespace mkdemo::pal {

namespace {

struct Rgb {
  int r, g, b;
};

struct Ramp {
  int first;
  Rgb dark, bright;
};

const Ramp kRamps[] = {
    {kSteel, {4, 6, 10}, {40, 46, 56}},  {kCyan, {0, 8, 12}, {40, 63, 63}},
    {kAmber, {10, 4, 0}, {63, 56, 20}},  {kRed, {8, 0, 0}, {63, 30, 24}},
    {kGreen, {0, 8, 2}, {36, 63, 40}},   {kViolet, {6, 0, 10}, {52, 36, 63}},
    {kSpace, {0, 0, 4}, {16, 24, 48}},
};

// Entries 240..255: accents, and the cycles' first colours (components of 64
// or more in the cycle tables are 8-bit and stand divided by 4).
const Rgb kTop[16] = {
    {63, 63, 0}, {63, 32, 0}, {0, 63, 0}, {0, 0, 63}, {32, 32, 32}, {63, 0, 63},  // 240..245
    {63, 0, 0},                                                                // 246 cycle
    {48, 48, 48}, {24, 24, 24}, {12, 12, 12},                                  // 247..249
    {20, 20, 25}, {25, 0, 0}, {0, 21, 0}, {25, 25, 0}, {55, 55, 55},           // 250..254 cycles
    {63, 63, 63},                                                              // 255
};

}  // namespace

std::array<uint8_t, 768> screen_palette() {
  std::array<uint8_t, 768> p{};
  auto set = [&](int i, Rgb c) {
    p[size_t(3 * i)] = uint8_t(c.r);
    p[size_t(3 * i + 1)] = uint8_t(c.g);
    p[size_t(3 * i + 2)] = uint8_t(c.b);
  };
  // Grey i is 4i + 3, so grey 1 is 7 and grey 15 is 63, the 6-bit maximum.
  for (int i = 1; i <= 15; ++i) set(i, {i * 4 + 3, i * 4 + 3, i * 4 + 3});
  // Integer division truncates, so t = 0 gives exactly dark and t = 31 exactly bright. For
  // example, steel's red at t = 16 is 4 + 36 * 16 / 31 = 22.
  for (const Ramp& r : kRamps)
    for (int t = 0; t < kRamp; ++t)
      set(r.first + t, {r.dark.r + (r.bright.r - r.dark.r) * t / (kRamp - 1),
                        r.dark.g + (r.bright.g - r.dark.g) * t / (kRamp - 1),
                        r.dark.b + (r.bright.b - r.dark.b) * t / (kRamp - 1)});
  for (int i = 0; i < 16; ++i) set(240 + i, kTop[i]);
  return p;
}

}  // namespace mkdemo::pal
