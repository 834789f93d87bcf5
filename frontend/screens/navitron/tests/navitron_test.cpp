// NAVITRON's rules: the computer's state, malfunctions, the chart hit tests,
// the destination and the location block's texts.
#include <cstring>

#include "frontend/screens/navitron/navitron_rules.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using namespace fe::navitron;
using world_test::Bytes;

struct StarRow {
  const char* name;
  int x, y;
};
const StarRow kStars[] = {{"SOL", 100, 100}, {"VEGA", 300, 200}, {"DENEB", 20, 400}};
struct PlanetRow {
  const char* name;
  const char* star;
  int mx, my;
};
const PlanetRow kPlanets[] = {{"EARTH", "SOL", 20, 30}, {"MARS", "SOL", 100, 30}, {"ANDROMEDA", "VEGA", 20, 30},
                              {"DUSTBALL", "DENEB", 200, 200}};

class Navitron : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Bytes planets = world_test::planet_member(), stars(kStarCount * kStarRecordSize);
    for (size_t i = 0; i < std::size(kPlanets); ++i) {
      uint8_t* p = planets.data() + i * kPlanetRecordSize;
      std::memset(p, 0, 30);
      std::strcpy(reinterpret_cast<char*>(p), kPlanets[i].name);
      std::strcpy(reinterpret_cast<char*>(p + 10), kPlanets[i].star);
      base::store_u16le(p + 77, uint16_t(kPlanets[i].mx));
      base::store_u16le(p + 79, uint16_t(kPlanets[i].my));
    }
    for (int s = 0; s < kStarCount; ++s) {
      uint8_t* p = stars.data() + size_t(s) * kStarRecordSize;
      const bool named = s < int(std::size(kStars));
      std::snprintf(reinterpret_cast<char*>(p), 20, "%s", named ? kStars[s].name : ("STAR" + std::to_string(s)).c_str());
      base::store_u16le(p + 69, uint16_t(named ? kStars[s].x : 600));
      base::store_u16le(p + 71, uint16_t(named ? kStars[s].y : 20 * s));
    }
    world_test::load_world_tables(planets, stars);
    g.set_text(gs::kLocationCode, gs::kPlaceWidth, "EARTH");
  }
  std::string dest() const { return std::string(g.text(gs::kDestination, gs::kPlaceWidth)); }
  std::string dest2() const { return std::string(g.text(gs::kDestination2, gs::kPlaceWidth)); }
  GameState g;
};

TEST(NavitronState, ByIntegrity) {
  const std::pair<int, State> rows[] = {{100, kWorking}, {90, kWorking}, {89, kDamaged},
                                        {15, kDamaged},  {14, kDestroyed}, {0, kDestroyed}};
  for (auto [i, s] : rows) EXPECT_EQ(state_for(i), s) << i;
  GameState g;
  g.system_record(kNavigationSystem).set_integrity(89);
  EXPECT_EQ(state_of(g), kDamaged);
}

TEST(NavitronState, MalfunctionsDrawOneNumberAStar) {
  for (int integrity : {0, 50, 89}) {
    base::Rng a(7), b(7);
    const Malfunctions m = draw_malfunctions(integrity, a);
    for (int s = 0; s < 25; ++s) EXPECT_EQ(m[size_t(s)], integrity < b.next() * 100 / 32768) << integrity << " " << s;
    EXPECT_EQ(a.state(), b.state());
  }
  base::Rng r(7);
  int set = 0;
  for (bool f : draw_malfunctions(50, r)) set += f;
  EXPECT_GT(set, 0);
  EXPECT_LT(set, 25);
  base::Rng z(7);
  for (bool f : draw_malfunctions(100, z)) EXPECT_FALSE(f);
}

TEST(NavitronState, ScrambleMovesStayOnTheGridAndMoveOffRowAndColumn) {
  base::Rng r(3);
  for (const TileMove& m : scramble_moves(r)) {
    for (int v : {m.c, m.d, m.e, m.f}) EXPECT_TRUE(v >= 0 && v < 8);
    EXPECT_NE(m.c, m.e);
    EXPECT_NE(m.d, m.f);
  }
}

TEST_F(Navitron, StarHitTestAtEachBound) {
  struct Row {
    int x, y;
    bool open;
    int want;
  } rows[] = {{100, 100, false, 0}, {91, 100, false, 0},  {90, 100, false, -1}, {109, 109, false, 0},
              {110, 100, false, -1}, {100, 90, false, -1}, {100, 110, false, -1},
              // VEGA lies inside the chart area: hidden while a chart is open.
              {300, 200, false, 1}, {300, 200, true, -1},
              // DENEB at y 400 is below the chart: found with a chart open.
              {20, 400, true, 2},
              // The area is x 161..479, y 121..359: SOL's box reaches no further.
              {100, 100, true, 0}};
  for (const Row& r : rows) EXPECT_EQ(star_at(r.x, r.y, r.open), r.want) << r.x << "," << r.y << " " << r.open;
}

TEST_F(Navitron, PlanetHitTestAtEachBound) {
  // EARTH at map (20, 30): centre (180, 150) on the screen.
  struct Row {
    int star, x, y, want;
  } rows[] = {{0, 180, 150, 0},  {0, 171, 141, 0},  {0, 170, 150, -1}, {0, 189, 150, 0}, {0, 190, 150, -1},
              {0, 180, 140, -1}, {0, 180, 159, 0},  {0, 180, 160, -1}, {0, 260, 150, 1},
              // ANDROMEDA is at the same map position but in VEGA's system.
              {1, 180, 150, 2},  {-1, 180, 150, -1}, {2, 180, 150, -1}};
  for (const Row& r : rows) EXPECT_EQ(planet_at(r.star, r.x, r.y), r.want) << r.star << " " << r.x << "," << r.y;
}

TEST_F(Navitron, DestinationRows) {
  g.set_item_quantity(kSecondDestinationItem, 0);
  EXPECT_TRUE(choose_destination(g, 1));
  EXPECT_EQ(dest(), "MARS");
  EXPECT_EQ(dest2(), "");  // without item 331 the second text is left alone
  EXPECT_TRUE(choose_destination(g, 1));
  EXPECT_EQ(dest(), "");  // chosen again: empty
  EXPECT_FALSE(choose_destination(g, 0));  // the location itself is refused
  EXPECT_EQ(dest(), "");
  EXPECT_FALSE(choose_destination(g, -1));

  // With item 331 aboard both follow, the second toggled against its own value.
  g.set_item_quantity(kSecondDestinationItem, 1);
  g.set_text(gs::kDestination2, gs::kPlaceWidth, "ANDROMEDA");
  EXPECT_TRUE(choose_destination(g, 2));
  EXPECT_EQ(dest(), "ANDROMEDA");
  EXPECT_EQ(dest2(), "");
  EXPECT_TRUE(choose_destination(g, 1));
  EXPECT_EQ(dest(), "MARS");
  EXPECT_EQ(dest2(), "MARS");
}

TEST_F(Navitron, BlockTexts) {
  EXPECT_EQ(place_text("EARTH"), "EARTH/SOL");
  EXPECT_EQ(place_text("ANDROMEDA"), "ANDROMEDA/VEGA");
  EXPECT_EQ(place_text("NOWHERE"), "NOWHERE");  // no planet record: the name alone
  EXPECT_EQ(destination_text("", ""), kNoPlace);
  EXPECT_EQ(destination_text("MARS", "MARS"), kNoPlace);  // the destination at entry
  EXPECT_EQ(destination_text("MARS", ""), "MARS/SOL");
  EXPECT_EQ(destination_text("MARS", "EARTH"), "MARS/SOL");
}

TEST_F(Navitron, LocationCodeKeepsTheWholePlanetName) {
  store_location_code(g, 2);
  EXPECT_EQ(g.location_code(), "ANDROMEDA");  // nine characters, not the eight of the navigation text
  store_location_code(g, -1);
  EXPECT_EQ(g.location_code(), "ANDROMEDA");
  EXPECT_EQ(star_of_planet(3), 2);
  EXPECT_EQ(star_of_planet(80), -1);  // a planet of no listed system
}

}  // namespace
