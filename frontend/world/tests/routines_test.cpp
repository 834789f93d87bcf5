// The minute routines: officers' reports, cloning, escapes, rotations,
// drones; and the compartment walk they rely on.
#include <gtest/gtest.h>

#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/routines.h"
#include "frontend/world/stores.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;

namespace {

class Routines : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  std::vector<int> messages() const {
    std::vector<int> out;
    for (const auto& m : g.messages) out.push_back(m.number);
    return out;
  }
  std::vector<int> new_messages(const std::function<void()>& step) { return messages_added(g, step); }
  void make_alive(int slot, int code, int c) {
    init_crew_member(g.crew[size_t(slot)], crew_class(slot));
    move_member(g, slot, c);
    g.crew[size_t(slot)].history[2] = int16_t(code);
  }
  GameState g;
};

TEST_F(Routines, OfficerReportsFromANewGame) {
  g.crew[6].ai = 30;  // the medical officer reports stocks
  g.set_item_quantity(340, 1);
  auto first = new_messages([&] { officer_reports(g); });
  // Medical: food 5 (low), kits and serum none; chief engineer: the three
  // fuels none; research: items 331 (3 aboard) and 340.
  EXPECT_EQ(first, (std::vector<int>{417, 421, 424, 529, 530, 531, 556, 564}));
  EXPECT_EQ(g.messages.back().number, 564);
  EXPECT_EQ(g.messages.back().kind, 7);
  // Each report once.
  EXPECT_TRUE(new_messages([&] { officer_reports(g); }).empty());
  // The flight officer leaves and comes back.
  g.crew[2].history[2] = kIdle;
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{164}));
  EXPECT_TRUE(new_messages([&] { officer_reports(g); }).empty());
  EXPECT_FALSE(event_recorded(g, 165, 0));
  g.crew[2].history[2] = kOnStation;
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{165}));
  EXPECT_TRUE(event_recorded(g, 164, 0));
  EXPECT_TRUE(new_messages([&] { officer_reports(g); }).empty());
  EXPECT_FALSE(event_recorded(g, 164, 0));
  // On station but away from the station compartment: nothing.
  move_member(g, 2, 13);
  g.crew[2].history[2] = kOnStation;
  forget_event(g, 165, 0);
  EXPECT_TRUE(new_messages([&] { officer_reports(g); }).empty());
}

TEST_F(Routines, StockReportsComeBackAfterARefill) {
  g.crew[6].ai = 30;
  officer_reports(g);
  // Fuel: 20 units -> low; 60 -> none, which forgets all three; 0 -> out again.
  g.set_item_quantity(71, 20);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{526}));
  g.set_item_quantity(71, 30);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{523}));
  g.set_item_quantity(71, 60);
  EXPECT_TRUE(new_messages([&] { officer_reports(g); }).empty());
  g.set_item_quantity(71, 0);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{529}));
  // The chief engineer reports fuel also while idle.
  g.crew[1].history[2] = kIdle;
  g.set_item_quantity(71, 60);
  officer_reports(g);
  g.set_item_quantity(71, 0);
  auto idle = new_messages([&] { officer_reports(g); });
  EXPECT_EQ(std::count(idle.begin(), idle.end(), 529), 1);
  // Medical stock levels.
  g.set_item_quantity(26, 0);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{418}));
  g.set_item_quantity(26, 50);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{416}));
}

TEST_F(Routines, CombatOfficerEquipmentReportsAndReadiness) {
  officer_reports(g);
  g.set_item_quantity(6, 0);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{392}));
  g.set_item_quantity(6, 5);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }), (std::vector<int>{391}));
  g.set_item_quantity(6, 20);
  officer_reports(g);
  EXPECT_FALSE(event_recorded(g, 391, 0) || event_recorded(g, 392, 0));
  // A marine preparing in the troop bay gains 4 more minutes; one elsewhere
  // or not started does not.
  struct Case {
    int compartment, countdown, after;
  } cases[] = {{42, 15, 11}, {42, 3, 0}, {42, 255, 255}, {10, 15, 15}};
  for (const Case& c : cases) {
    make_alive(90, c.compartment == 42 ? kPrepForCombat : kOnStation, c.compartment);
    g.crew[90].marine[4] = uint8_t(c.countdown);
    officer_reports(g);
    EXPECT_EQ(g.crew[90].marine[4], c.after) << c.compartment << " " << c.countdown;
  }
}

TEST_F(Routines, CommsOfficerCraftContact) {
  ASSERT_FALSE(launch_interceptor(g, 1).has_value());
  g.system_record(53 + 16 + 4).set_integrity(10);
  EXPECT_EQ(new_messages([&] { officer_reports(g); }).front(), 198);
  g.system_record(53 + 16 + 4).set_integrity(50);
  officer_reports(g);
  EXPECT_FALSE(event_recorded(g, 198, 0));
}

TEST_F(Routines, Cloning) {
  // The medical officer dies: cloning starts and runs 10 LF every 6 minutes.
  damage_member(g, 6, 255);
  cloning_minute(g);
  EXPECT_EQ(g.crew[6].flags & (kDead | kCloning), kDead | kCloning);
  EXPECT_EQ(g.crew[6].current(), kMedibay);
  // A medic is being cloned too; the power drops: both suspended, no report
  // (the medical officer is not on station).
  damage_member(g, 60, 255);
  start_cloning(g, 60);
  g.set_i16(gs::kPowerAllocation + 36, 9);
  cloning_minute(g);
  EXPECT_TRUE(g.crew[6].flags & kCloneSuspended);
  EXPECT_TRUE(g.crew[60].flags & kCloneSuspended);
  EXPECT_TRUE(messages().empty());
  g.set_i16(gs::kPowerAllocation + 36, 28);
  int minutes = 0;
  while ((g.crew[6].flags & kDead) && minutes < 100) {
    cloning_minute(g);
    ++minutes;
  }
  EXPECT_EQ(minutes, 59);  // the first tick came with the start
  EXPECT_FALSE(g.crew[6].flags & (kDead | kCloning | kCloneSuspended));
  EXPECT_EQ(g.crew[6].in, 17);
  EXPECT_EQ(std::count(g.compartments[17].occupants.begin(), g.compartments[17].occupants.end(), 6), 1);
  EXPECT_TRUE(messages().empty());  // the medical officer was not on station
  // With the officer back on station the next clone's end and suspension are reported.
  g.crew[6].history[2] = kOnStation;
  g.crew[60].lf = 90;
  g.crew[60].counter[0] = 5;
  g.set_i16(gs::kPowerAllocation + 36, 9);
  cloning_minute(g);
  EXPECT_EQ(messages(), (std::vector<int>{429}));
  g.set_i16(gs::kPowerAllocation + 36, 28);
  cloning_minute(g);
  EXPECT_EQ(messages(), (std::vector<int>{429, 428}));
  for (const auto& m : g.messages) EXPECT_EQ(m.kind, 6);
  EXPECT_TRUE(is_alive(g, 60));
}

TEST_F(Routines, CloningStartsSuspendedWithoutPower) {
  damage_member(g, 6, 255);
  g.set_i16(gs::kPowerAllocation + 36, 0);
  g.set_i16(gs::kNuclearPower, 0);
  g.set_i16(gs::kSolarPower, 0);
  cloning_minute(g);
  EXPECT_EQ(g.crew[6].flags & (kDead | kCloneSuspended | kCloning), kDead | kCloneSuspended);
}

TEST_F(Routines, EscapeeStealsAnInterceptor) {
  make_alive(120, kEscaped, 47);
  escape_check(g);
  EXPECT_EQ(interceptor_state(g, 0), 16);
  EXPECT_EQ(g.u8(gs::kBayInterceptor), 255);
  EXPECT_EQ(messages().back(), 401);
  // A refused launch steals nothing.
  make_alive(121, kEscaped, 48);
  g.system_record(43).set_integrity(0);
  escape_check(g);
  EXPECT_EQ(interceptor_state(g, 1), 6);
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 1), 1);
}

TEST_F(Routines, EscapeeStealsAShuttleWithCargo) {
  g.set_item_quantity(0, 300);
  recount_spaces(g);
  make_alive(160, kEscaped, 53);
  base::rng().seed(3);
  escape_check(g);
  EXPECT_EQ(shuttle_state(g, 2), 16);
  size_t cargo = GameState::shuttle_offset(2) + gs::kShCargo;
  int taken = g.i16(cargo);
  EXPECT_EQ(g.item_quantity(0) + taken, 300);
  GameState copy = g;
  recount_spaces(copy);
  EXPECT_EQ(copy.bay_free(0), g.bay_free(0));
}

TEST_F(Routines, MarineRotation) {
  g.crew[77].ff = 50;  // tired on station
  officer_reports(g);
  EXPECT_EQ(g.crew[77].current(), kIdle);
  EXPECT_EQ(g.crew[87].current(), kOnStation);  // the first rested idle marine
  // An intruder aboard: five marines search, with reports 394 and 395.
  make_alive(200, 335, 22);
  auto msgs = new_messages([&] { officer_reports(g); });
  EXPECT_EQ(msgs, (std::vector<int>{394, 395}));
  int searching = 0;
  for (int s = 77; s <= 116; ++s) searching += g.crew[size_t(s)].current() == kSearching;
  EXPECT_EQ(searching, 5);
  // A tired searcher is relieved by a fresh marine on station.
  int tired = -1;
  for (int s = 77; s <= 116 && tired < 0; ++s)
    if (g.crew[size_t(s)].current() == kSearching) tired = s;
  g.crew[size_t(tired)].lf = 50;
  officer_reports(g);
  EXPECT_EQ(g.crew[size_t(tired)].current(), kIdle);
  searching = 0;
  for (int s = 77; s <= 116; ++s) searching += g.crew[size_t(s)].current() == kSearching;
  EXPECT_EQ(searching, 5);
}

TEST_F(Routines, MedicRotation) {
  // Five medics always search; they count towards the ten working.
  g.crew[6].ai = 10;
  officer_reports(g);
  int searching = 0, on_station = 0;
  for (int s = 57; s <= 76; ++s) {
    searching += g.crew[size_t(s)].current() == kSearching;
    on_station += g.crew[size_t(s)].current() == kOnStation;
  }
  EXPECT_EQ(searching, 5);
  EXPECT_EQ(on_station, 5);
  // A tired searcher is made idle when nobody can relieve it.
  for (int s = 57; s <= 76; ++s) g.crew[size_t(s)].ff = 30;
  officer_reports(g);
  for (int s = 57; s <= 76; ++s) EXPECT_EQ(g.crew[size_t(s)].current(), kIdle) << s;
}

TEST_F(Routines, SystemEngineerRotation) {
  g.crew[17].history[2] = 31;  // repairing engineering's system, tired
  g.crew[17].ff = 40;
  officer_reports(g);
  EXPECT_EQ(g.crew[17].current(), kIdle);
  int on_31 = 0;
  for (int s = 17; s <= 36; ++s) on_31 += g.crew[size_t(s)].current() == 31;
  EXPECT_EQ(on_31, 1);
}

TEST_F(Routines, DroneMining) {
  size_t d = GameState::drone_offset(2);
  g.set_i16(d, 10);
  g.set_i16(d + gs::kDrPlace, 12);
  g.set_u8(d + gs::kDrIntegrity, 50);
  for (int m = 0; m < 400; ++m) drone_minute(g, 2);
  EXPECT_EQ(drone_units(g, 2), 1000);
  EXPECT_EQ(drone_fill_text(g, 2), "FULL");
  for (int j = 0; j < 5; ++j) {
    int item = g.i16(d + gs::kDrItems + 2 * size_t(j));
    EXPECT_TRUE(item >= 42 && item <= 93) << item;
    for (int k = 0; k < j; ++k) EXPECT_NE(item, g.i16(d + gs::kDrItems + 2 * size_t(k)));
  }
  EXPECT_EQ(g.u8(d + gs::kDrIntegrity), 100);
  // Out-of-range item numbers count as empty slots.
  g.set_i16(d + gs::kDrItems, 5000);
  EXPECT_EQ(drone_units(g, 2), 1000 - g.i16(d + gs::kDrQuantities));
}

TEST_F(Routines, WalkEndsOnLoopedLinksAndFindsTheWay) {
  EXPECT_TRUE(reachable(g, 9, 50));
  EXPECT_EQ(next_step(g, 9, 17), 7);
  EXPECT_EQ(next_step(g, 7, 17), 1);
  EXPECT_FALSE(reachable(g, 3, 59));
  // A loop 2-3-4-2 (a loaded file's links need not form a tree).
  link_compartments(g, 3, 4);
  EXPECT_TRUE(reachable(g, 3, 45));
  EXPECT_EQ(walk_find(g, 3, [](int) { return false; }), -1);
  EXPECT_TRUE(compartment_aboard(g, 47));
  unlink_compartments(g, 33, 47);
  EXPECT_FALSE(compartment_aboard(g, 47));
  // head_for: history shifted and a reachable destination; unreachable: stay.
  head_for(g, 20, 31, 30);
  EXPECT_EQ(g.crew[20].current(), 31);
  EXPECT_EQ(g.crew[20].heading, 30);
  head_to(g, 20, 47);
  EXPECT_EQ(g.crew[20].heading, g.crew[20].in);
}

TEST_F(Routines, DeckRadiation) {
  for (int d = 0; d < 4; ++d) EXPECT_FALSE(deck_radiated(g, d));
  set_compartment_radiated(g, 1, true);  // the turbo shaft: deck 1 only
  EXPECT_TRUE(deck_radiated(g, 0));
  EXPECT_FALSE(deck_radiated(g, 1) || deck_radiated(g, 2) || deck_radiated(g, 3));
  set_compartment_radiated(g, 1, false);
  set_compartment_radiated(g, 47, true);  // through the flight deck and its bay
  EXPECT_TRUE(deck_radiated(g, 2));
  EXPECT_FALSE(deck_radiated(g, 0));
  EXPECT_EQ(compartment_status(g, 47) & 1, 1);
  // Hostile: flagged, intruder, escaped guest or prisoner; never while held.
  make_alive(120, kEscaped, 19);
  EXPECT_TRUE(is_hostile(g, 120));
  g.crew[120].history[2] = kDetention;
  EXPECT_FALSE(is_hostile(g, 120));
  make_alive(199, kIdle, 19);
  EXPECT_TRUE(is_hostile(g, 199));
  EXPECT_FALSE(is_hostile(g, 20));
  g.crew[20].flags |= kHostile;
  EXPECT_TRUE(is_hostile(g, 20));
}

}  // namespace
