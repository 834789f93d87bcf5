// Entering the demo planet, the dynamic map reload, the terrain object and
// the terrain textures, on a copy of the demo data set.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <map>

#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "mfs/mfs.h"
#include "platform/pcx.h"
#include "qel/planet_entry.h"
#include "qel/planet_internal.h"
#include "qel/qel.h"
#include "qel/terrain.h"
#include "qel/terrain_format.h"
#include "qel/tests/qel_fixture.h"
#include "qel/texture.h"

namespace {

constexpr int64_t kSq = qel::kSquareFine;

class PlanetEntry : public QelTest {
 protected:
  void SetUp() override {
    QelTest::SetUp();
    const std::string demo = std::string(ORR_BINARY_DIR) + "/demo";
    ASSERT_EQ(std::system(("cp -r '" + demo + "/.' '" + dir_ + "/'").c_str()), 0);
    base::set_drive_dir('D', dir_);
    ::unsetenv("USE_MFS");
    ASSERT_EQ(fatal_of([] { qelConfigure(1, "orrendal.ini"); }), "");
    k3dOpenLog(0);
    k3dSettings().farDistance = 40.0f;
  }
  void TearDown() override {
    k3dClearDatabases();
    QelTest::TearDown();
  }
  // A camera at a global fine position, 20 units up.
  static Frame3D camera_at(int64_t x, int64_t y) {
    Frame3D c;
    k3dDefaultCamera(&c, 0, 0, 0);
    c.fineX = int32_t(x);
    c.fineY = int32_t(y);
    c.fineZ = 20000;
    return c;
  }
  static std::vector<uint8_t> picture(const std::string& name) {
    MemFile* f = k3dMFSfopen(name.c_str(), "rb");
    EXPECT_NE(f, nullptr) << name;
    if (!f) return {};
    platform::pcx::Picture pic;
    EXPECT_EQ(platform::pcx::decode(std::span<const uint8_t>(f->_base, size_t(f->_bufsize)), pic),
              platform::pcx::Error::none);
    k3dMFSfclose(f);
    return pic.packed();
  }
  Object3D terrain_;
};

TEST_F(PlanetEntry, EnteringSetsTheBandCentresTheCameraAndFillsTheLiveMapFromTheSections) {
  Frame3D cam = camera_at(7000000, 8000000);
  ASSERT_EQ(fatal_of([&] { qelEnterPhysicalPlanet(1, "nowhere", &cam); }), "");  // falls back to "default"
  const QelPlanetView& v = qelPlanetView();
  ASSERT_NE(v.planet, nullptr);
  EXPECT_EQ(v.planet->name, "default");
  EXPECT_EQ(v.band, 3);
  EXPECT_EQ(v.climate->type, "barren");
  EXPECT_EQ(cam.x, 1016 * kFixOne);
  EXPECT_EQ(cam.y, 1016 * kFixOne);
  EXPECT_EQ(cam.z, 20 * kFixOne);
  EXPECT_EQ(k3dSettings().fogBand, 50 * kFixOne);  // fog 4
  EXPECT_EQ(v.origin_x, 7000000 - 1016000);
  EXPECT_EQ(v.squares.size(), 64u);
  EXPECT_EQ(v.squares[5 * 8 + 5], 246);  // marked, unmarked north and west
  // The window starts in square (2, 3) at its cells (238, 108): 17 columns
  // and 147 rows of it, then the next squares' cells from 0. Maps tile 2 x 2.
  struct Case {
    int lx, ly;
    const char* section;
    int cx, cy;
  } const cases[] = {
      {0, 0, "hmap2", 238, 108}, {16, 146, "hmap2", 254, 254}, {17, 0, "hmap3", 0, 108},
      {255, 0, "hmap3", 238, 108}, {0, 147, "hmap0", 238, 0},  {255, 255, "hmap1", 238, 108},
  };
  std::map<std::string, qel::CellMaps> sections;
  for (const Case& c : cases) {
    if (!sections.count(c.section)) {
      qel::QelFile f;
      ASSERT_EQ(qel::read_qel_file(bytes_of(std::string("qel/") + c.section + ".qel"), f), qel::QelReadError::none);
      sections[c.section].heights = f.heights;
      sections[c.section].textures = f.textures;
    }
    const auto& s = sections[c.section];
    const size_t from = size_t(c.cy) * 256 + size_t(c.cx), to = size_t(c.ly) * 256 + size_t(c.lx);
    EXPECT_EQ(qelLiveMap().maps.heights[to], s.heights[from]) << c.lx << "," << c.ly;
    EXPECT_EQ(qelLiveMap().maps.textures[to], s.textures[from]) << c.lx << "," << c.ly;
  }
}

TEST_F(PlanetEntry, ReloadsAt650UnitsFromTheCentreButNot600AndAtTheBandBoundaryChangesClimate) {
  Frame3D cam = camera_at(7000000, 8000000);
  qelEnterPhysicalPlanet(1, "default", &cam);
  ASSERT_EQ(qelUpdateTerrain(1, &terrain_, &cam, 1, 1), 0);
  const int reloads = qelPlanetView().reloads;
  struct Case {
    int east;
    int reloaded;
  } const cases[] = {{600, 0}, {650, 1}};
  for (const Case& c : cases) {
    Frame3D m = cam;
    m.x += c.east * kFixOne;
    m.fineX += c.east * 1000;
    EXPECT_EQ(qelUpdateTerrain(1, &terrain_, &m, 1, 0), c.reloaded) << c.east;
    EXPECT_EQ(m.x, c.reloaded ? 1016 * kFixOne : (1016 + c.east) * kFixOne);
    EXPECT_EQ(qelPlanetView().reloads, reloads + c.reloaded);
  }
  // Band 3 ends at 8,160,000 going north (smaller Y): band 2 below 6,120,000.
  Frame3D n = cam;
  n.fineY = 6119000;
  qelUpdateTerrain(1, &terrain_, &n, 1, 0);
  EXPECT_EQ(qelPlanetView().band, 2);
  EXPECT_EQ(qelPlanetView().climate->type, "temperate");
  // The table was emptied; the rebuilt terrain holds the new climate's texels.
  const int r = qelTerrainRadius(), cx = n.x >> 19, cy = n.y >> 19;
  const uint16_t number = qelLiveMap().maps.textures[size_t(cy) * 256 + size_t(cx)];
  EXPECT_EQ(terrain_.polys[2 * (r * 2 * r + r)]->texels, qelGetTerrainTexture(1, number));
}

TEST_F(PlanetEntry, PlainAndTransitionTexturesAreRemappedAndOverlaid) {
  Frame3D cam = camera_at(7000000, 4000000);  // band 1: "cool", soil is "soil"
  qelEnterPhysicalPlanet(1, "default", &cam);
  ASSERT_EQ(qelPlanetView().climate->type, "cool");
  const qel::TerrainTexture* soil = qelFindTextureByName("soil");
  const qel::TerrainTexture* rock = qelFindTextureByName("rock");
  ASSERT_TRUE(soil && rock);
  std::vector<uint8_t> soil_pic = picture("soil.pcx"), rock_left = picture("rtrln.pcx");
  ASSERT_EQ(soil_pic.size(), 4096u);
  const uint8_t* plain = qelGetTerrainTexture(1, 341);
  const uint8_t* mixed = qelGetTerrainTexture(1, 340);
  int overlaid = 0;
  for (size_t i = 0; i < 4096; ++i) {
    ASSERT_EQ(plain[i], qel::remap_colour(*soil, soil_pic[i])) << i;
    const uint8_t want = rock_left[i] ? qel::remap_colour(*rock, rock_left[i]) : plain[i];
    ASSERT_EQ(mixed[i], want) << i;
    overlaid += rock_left[i] != 0;
  }
  // The overlay covers a band on the left, not the whole texture.
  EXPECT_GT(overlaid, 300);
  EXPECT_LT(overlaid, 2000);
  EXPECT_EQ(qelTexturesCached(), 2);
  EXPECT_EQ(qelGetTerrainTexture(1, 340), mixed);  // kept in its slot
  EXPECT_EQ(fatal_of([] { qelGetTerrainTexture(1, 3328); }), "qelGetTerrainTexture(): invalid TextureId 3328");
  EXPECT_EQ(fatal_of([] { qelGetTerrainTexture(1, 1030); }),
            "qelGetTerrainTexture: texture descriptor not found! ID = 1030\n");
}

TEST_F(PlanetEntry, TerrainPolygonsUseTheirTexturesOwnSize) {
  // The outpost (1, 1): the large 128-texel texture from cell (130, 120), the
  // 256-texel one from (140, 130), the pad at (120..125, 120..125).
  struct Case {
    int cx, cy, log2;
  } const cases[] = {{131, 121, 7}, {141, 131, 8}, {122, 122, 6}, {50, 50, 6}};
  for (const Case& c : cases) {
    Frame3D cam = camera_at(kSq + c.cx * 8000 + 4000, kSq + c.cy * 8000 + 4000);
    qelEnterPhysicalPlanet(1, "default", &cam);
    qelUpdateTerrain(1, &terrain_, &cam, 1, 0);
    const int r = qelTerrainRadius();
    ASSERT_EQ(r, 6);  // far distance 40
    const Poly3D* p = terrain_.polys[2 * (r * 2 * r + r)];  // the camera's cell
    const int side = 1 << c.log2;
    EXPECT_EQ(p->texSizeLog2, c.log2) << c.cx;
    EXPECT_EQ(p->texWidth, side);
    EXPECT_EQ(p->texHeight, side);
    EXPECT_EQ(p->texMask, side * side - 1);
    for (int k = 0; k < 3; ++k) {
      const TexCoord& t = terrain_.texCoords[p->texIndex[k]];
      EXPECT_TRUE(t.u >= 0 && t.u < side && t.v >= 0 && t.v < side) << c.cx << " " << t.u << "," << t.v;
    }
  }
}

// Four hand-made height maps under a window that spans the squares (2, 2)
// to (3, 3): every live cell shows its own section's cell, every cell's
// extended texture record survives, and placements get their live ids.
TEST_F(PlanetEntry, AWindowAcrossFourSectionsTakesEachCellFromItsSquare) {
  for (int m = 0; m < 4; ++m) {
    qel::QelFile f;
    f.version = 5;
    f.name = "hmap" + std::to_string(m);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const size_t i = size_t(y) * 256 + size_t(x);
        f.heights[i] = uint8_t(20 + 10 * m);
        f.colours[i] = uint8_t(x);
        f.textures[i] = 2048;
        // Cell 255 is never shown (a square is 255 cells), and its file key
        // would be the next row's first.
        if (x < 255) f.ext_textures.push_back(qel::ext_texture_square(2048, x, y, x % 64, y % 64, 1));
      }
    qel::QelPlacementRecord p;
    p.type = "HUT";
    p.frame = qel::default_frame((5 * 8 + 3) << 16, (6 * 8 + 2) << 16, 0);
    p.id = 0x70123 + m;
    f.placements.push_back(p);
    put("qel/hmap" + std::to_string(m) + ".qel", qel::write_qel_file(f));
  }
  const int64_t fx = 2 * kSq + 200 * 8000 + 4000, fy = 2 * kSq + 100 * 8000 + 4000;
  Frame3D cam = camera_at(fx, fy);
  qelEnterPhysicalPlanet(1, "default", &cam);
  const qel::LiveMap& live = qelLiveMap();
  const int64_t ox = fx - 1016000, oy = fy - 1016000;
  int mismatches = 0;
  for (int ly = 0; ly < 256; ++ly)
    for (int lx = 0; lx < 256; ++lx) {
      const int64_t gx = (ox + lx * 8000) / kSq, gy = (oy + ly * 8000) / kSq;
      const int cx = int(((ox + lx * 8000) % kSq) / 8000), cy = int(((oy + ly * 8000) % kSq) / 8000);
      const int map = int(gx % 2 + 2 * (gy % 2));
      const size_t i = size_t(ly) * 256 + size_t(lx);
      auto e = live.ext.find(qel::live_ext_key(lx, ly));
      if (live.maps.heights[i] != 20 + 10 * map || live.maps.colours[i] != cx || e == live.ext.end() ||
          e->second.uv[0] != cx % 64 || e->second.uv[1] != cy % 64)
        ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(live.ext.size(), 65536u);
  // Each section's HUT at its cell (5, 6) lands where that cell is shown.
  int huts = 0;
  for (int ly = 0; ly < 256; ++ly)
    for (int lx = 0; lx < 256; ++lx)
      for (const qel::Placement& p : live.grid.cell(lx, ly)) {
        ++huts;
        const int64_t gx = (ox + lx * 8000) / kSq, gy = (oy + ly * 8000) / kSq;
        const int map = int(gx % 2 + 2 * (gy % 2));
        EXPECT_EQ(p.frame[qel::kFramePosX], ((lx * 8 + 3) << 16));
        EXPECT_EQ(p.frame[qel::kFramePosY], ((ly * 8 + 2) << 16));
        EXPECT_EQ(p.id, qel::live_placement_id(1, map, 0x70123 + map));
        EXPECT_EQ(p.kv_race, 2);  // the region "western lands" keeps the planet's race
      }
  // The window holds x cells 73..254 of square 2 and 0..73 of square 3, y cells
  // 229..254 of square 1 and 0..229 of square 2: only map 1's cell (5, 6).
  EXPECT_EQ(huts, 1);
}

}  // namespace
