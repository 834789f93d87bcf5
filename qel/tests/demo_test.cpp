// The engine on the demo data set the build writes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/mfs.h"
#include "qel/planet.h"
#include "qel/qel.h"
#include "qel/terrain.h"
#include "qel/tests/qel_fixture.h"

namespace {

class DemoPlanet : public QelTest {
 protected:
  void SetUp() override {
    QelTest::SetUp();
    demo_ = std::string(ORR_BINARY_DIR) + "/demo";
    ASSERT_EQ(::chdir(demo_.c_str()), 0);
    base::set_drive_dir('D', demo_);
  }
  // Configures the engine with the cfg files from the library or from disk
  // and returns the dump.
  std::string configure(const char* use_mfs) {
    qelResetEngine();
    Mfs_Reset();
    Mfs_SetCache(256);
    ::setenv("USE_MFS", use_mfs, 1);
    testing::internal::CaptureStdout();
    std::string fatal = fatal_of([] {
      qelConfigure(1, "orrendal.ini");
      qelDumpConfig();
    });
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fatal, "");
    return out;
  }
  std::string demo_;
};

TEST_F(DemoPlanet, ConfigurationIsTheSameFromTheLibraryAndFromDisk) {
  std::string from_disk = configure("0");
  std::string from_library = configure("1");
  EXPECT_EQ(from_disk.substr(from_disk.find("=====")), from_library.substr(from_library.find("=====")));
  EXPECT_NE(qelPaths().tools_handle, 0);
  EXPECT_EQ(qelPaths().primary, "D:\\");
  const qel::ConfigTables& t = qelTables();
  ASSERT_EQ(t.planet_types.size(), 1u);
  EXPECT_EQ(t.planet_types[0].maps.size(), 4u);
  EXPECT_EQ(t.planet_types[0].climates.size(), 4u);
  EXPECT_NE(qelFindClimate("barren", "terran"), nullptr);
  const qel::PhysicalPlanet* p = qelFindPhysicalPlanet("default");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->size, 8);
  EXPECT_EQ(p->mzones.size(), 2u);
  EXPECT_EQ(p->regions.size(), 2u);
  for (const auto& cls : t.classes) EXPECT_FALSE(cls.empty()) << "every object class has an object";
  EXPECT_NE(qelFindTextureById(1024), nullptr);
  EXPECT_NE(qelFindTextureById(2048), nullptr);
}

TEST_F(DemoPlanet, SectionsAndPlacements) {
  configure("1");
  const qel::PhysicalPlanet& planet = *qelFindPhysicalPlanet("default");
  const qel::PlanetType& type = *qelFindPlanetType("terran");
  // Every section the planet needs is there (none falls back to default.qel).
  for (const char* name : {"hmap0", "hmap1", "hmap2", "hmap3", "outpost", "harbour", "omap_3", "omap_6", "omap_9",
                           "omap_12", "default"}) {
    ASSERT_TRUE(base::file_exists(demo_ + "/qel/" + name + ".qel")) << name;
    const qel::SectionSlot* s = qelReadGlobalSection(name);
    EXPECT_TRUE(s->version == 3 || s->version == 5) << name;
    EXPECT_GT(s->grid.count(), 0u) << name;
    // At most a few hundred objects within 12 cells of any point.
    for (int cy = 0; cy < 256; cy += 32)
      for (int cx = 0; cx < 256; cx += 32) {
        size_t near = 0;
        for (int y = std::max(0, cy - 12); y <= std::min(255, cy + 12); ++y)
          for (int x = std::max(0, cx - 12); x <= std::min(255, cx + 12); ++x) near += s->grid.cell(x, y).size();
        EXPECT_LE(near, 300u);
      }
    for (const auto& [key, t] : s->ext) {
      // Keys are x + 255 y: a record in column 255 would name the next row's cell 0.
      EXPECT_EQ(s->maps.textures[size_t(key / 255 * 256 + key % 255)], t.id);
    }
  }
  EXPECT_EQ(qelReadGlobalSection("outpost")->ext.size(), 4u + 16u);
  // Square (3, 5) shows map 1 + 2 x 1 = 3, whose tower stands at (330, 430).
  EXPECT_EQ(qel::map_number(planet, type, 3, 5), 3);
  int32_t x = 3 * 2040000 + 1000, y = 5 * 2040000 + 2000;
  ASSERT_EQ(qelLocateObject("default", 2, &x, &y), 1);
  EXPECT_EQ(x, 3 * 2040000 + 330000);
  EXPECT_EQ(y, 5 * 2040000 + 430000);
  x = 2040000, y = 2040000;  // the outpost's square: an mzone, no list
  EXPECT_EQ(qelLocateObject("default", 2, &x, &y), 0);
  // The base of the outpost (square (1, 1)) at cell 123, 123: 984 units.
  qel::FoundObject found;
  ASSERT_EQ(qelFindObjectById((1 << 16) + 4000, &found), 1);
  EXPECT_EQ(found.mzone, "outpost");
  EXPECT_EQ(found.type, "BASE");
  EXPECT_EQ(found.x, 2040000 + 984000);
  EXPECT_EQ(found.y, 2040000 + 984000);
}

}  // namespace

namespace {

TEST_F(DemoPlanet, OverviewMarksTheTransitionSectionsAndClimatePalettesAreThere) {
  configure("1");
  const qel::PhysicalPlanet& planet = *qelFindPhysicalPlanet("default");
  const qel::PlanetType& type = *qelFindPlanetType("terran");
  auto overview = qel::parse_plt(base::read_file(demo_ + "/ste/" + planet.gbm + ".plt", 1 << 20).value_or(std::vector<uint8_t>{}));
  ASSERT_TRUE(overview);
  EXPECT_EQ(base::read_file(demo_ + "/ste/" + planet.gbmpal + ".pal", 1 << 20).value_or(std::vector<uint8_t>{}).size(), 768u);
  auto table = qel::build_square_table(planet, type, *overview);
  ASSERT_EQ(table.size(), 64u);
  // Every square shows a section that exists; exactly the four squares are marked.
  int marked = 0;
  for (int gy = 0; gy < 8; ++gy)
    for (int gx = 0; gx < 8; ++gx) {
      std::string name = qel::section_name(planet, type, table[size_t(gy * 8 + gx)]);
      EXPECT_TRUE(base::file_exists(demo_ + "/qel/" + name + ".qel")) << gx << "," << gy << " " << name;
      marked += table[size_t(gy * 8 + gx)] >= 240;
    }
  EXPECT_EQ(marked, 4);
  struct Case {
    int gx, gy;
    const char* name;
  } cases[] = {{5, 5, "omap_9"}, {6, 5, "omap_3"}, {5, 6, "omap_12"}, {6, 6, "omap_6"}, {1, 1, "outpost"}, {6, 2, "harbour"}};
  for (const auto& c : cases) EXPECT_EQ(qel::section_name(planet, type, table[size_t(c.gy * 8 + c.gx)]), c.name);
  for (const auto& climate : qelTables().climates) {
    MemFile* f = MFSfopen(("qel\\" + climate.palette + ".pal").c_str());
    ASSERT_NE(f, nullptr) << climate.palette;
    EXPECT_EQ(f->_bufsize, 768) << climate.palette;
    for (int i = 0; i < 768; ++i) ASSERT_LT(f->_base[i], 64) << climate.palette << " " << i;  // 6-bit components
    qelCfgClose(f);
  }
}

}  // namespace
