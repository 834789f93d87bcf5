// The game minute's five steps and the new ship of a commander who lost one.
#include <gtest/gtest.h>

#include <string>

#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/invariants.h"
#include "frontend/world/player_files.h"
#include "frontend/world/repair.h"
#include "frontend/world/replacement.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;
using namespace gs;

namespace {

// Fixture that starts each test from a new game for player 0 and ends it by completing any begun
// minute.
class GameMinute : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  void TearDown() override {
    // Without this, a test that stops partway through a minute would leave the next test starting
    // at a later step.
    complete_minute(g);  // the step counter is the process's
    WorldTest::TearDown();
  }
  // Saves slot 0 and returns the bytes of PLAYER0.CMD and PLAYER0.CML, so two games can be
  // compared file by file.
  std::pair<Bytes, Bytes> saved(GameState& game) {
    EXPECT_TRUE(save_current_game(game, 0));
    return {file("PLAYER0.CMD"), file("PLAYER0.CML")};
  }
  GameState g;
};

TEST_F(GameMinute, SavingCompletesABegunMinute) {
  // Both games start from seed 5 so their random draws match.
  base::rng().seed(5);
  GameState a;
  new_game(a, 0);
  // Two of the minute's steps, leaving minute_step at 2.
  steps(a, 2);
  EXPECT_EQ(minute_step(), 2);
  // Saving runs the remaining steps: the counter returns to 0 and the clock moves on one minute.
  auto first = saved(a);
  EXPECT_EQ(minute_step(), 0);
  EXPECT_EQ(a.game_clock(), kCommissionMinute + 1);

  base::rng().seed(5);
  GameState b;
  new_game(b, 0);
  advance_minutes(b, 1);
  auto second = saved(b);
  // A part-run minute finished by saving must write exactly the files of a minute run whole.
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(GameMinute, ClockCountersAndTheDailyLog) {
  // Countdown 2: after one minute it is 1 and no log exists; after two more the entry has been
  // written and the countdown restarted.
  g.set_i16(kDailyLogCountdown, 2);
  advance_minutes(g, 1);
  EXPECT_EQ(g.game_clock(), kCommissionMinute + 1);
  // The 32-bit counter at byte 24178 rises by one each minute.
  EXPECT_EQ(g.u32(24178), 1u);
  EXPECT_EQ(g.i16(kDailyLogCountdown), 1);
  EXPECT_FALSE(exists("player0.log"));
  advance_minutes(g, 2);
  EXPECT_EQ(g.u32(24178), 3u);
  EXPECT_EQ(g.i16(kDailyLogCountdown), kDailyLogMinutes - 1);
  Bytes log = file("player0.log");
  std::string text(log.begin(), log.end());
  // The entry starts with "[" and holds "]" followed by the bytes 0, space, 0.
  EXPECT_EQ(text.substr(0, 1), "[");
  EXPECT_NE(text.find(std::string("]\0 \0", 4)), std::string::npos);
  // A countdown loaded below 0 still gives the next day's entry.
  g.set_i16(kDailyLogCountdown, -7);
  // A negative countdown counts as due, and the reset leaves kDailyLogMinutes.
  advance_minutes(g, 1);
  EXPECT_EQ(g.i16(kDailyLogCountdown), kDailyLogMinutes);
}

TEST_F(GameMinute, NoRulesModeKeepsOnlyTheClockAndTheCraft) {
  struct Case {
    int mode;
    bool rules;
  } cases[] = {{0, true}, {21, false}};
  for (const Case& c : cases) {
    new_game(g, 0);
    g.set_i16(kGameMode, c.mode);
    CrewMember& walker = g.crew[40];
    walker.heading = 2;  // from 11, far off
    int start = walker.in;
    // Interceptor 0 readying with 30 to go; its count falls in both modes.
    g.set_i16(GameState::interceptor_offset(0) + kIcReadying, 30);
    g.set_i16(GameState::interceptor_offset(0) + kIcState, kStateReadying);
    assign(g, 37, 314);
    advance_minutes(g, 5);
    EXPECT_EQ(g.game_clock(), kCommissionMinute + 5) << c.mode;
    // Salary minutes, walking and experience advance only with the rules on.
    EXPECT_EQ(g.i16(kSalaryMinutes), c.rules ? 5 : 0) << c.mode;
    EXPECT_EQ(walker.in != start, c.rules) << c.mode;
    EXPECT_EQ(g.crew[1].kept_words[1] != 0, c.rules) << c.mode;  // experience counted
    EXPECT_LT(g.i16(GameState::interceptor_offset(0) + kIcReadying), 30) << c.mode;
  }
}

TEST_F(GameMinute, CleanUpJobsEndWithTheirDeck) {
  // irradiate_deck counts decks from 0, matching the first kDeckCleanup entry; each entry is 4
  // bytes.
  irradiate_deck(g, 0);
  g.set_u32(kDeckCleanup, 1);      // deck 1: radiated
  g.set_u32(kDeckCleanup + 4, 1);  // deck 2: clean already
  set_engineers(g, 296, 2);
  set_engineers(g, 297, 2);
  ASSERT_EQ(engineers_assigned(g, 297), 2);
  // After one minute the clean deck's entry is cleared and job 297's engineers released, while the
  // first entry and job 296's two engineers remain.
  advance_minutes(g, 1);
  EXPECT_EQ(g.u32(kDeckCleanup + 4), 0u);
  EXPECT_EQ(engineers_assigned(g, 297), 0);
  EXPECT_EQ(g.u32(kDeckCleanup), 1u);
  EXPECT_EQ(engineers_assigned(g, 296), 2);
}

TEST_F(GameMinute, RepairKitRestoresAWornSystem) {
  // Worn to 50, the system stays there for an hour without item 339; with one in stock it reaches
  // 100 within 200 minutes and state 1.
  g.system_record(10).set_integrity(50);
  g.system_record(10).set_state(2);
  advance_minutes(g, 60);
  EXPECT_EQ(g.system_record(10).integrity(), 50);
  g.set_item_quantity(339, 1);
  int minutes = 0;
  while (g.system_record(10).integrity() != 100 && minutes < 200) {
    advance_minutes(g, 1);
    ++minutes;
  }
  EXPECT_LT(minutes, 200);
  EXPECT_EQ(g.system_record(10).state(), 1);
}

TEST_F(GameMinute, FewerReadyMarinesAreReported) {
  // Slot 90 idle in compartment 42 with kReady set; with station 5 manned, one minute records a
  // change of -1 in ready marines and says message 402.
  CrewMember& mar = g.crew[90];
  move_member(g, 90, 42);
  mar.flags |= kReady;
  ASSERT_EQ(mar.current(), kIdle);
  ASSERT_TRUE(on_station(g, 5));
  auto msgs = messages_added(g, [&] { advance_minutes(g, 1); });
  EXPECT_EQ(g.i16(kReadyMarineChange), -1);
  EXPECT_NE(std::find(msgs.begin(), msgs.end(), 402), msgs.end());
}

// Same fixture, reused for commissioning a replacement ship.
class Replacement : public GameMinute {};

// Each case: the place given, the screen returned, the name stored (cut to nine characters,
// DIREVOHQ when empty), and whether systems come back worn.
TEST_F(Replacement, RecordAfterCommissioning) {
  struct Case {
    const char* place;
    int screen;
    const char* stored;
    bool worn;
  } cases[] = {
      {"DIREVOHQ", 1, "DIREVOHQ", false},
      {"", 1, "DIREVOHQ", false},
      {"OUTPOST K", 5, "OUTPOST K", true},
      {"STARBASE ELEVEN", 5, "STARBASE ", true},
  };
  for (const Case& c : cases) {
    new_game(g, 0);
    // Every system damaged and many fields set away from their new-game values, so each reset
    // below is checked.
    for (int s = 0; s < kShipSystemCount; ++s) damage_system(g, s, 60);
    g.set_i16(kWeaponMounts, 269);
    g.set_u8(kPartSelections + 2, 3);
    g.set_i16(kScenario, 4);
    g.set_i16(kReplacements, 2);
    g.set_i16(kCondition, 4);
    g.set_i16(kReactorLeak, 40);
    g.set_i16(kCargoHazard, 9);
    g.set_i16(kNuclearPower, 30);
    g.set_i16(kCraftMission, 2);
    g.set_i16(kPowerAllocation + 6, 0);
    EXPECT_EQ(commission_replacement(g, c.place), c.screen) << c.place;
    EXPECT_EQ(g.location_name(), c.stored) << c.place;
    int worn = 0;
    for (int s = 0; s < kShipSystemCount; ++s) {
      int i = g.system_record(s).integrity();
      // Every system comes back at 75 or more, and only places other than DIREVOHQ leave any below
      // 100.
      EXPECT_GE(i, 75) << c.place << " system " << s;
      worn += i < 100;
    }
    EXPECT_EQ(worn > 0, c.worn) << c.place;
    EXPECT_EQ(g.i16(kWeaponMounts), kEmptyItem);
    EXPECT_EQ(g.i16(kMineLaunchers + 18), kEmptyItem);
    EXPECT_EQ(g.i16(kProbeLaunchers), kEmptyItem);
    EXPECT_EQ(g.u8(kPartSelections + 2), 0);
    EXPECT_EQ(g.i16(kScenario), 0);
    // The replacement count rises by one, from 2 to 3.
    EXPECT_EQ(g.i16(kReplacements), 3);
    if (c.worn)
      EXPECT_LE(g.condition(), 3) << c.place;  // worn systems may say otherwise after the minute
    else
      EXPECT_EQ(g.condition(), 1);
    EXPECT_EQ(g.i16(kReactorLeak), 0);
    EXPECT_EQ(g.i16(kCargoHazard), 0);
    EXPECT_EQ(g.i16(kNuclearPower), 100);
    EXPECT_EQ(g.i16(kCraftMission), 6);
    EXPECT_EQ(g.i16(kPowerAllocation + 6), power_table(3).full_allocation());
    // Commissioning runs one minute, so the clock is one past the commission minute.
    EXPECT_EQ(g.game_clock(), kCommissionMinute + 1);
    // Items 0 to 310 are drawn afresh between 0 and their new-game quantity.
    for (int item = 0; item <= 310; ++item) {
      EXPECT_GE(g.item_quantity(item), 0);
      EXPECT_LE(g.item_quantity(item), items_table(item).new_game_quantity()) << item;
    }
    // An empty string means the bookkeeping checks found nothing.
    EXPECT_EQ(bookkeeping_fault(g), "") << c.place;
  }
}

TEST_F(Replacement, DrawsReachBothEnds) {
  bool none = false, all = false;
  // Over twelve seeds, item 300's draw must hit both 0 and 4.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    new_game(g, 0);
    base::rng().seed(seed);
    commission_replacement(g, "DIREVOHQ");
    none |= g.item_quantity(300) == 0;
    all |= g.item_quantity(300) == 4;
  }
  EXPECT_TRUE(none);
  EXPECT_TRUE(all);
}

TEST_F(Replacement, ReturningCraftComeAboard) {
  // Shuttle 1 out and coming back with cargo: a good the stores take and
  // one that does not fit.
  unlink_compartments(g, 41, 52);
  // Shuttle 1's systems are unhoused and compartments 41 and 52 unlinked; commissioning must
  // rehouse the systems in 41 and restore the link.
  for (int j = 0; j < kShuttleSystems; ++j) unhouse_system(g, kFirstShuttleSystem + kShuttleSystems + j);
  g.set_i16(GameState::shuttle_offset(1) + kShState, kCraftReturning);
  // Cargo is a 2-byte count per item from kShCargo.
  size_t cargo = GameState::shuttle_offset(1) + kShCargo;
  g.set_i16(cargo + 2 * 330, 3);
  g.set_i16(cargo + 2 * 331, 9);  // place 5: one at most aboard
  g.set_item_quantity(331, 0);
  // Interceptor 2 out of its bay and returning.
  RuleText refused = launch_interceptor(g, 2);
  ASSERT_FALSE(refused.has_value()) << *refused;
  g.set_i16(GameState::interceptor_offset(2) + kIcState, kCraftReturning);
  // A member evacuated from its station.
  CrewMember& e = g.crew[40];
  assign(g, 40, kIdle);
  e.flags |= kEvacuating;
  commission_replacement(g, "DIREVOHQ");
  EXPECT_EQ(shuttle_state(g, 1), kCraftAvailable);
  EXPECT_TRUE(reachable(g, 52, 41));
  EXPECT_EQ(g.system_record(kFirstShuttleSystem + kShuttleSystems).compartment(), 41);
  // Item 330 gains the 3 carried; 331, allowed one aboard, takes one and leaves 8 in the cargo.
  EXPECT_EQ(g.item_quantity(330), 1 + 3);  // items above 310 are not drawn afresh
  EXPECT_EQ(g.item_quantity(331), 1);
  EXPECT_EQ(g.i16(cargo + 2 * 331), 8);
  // The returning interceptor is made available in a bay with 32767 in its mission field.
  EXPECT_EQ(interceptor_state(g, 2), kCraftAvailable);
  EXPECT_GE(bay_of(g, 2), 0);
  EXPECT_EQ(g.i16(GameState::interceptor_offset(2) + kIcMission), 32767);
  // The evacuated member has kEvacuating cleared and is back on station.
  EXPECT_FALSE(e.flags & kEvacuating);
  EXPECT_EQ(e.current(), kOnStation);
  EXPECT_EQ(bookkeeping_fault(g), "");
}

}  // namespace
