/*
 * Tests for the game record. They check a new game's field values, read back at fixed byte
 * offsets, and an interceptor's mission loadout. They check how a flat system index maps to a
 * record offset, and the career rules for rank, salary, violations, court-martial, age and
 * inventory worth. The WorldTest cases run on the fixture's tables, while the plain TEST cases
 * build a bare GameState and set only the fields each rule reads. Every check goes through
 * GameState's typed accessors at raw offsets, so any shift in the record layout shows up as a
 * value mismatch.
 */
#include <gtest/gtest.h>

#include "frontend/core/app_state.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using world_test::Bytes;
using world_test::WorldTest;

// One expected value, given as a byte offset into the record and the width of the accessor that
// reads it.
struct FieldRow {
  size_t offset;
  int width;  // 1, 2 or 4 bytes, little-endian
  int64_t value;
};

// Width 1 reads unsigned and width 2 reads signed. Every other width falls through to the 32-bit
// read, so a wrong width such as 3 reads four bytes silently instead of failing.
int64_t field(const GameState& g, const FieldRow& r) {
  switch (r.width) {
    case 1: return g.u8(r.offset);
    case 2: return g.i16(r.offset);
    default: return g.i32(r.offset);
  }
}

TEST_F(WorldTest, NewGameDefaults) {
  GameState g;
  new_game(g, 3);
  // Offsets are block base plus record stride times index plus field offset. For example, 2568 +
  // 1708 + 4 is interceptor 2, since the interceptor stride is 854, and 8687 + 1307 is shuttle 1.
  const FieldRow rows[] = {
      {20, 2, 0}, {24, 2, 0}, {30, 2, 1}, {32, 2, 0}, {46, 4, 75000}, {50, 4, 75000}, {72, 4, 0}, {80, 2, 0},
      {82, 4, 136380}, {86, 2, 420}, {88, 2, 3},
      // Quantities on board and power allocations from the tables.
      {90 + 2 * 0, 2, 10}, {90 + 2 * 6, 2, 20}, {90 + 2 * 331, 2, 3}, {810, 2, 10}, {810 + 2 * 18, 2, 28},
      // Bays less what is stored: item 0 (3 x 10) and 26 (1 x 5) in bay 1, item 6 (2 x 20) in bay 2,
      // item 300 (5 x 4) in weapon bay 1, item 257 (10 x 2) in weapon bay 2.
      {848, 2, 7465}, {850, 2, 7460}, {852, 2, 230}, {854, 2, 230},
      {856, 2, 269}, {864, 2, 269}, {866, 2, 277}, {876, 2, 275}, {886, 2, 272}, {894, 2, 272},
      {896, 2, 196}, {900, 2, 197}, {906, 2, 198}, {908, 2, 9999}, {914, 2, 9999},
      {916, 2, 284}, {924, 2, 284}, {926, 2, 285}, {934, 2, 285}, {1618, 2, 1500},
      // Interceptor 2 with the loadout of mission 1.
      {2568 + 1708 + 4, 2, 2}, {2568 + 1708 + 822, 2, 270}, {2568 + 1708 + 830, 2, 272}, {2568 + 1708 + 840, 2, 271},
      {2568 + 1708 + 842, 2, 6}, {2568 + 1708 + 844, 2, 100}, {2568 + 1708 + 848, 1, 11}, {2568 + 1708 + 849, 1, 11},
      {2568 + 1708 + 850, 2, 1},
      // Its first system: state, integrity, index, kind and the bay that houses it.
      {2568 + 1708 + 6 + 4, 2, 1}, {2568 + 1708 + 6 + 6, 1, 100}, {2568 + 1708 + 6 + 16, 2, 85},
      {2568 + 1708 + 6 + 18, 2, 53}, {2568 + 1708 + 6 + 24, 2, 35},
      // Ship systems 5 and 48.
      {5984 + 5 * 51 + 18, 2, 5}, {5984 + 5 * 51 + 24, 2, 4}, {5984 + 48 * 51 + 24, 2, 42},
      // Shuttle 1, ATV 3, drone 2.
      {8687 + 1307 + 0, 2, 1}, {8687 + 1307 + 614, 2, 6}, {8687 + 1307 + 616, 1, 100}, {8687 + 1307 + 1301, 2, 100},
      {8687 + 1307 + 1303, 1, 1}, {8687 + 1307 + 1304, 1, 1}, {8687 + 2 + 18, 2, 69}, {8687 + 2 + 24, 2, 41},
      {13915 + 4281 + 0, 2, 3}, {13915 + 4281 + 716, 2, 6}, {13915 + 4281 + 718, 1, 100},
      {13915 + 4281 + 1403, 2, 100}, {13915 + 4281 + 1405, 2, 283}, {13915 + 4281 + 1423, 2, 283},
      {13915 + 4281 + 2 + 13 * 51 + 18, 2, 94}, {13915 + 4281 + 2 + 13 * 51 + 16, 2, 220},
      {19623 + 50, 2, 6}, {19623 + 52, 1, 100}, {19623 + 53, 2, 9999}, {19623 + 61, 2, 9999}, {19623 + 63, 2, 0},
      {19729, 2, 100}, {19731, 2, 100}, {19733, 2, 0}, {19735, 2, 999},
      // Price index of locations 0, 3 and 4 (price levels 0, 3, 4), last restock.
      {23159, 4, 100}, {23159 + 12, 4, 130}, {23159 + 16, 4, 140}, {23807, 4, 135660}, {23807 + 320, 4, 135660},
      {24131, 4, 0}, {24220, 2, 1}, {24224, 2, 6}, {24234, 2, 6}, {24236, 2, 9}, {24242, 2, 9},
      {24262, 1, 0}, {24263, 1, 1}, {24264, 1, 2}, {24265, 1, 3}, {24268, 2, 6},
      {24276, 1, ' '}, {24277, 1, 0},
  };
  // The streamed offset tells which row failed, since all rows share one assertion.
  for (const FieldRow& r : rows) EXPECT_EQ(field(g, r), r.value) << "offset " << r.offset;
  EXPECT_EQ(g.commander_name(), "<AVAILABLE>");
  EXPECT_EQ(g.location_name(), "DIREVOHQ");
  EXPECT_EQ(g.text(24153, 9), "EARTHZ");
  EXPECT_EQ(g.location_code(), "EARTH");
  EXPECT_EQ(g.text(24196, 12), "");
  EXPECT_EQ(g.ship_model(), "MK2");
  // The first draw of a generator seeded with 1 is 41: seed 41 * 32767 / 32768.
  EXPECT_EQ(g.market_seed(0), 40);
  // Each of the 81 locations gets a seed no higher than 32766.
  for (int l = 0; l < 81; ++l) EXPECT_LE(g.market_seed(l), 32766);
  // The value at offset 26 is randomised, so only its range is checked: 10000 up to 10000 + 3 *
  // 29999.
  EXPECT_GE(g.i32(26), 10000);
  EXPECT_LE(g.i32(26), 10000 + 3 * 29999);
  // new_game also sets the screen globals in fe, not only fields of g.
  EXPECT_EQ(fe::ScreenCode, 11);
  EXPECT_EQ(fe::PreviousScreenCode, 2);
  // A new game schedules exactly these eight event numbers, in this order.
  const int kEvents[] = {165, 184, 210, 328, 404, 449, 541, 576};
  ASSERT_EQ(g.events.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.events[size_t(i)].number, kEvents[i]);
}

TEST_F(WorldTest, MissionLoadouts) {
  GameState g;
  new_game(g, 0);
  // Interceptor 1's record starts at 2568 + 854. Mission 6 fills its ten loadout slots, spaced two
  // bytes apart from field 822.
  g.set_interceptor_mission(1, 6);
  const int16_t sead[10] = {264, 264, 264, 265, 265, 265, 263, 263, 262, 262};
  size_t ic = 2568 + 854;
  for (int s = 0; s < 10; ++s) EXPECT_EQ(g.i16(ic + 822 + 2 * size_t(s)), sead[s]);
  g.set_interceptor_mission(1, 32767);  // unassigned: the loadout stays
  // The mission field at 850 takes 32767 even though the slots are left untouched.
  EXPECT_EQ(g.i16(ic + 850), 32767);
  EXPECT_EQ(g.i16(ic + 822), 264);
}

// Systems 0 to 52 lie in the ship block at 5984, 51 bytes each. Each interceptor then holds 16
// systems (53 maps to interceptor 0 and 69 to interceptor 1) and each shuttle holds 12 (117, then
// 129). ATVs hold 14 systems each, so 220 = 165 + 3 * 14 + 13 is ATV 3's system 13.
TEST(SystemRecord, IndexMapsIntoCraftRecords) {
  EXPECT_EQ(GameState::system_offset(0), 5984u);
  EXPECT_EQ(GameState::system_offset(52), 5984u + 52 * 51);
  EXPECT_EQ(GameState::system_offset(53), 2568u + 6);
  EXPECT_EQ(GameState::system_offset(69), 2568u + 854 + 6);
  EXPECT_EQ(GameState::system_offset(117), 8687u + 2);
  EXPECT_EQ(GameState::system_offset(129), 8687u + 1307 + 2);
  EXPECT_EQ(GameState::system_offset(165), 13915u + 2);
  EXPECT_EQ(GameState::system_offset(220), 13915u + 3 * 1427 + 2 + 13 * 51);
}

TEST(CareerRules, RankAndSalaryByExperience) {
  struct Row {
    int32_t experience;
    int mode, rank;
    int32_t salary;
  };
  // Rank thresholds fall at 25000, 50000, 100000 and 200000 experience. Mode 1 pays more at every
  // rank (90000 against 75000 at rank 0), and negative experience counts as rank 0.
  const Row rows[] = {
      {0, 0, 0, 75000},         {24999, 1, 0, 90000},     {25000, 0, 1, 125000},    {25000, 1, 1, 150000},
      {50000, 0, 2, 200000},    {99999, 1, 2, 250000},    {100000, 0, 3, 300000},   {100000, 1, 3, 375000},
      {200000, 0, 4, 500000},   {2000000, 1, 4, 600000},  {-50, 0, 0, 75000},
  };
  for (const Row& r : rows) {
    GameState g;
    g.set_i32(gs::kExperience, r.experience);
    g.set_i16(gs::kGameMode, r.mode);
    update_rank(g);
    EXPECT_EQ(g.rank(), r.rank) << r.experience;
    EXPECT_EQ(g.salary(), r.salary) << r.experience;
    // update_rank also sets the command craft to 1 on every call.
    EXPECT_EQ(g.i16(gs::kCommandCraft), 1);
  }
  GameState g;  // court-martialled: nothing changes
  g.set_i16(gs::kCareerStatus, 1);
  g.set_i32(gs::kExperience, 300000);
  update_rank(g);
  // Both stay at the zeroed defaults of a fresh GameState.
  EXPECT_EQ(g.rank(), 0);
  EXPECT_EQ(g.salary(), 0);
}

TEST(CareerRules, SalaryIsPaidEveryGameDay) {
  GameState g;
  g.set_i32(gs::kSalary, 75000);
  g.set_i32(gs::kFunds, 1000);
  // Salary is paid on the 1440th tick: 1439 ticks leave funds at 1000, and the next one adds
  // 75000, giving 76000.
  for (int m = 0; m < 1439; ++m) pay_salary_tick(g);
  EXPECT_EQ(g.funds(), 1000);
  pay_salary_tick(g);
  EXPECT_EQ(g.funds(), 76000);
  EXPECT_EQ(g.i16(gs::kSalaryMinutes), 0);
  // No pay with negative experience or when court-martialled; the count still wraps.
  g.set_i16(gs::kSalaryMinutes, 1439);
  g.set_i32(gs::kExperience, -1);
  pay_salary_tick(g);
  EXPECT_EQ(g.funds(), 76000);
  EXPECT_EQ(g.i16(gs::kSalaryMinutes), 0);
  // Funds near the 32-bit limit stop there instead of turning negative.
  g.set_i32(gs::kExperience, 0);
  // 2147483637 + 75000 would overflow a 32-bit value, so funds clamp at INT32_MAX.
  g.set_i32(gs::kFunds, INT32_MAX - 10);
  g.set_i16(gs::kSalaryMinutes, 1439);
  pay_salary_tick(g);
  EXPECT_EQ(g.funds(), INT32_MAX);
}

TEST(CareerRules, ViolationsAndCourtMartial) {
  GameState g;
  g.set_i32(gs::kExperience, 1000);
  // Nine violations take 1000 experience down to 100, and one more reaches 0.
  add_violations(g, 9);
  EXPECT_EQ(g.violations(), 9);
  EXPECT_EQ(g.experience(), 100);
  EXPECT_EQ(check_court_martial(g), 0);
  EXPECT_EQ(g.career_status(), 0);
  add_violations(g, 1);
  EXPECT_EQ(g.experience(), 0);  // never below 0
  // The check returns 0 below the limit and the violation count (10) once the limit is reached,
  // setting career status 1.
  EXPECT_EQ(check_court_martial(g), 10);
  EXPECT_EQ(g.career_status(), 1);

  GameState h;  // a pardon below zero leaves 0 and experience alone
  h.set_i16(gs::kViolations, 3);
  h.set_i32(gs::kExperience, 500);
  add_violations(h, -5);
  EXPECT_EQ(h.violations(), 0);
  EXPECT_EQ(h.experience(), 500);
}

TEST(CareerRules, AgeByGameClock) {
  const std::pair<uint32_t, int> rows[] = {
      {136380, 35}, {537120, 35}, {537121, 36}, {537121 + 527040, 37}, {0, 35}};
  for (auto [clock, age] : rows) {
    GameState g;
    g.set_u32(gs::kGameClock, clock);
    EXPECT_EQ(commander_age(g), age) << clock;
  }
}

TEST_F(WorldTest, InventoryWorth) {
  GameState g;
  new_game(g, 0);
  // On board: items 0 (10 x 100), 6 (20 x 50), 26 (5 x 10), 257 (2 x 1000), 300 (4 x 7), 330 (1 x 900);
  // item 331 (3 x 20000) lies above 330 and does not count.
  const int64_t aboard = 1000 + 1000 + 50 + 2000 + 28 + 900;
  // Each term is quantity times the item's worth from the fixture, for the items on board.
  EXPECT_EQ(inventory_worth(g), aboard);
  g.set_i16(GameState::shuttle_offset(1) + gs::kShCargo + 2 * 257, 3);  // + 3000
  g.set_i16(GameState::atv_offset(2) + gs::kAtvCargo + 2 * 340, 7);     // + 7
  // The 50 units go into shuttle 0, but the state 3 set on the next line keeps them out of the
  // total.
  g.set_i16(GameState::shuttle_offset(0) + gs::kShCargo, 50);          // destroyed below: not counted
  g.set_i16(GameState::shuttle_offset(0) + gs::kShState, 3);
  g.set_i16(GameState::drone_offset(3) + gs::kDrItems, 6);              // 4 x 50
  g.set_i16(GameState::drone_offset(3) + gs::kDrQuantities, 4);
  g.set_i16(gs::kTransferStore + 2 * 26, 2);                            // 2 x 10
  // Added: shuttle 1's 3 x 1000, ATV 2's 7 x 1, drone 3's 4 x 50 and the transfer store's 2 x 10.
  EXPECT_EQ(inventory_worth(g), aboard + 3000 + 7 + 200 + 20);
  g.set_i16(gs::kGameMode, 21);
  // In game mode 21 the worth is 0, whatever is carried.
  EXPECT_EQ(inventory_worth(g), 0);
}

}  // namespace
