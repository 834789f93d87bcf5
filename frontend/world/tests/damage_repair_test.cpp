// System damage with its side effects, repair planning and staffing, the
// engineer-minute, radiation, the ship's condition and the systems check.
#include <gtest/gtest.h>

#include <functional>

#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;
using namespace gs;

namespace {

// Fixture for the damage and repair tests: each test starts from new_game for player 0, and the
// helpers read and write a system's record as raw bytes at GameState::system_offset plus a field
// constant, so tests can set up states that play would take many minutes to reach.
class Systems : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  size_t off(int s) const { return GameState::system_offset(s); }
  // Byte i of the part-needs array; the tests treat index 0 as a 0-or-1 mark and the indices from
  // 1 as per-part counts.
  int need(int s, int i) const { return g.u8(off(s) + kSysPartNeeds + size_t(i)); }
  void set_need(int s, int i, int v) { g.set_u8(off(s) + kSysPartNeeds + size_t(i), uint8_t(v)); }
  int left(int s) const { return g.i16(off(s) + kSysWorkLeft); }
  int target(int s) const { return g.u8(off(s) + kSysTarget); }
  void set_integrity(int s, int v) { g.system_record(s).set_integrity(v); }
  // Recounting after every change keeps the bays' free-space figures in step with the new
  // quantity, which later checks such as bay_free compare against.
  void set_stock(int item, int q) { g.set_item_quantity(item, q), recount_spaces(g); }
  // Builds a live member of the slot's own class, places it in compartment c, then writes code
  // into history[2], the entry update_condition is seen to react to (kIdle, kDetention and
  // kEscaped in these tests).
  void make_alive(int slot, int code, int c) {
    init_crew_member(g.crew[size_t(slot)], crew_class(slot));
    move_member(g, slot, c);
    g.crew[size_t(slot)].history[2] = int16_t(code);
  }
  // Takes the member out of its compartment before clearing the record; the tests use slot 1 this
  // way to run without the chief engineer.
  void make_vacant_slot(int slot) {
    move_member(g, slot, -1);
    make_vacant(g.crew[size_t(slot)]);
  }
  // Returns the numbers of the messages that step adds, in order; an empty vector means nothing
  // was said.
  std::vector<int> new_messages(const std::function<void()>& step) { return messages_added(g, step); }
  GameState g;
};

// Planning by hand: kind 0 has T = 4 and part 86; kind 1 has T = 3 and parts
// 300 (whole), 86, 128, 7; kind 2 has T = 2 and the category-990 equipment.
TEST_F(Systems, StartWorkPlansByHand) {
  // One planning case: system and work kind, starting integrity, the count of part 86 needed and
  // in stock, system 31's integrity, whether the chief engineer is aboard, then the expected
  // target, bounds on work left, record state and result.
  struct Case {
    const char* what;
    int system, kind, integrity, need1, stock86, i31;
    bool chief;
    int want_target, want_left_min, want_left_max, want_state;
    bool planned;
  };
  // Work left is (target - integrity) * T * 60 / 100, halved for a replacement, plus 100 minus
  // system 31's integrity: half the parts at 40 gives target 40 + 60 / 2 = 70 and 30 * 4 * 60 /
  // 100 = 72; system 31 at 80 adds 20 for 92; a replacement from 0 gives 100 * 3 * 60 / 100 / 2 =
  // 90, and system 31 at 72 adds 28 for 118.
  const Case cases[] = {
      {"half the parts", 0, kRepairWork, 40, 2, 1, 100, true, 70, 72, 72, 0, true},
      {"with the ship system 31 addition", 0, kRepairWork, 40, 2, 1, 80, true, 70, 92, 92, 0, true},
      {"with the chief engineer away", 0, kRepairWork, 40, 2, 1, 100, false, 70, 77, 97, 0, true},
      {"all parts at hand", 0, kRepairWork, 40, 2, 5, 100, true, 100, 144, 144, 0, true},
      {"no part needed", 0, kRepairWork, 40, 0, 0, 100, true, 100, 144, 144, 0, true},
      {"parts needed, none at hand", 0, kRepairWork, 40, 2, 0, 100, true, 0, 0, 0, 2, false},
      {"replacement at 0", 1, kReplaceWork, 0, 3, 0, 100, true, 100, 90, 90, 0, true},
      {"replacement and 31 addition", 1, kReplaceWork, 0, 3, 0, 72, true, 100, 118, 118, 0, true},
  };
  // Each case needs its own new game so stock, needs and engineers from the previous case do not
  // carry over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    new_game(g, 0);
    // Without the chief engineer the work left is only bounded, 5 to 25 minutes above the 72 of
    // the first case.
    if (!c.chief) make_vacant_slot(1);
    set_integrity(c.system, c.integrity);
    // The state is made to match the integrity so a refused plan can be checked against it: at 40
    // it stays 2, while every planned case expects state 0.
    g.system_record(c.system).set_state(state_from_integrity(c.integrity));
    // System 31 at 100 adds nothing to the work, so most cases show the effect of parts alone.
    set_integrity(31, c.i31);
    set_need(c.system, 0, 1);
    set_need(c.system, 1, c.need1);
    set_stock(86, c.stock86);
    // Four whole replacement parts in stock; a replacement takes exactly one, leaving 3.
    set_stock(300, 4);
    set_work_kind(g, c.system, c.kind);
    EXPECT_EQ(start_work(g, c.system), c.planned);
    EXPECT_EQ(target(c.system), c.want_target);
    EXPECT_GE(left(c.system), c.want_left_min);
    EXPECT_LE(left(c.system), c.want_left_max);
    EXPECT_EQ(g.system_record(c.system).state(), c.want_state);
    // A refused plan must leave the needs as they were, so no part is taken when the job cannot
    // start.
    if (!c.planned) {
      EXPECT_EQ(need(c.system, 1), c.need1);
      continue;
    }
    // The total is fixed equal to the work left at planning; percent_complete and the per-minute
    // step later divide by it.
    EXPECT_EQ(g.i16(off(c.system) + kSysWorkTotal), left(c.system));
    // Integrity at planning time, the base from which each work minute's rise is measured.
    EXPECT_EQ(g.u8(off(c.system) + kSysPlannedAt), c.integrity);
    if (c.kind == kRepairWork) {
      // Repair takes min(need, stock): need 2 with 1 in stock leaves 0 in stock, 1 still needed
      // and the mark at index 0 set; with 5 in stock 2 are taken, 3 remain and the mark clears.
      int used = std::min(c.need1, c.stock86);
      EXPECT_EQ(quantity_of(g, 86), c.stock86 - used);
      EXPECT_EQ(need(c.system, 1), c.need1 - used);
      EXPECT_EQ(need(c.system, 0), c.need1 - used == 0 ? 0 : 1);
    } else {
      // A replacement takes one whole part 300 and clears all four needs, the mark included.
      EXPECT_EQ(quantity_of(g, 300), 3);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(need(c.system, i), 0);
    }
  }
}

// Selection byte 0 picks the category-990 equipment; on a sound system a change returns the old
// item (171) to stock and takes one of the new (242).
TEST_F(Systems, EquipmentChangeSwapsTheCategoryItem) {
  set_stock(171, 0);
  set_stock(242, 2);
  g.set_u8(kPartSelections, 0);
  set_integrity(2, 95);
  set_work_kind(g, 2, kEquipmentWork);
  // Selection 7 is refused, and the stock checks below show it took nothing.
  EXPECT_FALSE(start_work(g, 2, 7));  // no such selection
  ASSERT_TRUE(start_work(g, 2, 3));
  EXPECT_EQ(quantity_of(g, 171), 1);  // the old item comes back
  EXPECT_EQ(quantity_of(g, 242), 1);
  EXPECT_EQ(g.u8(kPartSelections), 3);
  // The change leaves the system at 50, so the fit is worked like a repair: (100 - 50) * 2 * 60 /
  // 100 / 2 = 30 minutes with T = 2.
  EXPECT_EQ(g.system_record(2).integrity(), 50);
  EXPECT_EQ(left(2), (100 - 50) * 2 * 60 / 100 / 2);
  // A damaged system gives nothing back.
  set_integrity(2, 60);
  set_work_kind(g, 2, kEquipmentWork);
  ASSERT_TRUE(start_work(g, 2, 0));
  EXPECT_EQ(quantity_of(g, 242), 1);
  EXPECT_EQ(quantity_of(g, 171), 0);
}

TEST_F(Systems, PartItemFollowsTheSelection) {
  // Numbers outside 991 to 993 come back unchanged, 71 and 999 alike.
  EXPECT_EQ(part_item(g, 71), 71);
  EXPECT_EQ(part_item(g, 999), 999);
  // Category 99x is resolved through selection byte x: byte 1 set to 2 makes 991 mean item 138,
  // byte 3 set to 4 makes 993 mean 332.
  g.set_u8(kPartSelections + 1, 2);
  EXPECT_EQ(part_item(g, 991), 138);
  g.set_u8(kPartSelections + 3, 4);
  EXPECT_EQ(part_item(g, 993), 332);
  g.set_u8(kPartSelections + 2, 4);  // category 992 has four items
  // -1 marks a selection past the end of its category.
  EXPECT_EQ(part_item(g, 992), -1);
}

TEST_F(Systems, CraftSystemWorkPutsTheCraftUnderRepair) {
  // System 3 of shuttle 2; each craft's systems form a block of kShuttleSystems starting at
  // kFirstShuttleSystem.
  int s = kFirstShuttleSystem + kShuttleSystems * 2 + 3;
  set_integrity(s, 50);
  set_work_kind(g, s, kRepairWork);
  ASSERT_TRUE(start_work(g, s));
  // Planning work on one of a shuttle's systems changes the craft's own state, not only the system
  // record.
  EXPECT_EQ(shuttle_state(g, 2), kStateUnderRepair);
}

TEST_F(Systems, PartWear) {
  // One wear case: the system, the damage n, the part needs already set from index 1, how many
  // needs the damage must add in total, and the expected mark at index 0.
  struct Case {
    int kind_system, n;
    std::vector<int> needs_before;
    int want_added;
    int want_need0;
  };
  // Kind 1: m = 5, 3, 1 for parts 86, 128, 7 (M = 9).
  const Case cases[] = {
      {1, 1, {0, 0, 0}, 1, 1},      // k = 0 but P = M
      {1, 100, {0, 0, 0}, 6, 1},    // (900 + 140) / 150
      {1, 16, {0, 0, 0}, 1, 1},     // (144 + 140) / 150
      {1, 100, {5, 3, 0}, 1, 1},    // P = 1 caps k
      {1, 100, {5, 3, 1}, 0, 1},    // nothing left to wear, part 0 still marked
      {1, 1, {4, 0, 0}, 0, 1},      // k = 0 and P < M
      {0, 100, {0}, 4, 0},          // (500 + 140) / 150; part 0 of 999 never marked
  };
  for (const Case& c : cases) {
    // Three seeds check that the amount added depends only on n and the needs already present,
    // whichever parts the draw picks to take it.
    for (uint64_t seed : {1u, 2u, 3u}) {
      new_game(g, 0);
      base::rng().seed(seed);
      int s = c.kind_system;
      int before = 0;
      // The comma sequences the write and the running total, so before sums exactly the needs set
      // here.
      for (size_t i = 0; i < c.needs_before.size(); ++i) set_need(s, int(i) + 1, c.needs_before[i]), before += c.needs_before[i];
      damage_system(g, s, c.n);
      int after = 0;
      // Per-part ceilings for system 1's three parts; wear never pushes a need past its ceiling,
      // and system 0's single part is held to 5.
      const int most[3] = {5, 3, 1};
      for (size_t i = 0; i < c.needs_before.size(); ++i) {
        after += need(s, int(i) + 1);
        EXPECT_LE(need(s, int(i) + 1), s == 1 ? most[i] : 5);
      }
      EXPECT_EQ(after - before, c.want_added) << "n " << c.n << " seed " << seed;
      EXPECT_EQ(need(s, 0), c.want_need0);
    }
  }
  // Zero damage adds no need, sets no mark and leaves integrity at 100.
  new_game(g, 0);
  damage_system(g, 1, 0);
  EXPECT_EQ(need(1, 0), 0);
  EXPECT_EQ(g.system_record(1).integrity(), 100);
}

TEST_F(Systems, DamageDuringWorkLowersTheTarget) {
  // State 4 marks work under way; the target, planned-at and last-change bytes are set as a
  // running job would have them.
  g.system_record(0).set_state(4);
  g.set_u8(off(0) + kSysTarget, 80);
  g.set_u8(off(0) + kSysPlannedAt, 20);
  g.set_u8(off(0) + kSysLastChange, 60);
  set_integrity(0, 70);
  // Damage of 30 takes 30 off integrity (70 to 40), the target (80 to 50) and the last-change mark
  // (60 to 30), and zeroes planned-at, so the job goes on toward a lower goal in the same state.
  damage_system(g, 0, 30);
  EXPECT_EQ(g.system_record(0).state(), 4);
  EXPECT_EQ(target(0), 50);
  EXPECT_EQ(g.u8(off(0) + kSysPlannedAt), 0);
  EXPECT_EQ(g.u8(off(0) + kSysLastChange), 30);
  EXPECT_EQ(g.system_record(0).integrity(), 40);
  // Outside planned work the state follows the integrity.
  for (auto [from, n, state] : {std::tuple{100, 10, 1}, {100, 11, 2}, {20, 6, 3}, {20, 5, 2}}) {
    set_integrity(3, from);
    g.system_record(3).set_state(1);
    damage_system(g, 3, n);
    EXPECT_EQ(g.system_record(3).state(), state) << from << " - " << n;
  }
}

TEST_F(Systems, RadiationThresholdsAtTAndTMinusOne) {
  // Each row pairs a system, its leak threshold t and the compartment its failure irradiates.
  struct Row {
    int s, t, compartment;
  };
  const Row rows[] = {{6, 65, 5}, {20, 50, 16}, {38, 65, 37}, {39, 50, 37}, {40, 45, 37}, {42, 75, 37}, {52, 35, 38}};
  for (const Row& r : rows) {
    // Damage of 1 from t drops below t and irradiates; from t - 1 the system is already below t,
    // so the same damage does nothing.
    for (int from : {r.t, r.t - 1}) {
      new_game(g, 0);
      set_integrity(r.s, from);
      damage_ship_system(g, r.s, 1);
      EXPECT_EQ(compartment_radiated(g, r.compartment), from == r.t) << "system " << r.s << " from " << from;
    }
  }
  // The system 52 row irradiates the whole sub-deck.
  new_game(g, 0);
  // 35 is this row's t, so one point of damage crosses it.
  set_integrity(52, 35);
  damage_ship_system(g, 52, 1);
  for (int n = 38; n <= 46; ++n) EXPECT_TRUE(compartment_radiated(g, n)) << n;
  EXPECT_FALSE(compartment_radiated(g, 37));
  // Damage 0 changes nothing; a system at 0 takes no more.
  new_game(g, 0);
  // At its threshold, damage 0 neither crosses t nor lowers integrity.
  set_integrity(6, 65);
  damage_ship_system(g, 6, 0);
  EXPECT_FALSE(compartment_radiated(g, 5));
  EXPECT_EQ(g.system_record(6).integrity(), 65);
}

TEST_F(Systems, WeaponsAndStoresLostWithTheirSystems) {
  // Each slot is a 2-byte value; all twenty weapon mounts and the ten mine and probe launchers are
  // filled so the ones a failure empties can be told apart.
  for (int i = 0; i < 20; ++i) g.set_i16(kWeaponMounts + 2 * size_t(i), 42);
  for (int i = 0; i < 10; ++i) g.set_i16(kMineLaunchers + 2 * size_t(i), 43), g.set_i16(kProbeLaunchers + 2 * size_t(i), 44);
  // Failing systems 25, 26 and 30 empties the first ten mounts and both launcher rows, and leaves
  // mounts 10 to 19.
  damage_ship_system(g, 25, 100);
  damage_ship_system(g, 26, 100);
  damage_ship_system(g, 30, 100);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(g.i16(kWeaponMounts + 2 * size_t(i)), kEmptyItem);
    EXPECT_EQ(g.i16(kWeaponMounts + 2 * size_t(i + 10)), 42);  // system 28 holds these
    EXPECT_EQ(g.i16(kMineLaunchers + 2 * size_t(i)), kEmptyItem);
    EXPECT_EQ(g.i16(kProbeLaunchers + 2 * size_t(i)), kEmptyItem);
  }
  // Cargo bay 1 (place 0) emptied when its system fails; bay 2 untouched.
  set_stock(0, 10);
  set_stock(6, 5);
  // Failing system 21 clears item 0 but leaves item 6.
  damage_ship_system(g, 21, 100);
  EXPECT_EQ(quantity_of(g, 0), 0);
  EXPECT_EQ(quantity_of(g, 6), 5);
  // A full recount on a copy must give the same free space for bay 0, so the failure path keeps
  // the bay's figures right by itself.
  GameState copy = g;
  recount_spaces(copy);
  EXPECT_EQ(copy.bay_free(0), g.bay_free(0));
  // The medical stores go with system 18.
  set_stock(331, 3);
  damage_ship_system(g, 18, 100);
  EXPECT_EQ(quantity_of(g, 331), 0);
}

TEST_F(Systems, LaunchBayDamageSparesShuttlesOutOfTheBay) {
  // Shuttle 1 stolen and shuttle 2 returning are both out of the bay when it fails.
  g.set_i16(GameState::shuttle_offset(1) + kShState, kCraftStolen);
  g.set_i16(GameState::shuttle_offset(2) + kShState, kCraftReturning);
  // Only the craft still in the bay, shuttle 0, is destroyed; system 11 of shuttle 1 keeps full
  // integrity, so craft away take no damage from it.
  damage_ship_system(g, 46, 100);
  EXPECT_EQ(shuttle_state(g, 0), kCraftDestroyed);
  EXPECT_EQ(shuttle_state(g, 1), kCraftStolen);
  EXPECT_EQ(shuttle_state(g, 2), kCraftReturning);
  int s1 = kFirstShuttleSystem + kShuttleSystems * 1 + 11;
  EXPECT_EQ(g.system_record(s1).integrity(), 100);
}

TEST_F(Systems, InterceptorBayDamage) {
  // bay_holder gives the interceptor in bay 1, or -1 when the bay is empty.
  int k = bay_holder(g, 1);
  ASSERT_GE(k, 0);
  int sys15 = kFirstInterceptorSystem + kInterceptorSystems * k + 15;
  // Twenty points on system 35 pass to system 15 of the interceptor in that bay (100 to 80); the
  // remaining 80 destroy the craft and leave the bay empty.
  damage_ship_system(g, 35, 20);
  EXPECT_EQ(g.system_record(sys15).integrity(), 80);
  damage_ship_system(g, 35, 80);
  EXPECT_EQ(interceptor_state(g, k), kCraftDestroyed);
  EXPECT_EQ(bay_holder(g, 1), -1);
}

TEST_F(Systems, ConditionThresholds) {
  struct Row {
    // One row: a system, its integrity and the condition expected with everything else sound.
    int s, value, want;
  };
  // The rows mark each system's bounds: system 42 gives 4 up to 25, 3 from 26 to 50, 2 from 51 to
  // 75 and 1 from 76; system 14 gives 4 only at 0, 3 from 1 to 25, 2 to 50 and 1 from 51.
  const Row rows[] = {
      {42, 25, 4}, {42, 26, 3}, {42, 50, 3}, {42, 51, 2}, {42, 75, 2}, {42, 76, 1},
      {39, 15, 4}, {39, 16, 3}, {39, 51, 2}, {39, 76, 1},
      {14, 0, 4},  {14, 1, 3},  {14, 25, 3}, {14, 26, 2}, {14, 50, 2}, {14, 51, 1},
      {5, 0, 4},   {5, 25, 3},  {5, 26, 2},  {5, 51, 1},
      {51, 10, 4}, {51, 11, 3}, {51, 25, 3}, {51, 26, 2}, {51, 35, 2}, {51, 36, 1},
      {52, 10, 4}, {52, 11, 3}, {52, 36, 1},
  };
  for (const Row& r : rows) {
    new_game(g, 0);
    // Starting from 1 means the result comes from the one system under test.
    g.set_i16(kCondition, 1);
    set_integrity(r.s, r.value);
    update_condition(g);
    EXPECT_EQ(g.condition(), r.want) << "system " << r.s << " at " << r.value;
  }
  // Radiation turns a green ship red; an escapee or intruder aboard yellow.
  new_game(g, 0);
  update_condition(g);
  EXPECT_EQ(g.condition(), 1);
  // Slot 200 set idle in compartment 22 lifts a green ship to 2; a radiated compartment then
  // raises it to 3.
  make_alive(200, kIdle, 22);
  update_condition(g);
  EXPECT_EQ(g.condition(), 2);
  set_compartment_radiated(g, 25, true);
  update_condition(g);
  EXPECT_EQ(g.condition(), 3);
  new_game(g, 0);
  // Slot 130 in detention leaves the ship green; setting its history[2] to kEscaped gives 2.
  make_alive(130, kDetention, 22);
  update_condition(g);
  EXPECT_EQ(g.condition(), 1);
  g.crew[130].history[2] = kEscaped;
  update_condition(g);
  EXPECT_EQ(g.condition(), 2);
  // Evacuation is never left here.
  g.set_i16(kCondition, 4);
  update_condition(g);
  EXPECT_EQ(g.condition(), 4);
}

TEST_F(Systems, EngineersStaffingAndCompletion) {
  // The clamped counts below are bounded by this figure.
  int avail = engineers_available(g);
  ASSERT_GE(avail, 3);
  g.set_u32(kGameClock, 5000);
  // Staffing stamps the game clock (5000) into the record's staffed clock and sends each engineer
  // toward the system's compartment.
  set_engineers(g, 3, 2);
  EXPECT_EQ(engineers_assigned(g, 3), 2);
  EXPECT_EQ(g.u32(off(3) + kSysStaffedClock), 5000u);
  std::vector<int> on;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (g.crew[size_t(s)].current() == 3) on.push_back(s);
  ASSERT_EQ(on.size(), 2u);
  EXPECT_LT(on[0], on[1]);
  EXPECT_EQ(g.crew[size_t(on[0])].heading, g.system_record(3).compartment());
  g.set_i16(off(3) + kSysWorkLeft, 91);
  // 5045 is the staffed clock 5000 plus 45, the 91 minutes left shared by two engineers with
  // integer division.
  EXPECT_EQ(repair_completion(g, 3), 5045u);
  // Asking for too many or a negative count ends, clamped.
  set_engineers(g, 3, 1000);
  EXPECT_EQ(engineers_assigned(g, 3), 2 + avail - 2);
  EXPECT_EQ(engineers_available(g), 0);
  set_engineers(g, 3, -5);
  EXPECT_EQ(engineers_assigned(g, 3), 0);
  // Taking off goes from slot 36 down.
  set_engineers(g, 3, 3);
  // With two engineers left the work stays at state 4; with none it goes to state 5 and
  // repair_completion gives 0.
  add_engineers(g, 3, -1);
  EXPECT_EQ(g.system_record(3).state(), 4);
  int first = -1;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (g.crew[size_t(s)].current() == 3) { first = s; break; }
  EXPECT_EQ(first, on[0]);
  add_engineers(g, 3, -2);
  EXPECT_EQ(g.system_record(3).state(), 5);
  EXPECT_EQ(repair_completion(g, 3), 0u);
  // Deck cleaners head for the deck's first compartment.
  set_engineers(g, kCleaningDeck + 2, 1);
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (g.crew[size_t(s)].current() == kCleaningDeck + 2) {
      EXPECT_EQ(g.crew[size_t(s)].heading, 31);
    }
}

TEST_F(Systems, WorkMinuteSteps) {
  // A job from 40 to 70 over 3 minutes: each minute adds (70 - 40) / 3 = 10 to integrity, and
  // percent_complete is the done share of the total, 1 of 3 giving 33.
  size_t o = off(4);
  set_integrity(4, 40);
  g.set_u8(o + kSysTarget, 70);
  g.set_u8(o + kSysLastChange, 40);
  g.set_u8(o + kSysPlannedAt, 40);
  g.set_i16(o + kSysWorkLeft, 3);
  g.set_i16(o + kSysWorkTotal, 3);
  g.system_record(4).set_state(4);
  EXPECT_EQ(percent_complete(g, 4), 0);
  EXPECT_FALSE(work_minute(g, 4));
  EXPECT_EQ(g.system_record(4).integrity(), 50);
  EXPECT_EQ(percent_complete(g, 4), 33);
  EXPECT_FALSE(work_minute(g, 4));
  EXPECT_EQ(g.system_record(4).integrity(), 60);
  // The third minute reaches the target, returns true, sets state 2 for 70 and clears target and
  // work left; a call with nothing left also returns true.
  EXPECT_TRUE(work_minute(g, 4));
  EXPECT_EQ(g.system_record(4).integrity(), 70);
  EXPECT_EQ(g.system_record(4).state(), 2);
  EXPECT_EQ(target(4), 0);
  EXPECT_EQ(left(4), 0);
  EXPECT_TRUE(work_minute(g, 4));
  // A loaded record with no total finishes rather than dividing by zero.
  g.set_u8(o + kSysTarget, 95);
  g.set_i16(o + kSysWorkLeft, 10);
  g.set_i16(o + kSysWorkTotal, 0);
  // With total 0 the minute jumps straight to the target, 95, and state 1.
  EXPECT_TRUE(work_minute(g, 4));
  EXPECT_EQ(g.system_record(4).integrity(), 95);
  EXPECT_EQ(g.system_record(4).state(), 1);
  // A loaded target above 100 ends at 100.
  g.set_u8(o + kSysTarget, 250);
  g.set_i16(o + kSysWorkLeft, 1);
  g.set_i16(o + kSysWorkTotal, 1);
  EXPECT_TRUE(work_minute(g, 4));
  EXPECT_EQ(g.system_record(4).integrity(), 100);
  // Work figures saturate.
  add_work(g, 4, 40000);
  EXPECT_EQ(left(4), 32767);
  add_work(g, 4, 10);
  EXPECT_EQ(left(4), 32767);
}

TEST_F(Systems, EngineerRepairsWhereTheSystemIsAndReturns) {
  int c = g.system_record(4).compartment();
  ASSERT_GE(c, 0);
  set_integrity(4, 80);
  set_work_kind(g, 4, kRepairWork);
  ASSERT_TRUE(start_work(g, 4));
  // Two minutes of work so the job finishes within the test.
  g.set_i16(off(4) + kSysWorkLeft, 2);
  g.set_i16(off(4) + kSysWorkTotal, 2);
  set_engineers(g, 4, 1);
  int e = -1;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (g.crew[size_t(s)].current() == 4) e = s;
  ASSERT_GE(e, 0);
  // Any compartment other than the system's; a minute spent there does no work.
  move_member(g, e, c == 1 ? 2 : 1);
  engineer_minute(g, e);
  EXPECT_EQ(left(4), 2);  // not there yet
  move_member(g, e, c);
  engineer_minute(g, e);
  engineer_minute(g, e);
  EXPECT_EQ(g.system_record(4).integrity(), 100);
  // Finishing sends the engineer back to station.
  EXPECT_EQ(g.crew[size_t(e)].current(), kOnStation);
}

TEST_F(Systems, CleaningDecks) {
  // Compartments 1 and 3 lie on deck 0 and 25 on another, with a radiated member placed in 3.
  set_compartment_radiated(g, 1, true);
  set_compartment_radiated(g, 3, true);
  set_compartment_radiated(g, 25, true);
  make_alive(40, kIdle, 3);
  g.crew[40].flags |= kRadiated;
  // Cleaning deck 0 clears its compartments and the member's kRadiated flag but leaves 25, so the
  // ship stays at condition 3.
  clean_deck(g, 0);
  EXPECT_FALSE(compartment_radiated(g, 1));
  EXPECT_FALSE(compartment_radiated(g, 3));
  EXPECT_FALSE(g.crew[40].flags & kRadiated);
  EXPECT_TRUE(compartment_radiated(g, 25));  // another deck
  EXPECT_EQ(g.condition(), 3);
  // Cleaning deck 2 clears 25; message 414 is said only when station 6 is manned, and the ship
  // goes back to 1.
  std::vector<int> said = new_messages([&] { clean_deck(g, 2); });
  EXPECT_EQ(said, on_station(g, 6) ? std::vector<int>{414} : std::vector<int>{});
  EXPECT_EQ(g.condition(), 1);
  // An engineer cleaning walks from one radiated compartment to the next.
  irradiate_deck(g, 1);
  EXPECT_EQ(g.condition(), 3);
  set_engineers(g, kCleaningDeck + 1, 1);
  int e = -1;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (g.crew[size_t(s)].current() == kCleaningDeck + 1) e = s;
  ASSERT_GE(e, 0);
  // Each pass moves the engineer to its heading before the minute; 20 passes cap the loop, and the
  // deck must be clean before they run out.
  for (int i = 0; i < 20 && deck_radiated(g, 1); ++i) {
    move_member(g, e, g.crew[size_t(e)].heading);
    engineer_minute(g, e);
  }
  EXPECT_FALSE(deck_radiated(g, 1));
  EXPECT_EQ(g.crew[size_t(e)].current(), kOnStation);
}

TEST_F(Systems, ReportsAreMadeOnce) {
  // The reports below are expected with station 1 manned.
  ASSERT_TRUE(on_station(g, 1));
  set_integrity(3, 50);
  // Integrity 50 gives 536 once; a second check at the same state says nothing.
  std::vector<int> said = new_messages([&] { systems_check(g); });
  EXPECT_EQ(said, std::vector<int>{536});
  EXPECT_EQ(g.messages.back().body, "BODY 536");  // the fixture's bodies take no argument
  EXPECT_TRUE(new_messages([&] { systems_check(g); }).empty());
  // 10 gives 537, then staffed work gives 538, each said once.
  set_integrity(3, 10);
  EXPECT_EQ(new_messages([&] { systems_check(g); }), std::vector<int>{537});
  g.system_record(3).set_state(4);
  set_engineers(g, 3, 1);
  EXPECT_EQ(new_messages([&] { systems_check(g); }), std::vector<int>{538});
  EXPECT_TRUE(new_messages([&] { systems_check(g); }).empty());
  // Suspended: 538 forgotten, nothing said.
  set_engineers(g, 3, 0);
  EXPECT_TRUE(new_messages([&] { systems_check(g); }).empty());
  EXPECT_EQ(g.system_record(3).state(), 5);
  // Restaffed and finished: 538 again, then 539 once.
  add_engineers(g, 3, 1);
  EXPECT_EQ(new_messages([&] { systems_check(g); }), std::vector<int>{538});
  set_integrity(3, 100);
  g.system_record(3).set_state(1);
  EXPECT_EQ(new_messages([&] { systems_check(g); }), std::vector<int>{539});
  EXPECT_TRUE(new_messages([&] { systems_check(g); }).empty());
}

TEST_F(Systems, ReactorLeakIrradiatesDecksInOrder) {
  // Integrity 40 starts the kReactorLeak counter running.
  set_integrity(42, 40);
  std::vector<int> order;
  bool seen[4] = {};
  // Each deck is recorded once as deck * 1000 + minute, so the expected vector gives deck 2 at
  // minute 0, deck 1 at 30, deck 0 at 60 and deck 3 at 90.
  for (int minute = 0; minute < 130; ++minute) {
    systems_check(g);
    for (int d = 0; d < 4; ++d)
      if (!seen[d] && deck_radiated(g, d)) seen[d] = true, order.push_back(d * 1000 + minute);
  }
  EXPECT_EQ(order, (std::vector<int>{2000, 1030, 60, 3090}));
  EXPECT_EQ(g.i16(kReactorLeak), 100);
  // The counter holds at 100 while integrity is 89 and clears at 90.
  set_integrity(42, 89);
  systems_check(g);
  EXPECT_EQ(g.i16(kReactorLeak), 100);
  set_integrity(42, 90);
  systems_check(g);
  EXPECT_EQ(g.i16(kReactorLeak), 0);
  // A loaded counter out of range selects no deck.
  new_game(g, 0);
  set_integrity(42, 40);
  // A counter of -30 selects no deck, so nothing is irradiated.
  g.set_i16(kReactorLeak, -30);
  systems_check(g);
  EXPECT_FALSE(any_deck_radiated(g));
}

TEST_F(Systems, CargoHazard) {
  make_vacant_slot(1);  // no damage reports in the way
  // Integrity 49 puts the cargo bay system below 50, the level at which the check later clears the
  // hazard counter.
  set_integrity(21, 49);
  set_stock(85, 1);
  set_stock(94, 1);
  // Items 85 and 94 give 542 and 543 on the same check; adding 92 then gives 544 and irradiates
  // deck 1.
  EXPECT_EQ(new_messages([&] { systems_check(g); }), (std::vector<int>{542, 543}));
  set_stock(92, 1);
  EXPECT_EQ(new_messages([&] { systems_check(g); }), std::vector<int>{544});
  EXPECT_TRUE(deck_radiated(g, 1));
  std::vector<int> later;
  // Over the next 15 checks 545 is said exactly once, and the counter stands at 16.
  for (int i = 0; i < 15; ++i) {
    auto m = new_messages([&] { systems_check(g); });
    later.insert(later.end(), m.begin(), m.end());
  }
  EXPECT_EQ(later, std::vector<int>{545});
  EXPECT_EQ(g.i16(kCargoHazard), 16);
  // One more check removes all three items and takes at least 25 more from the bay system.
  systems_check(g);
  EXPECT_EQ(quantity_of(g, 85) + quantity_of(g, 92) + quantity_of(g, 94), 0);
  EXPECT_LE(g.system_record(21).integrity(), 49 - 25);
  // At 50 the check clears the hazard counter.
  set_integrity(21, 50);
  systems_check(g);
  EXPECT_EQ(g.i16(kCargoHazard), 0);
}

}  // namespace
