// The viewer's command line, keys, HUD values, planet list prompts and
// cockpit map.
#include <gtest/gtest.h>

#include "qel/terrain.h"
#include "qelview/cockpit.h"
#include "qelview/controls.h"
#include "qelview/options.h"

namespace qelview {
namespace {

// Puts a program name at index 0, because parse_options starts reading at 1. The char pointers
// point into args, which lives through the call.
Options parse(std::vector<std::string> args, std::vector<std::string>* out = nullptr) {
  std::vector<char*> argv{const_cast<char*>("qelview")};
  for (auto& a : args) argv.push_back(a.data());
  std::vector<std::string> lines;
  Options o = parse_options(int(argv.size()), argv.data(), lines);
  if (out) *out = lines;
  return o;
}

TEST(Options, EveryArgumentIsTestedAgainstEveryRule) {
  std::vector<std::string> lines;
  // One argument per rule, plus "/low/a", which feeds two rules at once.
  Options o = parse({"/loc7", "m:hmap2", "e:terran,polar", "c:10,20,3.5", "/mloc65536", "/low/a"}, &lines);
  EXPECT_TRUE(o.locate);
  EXPECT_EQ(o.locate_type, 7);
  EXPECT_TRUE(o.find_id);
  EXPECT_EQ(o.object_id, 65536);
  EXPECT_EQ(o.map, "hmap2");
  EXPECT_EQ(o.env_planet, "terran");
  EXPECT_EQ(o.env_climate, "polar");
  EXPECT_TRUE(o.coords);
  EXPECT_DOUBLE_EQ(o.z, 3.5);
  EXPECT_TRUE(o.low && o.follow);  // both rules match the one argument
  EXPECT_FALSE(o.xc || o.dump || o.stats || o.full_screen);
  const std::vector<std::string> want = {"Map configured from commandline: hmap2\n",
                                         "Environment configured from commandline: terran,polar\n",
                                         "Coordinates configured from commandline: x:10,y:20,z:3.5\n"};
  EXPECT_EQ(lines, want);
  // "/dc" also holds "/d"; the letter before the first colon decides.
  Options d = parse({"/dc", "/xc", "/f", "xm:abc"});
  // "/dc" sets both dump and stats through the "/d" substring.
  EXPECT_TRUE(d.dump && d.stats && d.xc && d.full_screen);
  EXPECT_EQ(d.map, "abc");
  EXPECT_FALSE(d.locate);  // "/mloc" is not "/loc", nor is "/low"
  EXPECT_FALSE(parse({"/mloc3"}).locate);
}

TEST(Controls, KeysChangeSpeedFarDistanceFogAndModes) {
  Controls c;
  apply_key(c, '9', false);
  // '9' gives 0.1 * 10 = 1.0, which is 65536 in 16.16.
  EXPECT_EQ(c.speed, 65536);
  apply_key(c, '+', false);
  // One '+' step adds float_to_fixed(0.1) = 6553.
  EXPECT_EQ(c.speed, 72089);
  // 72089*1800 >> 16 = 1979, doubled to 3958.
  EXPECT_EQ(hud_speed(c.speed), 3958);
  char hud[32];
  // Builds the string with the same format draw_hud uses, checking the padding to four digits.
  std::snprintf(hud, sizeof hud, "            %04d", hud_speed(c.speed));
  EXPECT_STREQ(hud, "            3958");
  apply_key(c, '1', false);
  // '1' gives 0.2, which is 13107.
  EXPECT_EQ(c.speed, 13107);
  apply_key(c, '0', false);
  apply_key(c, '-', false);
  EXPECT_EQ(c.speed, 0);  // not below 0

  struct Case {
    float far;
    int key;
    float want;
  } const cases[] = {{92, 'q', 92}, {90, 'q', 92}, {40, 'a', 40}, {42, 'a', 40}, {60, 'q', 62}};
  for (const Case& k : cases) {
    c.far_distance = k.far;
    EXPECT_EQ(apply_key(c, k.key, false), KeyEffect::Fog);
    EXPECT_EQ(c.far_distance, k.want) << k.far << " " << char(k.key);
  }
  c.fog = 1.0f;
  apply_key(c, 'f', false);
  EXPECT_FLOAT_EQ(c.fog, 1.0f);
  // More steps than the nine needed from 1.0, so the last ones check that 0.1 is a floor.
  for (int i = 0; i < 12; ++i) apply_key(c, 'r', false);
  EXPECT_FLOAT_EQ(c.fog, 0.1f);

  c.render_mode = 0x1 | 0x4;
  // 0x5 becomes 0x6: bit 0x1 is swapped for 0x2 and bit 0x4 is kept.
  apply_key(c, 'g', false);
  EXPECT_EQ(c.render_mode, 0x2 | 0x4);
  apply_key(c, 'g', false);
  EXPECT_EQ(c.render_mode, 0x1 | 0x4);
  // 't' clears 0x4 from 0x5, leaving 0x1.
  apply_key(c, 't', false);
  EXPECT_EQ(c.render_mode, 0x1);
  EXPECT_EQ(apply_key(c, 27, false), KeyEffect::Exit);
  EXPECT_EQ(apply_key(c, 'z', false), KeyEffect::Reenter);
  apply_key(c, 'c', false);
  EXPECT_FALSE(c.cockpit);
}

TEST(Controls, ArrowsTurnLikeMouseMovesOfSixtyFourPixels) {
  Controls c;
  // 64 pixels times 1/8 degree is 8 degrees in 16.16.
  apply_key(c, 72, true);
  EXPECT_EQ(c.pitch, 8 * 65536);
  apply_key(c, 75, true);
  EXPECT_EQ(c.yaw, 8 * 65536);
  apply_key(c, 77, true);
  EXPECT_EQ(c.yaw, 0);
  // 16 pixels with the right button is 2 degrees of roll.
  apply_mouse(c, 16, 0, 2);
  EXPECT_EQ(c.roll, 2 * 65536);
  apply_mouse(c, 16, 16, 0);  // no button: nothing
  EXPECT_EQ(c.roll, 2 * 65536);
  EXPECT_EQ(c.pitch, 8 * 65536);
}

TEST(Controls, FinePositionsWrapAroundThePlanet) {
  const int64_t c = 8 * 2040000;  // the demo planet
  // Flying east past the edge comes back near 0, and west past 0 near the edge.
  EXPECT_EQ(wrap_fine(c + 1100, c), 1100);
  EXPECT_EQ(wrap_fine(c, c), 0);
  EXPECT_EQ(wrap_fine(-1100, c), c - 1100);
  // The upper bound is exclusive: c-1 is already on the planet and stays.
  EXPECT_EQ(wrap_fine(c - 1, c), c - 1);
}

TEST(PlanetList, PromptsAfterThe23rdEveryFurther22AndTheLast) {
  auto prompts = [](size_t total) {
    std::vector<size_t> at;
    for (size_t n = 1; n <= total; ++n)
      if (prompt_after(n, total)) at.push_back(n);
    return at;
  };
  EXPECT_EQ(prompts(23), (std::vector<size_t>{23}));
  EXPECT_EQ(prompts(2), (std::vector<size_t>{2}));
  EXPECT_EQ(prompts(50), (std::vector<size_t>{23, 45, 50}));
  // 67 = 23+44, so the last entry coincides with a periodic prompt and is listed once.
  EXPECT_EQ(prompts(67), (std::vector<size_t>{23, 45, 67}));
}

TEST(Cockpit, MapShadesCellsMarksClassesAndSkipsTypesMissingFromTheTable) {
  qel::LiveMap live;
  for (size_t i = 0; i < qel::kCellCount; ++i) {
    live.maps.colours[i] = 166;  // green ramp 160
    live.maps.heights[i] = 40;   // 40 >> 3 = 5
  }
  live.maps.heights[0] = 255;  // at most 15 above the ramp base
  qel::ObjectType naval, compound;
  naval.class_name = "naval";
  compound.class_name = "compound";
  qel::Placement ship, base, unknown;
  ship.desc = &naval;
  base.desc = &compound;
  live.grid.insert(128, 128, ship);
  live.grid.insert(64, 32, base);
  live.grid.insert(200, 200, unknown);  // no descriptor: left unmarked
  std::vector<uint8_t> map = live_map_picture(live);
  ASSERT_EQ(map.size(), size_t(kMapW * kMapH));
  EXPECT_EQ(map[0], 175);
  // Pixel 1 samples cell 1, whose height 40 gives 160+5.
  EXPECT_EQ(map[1], 165);
  // Cell (128, 128) maps to pixel (68, 49), with the naval colour 14 as a single dot.
  EXPECT_EQ(map[size_t(128 * kMapH / 256) * kMapW + 128 * kMapW / 256], 14);
  // The compound's 2 x 2 mark starts at (34, 12): 64*136/256 = 34 and 32*99/256 = 12.
  const size_t bx = 64 * kMapW / 256, by = 32 * kMapH / 256;
  for (size_t dy = 0; dy < 2; ++dy)
    for (size_t dx = 0; dx < 2; ++dx) EXPECT_EQ(map[(by + dy) * kMapW + bx + dx], 13);
  // Cell (200, 200) maps to pixel (106, 77). It has no descriptor, so it keeps the plain shade
  // 165.
  EXPECT_EQ(map[size_t(200 * kMapH / 256) * kMapW + 200 * kMapW / 256], 165);
}

TEST(Cockpit, TheMarkerSitsOnTheMapWhereTheCameraIs) {
  Frame3D cam{};
  cam.viewZ[0] = 0;
  cam.viewZ[1] = -65536;  // heading north
  cam.x = cam.y = 1016 * 65536;
  Marker m = camera_marker(cam, false);
  // x/8 = 127 cells: 127*34799 >> 16 = 67 and 127*25296 >> 16 = 49.
  EXPECT_EQ(m.x, 99 + 67);  // cell 127 of 256 on 136 pixels
  EXPECT_EQ(m.y, 340 + 49);
  EXPECT_EQ(m.to_x, m.x);
  EXPECT_EQ(m.to_y, m.y - 5);
  cam.x = cam.y = 0;
  m = camera_marker(cam, true);
  // At position 0 the marker sits on the low mode's origin (60, 135).
  EXPECT_EQ(m.x, 60);
  EXPECT_EQ(m.y, 135);
}

}  // namespace
}  // namespace qelview
