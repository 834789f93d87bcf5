// The terrain textures of the demo planet, as PCX pictures in the QEL
// library: the base textures (64 x 64), the one-cell texture ids, the large
// textures spread over several cells (128 and 256 texels) and the transition
// overlays "<transition><side>". Pictures use bytes 0..15 (and 16..31 for a
// texture's second pair), which the textures' pairs move onto the climate
// ramps; an overlay's 0 is transparent. Also the second planet's overview
// picture "ste/dustgbm.pcx" (1024 x 512, style 1).
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pcx.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

uint32_t hash(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x8DA6B343u ^ b * 0xD8163841u ^ c * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Smooth value noise 0..15 with a period of `cell` texels (wraps at 64).
int smooth(uint32_t seed, int x, int y, int cell, int side) {
  const int n = side / cell;
  const int lx = x / cell, ly = y / cell, fx = x % cell, fy = y % cell;
  auto v = [&](int i, int j) { return int(hash(seed, uint32_t((i % n + n) % n), uint32_t((j % n + n) % n)) % 16); };
  const int top = v(lx, ly) * (cell - fx) + v(lx + 1, ly) * fx;
  const int bottom = v(lx, ly + 1) * (cell - fx) + v(lx + 1, ly + 1) * fx;
  return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

int speckle(uint32_t seed, int x, int y) { return int(hash(seed, uint32_t(x), uint32_t(y)) % 3); }

// The value 0..31 of a base texture's texel.
using Painter = int (*)(int x, int y);

int rock(int x, int y) {
  int v = 3 + smooth(1, x, y, 16, 64) * 2 / 3 + speckle(2, x, y);
  if ((x + 2 * smooth(3, x, y, 8, 64)) % 21 == 0) v = 2;  // cracks
  return std::clamp(v, 1, 15);
}
int soil(int x, int y) { return std::clamp(4 + smooth(4, x, y, 8, 64) / 2 + speckle(5, x, y) * 2, 1, 15); }
int veg(int x, int y) {
  if (smooth(6, x, y, 16, 64) > 11) return 16 + 5 + speckle(7, x, y);  // bare brown patches
  return std::clamp(5 + smooth(8, x, y, 4, 64) / 2 + speckle(9, x, y) * 2, 1, 15);
}
int water(int x, int y) {
  const int wave = (y + smooth(10, x, y, 16, 64) / 3) % 8;
  return std::clamp(5 + (wave == 0 ? 5 : wave == 1 ? 3 : 0) + speckle(11, x, y), 1, 15);
}
int ice(int x, int y) {
  if (smooth(12, x, y, 16, 64) > 10) return 16 + 9 + speckle(13, x, y);  // blue ice
  return std::clamp(10 + smooth(14, x, y, 8, 64) / 4 + speckle(15, x, y), 1, 15);
}
int dust(int x, int y) { return std::clamp(6 + smooth(16, x, y, 16, 64) / 3 + speckle(17, x, y) * 2, 1, 15); }

// Concrete with a red ring and an H.
int pad(int x, int y) {
  const int dx = x - 32, dy = y - 32, r2 = dx * dx + dy * dy;
  if (r2 > 22 * 22 && r2 < 26 * 26) return 16 + 12;
  if ((std::abs(dx) > 8 && std::abs(dx) < 12 && std::abs(dy) < 14) || (std::abs(dx) <= 8 && std::abs(dy) < 2))
    return 16 + 14;
  return 6 + speckle(18, x, y);
}
// A track with a light middle stripe.
int road(int x, int y) {
  if (y < 8 || y > 55) return 3 + speckle(19, x, y);
  if (y > 29 && y < 34 && (x / 8) % 2 == 0) return 14;
  return 8 + speckle(20, x, y);
}
// 128 x 128: a landing field with a red cross.
int bigpad(int x, int y) {
  if ((std::abs(x - 64) < 6 && std::abs(y - 64) < 40) || (std::abs(y - 64) < 6 && std::abs(x - 64) < 40)) return 16 + 13;
  if (x < 3 || y < 3 || x > 124 || y > 124) return 16 + 8;
  return 5 + ((x / 16 + y / 16) % 2) * 2 + speckle(21, x, y);
}
// 256 x 256: fields in rows of alternating shades.
int field(int x, int y) {
  const int strip = (y / 16 + x / 64) % 3;
  return std::clamp(3 + strip * 4 + ((y % 16) < 2 ? -2 : 0) + speckle(22, x, y), 1, 15);
}

std::array<uint8_t, 768> grey_palette() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; ++i) p[size_t(i) * 3] = p[size_t(i) * 3 + 1] = p[size_t(i) * 3 + 2] = uint8_t(i);
  return p;
}

bool add_picture(const Demo& d, const std::string& name, int side, const std::vector<uint8_t>& px) {
  const auto pal = grey_palette();
  std::vector<uint8_t> pcx = platform::pcx::encode(side, side, px, pal);
  return !pcx.empty() && add_library_member(d, "QELDEMO.RES", name + ".pcx", pcx);
}

std::vector<uint8_t> paint(Painter f, int side) {
  std::vector<uint8_t> px(size_t(side) * size_t(side));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) px[size_t(y) * size_t(side) + size_t(x)] = uint8_t(f(x, y));
  return px;
}

// The overlay of a side: the texture's own texels in a ragged band along
// that edge, 0 elsewhere. Its second-pair texels keep their band.
std::vector<uint8_t> overlay(Painter f, int side_index, uint32_t seed) {
  std::vector<uint8_t> px(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int along = 0, depth = 0;
      switch (side_index) {
        case 0: along = x, depth = y; break;        // top
        case 1: along = y, depth = 63 - x; break;   // right
        case 2: along = x, depth = 63 - y; break;   // bottom
        default: along = y, depth = x; break;       // left
      }
      const int edge = 10 + smooth(seed + uint32_t(side_index), along, 0, 8, 64) / 2 + speckle(seed, along, depth) * 2;
      if (depth < edge) px[size_t(y) * 64 + size_t(x)] = uint8_t(std::max(1, f(x, y)));
    }
  return px;
}

// The second planet's overview: 1024 x 512, latitude bands of the climate
// ramps with craters of blue.
std::vector<uint8_t> dust_overview() {
  constexpr int w = 1024, h = 512;
  std::vector<uint8_t> px(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int from_pole = y < h / 2 ? y : h - 1 - y;
      int base = from_pole < 64 ? 32 : from_pole < 160 ? 64 : 192;
      const int s = smooth(30, x % 64, y % 64, 16, 64) / 2 + speckle(31, x, y);
      const int cx = (x / 256) * 256 + 128, cy = (y / 256) * 256 + 128;
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 40 * 40) base = 224;
      px[size_t(y) * w + size_t(x)] = uint8_t(base + 3 + s);
    }
  return px;
}

}  // namespace

bool write_terrain_textures(const Demo& d) {
  struct Base {
    const char* name;
    const char* transition;
    Painter paint;
  } const kBases[] = {{"rock", "rtr", rock}, {"soil", "str", soil},   {"veg", "vtr", veg},
                      {"water", "wtr", water}, {"ice", "itr", ice}, {"dust", "dtr", dust}};
  static const char* const kSides[4] = {"tn", "rn", "bn", "ln"};
  uint32_t seed = 40;
  for (const Base& b : kBases) {
    if (!add_picture(d, b.name, 64, paint(b.paint, 64))) return false;
    for (int s = 0; s < 4; ++s)
      if (!add_picture(d, std::string(b.transition) + kSides[s], 64, overlay(b.paint, s, seed))) return false;
    seed += 7;
  }
  if (!add_picture(d, "pad", 64, paint(pad, 64)) || !add_picture(d, "road", 64, paint(road, 64)) ||
      !add_picture(d, "bigpad", 128, paint(bigpad, 128)) || !add_picture(d, "field", 256, paint(field, 256)))
    return false;
  // The second planet's overview, with the climate palette it is drawn in.
  std::vector<uint8_t> pal8(768);
  for (int i = 0; i < 256; ++i) {
    const int ramp = i & ~15, k = i & 15;
    int r = 4 * k, g = 4 * k, b = 4 * k;
    if (ramp == 64) g = b = k;            // red
    if (ramp == 192) b = 2 * k, g = 3 * k;  // brown
    if (ramp == 224) r = g = 2 * k;       // blue
    pal8[size_t(i) * 3] = uint8_t(std::min(255, r * 4));
    pal8[size_t(i) * 3 + 1] = uint8_t(std::min(255, g * 4));
    pal8[size_t(i) * 3 + 2] = uint8_t(std::min(255, b * 4));
  }
  std::vector<uint8_t> pcx = platform::pcx::encode(1024, 512, dust_overview(), pal8);
  return !pcx.empty() && write_demo_file(d, "ste/dustgbm.pcx", pcx);
}

}  // namespace mkdemo
