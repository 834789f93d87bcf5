// Where the screens start: location and star from the game, the start option
// and ScreenCode, with the market update on arrival.
#include "frontend/world/location_context.h"

#include "frontend/core/app_state.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using world_test::Bytes;

// Builds one planet record in place: the record is zeroed first, so each name copied without its
// terminator still reads as ended, with name at 0, star at 10, station at 42, base at 52 and zone
// at 68. The caller keeps each string within the gap to the next offset.
void planet(Bytes& b, int i, const char* name, const char* star, const char* station, const char* base,
            const char* zone) {
  uint8_t* p = b.data() + size_t(i) * kPlanetRecordSize;
  std::memset(p, 0, kPlanetRecordSize);
  std::memcpy(p, name, std::strlen(name));
  std::memcpy(p + 10, star, std::strlen(star));
  std::memcpy(p + 42, station, std::strlen(station));
  std::memcpy(p + 52, base, std::strlen(base));
  std::memcpy(p + 68, zone, std::strlen(zone));
}

class Location : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Tables with named places: EARTH (DIREVOHQ) and MARS (MARSPORT, MARSBASE) at SOL.
    Bytes planets = world_test::planet_member();
    planet(planets, 2, "EARTH", "SOL", "DIREVOHQ", "", "CORE");
    planet(planets, 3, "MARS", "SOL", "MARSPORT", "MARSBASE", "ARES");
    // Only star record 4 is named SOL, so a SOL planet resolves to CurrentStar 4.
    Bytes stars(kStarCount * kStarRecordSize);
    std::memcpy(stars.data() + 4 * kStarRecordSize, "SOL", 3);
    world_test::load_world_tables(planets, stars);
    // Cleared before fe::Game is pointed at this fixture's game, so no value from an earlier test
    // carries over.
    fe::ResetAppState();
    new_game(game_, 0);
    fe::Game = &game_;
  }
  void TearDown() override {
    fe::ResetAppState();
    WorldTest::TearDown();
  }
  GameState game_;
};

// With ScreenCode 1 and an empty game location, EARTH is chosen and its station DIREVOHQ becomes
// the location name, while the zone gets a "Z" appended: "CORE" becomes "COREZ".
TEST_F(Location, LaunchFromEarthMarksTheArrival) {
  fe::ScreenCode = 1;
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "");
  uint32_t restock_before = game_.last_restock(2);
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 2);
  EXPECT_EQ(fe::CurrentStar, 4);
  EXPECT_EQ(game_.location_name(), "DIREVOHQ");
  EXPECT_EQ(game_.location_code(), "EARTH");
  EXPECT_EQ(game_.text(gs::kZoneName, gs::kZoneNameWidth), "COREZ");
  EXPECT_NE(game_.last_restock(2), restock_before);  // the market was brought up to date
  EXPECT_EQ(fe::NavLocation, "EARTH");
}

TEST_F(Location, AFullZoneTextStaysInsideItsField) {
  // A 9-character zone text plus "Z" is longer than the 9-byte field: it is cut, and the next field keeps its byte.
  Bytes planets = world_test::planet_member();
  planet(planets, 2, "EARTH", "SOL", "DIREVOHQ", "", "NINECHARS");
  world_test::load_world_tables(planets, Bytes(kStarCount * kStarRecordSize));
  // Marker byte just past the zone field; it must survive the write.
  game_.set_u8(gs::kZoneName + gs::kZoneNameWidth, 0x5A);
  fe::ScreenCode = 1;
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "");
  fe::prepare_location_context();
  // Only 8 characters come back from the 9-byte field, not "NINECHARSZ".
  EXPECT_EQ(game_.text(gs::kZoneName, gs::kZoneNameWidth), "NINECHAR");
  EXPECT_EQ(game_.u8(gs::kZoneName + gs::kZoneNameWidth), 0x5A);
}

TEST_F(Location, ACommanderBackInAShuttleGetsAReplacementShipThere) {
  struct {
    int screen;
    const char* place;
    const char* target;
  } cases[] = {{5, "mars", "RMARS"}, {1, "", "RDIREVOHQ"}};
  for (const auto& c : cases) {
    game_.set_i16(gs::kCraftMission, 3);
    game_.set_i16(gs::kActiveCraft, 6);  // shuttle 2
    game_.crew[0].in = 46 + 6;
    game_.set_i16(GameState::shuttle_offset(1) + gs::kShState, 10);
    // Cleared each round so the second case cannot pass on the first one's target.
    fe::CommlinkTarget.clear();
    fe::ScreenCode = uint16_t(c.screen);
    fe::StartLocation = c.place;
    fe::prepare_location_context();
    EXPECT_EQ(fe::CommlinkTarget, c.target);
    EXPECT_EQ(fe::ScreenCode, 17);
    // Each case also switches to screen 17 and moves the shuttle's state from 10 to 15.
    EXPECT_EQ(game_.i16(GameState::shuttle_offset(1) + gs::kShState), 15);
  }
}

TEST_F(Location, StartLocationAtAStarbaseAndTheCommlinkTarget) {
  fe::ScreenCode = 4;
  // "marsbase" matches MARS's base field, giving location 3 and its zone without the "Z" added on
  // the launch path. The start option is used up.
  fe::StartLocation = "marsbase";
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 3);
  EXPECT_EQ(game_.text(gs::kZoneName, gs::kZoneNameWidth), "ARES");
  EXPECT_TRUE(fe::StartLocation.empty());

  fe::ScreenCode = 17;
  // On screen 17 the start text goes to the commlink target in upper case, and the location stays
  // 3.
  fe::StartLocation = "xMARS";
  fe::prepare_location_context();
  EXPECT_EQ(fe::CommlinkTarget, "XMARS");
  EXPECT_EQ(fe::CurrentLocation, 3);
}

TEST_F(Location, GameLocationUnlessTheCareerIsOver) {
  fe::ScreenCode = 18;
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "MARSPORT");
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 3);
  // A retired career ignores the game's MARSPORT and goes to EARTH.
  game_.set_i16(gs::kCareerStatus, kRetired);
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 2);  // EARTH
  // A game location no record names falls back to EARTH.
  game_.set_i16(gs::kCareerStatus, kActive);
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "NOWHERE");
  // Preset to 3 so the fallback to 2 is seen to act.
  fe::CurrentLocation = 3;
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 2);
  // A start location no record names leaves the current location as it was.
  fe::ScreenCode = 5;
  fe::StartLocation = "ATLANTIS";
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 2);
  // Run from both 2 and 3 to show an unknown start leaves either value unchanged.
  fe::CurrentLocation = 3;
  fe::StartLocation = "ATLANTIS";
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 3);
}

TEST_F(Location, WithoutAGameItIsEarth) {
  // With no game at all, screen 11 still resolves to EARTH and its nav name.
  fe::Game = nullptr;
  fe::ScreenCode = 11;
  fe::prepare_location_context();
  EXPECT_EQ(fe::CurrentLocation, 2);
  EXPECT_EQ(fe::NavLocation, "EARTH");
}

TEST_F(Location, EvacuationEndsAboardTheShip) {
  fe::ScreenCode = 19;
  // Screen 19 puts back the condition saved before the evacuation, here 2 over the current 4.
  game_.set_i16(gs::kConditionBeforeEvac, 2);
  game_.set_i16(gs::kCondition, 4);
  fe::prepare_location_context();
  EXPECT_EQ(game_.condition(), 2);
}

}  // namespace
