/*
 * Keeps the palette last asked for, unfiltered, together with the filter switch and the
 * colour-cycle states. Every palette write passes through FilterColours, so after the filter is
 * switched, RefadeScreenPalette shows the remembered palette again as the filter now gives it.
 * Colour cycles rewrite one entry each from their tables as their delays pass.
 */
#include "frontend/toolkit/palettes.h"

#include <cstring>

#include "frontend/core/app_state.h"
#include "frontend/toolkit/ticks.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

namespace {

uint8_t g_screen[kPaletteBytes] = {};
bool g_filter = false;

const uint8_t k246[5][3] = {{63, 0, 0}, {63, 8, 8}, {63, 16, 16}, {63, 24, 24}, {63, 32, 32}};
const uint8_t k251[8][3] = {{100, 0, 0}, {100, 0, 0}, {100, 1, 1}, {98, 2, 2},
                            {96, 3, 3},  {94, 4, 4},  {92, 5, 5},  {90, 6, 6}};
const uint8_t k253[6][3] = {{100, 100, 0}, {100, 98, 0}, {100, 96, 0}, {100, 94, 0}, {100, 92, 0}, {100, 90, 0}};
const uint8_t k254[6][3] = {{55, 55, 55}, {50, 50, 50}, {45, 45, 45}, {40, 40, 40}, {35, 35, 35}, {30, 30, 30}};
uint8_t k250[21][3];
uint8_t k252[16][3];

ColourCycle g_shared[kSharedCycles];
ColourCycle g_screen_cycle;

void build_tables() {
  // The values are fixed, so rebuilding on each call changes nothing.
  for (int i = 0; i < 21; ++i) k250[i][0] = k250[i][1] = uint8_t(20 + i), k250[i][2] = 100;
  for (int i = 0; i < 16; ++i) k252[i][0] = 0, k252[i][1] = uint8_t(85 + i), k252[i][2] = 0;
}

}  // namespace

void FilterColours(const uint8_t* in, uint8_t* out, int count) {
  if (in != out) std::memmove(out, in, size_t(count) * 3);
  if (!g_filter) return;
  for (int i = 0; i < count; ++i) {
    uint8_t* c = out + 3 * i;
    // Weighted grey goes to the red component only: (60, 40, 20) gives (1800 + 2360 + 220) / 100 =
    // 43, so the triple becomes (43, 0, 0).
    const int grey = (30 * c[0] + 59 * c[1] + 11 * c[2]) / 100;
    c[0] = uint8_t(grey);
    c[1] = c[2] = 0;
  }
}

void SetPaletteFilter(bool on) { g_filter = on; }
bool PaletteFilter() { return g_filter; }

void FadeStep(const uint8_t* from, const uint8_t* to, int i, int steps, int count, uint8_t* out) {
  // Integer maths truncates toward zero. From 10 to 50 with i 1 of 4 gives 20; from 50 to 10 with
  // i 1 of 3 gives 50 - 13 = 37.
  for (int k = 0; k < 3 * count; ++k) out[k] = uint8_t(from[k] + (to[k] - from[k]) * i / steps);
}

void FadePalette(const uint8_t* from, const uint8_t* to, int steps, int first, int count) {
  // A bad range does nothing; with steps of 1 or less only the target is set.
  if (first < 0 || count <= 0 || first + count > 256) return;
  uint8_t step[kPaletteBytes];
  for (int i = 1; i < steps; ++i) {
    FadeStep(from + 3 * first, to + 3 * first, i, steps, count, step);
    fg_setpalette(first, count, step);
  }
  fg_setpalette(first, count, to + 3 * first);
}

void FadeTo(int first, int count, int steps, const uint8_t* target) {
  uint8_t now[kPaletteBytes], to[kPaletteBytes] = {};
  // The whole palette is read because FadePalette offsets both arrays by first.
  fg_getpalette(0, 256, now);
  if (target) std::memcpy(to, target, kPaletteBytes);
  // The target is stored before filtering, so ScreenPalette returns it as given.
  std::memcpy(g_screen, to, kPaletteBytes);
  FilterColours(to, to, 256);
  FadePalette(now, to, steps, first, count);
}

void SetScreenPalette(const uint8_t* colours) {
  uint8_t p[kPaletteBytes] = {};
  if (colours) std::memcpy(p, colours, kPaletteBytes);
  std::memcpy(g_screen, p, kPaletteBytes);
  FilterColours(p, p, 256);
  fg_setpalette(0, 256, p);
}

const uint8_t* ScreenPalette() { return g_screen; }

void RefadeScreenPalette(int steps) {
  uint8_t target[kPaletteBytes];
  std::memcpy(target, g_screen, kPaletteBytes);
  FadeTo(0, 256, steps, target);
}

void StepColourCycle(ColourCycle& c) {
  if (!FullScreen || c.count <= 0 || !c.table) return;
  const uint32_t now = Ticks();
  if (now - c.last < c.delay) return;
  c.last = now;
  // The position bounces between the ends. With count 5 from position 1 and direction -1, it shows
  // 0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1; the top end shows twice and 0 once.
  c.position += c.direction;
  if (c.position < 0) {
    c.position = 1;
    c.direction = 1;
  } else if (c.position >= c.count) {
    c.position = c.count - 1;
    c.direction = -1;
  }
  if (c.position >= c.count) c.position = c.count - 1;  // a cycle of one colour
  uint8_t colour[3];
  FilterColours(c.table[c.position], colour, 1);
  fg_setpalette(c.entry, 1, colour);
}

ColourCycle* SharedCycles() { return g_shared; }
ColourCycle& ScreenCycle() { return g_screen_cycle; }

ColourCycle StandardScreenCycle() {
  build_tables();
  // Fields in declaration order: entry, count, table, delay, last, direction, position.
  return {250, 21, k250, 5, 0, -1, 1};
}

void ResetCycles() {
  build_tables();
  g_shared[0] = {246, 5, k246, 1, 0, -1, 1};
  g_shared[1] = {251, 8, k251, 1, 0, -1, 1};
  g_shared[2] = {252, 16, k252, 2, 0, -1, 1};
  g_shared[3] = {253, 6, k253, 2, 0, -1, 1};
  g_shared[4] = {254, 6, k254, 2, 0, -1, 1};
  g_screen_cycle = StandardScreenCycle();
}

}  // namespace fe
