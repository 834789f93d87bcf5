// The demo planet's pictures: its overview picture "ste/demogbm.plt" with the
// palette "ste/demopal.pal" (plain files under the primary path), the
// climate palettes "polar", "cool", "temp" and "barren" in the QEL library
// and the viewer's "er_mod.pal" in the tools library.
// The overview marks the squares (5,5), (6,5), (5,6) and (6,6), which gives
// the transition sections omap_9, omap_3, omap_12 and omap_6.
#include <array>
#include <cstdint>
#include <vector>

#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

constexpr int kWidth = 512, kHeight = 256;
// Ramps of 16 colours where the texture pairs' mapto words put them.
constexpr int kGreyRamp = 32, kRedRamp = 64, kGreenRamp = 160, kMarkRamp = 176, kBrownRamp = 192, kBlueRamp = 224;

struct Rgb {
  int r, g, b;  // 6-bit
};

using Palette = std::array<uint8_t, 768>;

void ramp(Palette& p, int first, Rgb dark, Rgb bright) {
  for (int i = 0; i < 16; ++i) {
    p[size_t(first + i) * 3 + 0] = uint8_t(dark.r + (bright.r - dark.r) * i / 15);
    p[size_t(first + i) * 3 + 1] = uint8_t(dark.g + (bright.g - dark.g) * i / 15);
    p[size_t(first + i) * 3 + 2] = uint8_t(dark.b + (bright.b - dark.b) * i / 15);
  }
}

// Greys everywhere, black at 0, white at 255; the sixteen text colours at 0..15
// (the viewer's HUD) and a steel ramp at 16..31 (its cockpit).
Palette base_palette() {
  Palette p{};
  for (int i = 1; i < 255; ++i) p[size_t(i) * 3] = p[size_t(i) * 3 + 1] = p[size_t(i) * 3 + 2] = uint8_t(i / 4);
  p[765] = p[766] = p[767] = 63;
  static const uint8_t kText[16][3] = {{0, 0, 0},   {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},  {42, 0, 42},
                                       {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i)
    for (int k = 0; k < 3; ++k) p[size_t(i) * 3 + size_t(k)] = kText[i][k];
  for (int i = 0; i < 16; ++i) {
    p[size_t(16 + i) * 3] = uint8_t(10 + 2 * i);
    p[size_t(16 + i) * 3 + 1] = uint8_t(11 + 2 * i);
    p[size_t(16 + i) * 3 + 2] = uint8_t(13 + 2 * i);
  }
  return p;
}

struct ClimateColours {
  const char* name;
  Rgb grey[2], red[2], green[2], brown[2], blue[2];
  Rgb haze;  // the sky and the far end of every ramp
};

// Each climate tints the same ramps: icy for polar, lush for temperate, dry for barren.
constexpr ClimateColours kClimates[] = {
    {"polar", {{24, 26, 30}, {60, 62, 63}}, {{20, 8, 8}, {50, 30, 30}}, {{20, 28, 30}, {48, 56, 60}},
     {{22, 20, 20}, {46, 44, 44}}, {{8, 16, 30}, {36, 48, 63}}, {50, 54, 60}},
    {"cool", {{14, 14, 16}, {44, 44, 48}}, {{24, 6, 6}, {56, 22, 20}}, {{4, 14, 8}, {22, 40, 26}},
     {{14, 10, 6}, {40, 30, 20}}, {{2, 8, 22}, {18, 32, 52}}, {38, 44, 52}},
    {"temp", {{16, 16, 16}, {50, 50, 50}}, {{28, 6, 4}, {63, 24, 16}}, {{6, 18, 4}, {30, 56, 16}},
     {{18, 12, 4}, {50, 36, 18}}, {{2, 10, 26}, {20, 40, 62}}, {36, 46, 60}},
    {"barren", {{18, 14, 12}, {52, 44, 38}}, {{30, 10, 4}, {63, 34, 14}}, {{16, 16, 8}, {40, 40, 20}},
     {{24, 14, 6}, {60, 40, 20}}, {{16, 20, 26}, {44, 50, 58}}, {52, 44, 36}},
};

// A ramp of 32: the textures' 16 colours from dark to bright, then on to the
// haze that fog and flat shading reach at its top.
void long_ramp(Palette& p, int first, Rgb dark, Rgb bright, Rgb haze) {
  ramp(p, first, dark, bright);
  for (int i = 16; i < 32; ++i) {
    const int k = i - 15;  // 1..16
    p[size_t(first + i) * 3 + 0] = uint8_t(bright.r + (haze.r - bright.r) * k / 16);
    p[size_t(first + i) * 3 + 1] = uint8_t(bright.g + (haze.g - bright.g) * k / 16);
    p[size_t(first + i) * 3 + 2] = uint8_t(bright.b + (haze.b - bright.b) * k / 16);
  }
}

Palette climate_palette(const ClimateColours& c) {
  Palette p = base_palette();
  long_ramp(p, kGreyRamp, c.grey[0], c.grey[1], c.haze);
  long_ramp(p, kRedRamp, c.red[0], c.red[1], c.haze);
  long_ramp(p, kGreenRamp, c.green[0], c.green[1], c.haze);
  long_ramp(p, kBrownRamp, c.brown[0], c.brown[1], c.haze);
  long_ramp(p, kBlueRamp, c.blue[0], c.blue[1], c.haze);
  return p;
}

Palette overview_palette() {
  Palette p = climate_palette(kClimates[2]);
  ramp(p, kMarkRamp, {40, 20, 0}, {63, 48, 8});  // transition squares stand out in orange
  return p;
}

// Seas are the inside of a few circles (x wraps around the planet).
bool is_sea(int x, int y) {
  struct Circle {
    int x, y, r;
  } constexpr kSeas[] = {{90, 140, 70}, {250, 60, 50}, {470, 190, 60}, {200, 210, 40}};
  for (const auto& s : kSeas) {
    int dx = x - s.x;
    if (dx > kWidth / 2) dx -= kWidth;
    if (dx < -kWidth / 2) dx += kWidth;
    int dy = y - s.y;
    if (dx * dx + dy * dy < s.r * s.r) return true;
  }
  return false;
}

// Rows from top (band 0, polar) to the middle (band 3, barren) and back.
int land_ramp(int y) {
  int from_pole = y < kHeight / 2 ? y : kHeight - 1 - y;
  switch (from_pole / 32) {
    case 0: return kGreyRamp;
    case 1: return kGreenRamp;
    case 2: return kGreenRamp;
    default: return kBrownRamp;
  }
}

uint8_t overview_pixel(int x, int y) {
  const int shade = ((x * 3 + y * 5) >> 3 & 7) + ((x ^ y) & 3);
  // The square (gx, gy) covers 64 x 32 pixels of the 8 x 8 planet.
  if (x >= 5 * 64 && x < 7 * 64 && y >= 5 * 32 && y < 7 * 32) return uint8_t(kMarkRamp + 4 + shade);
  if (is_sea(x, y)) return uint8_t(kBlueRamp + 2 + shade);
  return uint8_t(land_ramp(y) + 3 + shade);
}

}  // namespace

bool write_terrain_pictures(const Demo& d) {
  // Stored bottom row first, each row followed by one unused byte.
  std::vector<uint8_t> plt;
  plt.reserve(size_t(kWidth + 1) * kHeight);
  for (int row = kHeight - 1; row >= 0; --row) {
    for (int x = 0; x < kWidth; ++x) plt.push_back(overview_pixel(x, row));
    plt.push_back(0);
  }
  Palette pal = overview_palette();
  if (!write_demo_file(d, "ste/demogbm.plt", plt) || !write_demo_file(d, "ste/demopal.pal", pal)) return false;
  for (const auto& c : kClimates) {
    Palette p = climate_palette(c);
    if (!add_library_member(d, "QELDEMO.RES", std::string(c.name) + ".pal", p)) return false;
  }
  // The viewer's start-up palette, in the tools library.
  return add_library_member(d, "QELTOOLS.RES", "er_mod.pal", climate_palette(kClimates[2]));
}

}  // namespace mkdemo
