/*
 * Tests the polygon rasteriser. It first checks EdgeStep interpolation, the shade table and the
 * colour ramps, then uses k3dPolyScan to draw one polygon of a scratch Object3D into a 40 × 32
 * 8-bit surface with guard bytes on each side. The cases cover flat, Gouraud and textured fills,
 * fog, clipping to the surface and the bounds check, and the fast textured filler is compared with
 * k3dFillTexturedReference pixel for pixel. Output is checked as rows of '.' and '#', as exact
 * pixel values, or as a hash of the whole surface.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"
#include "kaleo3d/texture.h"
#include "platform/video.h"

using namespace k3dtest;

namespace {

TEST(EdgeStep, HandWorkedVectors) {
  // Each case writes n − skip values a + k(b − a)/n rounded up, for k = skip..n−1; b itself is not
  // written. For example, 0→10 over 3 gives 0, 3.33→4, 6.67→7.
  struct Case {
    int32_t a, b, n, skip;
    std::vector<int32_t> expect;
  } cases[] = {
      {0, 3, 4, 0, {0, 1, 2, 3}},   {0, 1, 4, 0, {0, 1, 1, 1}},     {0, -3, 4, 0, {0, 0, -1, -2}},
      {7, 7, 3, 0, {7, 7, 7}},      {0, 8, 4, 0, {0, 2, 4, 6}},     {0, 3, 4, 1, {1, 2, 3}},
      {5, -5, 2, 0, {5, 0}},        {0, 10, 3, 0, {0, 4, 7}},       {10, 0, 3, 0, {10, 7, 4}},
      {0, 3, 0, 0, {}},             {0, 3, -2, 0, {}},
  };
  for (const Case& c : cases) {
    // Prefilled with 99, so any write past the expected count shows up.
    std::vector<int32_t> t(8, 99);
    EdgeStep(c.a, c.b, c.n, c.skip, t.data());
    std::vector<int32_t> got(t.begin(), t.begin() + long(c.expect.size()));
    EXPECT_EQ(got, c.expect) << c.a << "->" << c.b << " over " << c.n;
    EXPECT_EQ(t[c.expect.size()], 99) << "wrote past its count";
  }
  // Large 16.16 differences step without overflow.
  int32_t t[2];
  // The 4e9 difference is too large for int32, yet the midpoint −2e9 + 2e9 = 0 comes out exact.
  EdgeStep(-2000000000, 2000000000, 2, 0, t);
  EXPECT_EQ(t[1], 0);
}

TEST(ShadeTables, HandWorkedEntries) {
  k3dBuildShadeTable();
  const K3dShadeTable& s = k3dShadeTable();
  // Level 0 leaves every colour unchanged.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(s[i][0], i);
  struct Case {
    int row, level, value;
  } cases[] = {{63, 31, 63},   {32, 31, 63},   {95, 24, 191},  {64, 24, 184}, {95, 23, 95},
               {64, 23, 87},   {191, 31, 191}, {160, 31, 191}, {255, 1, 255}, {224, 16, 240},
               {200, 31, 223}, {40, 16, 52}};
  for (const Case& c : cases) EXPECT_EQ(s[c.row][c.level], c.value) << c.row << "," << c.level;

  k3dBuildColourRamps();
  struct Ramp {
    int colour, base;
  } ramps[] = {{0, 32}, {32, 32}, {100, 32}, {159, 32}, {160, 160}, {191, 160}, {192, 192}, {224, 224}, {255, 224}};
  for (const Ramp& r : ramps) {
    EXPECT_EQ(k3dColourRamp(r.colour).base, r.base) << r.colour;
    EXPECT_EQ(k3dColourRamp(r.colour).length, 32);
    EXPECT_EQ(k3dColourRamp(r.colour).shift, 5);
  }
  // Full light stays on the ramp (224 + 32 would wrap to black).
  EXPECT_EQ(k3dFlatColour(224, kFixOne), 255);
  EXPECT_EQ(k3dFlatColour(32, kFixOne), 63);
  // Half light climbs 16 steps up the 32-entry ramp, 32 + 16 = 48, and no light gives the ramp's
  // base, so 170 falls to 160.
  EXPECT_EQ(k3dFlatColour(32, kFixOne / 2), 48);
  EXPECT_EQ(k3dFlatColour(170, 0), 160);
}

// A polygon drawn into a 40 × 32 surface that sits inside guard bytes.
class Raster : public K3dTest {
 protected:
  // kGuard bytes of 0xEE sit before and after the surface so that TearDown can catch stray writes.
  static constexpr int W = 40, H = 32, kGuard = 256;
  void SetUp() override {
    K3dTest::SetUp();
    k3dBuildShadeTable();
    k3dBuildColourRamps();
    store.assign(size_t(W * H + 2 * kGuard), 0xEE);
    surface.width = W;
    surface.height = H;
    surface.pitch = W;
    surface.bpp = 8;
    surface.pixels = store.data() + kGuard;
    // Only the surface itself is cleared; the guards keep 0xEE.
    std::memset(surface.pixels, 0, size_t(W * H));
    k3dSetDrawSurface(&surface);
    // These counts allow shape up to 8 vertices and give the object its single polygon.
    obj.pointCount = 8;
    obj.polyCount = 1;
    k3dInitializeObject3D(&obj);
    poly = obj.polys[0];
    poly->count = 0;
  }
  void TearDown() override {
    k3dSetDrawSurface(nullptr);
    for (int i = 0; i < kGuard; ++i) {
      EXPECT_EQ(store[size_t(i)], 0xEE) << "wrote before the surface";
      EXPECT_EQ(store[size_t(kGuard + W * H + i)], 0xEE) << "wrote after the surface";
    }
    K3dTest::TearDown();
  }
  // Sets the polygon's vertices (screen x, y) and their texture entries.
  void shape(std::vector<std::pair<int, int>> xy, std::vector<TexCoord> tex = {}) {
    // count is set before k3dInitializePoly3D, which sets the polygon up for that many vertices.
    poly->count = int32_t(xy.size());
    k3dInitializePoly3D(poly);
    for (size_t i = 0; i < xy.size(); ++i) {
      // Vertex i uses point i and texture entry i, so both lists can be given in one order.
      poly->index[i] = int32_t(i);
      poly->texIndex[i] = int32_t(i);
      obj.screenPoints[i].x = xy[i].first;
      obj.screenPoints[i].y = xy[i].second;
      if (i < tex.size()) obj.texCoords[i] = tex[i];
    }
  }
  // Texel (x, y) is base + ((x + 3y) & mask).
  void texture(int w, int h, int base = 0, int mask = 255) {
    texels.resize(size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) texels[size_t(y * w + x)] = uint8_t(base + ((x + 3 * y) & mask));
    poly->texels = texels.data();
    poly->texSizeLog2 = k3dTexSizeLog2(w);
    poly->texWidth = w;
    poly->texHeight = h;
    // The mask covers the whole picture, for example 64 × 64 − 1 = 4095.
    poly->texMask = w * h - 1;
    poly->flags = kPolyPolygon | kPolyTextured;
  }
  uint8_t at(int x, int y) const { return surface.pixels[y * W + x]; }
  // Rows as strings of '.' (0) and '#' (anything else), for the span shape.
  std::vector<std::string> rows(int y0, int y1, int x0, int x1) const {
    std::vector<std::string> out;
    for (int y = y0; y <= y1; ++y) {
      std::string r;
      for (int x = x0; x <= x1; ++x) r += at(x, y) ? '#' : '.';
      out.push_back(r);
    }
    return out;
  }
  uint64_t hash() const {
    // FNV-1a 64-bit over every surface byte.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < W * H; ++i) h = (h ^ surface.pixels[i]) * 1099511628211ull;
    return h;
  }

  std::vector<uint8_t> store, texels;
  platform::Surface surface;
  Object3D obj;
  Poly3D* poly = nullptr;
};

TEST_F(Raster, FlatTriangle) {
  // Rows 1 to 4 are drawn and row 5, the bottom, is not; colour 32 at half light is 48.
  shape({{2, 1}, {6, 1}, {2, 5}});
  poly->colour = 32;
  poly->light = kFixOne / 2;
  k3dPolyScan(poly, 0);
  EXPECT_EQ(rows(0, 5, 0, 7), (std::vector<std::string>{"........", "..#####.", "..####..", "..###...",
                                                           "..##....", "........"}));
  EXPECT_EQ(at(2, 1), 48);
  EXPECT_EQ(k3dEdgeTables().first, 1);
  EXPECT_EQ(k3dEdgeTables().count, 4);
}

TEST_F(Raster, PointedTopOverTenRowsDrawsNine) {
  shape({{5, 0}, {10, 10}, {0, 10}});
  poly->colour = 160;
  k3dPolyScan(poly, 0);
  // Row 0 has zero width, so drawing starts at row 1 and covers rows 1..9.
  EXPECT_EQ(k3dEdgeTables().first, 1);
  EXPECT_EQ(k3dEdgeTables().count, 9);
  auto r = rows(0, 10, 0, 10);
  EXPECT_EQ(r[0], "...........");
  EXPECT_EQ(r[1], ".....##....");  // 5 + ⌈∓0.5⌉
  EXPECT_EQ(r[5], "...######..");
  EXPECT_EQ(r[9], ".##########");
  EXPECT_EQ(r[10], "...........");  // the bottom scanline is never drawn
  EXPECT_EQ(at(5, 5), 160);
  // The same triangle listed the other way round draws the same pixels.
  auto before = hash();
  std::memset(surface.pixels, 0, size_t(W * H));
  shape({{5, 0}, {0, 10}, {10, 10}});
  poly->colour = 160;
  k3dPolyScan(poly, 0);
  EXPECT_EQ(hash(), before);
}

TEST_F(Raster, NothingForFlatOrThinPolygons) {
  // All three vertices lie on y = 3, so the polygon has no height.
  shape({{1, 3}, {9, 3}, {20, 3}});
  k3dPolyScan(poly, 0);
  // A two-vertex shape has no area.
  shape({{1, 3}, {9, 4}});
  k3dPolyScan(poly, 0);
  k3dSettings().drawNothing = true;
  shape({{2, 1}, {6, 1}, {2, 5}});
  k3dPolyScan(poly, 0);
  EXPECT_EQ(k3dEdgeTables().count, 4);  // edges walked, nothing drawn
  for (int i = 0; i < W * H; ++i) ASSERT_EQ(surface.pixels[i], 0);
}

TEST_F(Raster, BoundsCheckAndClippingToTheSurface) {
  shape({{2, 1000}, {6, 1000}, {2, 1030}});
  // The check fires when the top row lies outside the surface, below it here and above it next; a
  // top inside with rows running past the bottom is clipped instead.
  EXPECT_EQ(fatal_text([&] { k3dPolyScan(poly, 0); }), "k3dPolyScan(): bounds check failed");
  shape({{2, -4}, {6, -4}, {2, 4}});
  EXPECT_EQ(fatal_text([&] { k3dPolyScan(poly, 0); }), "k3dPolyScan(): bounds check failed");
  // Far wider than the surface, and rows below it: nothing lands outside.
  shape({{-500, 20}, {900, 20}, {-500, 60}});
  poly->colour = 192;
  k3dPolyScan(poly, 0);
  EXPECT_EQ(at(0, 20), 192);
  EXPECT_EQ(at(W - 1, 31), 192);
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 64);
  shape({{-500, 0}, {900, 0}, {900, 60}, {-500, 60}},
        {{0, 0, kFixOne, 0, 0}, {63, 0, kFixOne, 63 << 16, 0}, {63, 63, kFixOne, 63 << 16, 63 << 16},
         {0, 63, kFixOne, 0, 63 << 16}});
  // The plain and fogged textured fillers both run with the oversized quad; TearDown's guard check
  // confirms nothing was written outside.
  k3dPolyScan(poly, 0);
  k3dPolyScan(poly, 1);
}

TEST_F(Raster, TexturedQuadOnA64Texture) {
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 64);
  // Constant depth: every pixel lands on texel (x − 10, y − 10).
  auto tc = [](int u, int v) { return TexCoord{u, v, kFixOne, u << 16, v << 16}; };
  shape({{10, 10}, {26, 10}, {26, 26}, {10, 26}}, {tc(0, 0), tc(16, 0), tc(16, 16), tc(0, 16)});
  k3dPolyScan(poly, 0);
  // The right column x = 26 is drawn but the bottom row y = 26 is not.
  for (int y = 10; y < 26; ++y)
    for (int x = 10; x <= 26; ++x) ASSERT_EQ(at(x, y), (x - 10 + 3 * (y - 10)) & 255) << x << "," << y;
  EXPECT_EQ(at(10, 26), 0);
  EXPECT_EQ(at(27, 12), 0);
  // Untextured-object light offset: terrain polygons add light >> 12.
  poly->flags = kPolyPolygon;
  poly->light = kFixOne;
  // kFixOne >> 12 = 16, so pixel (12, 11), which shows texel (2, 1) = 5, becomes 21.
  k3dPolyScan(poly, 0);
  EXPECT_EQ(at(12, 11), (2 + 3 + 16) & 255);
}

TEST_F(Raster, OnePixelSpans) {
  // Spans 3..5, 4..5, 4..5 and 5..5: the last is one pixel wide.
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 64);
  auto tc = [](int u, int v) { return TexCoord{u, v, kFixOne, u << 16, v << 16}; };
  shape({{3, 0}, {5, 0}, {5, 4}}, {tc(1, 1), tc(3, 1), tc(3, 5)});
  k3dPolyScan(poly, 0);
  EXPECT_EQ(rows(0, 4, 0, 6), (std::vector<std::string>{"...###.", "....##.", "....##.", ".......", "......."}));
  std::memset(surface.pixels, 0, size_t(W * H));
  for (int i = 0; i < 3; ++i) obj.fog[i] = 0;
  // With fog, the one-pixel span on row 3 is drawn, which the unfogged pass left out.
  k3dPolyScan(poly, 1);
  EXPECT_EQ(rows(0, 4, 0, 6), (std::vector<std::string>{"...###.", "....##.", "....##.", ".....#.", "......."}));
}

TEST_F(Raster, FogAtBothEndsAndWrappedAddresses) {
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 64, 32, 31);  // every texel on the ramp 63..32
  auto tc = [](int u, int v) { return TexCoord{u, v, kFixOne, u << 16, v << 16}; };
  shape({{0, 0}, {9, 0}, {9, 3}, {0, 3}}, {tc(0, 0), tc(9, 0), tc(9, 3), tc(0, 3)});
  // A fog of 40.0 exceeds the highest level, so every pixel shows level 31.
  for (int i = 0; i < 4; ++i) obj.fog[i] = 40 * kFixOne;
  k3dPolyScan(poly, 1);
  EXPECT_EQ(rows(0, 3, 0, 10), (std::vector<std::string>{"##########.", "##########.", "##########.", "..........."}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x <= 9; ++x) ASSERT_EQ(at(x, y), 63) << x << "," << y;  // level 31: the ramp's top
  // Texel rows past the texture wrap through the mask at both ends of a
  // span; u steps 1.0 from each end, so the right half is one texel on.
  texture(64, 64);
  std::memset(surface.pixels, 0, size_t(W * H));
  for (int i = 0; i < 4; ++i) obj.fog[i] = 0;
  shape({{0, 0}, {9, 0}, {9, 3}, {0, 3}}, {tc(60, 70), tc(70, 70), tc(70, 73), tc(60, 73)});
  k3dPolyScan(poly, 1);
  for (int x = 0; x <= 9; ++x) {
    // Row 70 starts at 70 × 64 = 4480; for example, x = 0 gives 4540 & 4095 = 444.
    int addr = ((70 << 6) + 60 + x + (x >= 5 ? 1 : 0)) & 4095;
    ASSERT_EQ(at(x, 0), texels[size_t(addr)]) << x;
  }
}

TEST_F(Raster, FogLevelsFollowTheSpan) {
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 64);
  auto tc = [](int u, int v) { return TexCoord{u, v, kFixOne, u << 16, v << 16}; };
  shape({{0, 0}, {7, 0}, {7, 1}, {0, 1}}, {tc(0, 0), tc(7, 0), tc(7, 1), tc(0, 1)});
  obj.fog[0] = obj.fog[3] = 0;
  obj.fog[1] = obj.fog[2] = 16 * kFixOne;
  k3dPolyScan(poly, 1);
  // dfog = 2.0 per pixel from each end: levels 0, 2, 4, 6 from the left and
  // 16, 14, 12, 10 from the right.
  const int level[8] = {0, 2, 4, 6, 10, 12, 14, 16};
  // In row 0 the texel is x, and the shade table gives its colour at the expected level.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 0), k3dShadeTable()[x][level[x]]) << x;
}

TEST_F(Raster, GouraudFillers) {
  k3dSettings().renderMode = kRenderGouraud;
  shape({{0, 0}, {4, 0}, {4, 2}, {0, 2}});
  poly->colour = 224;
  obj.intensity[0] = obj.intensity[3] = 0;
  obj.intensity[1] = obj.intensity[2] = kFixOne;  // shade 32.0 at the right
  k3dPolyScan(poly, 0);
  // Steps of 32/5 = 6.4: levels 0, 6, 12, 19, 25 (never past 31).
  const int expect[5] = {224, 230, 236, 243, 249};
  for (int x = 0; x < 5; ++x) EXPECT_EQ(at(x, 0), expect[x]) << x;

  k3dSettings().renderMode = kRenderGouraud | kRenderTextures;
  texture(64, 64);
  auto tc = [](int u, int v) { return TexCoord{u, v, kFixOne, u << 16, v << 16}; };
  shape({{0, 4}, {4, 4}, {4, 6}, {0, 6}}, {tc(0, 0), tc(4, 0), tc(4, 2), tc(0, 2)});
  // The texel row 0 value x plus the clamped level 16 gives each pixel.
  obj.intensity[0] = obj.intensity[3] = kFixOne * 2;  // clamped to 16
  obj.intensity[1] = obj.intensity[2] = kFixOne * 2;
  k3dPolyScan(poly, 0);
  for (int x = 0; x <= 4; ++x) EXPECT_EQ(at(x, 4), x + 16) << x;
}

TEST_F(Raster, FastTexturedFillerMatchesTheReference) {
  k3dSettings().renderMode = kRenderTextures;
  // The mask is 100 × 64 − 1 = 6399.
  texture(100, 64);  // rows 128 apart, wrapping through the mask
  // A receding quad: w falls to the right, texture coordinates beyond the picture.
  auto tc = [](int u, int v, double z) {
    fixed z16 = fixed(z * 65536);
    return TexCoord{u, v, fixdiv(kFixOne, z16), fixdiv(u << 16, z16), fixdiv(v << 16, z16)};
  };
  shape({{1, 2}, {39, 0}, {37, 31}, {0, 28}}, {tc(-20, 3, 1.0), tc(300, -7, 5.0), tc(280, 190, 4.0), tc(0, 150, 1.5)});
  k3dPolyScan(poly, 0);
  uint64_t fast = hash();
  std::vector<uint8_t> first(surface.pixels, surface.pixels + W * H);
  std::memset(surface.pixels, 0, size_t(W * H));
  // The reference is given light 0 to match the textured polygon drawn above.
  k3dFillTexturedReference(poly, 0);
  EXPECT_EQ(std::vector<uint8_t>(surface.pixels, surface.pixels + W * H), first);
  // These hashes pin the exact output of the plain and fogged passes.
  EXPECT_EQ(fast, 0x27795cdb605f905eull) << std::hex << fast;
  std::memset(surface.pixels, 0, size_t(W * H));
  // Fog levels 0, 9, 18 and 27 in 16.16, one per vertex.
  for (int i = 0; i < 4; ++i) obj.fog[i] = (i * 9) << 16;
  k3dPolyScan(poly, 1);
  EXPECT_EQ(hash(), 0xaf48774b3b8cfa82ull) << std::hex << hash();
}

TEST_F(Raster, FastTexturedFillerMatchesTheReferenceOnManyQuads) {
  k3dSettings().renderMode = kRenderTextures;
  texture(64, 32);
  uint32_t seed = 12345;
  long drawn = 0;
  auto next = [&](int lo, int hi) {
    // A linear congruential step; taking bits above 8 avoids the weak low bits.
    seed = seed * 1103515245u + 12345u;
    return lo + int((seed >> 8) % uint32_t(hi - lo + 1));
  };
  auto tc = [](int u, int v, double z) {
    fixed z16 = fixed(z * 65536);
    return TexCoord{u, v, fixdiv(kFixOne, z16), fixdiv(u << 16, z16), fixdiv(v << 16, z16)};
  };
  for (int round = 0; round < 40; ++round) {
    std::vector<TexCoord> t;
    // Depths run from 1.0 to 50.0 in steps of 1/8.
    for (int k = 0; k < 4; ++k) t.push_back(tc(next(-300, 300), next(-300, 300), next(8, 400) / 8.0));
    int x0 = next(-20, 20), x1 = next(20, 60), y0 = next(0, 10), y1 = next(20, 31);
    shape({{x0, y0}, {x1, y0 + next(0, 5)}, {x1 - next(0, 9), y1}, {x0 + next(0, 9), y1}}, t);
    poly->light = next(0, kFixOne);
    poly->flags = round % 2 ? kPolyPolygon : kPolyPolygon | kPolyTextured;
    // Odd rounds drop the textured flag, so the fast path adds light >> 12, and the reference is
    // given the same offset.
    int32_t light = round % 2 ? poly->light >> 12 : 0;
    std::memset(surface.pixels, 0, size_t(W * H));
    k3dPolyScan(poly, 0);
    std::vector<uint8_t> fast(surface.pixels, surface.pixels + W * H);
    std::memset(surface.pixels, 0, size_t(W * H));
    k3dFillTexturedReference(poly, light);
    ASSERT_EQ(std::vector<uint8_t>(surface.pixels, surface.pixels + W * H), fast) << "round " << round;
    drawn += std::count_if(fast.begin(), fast.end(), [](uint8_t c) { return c != 0; });
  }
  // Confirms the random quads actually drew, so the comparisons were not between empty surfaces.
  EXPECT_GT(drawn, 20000);
}

}  // namespace
