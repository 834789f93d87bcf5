// The demo planet's map sections ("qel/<name>.qel") and its placement file
// ("pof/default.pof"). Heights come from integer value noise whose lattice
// rows and columns at the section edges are the same in every section, so
// neighbouring sections meet without a step.
#include <string>
#include <vector>

#include "qel/terrain_format.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

using qel::kMapCells;

uint32_t mix(uint32_t a, uint32_t b, uint32_t c) {
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Lattice values 0..100 every 32 cells; the edge lattice lines are shared.
int lattice(uint32_t seed, int lx, int ly) {
  lx &= 7;
  ly &= 7;
  if (lx == 0 || ly == 0) seed = 0;
  return int(mix(seed, uint32_t(lx), uint32_t(ly)) % 101);
}

int noise(uint32_t seed, int x, int y) {
  int lx = x / 32, ly = y / 32, fx = x % 32, fy = y % 32;
  int top = lattice(seed, lx, ly) * (32 - fx) + lattice(seed, lx + 1, ly) * fx;
  int bottom = lattice(seed, lx, ly + 1) * (32 - fx) + lattice(seed, lx + 1, ly + 1) * fx;
  return (top * (32 - fy) + bottom * fy) / 1024;
}

// Base texture of a noise value: 0 rock, 1 soil, 2 vegetation, 3 water.
int base_of(int n) { return n < 28 ? 3 : n < 50 ? 1 : n < 75 ? 2 : 0; }

uint8_t height_of(int n) { return uint8_t(n < 28 ? 15 : 15 + (n - 28) * 2); }

uint8_t colour_of(int n) {
  switch (base_of(n)) {
    case 3: return uint8_t(224 + 10);
    case 1: return uint8_t(192 + 8 + (n - 28) / 3);
    case 2: return uint8_t(160 + 6 + (n - 50) / 2);
    default: return uint8_t(32 + 8 + (n - 75) / 2);
  }
}

size_t at(int x, int y) { return size_t(y) * kMapCells + size_t(x); }

struct SectionSpec {
  const char* name;
  int version;
  const char* text;
  uint32_t seed;
  bool mzone;
};

// One flat square of cells for pads and large textures.
void flatten(qel::QelFile& f, int x0, int y0, int w, int h, uint8_t height) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) f.heights[at(x, y)] = height;
}

// A large texture of 2^size texels laid over cells of 64 texels each.
void large_texture(qel::QelFile& f, uint16_t id, int size, int x0, int y0) {
  int cells = (1 << size) / 64;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      f.textures[at(x0 + i, y0 + j)] = id;
      f.colours[at(x0 + i, y0 + j)] = 40;
      f.ext_textures.push_back(qel::ext_texture_square(id, x0 + i, y0 + j, 64 * i, 64 * j, 64));
    }
}

qel::QelFile make_section(const SectionSpec& s) {
  qel::QelFile f;
  f.version = s.version;
  f.name = s.name;
  f.text = s.version == 5 ? s.text : "";
  std::vector<int> n(qel::kCellCount);
  for (int y = 0; y < kMapCells; ++y)
    for (int x = 0; x < kMapCells; ++x) n[at(x, y)] = noise(s.seed, x, y);
  for (int y = 0; y < kMapCells; ++y)
    for (int x = 0; x < kMapCells; ++x) {
      int v = n[at(x, y)];
      auto side = [&](int dx, int dy) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= kMapCells || ny >= kMapCells) return base_of(v);
        return base_of(n[at(nx, ny)]);
      };
      int centre = base_of(v);
      f.textures[at(x, y)] =
          uint16_t(centre << 8 | side(0, -1) << 6 | side(1, 0) << 4 | side(0, 1) << 2 | side(-1, 0));
      f.heights[at(x, y)] = height_of(v);
      f.colours[at(x, y)] = colour_of(v);
    }
  if (s.mzone) {
    // A landing pad, a road to it and two large textures, on flat ground.
    flatten(f, 56, 116, 96, 24, 47);
    for (int y = 120; y < 126; ++y)
      for (int x = 120; x < 126; ++x) f.textures[at(x, y)] = 1024;
    for (int x = 60; x < 120; ++x) f.textures[at(x, 128)] = 1025;
    large_texture(f, 2048, 7, 130, 120);
    large_texture(f, 2049, 8, 140, 130);
  }
  // Objects on every eighth cell where the hash says so, none in water.
  static const char* const kWild[] = {"HUT", "TREE", "TREE", "TOWER", "TREE", "BEACON"};
  static const char* const kTown[] = {"DEPOT", "TANK", "HUT", "JET", "TOWER", "HUT"};
  int32_t id = 1;
  for (int cy = 4; cy < kMapCells; cy += 8)
    for (int cx = 4; cx < kMapCells; cx += 8) {
      uint32_t h = mix(s.seed + 17, uint32_t(cx), uint32_t(cy));
      bool water = base_of(n[at(cx, cy)]) == 3;
      if (h % 3 != 0) continue;
      qel::QelPlacementRecord p;
      p.type = water ? (s.mzone ? "SHIP" : "FLEET") : (s.mzone ? kTown : kWild)[(h >> 8) % 6];
      if (water && h % 2) continue;
      uint8_t b = f.heights[at(cx, cy)];
      p.frame = qel::default_frame((cx * 8 + 4) << 16, (cy * 8 + 4) << 16, b > 15 ? ((b - 15) << 16) / 8 : 0);
      p.id = id++;
      f.placements.push_back(p);
    }
  if (s.mzone) {
    qel::QelPlacementRecord p;
    p.type = "BASE";
    // A fixed id, so that the base can be found by id: seed << 16 + 4000.
    p.frame = qel::default_frame((123 * 8) << 16, (123 * 8) << 16, (32 << 16) / 8);
    p.id = 4000;
    f.placements.push_back(p);
  }
  return f;
}

constexpr SectionSpec kSections[] = {
    {"hmap0", 5, "hills", 11, false},     {"hmap1", 3, "", 12, false},         {"hmap2", 5, "lakes", 13, false},
    {"hmap3", 3, "", 14, false},          {"outpost", 5, "outpost", 21, true}, {"harbour", 5, "harbour", 22, true},
    {"omap_3", 5, "trans", 31, false},    {"omap_6", 5, "trans", 32, false},   {"omap_9", 5, "trans", 33, false},
    {"omap_12", 5, "trans", 34, false},   {"default", 5, "default", 40, false},
};

}  // namespace

bool write_terrain_sections(const Demo& d) {
  for (const SectionSpec& s : kSections)
    if (!write_demo_file(d, std::string("qel/") + s.name + ".qel", qel::write_qel_file(make_section(s)))) return false;
  // Per height map m: a HUT (type 1) at (100 + 10m, 200 + 10m) units and a
  // TOWER (type 2) at (300 + 10m, 400 + 10m) units of the map.
  qel::PofWriter pof("default", 9);
  int32_t id = 1;
  for (int m = 0; m < 4; ++m) {
    pof.add(m, (100 + 10 * m) << 16, (200 + 10 * m) << 16, 1, id++);
    pof.add(m, (300 + 10 * m) << 16, (400 + 10 * m) << 16, 2, id++);
  }
  return write_demo_file(d, "pof/default.pof", pof.finish());
}

}  // namespace mkdemo
