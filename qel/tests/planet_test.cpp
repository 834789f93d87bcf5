// Climate bands, the square table, section names, texture numbers, colour
// remapping and the overlay cache.
#include <gtest/gtest.h>

#include "qel/planet.h"
#include "qel/terrain.h"
#include "qel/texture.h"

namespace {

using namespace qel;

// A size-8 planet is 8 × 2,040,000 = 16,320,000 fine units around, so with 4 climates each band
// spans 2,040,000. Thus 2,039,999 is band 0 and 2,040,000 is band 1. Past the equator the bands
// count down again: 10,200,000 is band 2 and 16,319,999 is band 0 again.
TEST(PlanetTest, ClimateBandsRunUpToTheEquatorAndBackWithinRange) {
  struct Case {
    int32_t size;
    int climates;
    int64_t y;
    int band;
  } cases[] = {
      {8, 4, 0, 0},
      {8, 4, 2039999, 0},
      {8, 4, 2040000, 1},
      {8, 4, 8159999, 3},
      {8, 4, 8160000, 3},
      {8, 4, 10200000, 2},
      {8, 4, 16319999, 0},
      // 8,160,000 / 7 truncates: without clamping these would be 7 and -1.
      {8, 7, 8159999, 6},
      {8, 7, 16319999, 0},
      {8, 7, 8160000, 6},
      // Beyond 32 bits: 3000 squares are 6,120,000,000 fine units around.
      {3000, 4, 3059999999LL, 3},
      {3000, 4, 6119999999LL, 0},
      {3000, 4, 765000000LL, 1},
      {8, 0, 5, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(climate_band(c.size, c.climates, c.y), c.band) << c.size << " " << c.climates << " " << c.y;
}

// Names the n height maps hm0, hm1 and so on, which section_name returns for squares that are
// neither marked nor mzones.
PlanetType type_with_maps(int n) {
  PlanetType t;
  t.type = "rocky";
  for (int i = 0; i < n; ++i) t.maps.push_back("hm" + std::to_string(i));
  return t;
}

// The expected numbers follow one rule. Let k be the whole square root of the map count, capped at
// 4. A square uses map (gx % k) + k × (gy % k), and an mzone takes 16 plus its index. For 9 maps,
// (7, 5) gives 1 + 3 × 2 = 7; for 32 maps k stays 4, and (7, 2) gives 3 + 4 × 2 = 11.
TEST(PlanetTest, HeightMapsTileAtMostFourByFourAndMzonesWin) {
  PhysicalPlanet p;
  p.size = 8;
  p.mzones = {{"base", 3, 5}, {"port", 0, 0}};
  struct Case {
    int maps, gx, gy, expected;
  } cases[] = {
      {4, 3, 5, 16},  // the mzone
      {4, 3, 4, 1},   {4, 2, 5, 2}, {4, 5, 7, 3}, {1, 6, 6, 0}, {9, 7, 5, 1 + 3 * 2},
      {25, 4, 4, 0},  // k = 5 would give 24
      {32, 3, 3, 15}, {32, 7, 2, 11},
  };
  for (const auto& c : cases)
    EXPECT_EQ(map_number(p, type_with_maps(c.maps), c.gx, c.gy), c.expected) << c.maps << " " << c.gx << "," << c.gy;
  // Without the mzone, (3, 5) falls back to the 2 × 2 tiling: 1 + 2 × 1 = 3.
  p.mzones.clear();
  EXPECT_EQ(map_number(p, type_with_maps(4), 3, 5), 3);
}

// An overview of one pixel a square with the given squares marked.
Overview overview(int size, std::initializer_list<std::pair<int, int>> marked, uint8_t mark = 180) {
  Overview o;
  o.width = o.height = size;
  o.pixels.assign(size_t(size * size), 20);
  for (auto [x, y] : marked) o.pixels[size_t(y * size + x)] = mark;
  return o;
}

// A marked square holds 255 minus a mask of its unmarked neighbours: 1 above (smaller y), 2 right,
// 4 below and 8 left; section_name names it "omap_" plus the mask. (4, 2) has nothing marked above
// or to its right, so it holds 255 − 3 = 252. Across the wrap, (7, 0) is the left neighbour of (0,
// 0). Unmarked squares keep their height-map number.
TEST(PlanetTest, MarkedSquaresHoldTheMaskOfTheirUnmarkedNeighbours) {
  PhysicalPlanet p;
  p.size = 8;
  p.mzones = {{"base", 7, 7}};
  PlanetType t = type_with_maps(4);
  // A 3 x 3 block at (2..4, 2..4), a pair across the wrap at (0, 0) and
  // (7, 0), and a marked mzone square, which stays an mzone.
  auto table = build_square_table(
      p, t,
      overview(8, {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}, {0, 0}, {7, 0}, {7, 7}}));
  ASSERT_EQ(table.size(), 64u);
  auto at = [&](int x, int y) { return int(table[size_t(y * 8 + x)]); };
  struct Case {
    int x, y, value;
    const char* name;
  } cases[] = {
      {3, 3, 255, "omap_0"},  {3, 2, 254, "omap_1"},  {2, 2, 246, "omap_9"}, {4, 2, 252, "omap_3"},
      {4, 4, 249, "omap_6"},  {2, 4, 243, "omap_12"}, {4, 3, 253, "omap_2"}, {0, 0, 255 - 1 - 2 - 4, "omap_7"},
      {7, 0, 255 - 1 - 4 - 8, "omap_13"}, {7, 7, 16, "base"}, {1, 1, 3, "hm3"}, {5, 2, 1, "hm1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.x, c.y), c.value) << c.x << "," << c.y;
    EXPECT_EQ(section_name(p, t, at(c.x, c.y)), c.name) << c.x << "," << c.y;
  }
  // Values 176 and 191 mark; 175 and 192 do not.
  for (auto [value, marked] : {std::pair{175, false}, {176, true}, {191, true}, {192, false}}) {
    // Square (1, 1) is index 9 of the 8-wide table. Marked alone, all four of its neighbours are
    // unmarked, so a marked value is at least 255 − 15 = 240.
    auto one = build_square_table(p, t, overview(8, {{1, 1}}, uint8_t(value)));
    EXPECT_EQ(one[9] >= 240, marked) << value;
  }
}

// Each stored row is kPltWidth + 1 bytes: row r is filled with r and ends in 99. parse_plt flips
// the rows, so the last stored row becomes pixel row 0, and it drops each row's extra byte.
TEST(PlanetTest, OverviewRowsAreStoredBottomFirstWithASkippedByte) {
  std::vector<uint8_t> bytes(size_t(kPltHeight) * (kPltWidth + 1));
  for (int row = 0; row < kPltHeight; ++row)
    for (int x = 0; x <= kPltWidth; ++x) bytes[size_t(row) * (kPltWidth + 1) + size_t(x)] = uint8_t(x == kPltWidth ? 99 : row);
  auto o = parse_plt(bytes);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->pixels.size(), size_t(kPltWidth) * kPltHeight);
  EXPECT_EQ(o->pixels[0], 255);                                     // top row: stored last
  EXPECT_EQ(o->pixels[size_t(kPltWidth) * (kPltHeight - 1)], 0);   // bottom row: stored first
  EXPECT_EQ(o->pixels[kPltWidth - 1], 255);                         // the skipped byte is not a pixel
  // Square (gx, gy) of a size-8 planet samples (gx * 64, gy * 32).
  EXPECT_EQ(o->sample(0, 0, 8), 255);
  // Square (3, 2) samples pixel row 2 × 32 = 64 from the top.
  EXPECT_EQ(o->sample(3, 2, 8), 255 - 64);
  bytes.pop_back();
  EXPECT_FALSE(parse_plt(bytes));
}

// (2, 2) lies in both rectangles and goes to "a", the first listed. A live id is (seed << 16) +
// (map − 16) × 4096 + the stored id's low 12 bits. For example, seed 3, map 3 and 0x0fff give
// 0x30000 − 13 × 4096 + 0xfff = 0x23fff.
TEST(PlanetTest, RegionsAndLivePlacementIds) {
  PhysicalPlanet p;
  p.regions = {{1, 1, 3, 3, 4, 5, 6, 7, 8, "a"}, {2, 2, 6, 6, 9, 9, 9, 9, 9, "b"}};
  EXPECT_EQ(region_at(p, 2, 2)->name, "a");
  EXPECT_EQ(region_at(p, 3, 1)->name, "a");
  EXPECT_EQ(region_at(p, 4, 4)->name, "b");
  EXPECT_EQ(region_at(p, 0, 4), nullptr);
  EXPECT_EQ(region_at(p, 7, 7), nullptr);
  struct Case {
    int32_t seed;
    int map;
    int32_t stored, id;
  } cases[] = {
      {3, 16, 0x1234, 0x30234},
      {3, 17, 0x0005, 0x31005},
      {3, 3, 0x0fff, 0x23fff},
      {0x7fff, 79, 0x0001, int32_t(0x7fff0000u + 63u * 4096u + 1u)},
  };
  for (const auto& c : cases) EXPECT_EQ(live_placement_id(c.seed, c.map, c.stored), c.id) << c.map;
}

// Bits 8–9 hold the centre base, and the 2-bit fields below them hold the sides, with bits 6–7 the
// top and bits 0–1 the left. 341 has 1 (Soil) in all five fields; 340 differs only by 0 (Rock) on
// the left.
TEST(TextureTest, NumbersNameTheirCentreAndSides) {
  EXPECT_TRUE(is_plain_base(341));
  EXPECT_EQ(centre_base(341), int(Base::Soil));
  EXPECT_FALSE(is_plain_base(340));
  EXPECT_EQ(centre_base(340), int(Base::Soil));
  EXPECT_EQ(side_base(340, Side::Left), int(Base::Rock));
  for (Side s : {Side::Top, Side::Right, Side::Bottom}) EXPECT_EQ(side_base(340, s), int(Base::Soil));
  for (int b = 0; b < 4; ++b) {
    EXPECT_TRUE(is_plain_base(plain_number(b)));
    EXPECT_EQ(centre_base(plain_number(b)), b);
  }
  // Water centre, vegetation on top only.
  uint16_t n = uint16_t(3 << 8 | 2 << 6 | 3 << 4 | 3 << 2 | 3);
  EXPECT_EQ(side_base(n, Side::Top), 2);
  EXPECT_FALSE(is_plain_base(n));
  EXPECT_TRUE(is_texture_id(1024));
  EXPECT_TRUE(is_texture_id(0x1400));
  EXPECT_FALSE(is_texture_id(1023));
  EXPECT_EQ(texture_slot(0xF400), 1024);
}

// A pair moves base..base + 15 to mapto plus the same offset, and the first pair covering a colour
// wins. So 24 maps to 64 + 8 = 72, and 32, covered only by the second pair, maps to 200 + 8 = 208.
// 255 maps to 5, but 0 stays 0, so no band wraps.
TEST(TextureTest, PairsMoveTheirBandOfSixteenFirstPairWinning) {
  TerrainTexture t;
  t.base[0] = 16, t.mapto[0] = 64;
  t.base[1] = 24, t.mapto[1] = 200;  // overlaps the first, which wins for 24..31
  t.base[2] = 96, t.mapto[2] = 32;
  t.base[3] = 250, t.mapto[3] = 0;
  struct Case {
    uint8_t in, out;
  } cases[] = {{15, 15}, {16, 64}, {24, 72}, {31, 79}, {32, 208}, {39, 215}, {40, 40},
                {96, 32}, {111, 47}, {112, 112}, {255, 5}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(remap_colour(t, c.in), c.out) << int(c.in);
  std::vector<uint8_t> bytes = {16, 112, 96};
  remap_colours(t, bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{64, 112, 32}));
}

// Entries are replaced in turn: the 17th store takes ovl0's entry and the 18th takes ovl1's. Names
// are cut to 12 characters, and the byte after a short store reads zero.
TEST(TextureTest, OverlayCacheReplacesInTurn) {
  OverlayCache cache;
  std::vector<uint8_t> px(kBaseTextureBytes);
  for (int i = 0; i < 17; ++i) {
    px[0] = uint8_t(i);
    cache.store("ovl" + std::to_string(i), px);
  }
  EXPECT_EQ(cache.find("ovl0"), nullptr);  // the 17th took its entry
  for (int i = 1; i < 17; ++i) {
    const uint8_t* p = cache.find("ovl" + std::to_string(i));
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p[0], i);
  }
  cache.store("again", px);  // the 18th replaces the second stored
  EXPECT_EQ(cache.find("ovl1"), nullptr);
  EXPECT_NE(cache.find("ovl2"), nullptr);
  EXPECT_EQ(cache.find("a_very_long_name"), nullptr);
  const uint8_t* shortened = cache.store("a_very_long_name", std::vector<uint8_t>{7, 8});
  EXPECT_EQ(cache.find("a_very_long_"), shortened);
  EXPECT_EQ(shortened[1], 8);
  EXPECT_EQ(shortened[2], 0);
}

}  // namespace
