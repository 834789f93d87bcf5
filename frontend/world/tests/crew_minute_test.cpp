// The crew's minute: tiring, recovery, hunger, the medical bay, class work
// (medics, marines, escapees), walking between compartments and evacuation.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/world/condition.h"
#include "frontend/world/crew_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/routines.h"
#include "frontend/world/stores.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;
using namespace gs;

namespace {

constexpr int kFlightEng = 40, kMedic = 60, kMarine = 77, kPrisoner = 157, kIntruder = 197;

class CrewMinute : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  CrewMember& m(int slot) { return g.crew[size_t(slot)]; }
  // A fresh member standing in c, going nowhere, with this assignment and
  // nothing before it.
  CrewMember& place(int slot, int c, int code) {
    init_crew_member(m(slot), crew_class(slot));
    move_member(g, slot, c);
    m(slot).history[0] = m(slot).history[1] = kIdle;
    m(slot).history[2] = int16_t(code);
    return m(slot);
  }
  void set_integrity(int s, int v) { g.system_record(s).set_integrity(v); }
  void set_stock(int item, int q) {
    g.set_item_quantity(item, q);
    recount_spaces(g);
  }
  // Minutes of the member's own rule (and walking) until `done` or the limit.
  int minutes_until(int slot, const std::function<bool()>& done, int limit, bool walk = false) {
    for (int t = 1; t <= limit; ++t) {
      crew_minute(g, slot);
      if (walk) move_step(g, slot);
      if (done()) return t;
    }
    return -1;
  }
  GameState g;
};

TEST_F(CrewMinute, ExhaustionHoldsFatigueAndCostsLife) {
  CrewMember& e = place(kFlightEng, 2, kOnStation);
  e.ff = 100;
  e.lf = 80;
  for (int t = 0; t < 100; ++t) {
    crew_minute(g, kFlightEng);
    ASSERT_EQ(e.ff, 100);
  }
  // About one point of LF for every ten of the recovery counter.
  EXPECT_GE(e.lf, 65);
  EXPECT_LE(e.lf, 75);
}

// LF and FF are worked signed: nobody is healed by falling below 0, nobody
// exhausted by resting below 0.
TEST_F(CrewMinute, LifeAndFatigueDoNotWrap) {
  set_integrity(14, 0);  // corridor 2 without air: LF falls below 0 this minute
  CrewMember& dying = place(kFlightEng, 2, kOnStation);
  dying.lf = 1;
  dying.ff = 100;
  dying.counter[0] = 10;
  crew_minute(g, kFlightEng);
  set_integrity(14, 100);
  EXPECT_TRUE(dying.flags & kDead);
  EXPECT_EQ(dying.lf, 0);
  EXPECT_EQ(g.compartments[2].occupants.size(), 0u);

  g.compartments[4].kind |= 2;  // the mark that speeds recovery
  CrewMember& fresh = place(kFlightEng + 1, 4, kOnStation);
  for (int t = 0; t < 40; ++t) {
    crew_minute(g, kFlightEng + 1);
    ASSERT_LT(fresh.ff, 10) << "minute " << t;
  }
}

// An idle member resting where the environment works: one point of FF off
// and one of LF back per three points of the counters, which rise by 0..2 a
// minute: about one point every three minutes.
TEST_F(CrewMinute, RestingPace) {
  for (uint32_t seed : {1u, 7u, 99u}) {
    base::rng().seed(seed);
    CrewMember& e = place(kFlightEng, 11, kIdle);
    e.ff = 70;
    e.lf = 50;
    for (int t = 0; t < 90; ++t) crew_minute(g, kFlightEng);
    EXPECT_GE(70 - e.ff, 22) << "seed " << seed;
    EXPECT_LE(70 - e.ff, 40) << "seed " << seed;
    EXPECT_GE(e.lf - 50, 22) << "seed " << seed;
    EXPECT_LE(e.lf - 50, 45) << "seed " << seed;
    EXPECT_EQ(e.current(), kIdle);
  }
}

TEST_F(CrewMinute, RadiatedMemberIsCuredInTheMedibayAndGoesBack) {
  CrewMember& e = place(kFlightEng, 32, kOnStation);
  e.history[1] = kIdle;
  e.flags |= kRadiated;
  crew_minute(g, kFlightEng);
  EXPECT_EQ(e.current(), kMedibay);
  EXPECT_EQ(e.heading, 17);
  EXPECT_EQ(e.last(), kOnStation);
  int arrived = minutes_until(kFlightEng, [&] { return e.in == 17; }, 20, true);
  EXPECT_EQ(arrived, 4);  // 32, 31, 1, 16, 17
  int cured = minutes_until(kFlightEng, [&] { return !(e.flags & kRadiated); }, 60);
  EXPECT_GT(cured, 0);
  // Cured and fresh, it leaves the detour for its station.
  minutes_until(kFlightEng, [&] { return e.current() == kOnStation; }, 3);
  EXPECT_EQ(e.current(), kOnStation);
  EXPECT_EQ(e.in, station_of(kFlightEng));
  EXPECT_EQ(e.last(), kIdle);  // popped, not pushed
}

// Step 5.7 leaves at their posts those who are not on a detour.
TEST_F(CrewMinute, OnlyADetourIsLeft) {
  struct Case {
    const char* what;
    int slot, c, current, last;
    int want_current;
  } cases[] = {
      {"repair engineer at its system", 20, 3, 1, kOnStation, 1},
      {"rested member", kFlightEng, 11, kIdle, kOnStation, kOnStation},
      {"healed member", kFlightEng, 17, kMedibay, kOnStation, kOnStation},
      {"idle with nothing before", kFlightEng, 11, kIdle, kIdle, kIdle},
      {"preparing marine", kMarine, 10, kPrepForCombat, kOnStation, kPrepForCombat},
  };
  for (const Case& c : cases) {
    CrewMember& e = place(c.slot, c.c, c.current);
    e.history[1] = int16_t(c.last);
    if (c.slot == 20) {  // half way through a long repair of system 1
      size_t sys = GameState::system_offset(1);
      g.system_record(1).set_state(4);
      g.system_record(1).set_integrity(50);
      g.set_u8(sys + kSysTarget, 100);
      g.set_u8(sys + kSysLastChange, 50);
      g.set_i16(sys + kSysWorkLeft, 500);
      g.set_i16(sys + kSysWorkTotal, 500);
    }
    if (c.slot == kMarine) set_stock(6, 0);
    crew_minute(g, c.slot);
    EXPECT_EQ(e.current(), c.want_current) << c.what;
  }
}

TEST_F(CrewMinute, MealsAndTheWayToThem) {
  set_stock(26, 10);
  CrewMember& e = place(kFlightEng, 8, kIdle);
  e.kept_words[0] = 500;
  int bay = g.bay_free(0);
  int ate = minutes_until(kFlightEng, [&] { return e.kept_words[0] < 480; }, 40);
  ASSERT_GT(ate, 0);
  EXPECT_EQ(g.item_quantity(26), 9);
  EXPECT_EQ(g.bay_free(0), bay + 1);  // the displacement of item 26

  // Hungry elsewhere: off to the galley; with no food aboard, nowhere.
  CrewMember& h = place(kFlightEng + 1, 2, kIdle);
  h.kept_words[0] = 500;
  crew_minute(g, kFlightEng + 1);
  EXPECT_EQ(h.heading, 8);
  set_stock(26, 0);
  CrewMember& k = place(kFlightEng + 2, 2, kIdle);
  k.kept_words[0] = 500;
  crew_minute(g, kFlightEng + 2);
  EXPECT_EQ(k.heading, 2);
}

TEST_F(CrewMinute, MedicsTreatAndSearch) {
  place(kMedic, 13, kSearching);
  CrewMember& hurt = place(kFlightEng, 13, kOnStation);
  hurt.lf = 50;
  crew_minute(g, kMedic);
  EXPECT_GE(hurt.lf, 55);
  EXPECT_LE(hurt.lf, 65);
  // Nobody hurt here: a searcher makes for where somebody is...
  move_member(g, kFlightEng, 16);
  crew_minute(g, kMedic);
  EXPECT_EQ(m(kMedic).heading, 16);
  // ...and with nobody hurt anywhere, for a neighbour (13 has one).
  hurt.lf = 100;
  place(kMedic, 13, kSearching);
  crew_minute(g, kMedic);
  EXPECT_EQ(m(kMedic).heading, 14);
}

TEST_F(CrewMinute, MarinesPrepareReturnKitAndStartOver) {
  set_stock(6, 20);
  int free_before = g.bay_free(1);
  CrewMember& mar = place(kMarine, 42, kOnStation);
  crew_minute(g, kMarine);
  ASSERT_EQ(mar.current(), kPrepForCombat);
  crew_minute(g, kMarine);
  EXPECT_EQ(int8_t(mar.marine[4]), 15);
  int ready = minutes_until(kMarine, [&] { return (mar.flags & kReady) != 0; }, 30);
  EXPECT_EQ(ready, 15);
  EXPECT_EQ(mar.current(), kOnStation);
  EXPECT_EQ(g.item_quantity(6), 19);
  EXPECT_EQ(g.bay_free(1), free_before + 2);
  EXPECT_EQ(mar.marine[3], 10);
  // Idle in the troop bay: the kit goes back.
  assign(g, kMarine, kIdle);
  crew_minute(g, kMarine);
  EXPECT_FALSE(mar.flags & kReady);
  EXPECT_EQ(g.item_quantity(6), 20);
  EXPECT_EQ(g.bay_free(1), free_before);
  // A preparation broken off by going idle starts again from 15.
  assign(g, kMarine, kPrepForCombat);
  crew_minute(g, kMarine);
  crew_minute(g, kMarine);
  assign(g, kMarine, kIdle);
  crew_minute(g, kMarine);
  assign(g, kMarine, kPrepForCombat);
  crew_minute(g, kMarine);
  EXPECT_EQ(int8_t(mar.marine[4]), 15);
}

TEST_F(CrewMinute, CombatOfficerSpeedsPreparation) {
  set_stock(6, 20);
  CrewMember& mar = place(kMarine, 42, kPrepForCombat);
  mar.history[1] = kOnStation;
  ASSERT_TRUE(on_station(g, 5));
  int t = 0;
  while (!(mar.flags & kReady) && t < 30) {
    crew_minute(g, kMarine);
    officer_reports(g);
    ++t;
  }
  EXPECT_EQ(t, 4);
}

TEST_F(CrewMinute, HitMarinesLoseKitStrengthAndAmmunition) {
  CrewMember& mar = place(kMarine, 42, kOnStation);
  mar.marine[0] = mar.marine[1] = mar.marine[2] = 100;
  mar.marine[3] = 10;
  for (int i = 0; i < 200; ++i) {
    damage_member(g, kMarine, 1);
    mar.lf = 100;
  }
  for (int b = 0; b < 3; ++b) EXPECT_LT(mar.marine[b], 100) << "combat level " << b;
  EXPECT_LT(mar.equipment[0], 100);
  EXPECT_LT(mar.equipment[1], 100);
  EXPECT_LT(mar.marine[3], 10);
  CrewMember& e = place(kFlightEng, 2, kOnStation);
  damage_member(g, kFlightEng, 30);
  EXPECT_EQ(e.equipment[0], 100);
  EXPECT_EQ(e.lf, 70);
  // A body being cloned takes no more harm: its cloning goes on.
  start_cloning(g, kFlightEng);
  damage_member(g, kFlightEng, 50);
  EXPECT_EQ(e.flags, kDead | kCloning);
}

TEST_F(CrewMinute, PrisonersEscapeAsTheHoldFails) {
  set_integrity(19, 0);
  place(kPrisoner, 19, kDetention).ai = 0;
  crew_minute(g, kPrisoner);
  EXPECT_EQ(m(kPrisoner).current(), kDetention);  // no cunning at all
  for (int s = kPrisoner + 1; s < kPrisoner + 4; ++s) {
    place(s, 19, kDetention).ai = 10;
    crew_minute(g, s);
  }
  for (int s = kPrisoner + 1; s < kPrisoner + 4; ++s) EXPECT_EQ(m(s).current(), kEscaped);
  // A sound hold keeps almost everybody: AI 10 escapes below 10 / 5000.
  set_integrity(19, 100);
  int escaped = 0;
  for (int s = 170; s < 190; ++s) {
    place(s, 19, kDetention).ai = 10;
    for (int t = 0; t < 20; ++t) crew_minute(g, s);
    escaped += m(s).current() == kEscaped;
  }
  EXPECT_LE(escaped, 2);
}

TEST_F(CrewMinute, LoneHostileSabotagesAndOtherwiseAttacks) {
  CrewMember& foe = place(kIntruder, 28, kEscaped);
  for (int t = 0; t < 200; ++t) {
    crew_minute(g, kIntruder);
    foe.heading = 28;  // stays put
    foe.lf = 100;
  }
  EXPECT_LT(g.system_record(29).integrity(), 100);
  // With somebody beside it, it attacks them and leaves the systems alone.
  g.system_record(29).set_integrity(100);
  CrewMember& victim = place(kFlightEng + 1, 28, kOnStation);
  crew_minute(g, kIntruder);
  EXPECT_LT(victim.lf, 100);
  EXPECT_EQ(g.system_record(29).integrity(), 100);
  // Marines fight a hostile where they stand.
  place(kMarine, 28, kOnStation);
  crew_minute(g, kMarine);
  EXPECT_LT(foe.lf, 100);
}

TEST_F(CrewMinute, WhereMembersMayWalk) {
  struct Case {
    const char* what;
    int slot, code, env14;
    int fill15;
    bool moves;
  } cases[] = {
      {"safe and open", kFlightEng, kOnStation, 100, 0, true},
      {"unsafe for the idle", kFlightEng, kIdle, 24, 0, false},
      {"unsafe, on duty", kFlightEng, kOnStation, 24, 0, true},
      {"deadly", kFlightEng, kOnStation, 9, 0, false},
      {"full", kFlightEng, kOnStation, 100, 9, false},
      {"engineer to its repair", 20, 16, 9, 9, true},
  };
  for (const Case& c : cases) {
    new_game(g, 0);
    set_integrity(14, c.env14);
    for (int i = 0; i < c.fill15; ++i) place(117 + i, 15, kIdle);
    CrewMember& e = place(c.slot, 14, c.code);
    e.heading = 15;
    move_step(g, c.slot);
    EXPECT_EQ(e.in, c.moves ? 15 : 14) << c.what;
    EXPECT_EQ(e.heading, 15) << c.what;
  }
}

TEST_F(CrewMinute, EvacuationMovesOnlyInEvacuation) {
  CrewMember& e = place(kFlightEng, 4, kOnStation);
  e.heading = 2;
  evacuation_step(g, kFlightEng);
  EXPECT_EQ(e.in, 4);
  g.set_i16(kCondition, 4);
  evacuation_step(g, kFlightEng);
  EXPECT_EQ(e.in, 2);
  CrewMember& away = place(kFlightEng + 1, 59, kDeployedAt);
  away.heading = 41;
  evacuation_step(g, kFlightEng + 1);
  EXPECT_EQ(away.in, 59);
}

}  // namespace
