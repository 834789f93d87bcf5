// Craft, transporter and the minute routines over a new game on the
// fixture's tables.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/world/craft.h"
#include "frontend/world/repair.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/routines.h"
#include "frontend/world/stores.h"
#include "frontend/world/transporter.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;

namespace {

// Each test begins from a new game built on the fixture's tables. ic and sh give the byte offsets
// of the interceptor and shuttle records inside the state, which are read and written with g.i16.
class Craft : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  size_t ic(int n) const { return GameState::interceptor_offset(n); }
  size_t sh(int n) const { return GameState::shuttle_offset(n); }
  void integrity(int s, int v) { g.system_record(s).set_integrity(v); }
  // Checks one direction only, whether b is listed among a's neighbours; the berthing test checks
  // both directions itself.
  bool linked(int a, int b) const {
    const auto& nb = g.compartments[size_t(a)].neighbours;
    return std::find(nb.begin(), nb.end(), b) != nb.end();
  }
  int housed_in(int c) const { return int(g.compartments[size_t(c)].systems.size()); }
  bool has_message(int number) const {
    for (const auto& m : g.messages)
      if (m.number == number) return true;
    return false;
  }
  int count_message(int number) const {
    int n = 0;
    for (const auto& m : g.messages) n += m.number == number;
    return n;
  }
  void put(int slot, int c) { move_member(g, slot, c); }
  // Resets the slot to a fresh member of its class, places it in compartment c and writes code
  // into history[2], the word these tests use to put a member on a task.
  void make_alive(int slot, int code, int c) {
    init_crew_member(g.crew[size_t(slot)], crew_class(slot));
    put(slot, c);
    g.crew[size_t(slot)].history[2] = int16_t(code);
  }
  GameState g;
};

// Interceptor 1 (index 0) starts available, in state 6, in bay 1. A refusal therefore leaves the
// bay byte at 0, while a launch sets it to 255 and the state to 10. A refusal keeps whatever state
// it was given, except that a reactor below 10 leaves state 9, the value the offline case reports.
// A bay system or the flight deck at integrity 14 refuses the launch; at 15 the launch goes ahead.
TEST_F(Craft, LaunchInterceptorRefusalsInOrder) {
  struct Case {
    const char* what;
    std::function<void(Craft&)> setup;
    const char* text;  // nullptr: launched
    int state;
    int bay0;          // bay byte of bay 1 afterwards
  } cases[] = {
      {"ready", [](Craft&) {}, nullptr, 10, 255},
      {"reactor 10", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcReactor, 10); }, nullptr, 10, 255},
      {"reactor 9", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcReactor, 9); }, "INTERCEPTOR 1 IC REACTOR POWER LESS THAN 10", 9, 0},
      {"destroyed", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 3); }, "INTERCEPTOR 1 IS DESTROYED", 3, 0},
      {"pods", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 13); }, "INTERCEPTOR 1 IS DESTROYED", 13, 0},
      {"readying", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 7); }, "INTERCEPTOR 1 IS STILL READYING", 7, 0},
      {"repair", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 8); }, "INTERCEPTOR 1 IS UNDER REPAIR", 8, 0},
      {"offline", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 9); }, "INTERCEPTOR 1 IS OFFLINE", 9, 0},
      {"deployed", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 10); }, "INTERCEPTOR 1 IS ALREADY DEPLOYED", 10, 0},
      {"stolen", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 16); }, "INTERCEPTOR 1 IS STOLEN", 16, 0},
      {"returning", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 15); }, "INTERCEPTOR 1 IS NOT AVAILABLE", 15, 0},
      {"state 0", [](Craft& t) { t.g.set_i16(t.ic(0) + gs::kIcState, 0); }, "INTERCEPTOR 1 IS NOT AVAILABLE", 0, 0},
      {"in no bay", [](Craft& t) { t.g.set_u8(gs::kBayInterceptor, 255); }, "INTERCEPTOR 1 IS NOT AVAILABLE", 6, 255},
      {"bay byte out of range", [](Craft& t) { t.g.set_u8(gs::kBayInterceptor, 7); }, "INTERCEPTOR 1 IS NOT AVAILABLE", 6, 7},
      {"copilot away", [](Craft& t) { t.put(10, 32); }, "INTERCEPTOR 1 IS MISSING PILOT(S)", 6, 0},
      {"bay system", [](Craft& t) { t.integrity(34, 14); }, "INTERCEPTOR BAY 1 IS BADLY DAMAGED", 6, 0},
      {"bay system 15", [](Craft& t) { t.integrity(34, 15); }, nullptr, 10, 255},
      {"flight deck", [](Craft& t) { t.integrity(43, 14); }, "FLIGHT DECK IS BADLY DAMAGED", 6, 0},
      {"launch control", [](Craft& t) { t.g.set_i16(gs::kPowerAllocation + 28, 0); }, "LAUNCH CONTROL NEEDS POWER", 6, 0},
      {"other pair's equipment", [](Craft& t) { t.integrity(33, 0); }, nullptr, 10, 255},
  };
  // A fresh game for each case keeps one case's setup from reaching the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_game(g, 0);
    c.setup(*this);
    RuleText r = launch_interceptor(g, 0);
    if (c.text) {
      ASSERT_TRUE(r.has_value());
      EXPECT_EQ(*r, c.text);
    } else {
      // The streamed *r is only evaluated when the expectation fails, that is, when r holds a
      // text.
      EXPECT_FALSE(r.has_value()) << *r;
    }
    EXPECT_EQ(g.i16(ic(0) + gs::kIcState), c.state);
    EXPECT_EQ(g.u8(gs::kBayInterceptor), c.bay0);
    EXPECT_EQ(g.i16(ic(0) + gs::kIcReactor) >= 9, true);
    // A launch cuts the link between bay compartment 33 and compartment 47 and takes the
    // interceptor's systems out of the bay. It also marks system 53 as housed nowhere (-1), sets
    // both pilots' first pilot word to 1 and queues message 211.
    if (!c.text) {
      EXPECT_FALSE(linked(33, 47));
      EXPECT_EQ(housed_in(33), 1);  // only the bay's own system
      EXPECT_EQ(g.system_record(53).compartment(), -1);
      EXPECT_EQ(g.crew[9].pilot_words[0], 1);
      EXPECT_EQ(g.crew[10].pilot_words[0], 1);
      EXPECT_TRUE(has_message(211));
    } else {
      EXPECT_FALSE(has_message(211));
    }
  }
}

// The loss is 5 plus a draw below 16 from the shared generator, so a copy seeded the same way
// predicts it: from 100 the reactor ends between 80 and 95. The refusal keeps state 6, and bay 2's
// byte still holds interceptor index 1.
TEST_F(Craft, LaunchEquipmentFailureCostsReactorPowerAndSaysSo) {
  for (uint32_t seed : {1u, 2u, 3u, 77u}) {
    new_game(g, 0);
    base::rng().seed(seed);
    base::Rng expect(seed);
    integrity(32, 14);
    RuleText r = launch_interceptor(g, 1);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, "LAUNCH EQUIPMENT IS BADLY DAMAGED");
    int reactor = g.i16(ic(1) + gs::kIcReactor);
    EXPECT_EQ(reactor, 100 - 5 - expect.below(16));
    EXPECT_GE(reactor, 80);
    EXPECT_LE(reactor, 95);
    EXPECT_EQ(g.i16(ic(1) + gs::kIcState), 6);
    EXPECT_EQ(g.u8(gs::kBayInterceptor + 1), 1);
  }
  // At 3 the loss stops at 0.
  new_game(g, 0);
  integrity(32, 14);
  g.set_i16(ic(0) + gs::kIcReactor, 3);
  launch_interceptor(g, 0);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcReactor), 0);
}

TEST_F(Craft, LaunchTestsTheBayTheInterceptorStandsIn) {
  // Interceptor 1 stands in bay 3, interceptor 3 in bay 1.
  g.set_u8(gs::kBayInterceptor + 0, 2);
  // Each bay byte holds the index of the interceptor standing in that bay, so byte 2 = 0 puts
  // interceptor 1 in bay 3. Bay 1's system 34 and equipment system 32 then do not count; bay 3's
  // system 36 and system 33 decide instead. The later launch frees bay 3's byte and leaves bay
  // 1's.
  g.set_u8(gs::kBayInterceptor + 2, 0);
  integrity(34, 0);
  integrity(32, 0);
  integrity(36, 10);
  RuleText r = launch_interceptor(g, 0);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, "INTERCEPTOR BAY 3 IS BADLY DAMAGED");
  integrity(36, 100);
  integrity(33, 10);
  EXPECT_EQ(launch_interceptor(g, 0).value_or(""), "LAUNCH EQUIPMENT IS BADLY DAMAGED");
  integrity(33, 100);
  // Restores the reactor that the equipment refusal drained.
  g.set_i16(ic(0) + gs::kIcReactor, 100);
  EXPECT_FALSE(launch_interceptor(g, 0).has_value());
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 2), 255);
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 0), 2);
}

// Both pilots are moved away and a live member on code 335 sits in interceptor 1's compartment 47.
// The launch still succeeds, but it queues no message 211 and leaves the pilot words at 0.
TEST_F(Craft, HijackLaunchesWithoutPilots) {
  put(9, 32);
  put(10, 32);
  make_alive(200, 335, 47);
  EXPECT_FALSE(launch_interceptor(g, 0).has_value());
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 10);
  EXPECT_FALSE(has_message(211));
  EXPECT_EQ(g.crew[9].pilot_words[0], 0);
}

// Launching interceptors 1 and 2 frees bays 1 and 2. With bay systems 34 at 60 and 35 at 90,
// berthing picks bay 2, links it both ways with compartment 47 and houses 16 craft systems there
// beside the bay's own.
TEST_F(Craft, BerthingChoosesTheBestFreeBay) {
  // Only a craft that is out and in no bay can berth.
  EXPECT_EQ(berth_interceptor(g, 0).value_or(""), "INTERCEPTOR 1 IS NOT AVAILABLE");
  EXPECT_EQ(std::count(g.compartments[33].neighbours.begin(), g.compartments[33].neighbours.end(), 47), 1);
  ASSERT_FALSE(launch_interceptor(g, 0).has_value());
  ASSERT_FALSE(launch_interceptor(g, 1).has_value());
  g.set_i16(ic(0) + gs::kIcState, 15);
  integrity(34, 60);
  integrity(35, 90);
  ASSERT_FALSE(berth_interceptor(g, 0).has_value());
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 1), 0);  // the better bay 2
  EXPECT_TRUE(linked(34, 47) && linked(47, 34));
  EXPECT_EQ(housed_in(34), 17);
  EXPECT_EQ(g.system_record(53 + 5).compartment(), 34);
  EXPECT_TRUE(has_message(219));
  // Readying: 15 with the combat officer on station, two flight engineers.
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 7);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcReadying), 15);
  int readying = 0;
  for (int s = 37; s <= 56; ++s) readying += g.crew[size_t(s)].current() == 314;
  EXPECT_EQ(readying, 2);
  // Bay 1's equipment pair fails: the free bay with the best bay system.
  EXPECT_EQ(berth_interceptor(g, 0).value_or(""), "INTERCEPTOR 1 IS NOT AVAILABLE");
  g.set_i16(ic(1) + gs::kIcState, 10);
  integrity(34, 14);
  // Bay 1 at integrity 14 is unusable, and bays 3 and 4 still hold interceptors 3 and 4, so no bay
  // is free.
  EXPECT_EQ(berth_interceptor(g, 1).value_or(""), "NO INTERCEPTOR BAYS ARE AVAILABLE");
  integrity(34, 40);
  integrity(32, 5);
  // With bay 1 at 40 the berth succeeds even though system 32 is at 5, so that equipment does not
  // bar a berth the way it bars a launch.
  EXPECT_FALSE(berth_interceptor(g, 1).has_value());
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 0), 1);
  // Refusals before the bay choice.
  ASSERT_FALSE(launch_interceptor(g, 2).has_value());
  integrity(43, 0);
  EXPECT_EQ(berth_interceptor(g, 2).value_or(""), "FLIGHT DECK IS BADLY DAMAGED");
  integrity(43, 100);
  g.set_i16(gs::kPowerAllocation + 28, 0);
  EXPECT_EQ(berth_interceptor(g, 2).value_or(""), "LAUNCH CONTROL NEEDS POWER");
}

// With the combat officer and chief engineer away, the readying work is 25 plus a draw below 11,
// rather than the 15 seen with the officer on station.
TEST_F(Craft, ReadyingWithoutOfficers) {
  ASSERT_FALSE(launch_interceptor(g, 3).has_value());
  g.crew[5].history[2] = kIdle;  // combat officer away
  g.crew[1].history[2] = kIdle;  // chief engineer away: nobody redistributes
  base::rng().seed(9);
  base::Rng expect(9);
  ASSERT_FALSE(berth_interceptor(g, 3).has_value());
  EXPECT_EQ(g.i16(ic(3) + gs::kIcReadying), 25 + expect.below(11));
  EXPECT_EQ(g.i16(ic(3) + gs::kIcState), 9);  // nobody readies it
}

// In one minute the reactor climbs from 50 but stops at 55, the integrity of the craft's system 53
// + 6. That costs 5 units of item 71 (100 to 95), and two engineers cut readying from 15 to 13.
// Once the system is back at 100, the reactor reaches 100 after 45 more units, leaving 50.
// Readying of 15 at 2 a minute ends in minute 8.
TEST_F(Craft, InterceptorMinuteChargesReadiesAndRefills) {
  ASSERT_FALSE(launch_interceptor(g, 0).has_value());
  ASSERT_FALSE(berth_interceptor(g, 0).has_value());
  g.set_i16(ic(0) + gs::kIcReactor, 50);
  g.set_item_quantity(71, 100);
  integrity(53 + 6, 55);
  interceptor_minute(g, 0, 1);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcReactor), 55);  // capped by its system 6
  EXPECT_EQ(g.item_quantity(71), 95);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcReadying), 13);
  integrity(53 + 6, 100);
  int minutes = 1;
  while (g.i16(ic(0) + gs::kIcState) == 7 && minutes < 100) {
    interceptor_minute(g, 0, 1);
    ++minutes;
  }
  // Charging ends at 100 in minute 6; the readying work (2 a minute) in minute 8.
  EXPECT_EQ(g.i16(ic(0) + gs::kIcReactor), 100);
  EXPECT_EQ(g.item_quantity(71), 50);
  EXPECT_EQ(minutes, 8);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 6);
  for (int s = 37; s <= 56; ++s) EXPECT_NE(g.crew[size_t(s)].current(), 314);
  // Engineers gone: offline; the pair's equipment working again restarts it.
  g.set_i16(ic(0) + gs::kIcState, 7);
  interceptor_minute(g, 0, 1);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 9);
  integrity(32, 0);
  interceptor_minute(g, 0, 1);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 9);
  integrity(32, 100);
  interceptor_minute(g, 0, 1);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 7);
  // Under repair: an unstaffed system is suspended and readying starts.
  g.set_i16(ic(0) + gs::kIcState, 8);
  // A system in state 4 with nobody assigned becomes state 5, and the craft moves from under
  // repair (8) to readying (7).
  g.system_record(53 + 2).set_state(4);
  interceptor_minute(g, 0, 1);
  EXPECT_EQ(g.system_record(53 + 2).state(), 5);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 7);
}

// Mission 2 wants item 257 in loadout slots 6 and 7; slot 6 holds item 300 and the rest hold 9999.
// With one 257 in stock, slot 6 takes it and item 300 returns to stock, while slot 7 keeps 9999. A
// copy recounted from scratch must show the same bay free space.
TEST_F(Craft, RefillLoadout) {
  g.set_interceptor_mission(0, 2);  // wants 257 in slots 6 and 7
  for (int s = 0; s < 10; ++s) g.set_i16(ic(0) + gs::kIcLoadout + 2 * size_t(s), s == 6 ? 300 : 9999);
  g.set_item_quantity(257, 1);
  g.set_item_quantity(300, 0);
  recount_spaces(g);
  refill_loadout(g, 0);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcLoadout + 12), 257);  // the old item went back
  EXPECT_EQ(g.i16(ic(0) + gs::kIcLoadout + 14), 9999);  // none left for slot 7
  EXPECT_EQ(g.item_quantity(257), 0);
  EXPECT_EQ(g.item_quantity(300), 1);
  GameState copy = g;
  recount_spaces(copy);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(g.bay_free(b), copy.bay_free(b));
  // Manual arming or a mission outside 0..9 leaves the loadout.
  g.set_item_quantity(257, 1);
  // Stock of 257 is restored first, so an unchanged slot 7 means the refill was refused, not
  // starved of items.
  g.set_u8(ic(0) + gs::kIcArming, 12);
  refill_loadout(g, 0);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcLoadout + 14), 9999);
  g.set_u8(ic(0) + gs::kIcArming, 11);
  g.set_i16(ic(0) + gs::kIcMission, 32767);
  refill_loadout(g, 0);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcLoadout + 14), 9999);
}

// Evacuation leaves the craft in state 13 with crew member 11 on task 311. Recovering the pods
// makes it destroyed (3), returns the member idle to compartment 32 and queues messages 224 and
// 228.
TEST_F(Craft, Losses) {
  ASSERT_FALSE(launch_interceptor(g, 1).has_value());
  interceptor_evacuated(g, 1);
  EXPECT_EQ(g.i16(ic(1) + gs::kIcState), 13);
  EXPECT_EQ(g.crew[11].current(), 311);
  recover_pods(g, 1);
  EXPECT_EQ(g.i16(ic(1) + gs::kIcState), 3);
  EXPECT_EQ(g.crew[11].in, 32);
  EXPECT_EQ(g.crew[11].current(), kIdle);
  EXPECT_TRUE(has_message(224) && has_message(228));
  // Lost in its bay: crew dead, bay freed and unlinked, systems out.
  interceptor_lost(g, 2);
  EXPECT_EQ(g.u8(gs::kBayInterceptor + 2), 255);
  EXPECT_FALSE(linked(35, 49));
  EXPECT_EQ(housed_in(35), 1);
  EXPECT_TRUE(g.crew[13].flags & kDead);
  EXPECT_TRUE(has_message(237));
  // Shuttle 0 lost aboard: crew dead, drone destroyed, ATV lost.
  make_alive(80, 327, 51);
  // Losing shuttle 1 with its ATV aboard takes 12 and 14 systems off compartment 41 (48 to 36 and
  // 56 to 42). It also writes 3 into the drone's first word and into the ATV's state, and sets the
  // shuttle's ATV byte to 99.
  shuttle_lost(g, 0);
  EXPECT_EQ(g.i16(sh(0) + gs::kShState), 3);
  EXPECT_TRUE(g.crew[80].flags & kDead);
  EXPECT_EQ(g.i16(GameState::drone_offset(0)), 3);
  EXPECT_EQ(g.i16(GameState::atv_offset(0) + gs::kAtvState), 3);
  EXPECT_EQ(g.u8(sh(0) + gs::kShAtv), 99);
  EXPECT_FALSE(linked(41, 51) || linked(41, 55));
  EXPECT_EQ(housed_in(41), 2 + 36 + 42);
  EXPECT_TRUE(has_message(263));
}

// Each refused state has its own text. The crew is added only after these checks, so the
// empty-crew text shows up at state 6.
TEST_F(Craft, ShuttleLaunchAndDock) {
  struct Case {
    int state;
    const char* text;
  } refusals[] = {{3, "SHUTTLE 2 IS DESTROYED"},    {10, "SHUTTLE 2 IS ALREADY DEPLOYED"}, {16, "SHUTTLE 2 IS STOLEN"},
                  {8, "SHUTTLE 2 IS UNDER REPAIR"}, {15, "SHUTTLE 2 IS NOT AVAILABLE"},   {0, "SHUTTLE 2 IS NOT AVAILABLE"}};
  for (const Case& c : refusals) {
    g.set_i16(sh(1) + gs::kShState, c.state);
    EXPECT_EQ(launch_shuttle(g, 1).value_or(""), c.text);
  }
  g.set_i16(sh(1) + gs::kShState, 6);
  EXPECT_EQ(launch_shuttle(g, 1).value_or(""), "SHUTTLE 2 HAS NO CREW ON BOARD");
  make_alive(90, 328, 52);
  integrity(46, 14);
  EXPECT_EQ(launch_shuttle(g, 1).value_or(""), "SHUTTLE LAUNCH BAY IS DESTROYED");
  integrity(46, 100);
  g.set_i16(gs::kPowerAllocation + 28, 0);
  EXPECT_EQ(launch_shuttle(g, 1).value_or(""), "LAUNCH CONTROL NEEDS POWER");
  g.set_i16(gs::kPowerAllocation + 28, 24);
  // Docking a shuttle that is not out changes nothing.
  EXPECT_EQ(dock_shuttle(g, 1).value_or(""), "SHUTTLE 2 IS NOT AVAILABLE");
  EXPECT_EQ(housed_in(41), 2 + 48 + 56);
  // Launching takes shuttle 2 and its ATV 2 out of compartment 41 (12 and 14 systems) and cuts
  // 41's links to 52 and 56.
  ASSERT_FALSE(launch_shuttle(g, 1).has_value());
  EXPECT_EQ(g.i16(sh(1) + gs::kShState), 10);
  EXPECT_EQ(housed_in(41), 2 + 36 + 42);  // shuttle 2 and its ATV 2 left
  EXPECT_FALSE(linked(41, 52) || linked(41, 56));
  EXPECT_TRUE(has_message(252));
  // Deploy the carried ATV and drone, then dock: the ATV stays below.
  EXPECT_EQ(deploy_carried_atv(g, 1, 12), 0);
  EXPECT_EQ(atv_state_text(g, 1), "DEPLOYED ON OUTPOST K");
  EXPECT_EQ(deploy_carried_drone(g, 1, 12), 0);
  EXPECT_EQ(drone_state_text(g, 1), "OUTPOST K - 0% FULL");
  // Docking brings shuttle 2's 12 systems back and relinks 52. The deployed ATV stays below, so 41
  // keeps 42 ATV systems and no link to 56.
  ASSERT_FALSE(dock_shuttle(g, 1).has_value());
  EXPECT_EQ(g.i16(sh(1) + gs::kShState), 6);
  EXPECT_EQ(housed_in(41), 2 + 48 + 42);
  EXPECT_TRUE(linked(41, 52) && !linked(41, 56));
  EXPECT_TRUE(has_message(260));
  EXPECT_EQ(dock_shuttle(g, 1).value_or(""), "SHUTTLE 2 IS NOT AVAILABLE");
  EXPECT_EQ(housed_in(41), 2 + 48 + 42);
  EXPECT_EQ(atv_state_text(g, 0), "LOADED ON SHUTTLE 1");
  EXPECT_EQ(drone_state_text(g, 2), "LOADED ON SHUTTLE 3");
}

// load_atv answers 1 for a refusal and 0 for success. ATV 2 stays tied to shuttle 2 until that
// shuttle's byte goes out of range (200), which counts as carrying none. A destroyed ATV is
// refused even onto an empty shuttle.
TEST_F(Craft, CarriageAndFreeSpace) {
  EXPECT_EQ(shuttle_free(g, 0), 2000);
  EXPECT_EQ(load_atv(g, 1, 0), 1);  // shuttle 1 already carries ATV 1
  g.set_u8(sh(0) + gs::kShAtv, 99);
  EXPECT_EQ(load_atv(g, 1, 0), 1);  // ATV 2 is carried by shuttle 2
  g.set_u8(sh(1) + gs::kShAtv, 200);  // out of range: carries none
  EXPECT_EQ(carried_atv(g, 1), -1);
  EXPECT_EQ(load_atv(g, 1, 0), 0);
  EXPECT_EQ(carried_atv(g, 0), 1);
  g.set_i16(GameState::atv_offset(2) + gs::kAtvState, 3);
  g.set_u8(sh(2) + gs::kShAtv, 99);
  EXPECT_EQ(load_atv(g, 2, 2), 1);  // destroyed
}

// Two members sit on code 327 in shuttle 1's compartment 51. One boards the carried ATV and moves
// to 55 on code 344, so deploying the shuttle team sends only the other to compartment 59. A
// recall naming another place moves nobody; the right place brings the member back on 327.
TEST_F(Craft, TeamsGoDownAndComeBack) {
  make_alive(80, 327, 51);
  make_alive(81, 327, 51);
  g.set_i16(sh(0) + gs::kShOrder, 1);
  ASSERT_FALSE(launch_shuttle(g, 0).has_value());
  EXPECT_EQ(board_carried_atv(g, 0, 81), 0);
  EXPECT_EQ(g.crew[81].current(), 344);
  EXPECT_EQ(g.crew[81].in, 55);
  deploy_shuttle_team(g, 0, 12);
  EXPECT_EQ(g.crew[80].in, 59);
  EXPECT_EQ(g.crew[80].current(), kDeployedAt);
  EXPECT_EQ(g.crew[80].nav_place, 12);
  EXPECT_EQ(g.crew[80].sublocation, 1);
  EXPECT_EQ(g.crew[81].in, 55);
  recall_shuttle_team(g, 0, 3);  // another place: nobody
  EXPECT_EQ(g.crew[80].in, 59);
  recall_shuttle_team(g, 0, 12);
  EXPECT_EQ(g.crew[80].in, 51);
  EXPECT_EQ(g.crew[80].current(), 327);
  ASSERT_EQ(deploy_carried_atv(g, 0, 12), 0);
  // A member holding code 344 but standing in compartment 30, outside the ATV, does not go down
  // and ends idle.
  make_alive(82, 344, 30);
  deploy_atv_team(g, 0);
  EXPECT_EQ(g.crew[81].in, 59);
  EXPECT_EQ(g.crew[82].current(), kIdle);
  recall_atv_team(g, 0, 12);
  EXPECT_EQ(g.crew[81].in, 55);
  EXPECT_EQ(g.crew[81].current(), 344);
}

// Every case refuses both directions with the same text and leaves the 7 units in transfer slot 0.
// With both systems down, the transporter's text comes first.
TEST_F(Craft, TransporterChecks) {
  struct Case {
    const char* what;
    std::function<void(Craft&)> setup;
    const char* text;
  } cases[] = {
      {"officer away", [](Craft& t) { t.g.crew[8].history[2] = kIdle; }, "TACTICAL OFFICER NOT ON-STATION"},
      {"officer dead", [](Craft& t) { damage_member(t.g, 8, 255); }, "TACTICAL OFFICER NOT ON-STATION"},
      {"transporter", [](Craft& t) { t.integrity(6, 14); }, "TRANSPORTER IS DESTROYED"},
      {"power", [](Craft& t) { t.g.set_i16(gs::kPowerAllocation + 32, 4); }, "TRANSPORTER NEEDS POWER"},
      {"computer", [](Craft& t) { t.integrity(12, 0); }, "TACTICAL COMPUTER IS DESTROYED"},
      {"both fail: the first wins", [](Craft& t) { t.integrity(6, 0), t.integrity(12, 0); }, "TRANSPORTER IS DESTROYED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_game(g, 0);
    c.setup(*this);
    g.set_i16(gs::kTransferStore, 7);
    EXPECT_EQ(transport_down(g, 12), c.text);
    EXPECT_EQ(transport_up(g, 12), c.text);
    EXPECT_EQ(g.transfer_quantity(0), 7);
  }
}

// Sending down with nobody on the transporter still empties the store: 7 units of item 0 raise the
// free word from 1479 to 1500, 3 each. Member 80, already deployed, is not sent again, and member
// 81 on place 3 stays below on the way up.
TEST_F(Craft, TransporterRoundTrip) {
  EXPECT_EQ(transport_up(g, 12), "NOONE READY TO TRANSPORT");
  g.set_i16(gs::kTransferStore, 7);
  g.set_i16(gs::kTransferFree, 1479);
  EXPECT_EQ(transport_down(g, 12), "");  // nobody went, yet the store is emptied
  EXPECT_EQ(g.transfer_quantity(0), 0);
  EXPECT_EQ(transfer_free(g), 1500);
  make_alive(80, kTransporter, 5);
  EXPECT_EQ(transport_down(g, 12), "1 PERSON DEPLOYED");
  make_alive(81, kTransporter, 5);
  make_alive(170, kTransporter, 5);
  EXPECT_EQ(transport_down(g, 12), "2 PEOPLE DEPLOYED");
  for (int s : {80, 81, 170}) {
    EXPECT_EQ(g.crew[size_t(s)].in, 59);
    EXPECT_EQ(g.crew[size_t(s)].current(), kDeployedAt);
    g.crew[size_t(s)].history[2] = kExtract;
  }
  g.crew[81].nav_place = 3;
  EXPECT_EQ(transport_up(g, 12), "2 PEOPLE EXTRACTED");
  EXPECT_EQ(g.crew[80].in, 5);
  EXPECT_EQ(g.crew[80].current(), kIdle);
  EXPECT_EQ(g.crew[170].current(), kOnStation);  // prisoners come up on station
  EXPECT_EQ(g.crew[81].in, 59);
}

// One draw below 10 is made per person, and a 9 kills that person, so a copy seeded the same way
// counts the dead. At integrity 26 no draw is made, and the generator state stays at its seed.
TEST_F(Craft, TransporterMalfunctionsNineInTen) {
  for (uint32_t seed : {1u, 5u, 12u}) {
    new_game(g, 0);
    integrity(6, 25);
    for (int s = 77; s <= 86; ++s) make_alive(s, kTransporter, 5);
    base::rng().seed(seed);
    base::Rng expect(seed);
    int dead = 0;
    for (int i = 0; i < 10; ++i) dead += expect.below(10) < 9 ? 0 : 1;
    std::string want = dead ? "TRANSPORTER MALFUNCTION - " + std::to_string(dead) + " DEAD" : "10 PEOPLE DEPLOYED";
    EXPECT_EQ(transport_down(g, 12), want);
  }
  // Above 25 percent no draw is made.
  new_game(g, 0);
  integrity(6, 26);
  make_alive(77, kTransporter, 5);
  base::rng().seed(4);
  transport_down(g, 12);
  EXPECT_EQ(base::rng().state(), 4u);
}

// After interceptor 1 is lost, replacing it into bay 2 is refused (1) because bay 2 is taken. Bay
// 1 accepts it: state 6, the zeroed system back at 100, relinked to 47 with 16 systems housed. A
// replaced shuttle comes with no ATV or drone (99) until replace_atv and replace_drone supply
// them.
TEST_F(Craft, ReplacementsAndShuttleMinute) {
  interceptor_lost(g, 0);
  EXPECT_EQ(replace_interceptor(g, 0, 1), 1);  // bay 2 is taken
  g.system_record(53 + 3).set_integrity(0);
  EXPECT_EQ(replace_interceptor(g, 0, 0), 0);
  EXPECT_EQ(g.i16(ic(0) + gs::kIcState), 6);
  EXPECT_EQ(g.system_record(53 + 3).integrity(), 100);
  EXPECT_EQ(g.u8(gs::kBayInterceptor), 0);
  EXPECT_TRUE(linked(33, 47));
  EXPECT_EQ(housed_in(33), 17);
  EXPECT_EQ(replace_interceptor(g, 0, 0), 1);  // not destroyed
  shuttle_lost(g, 3);
  EXPECT_EQ(replace_shuttle(g, 3), 0);
  EXPECT_EQ(g.u8(sh(3) + gs::kShAtv), 99);
  EXPECT_EQ(g.u8(sh(3) + gs::kShDrone), 99);
  EXPECT_TRUE(linked(41, 54));
  EXPECT_EQ(replace_atv(g, 3), 0);
  EXPECT_TRUE(linked(41, 58));
  EXPECT_EQ(replace_drone(g, 3), 0);
  EXPECT_EQ(drone_state_text(g, 3), "AVAILABLE");
  // A shuttle under repair: unstaffed work is suspended, then it is available.
  g.set_i16(sh(2) + gs::kShState, 8);
  g.system_record(117 + 24 + 1).set_state(4);
  shuttle_minute(g, 2);
  EXPECT_EQ(g.system_record(117 + 24 + 1).state(), 5);
  EXPECT_EQ(g.i16(sh(2) + gs::kShState), 6);
}

}  // namespace

namespace {

// The ready time is the clock plus the work left divided by the engineers on task 315, counting
// two at most, and 0 with none. With 91 work left this gives 1091 for one engineer and 1045 for
// two or three.
TEST_F(Craft, ReadyTimes) {
  g.set_u32(gs::kGameClock, 1000);
  // Readying: the work left shared by the engineer places filled (two at most).
  g.set_i16(ic(1) + gs::kIcState, kStateReadying);
  g.set_i16(ic(1) + gs::kIcReadying, 91);
  EXPECT_EQ(interceptor_ready_time(g, 1), 0u);  // nobody on it
  const int codes[3] = {315, 315, 315};
  for (int i = 0; i < 3; ++i) {
    init_crew_member(g.crew[size_t(37 + i)], crew_class(37 + i));
    g.crew[size_t(37 + i)].history[2] = int16_t(codes[i]);
    EXPECT_EQ(interceptor_ready_time(g, 1), 1000u + uint32_t(91 / std::min(i + 1, 2))) << i + 1 << " engineers";
  }
  // Under repair: the latest completion among its systems under repair.
  g.set_i16(ic(2) + gs::kIcState, kStateUnderRepair);
  // Under repair, the time is the latest finish among the craft's systems: system a with 30 work
  // and one engineer ends at 1030, system b with 80 and two at 1040. Suspending a keeps 1040.
  // craft_repair_time over interceptor 3's systems gives the same figure.
  int a = kFirstInterceptorSystem + kInterceptorSystems * 2 + 3, b = a + 5;
  for (int s : {a, b}) g.system_record(s).set_state(4);
  g.set_i16(GameState::system_offset(a) + gs::kSysWorkLeft, 30);
  g.set_i16(GameState::system_offset(b) + gs::kSysWorkLeft, 80);
  EXPECT_EQ(interceptor_ready_time(g, 2), 0u);  // nobody assigned yet
  set_engineers(g, a, 1);
  set_engineers(g, b, 2);
  EXPECT_EQ(interceptor_ready_time(g, 2), 1040u);
  set_engineers(g, a, 0);
  g.system_record(a).set_state(5);
  EXPECT_EQ(interceptor_ready_time(g, 2), 1040u);
  EXPECT_EQ(interceptor_ready_time(g, 0), 0u);  // available
  EXPECT_EQ(craft_repair_time(g, kFirstInterceptorSystem + kInterceptorSystems * 2, kInterceptorSystems), 1040u);
}

// Craft kinds take a 0-based number and show it plus one, and an unknown kind falls back to the
// ship's name. The active craft word counts 0 for the ship, 1..4 for interceptors, 5..8 for
// shuttles and 9..12 for ATVs; any other value gives the ship.
TEST_F(Craft, Labels) {
  const struct {
    int kind, number;
    const char* label;
  } cases[] = {{kLabelShip, 2, "KOLVARAN"},  {kLabelInterceptor, 0, "INTERCEPTOR 1"}, {kLabelShuttle, 3, "SHUTTLE 4"},
               {kLabelAtv, 1, "ATV 2"},      {kLabelTransporter, 0, "TRANSPORTER"}, {kLabelDrone, 2, "DRONE 3"},
               {6, 1, "KOLVARAN"},           {-1, 0, "KOLVARAN"}};
  for (const auto& c : cases) EXPECT_EQ(craft_label(c.kind, c.number), c.label) << c.kind << " " << c.number;
  const struct {
    int active;
    const char* label;
  } active[] = {{0, "KOLVARAN"}, {1, "INTERCEPTOR 1"}, {4, "INTERCEPTOR 4"}, {5, "SHUTTLE 1"}, {8, "SHUTTLE 4"},
                {9, "ATV 1"},    {12, "ATV 4"},        {13, "KOLVARAN"},    {-2, "KOLVARAN"}};
  for (const auto& c : active) {
    g.set_i16(gs::kActiveCraft, c.active);
    EXPECT_EQ(active_craft_label(g), c.label) << c.active;
  }
}

}  // namespace
