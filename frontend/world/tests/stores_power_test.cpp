// Stores, recruits and power over a new game on the fixture's tables.
#include <gtest/gtest.h>

#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/stores.h"
#include "frontend/world/walk.h"
#include "world_fixture.h"

using namespace world_test;

namespace {

class Stores : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  void expect_spaces_recount() {
    GameState copy = g;
    recount_spaces(copy);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(g.bay_free(b), copy.bay_free(b)) << "bay " << b;
    EXPECT_EQ(transfer_free(g), transfer_free(copy));
  }
  GameState g;
};

TEST_F(Stores, RoomCheckAndChangeQuantity) {
  // Item 0: cargo bay 1, displacement 3; item 71: fuel ceiling 25000; item 340
  // takes no room.
  struct Case {
    int item, on_board, bay_free, n, answer, after;
  } cases[] = {
      {0, 10, 2, 1, 1, 10},          // 3 units wanted, 2 free: nothing added
      {0, 10, 7, 3, 1, 12},          // two fit
      {0, 10, 9, 3, 0, 13},
      {0, 4, 100, -10, -6, 0},       // removal stops at 0
      {0, 4, 100, -4, 0, 0},
      {71, 24000, 0, 30000, 29000, 25000},
      {331, 0, 0, 2, 1, 1},          // any other fuel-place item: at most 1
      {340, 0, -50, 5, 0, 5},        // a loaded over-full bay still takes what needs no room
      {0, 10, -6, 2, 2, 10},         // an over-full bay takes nothing and gives nothing back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " n " << c.n);
    g.set_item_quantity(c.item, c.on_board);
    recount_spaces(g);
    int place = items_table(c.item).storage_place();
    if (place < 4) g.set_i16(gs::kBayFree + 2 * size_t(place), c.bay_free);
    int before = place < 4 ? g.bay_free(place) : 0;
    EXPECT_EQ(room_check(g, c.item, c.n), c.answer);
    EXPECT_EQ(change_quantity(g, c.item, c.n), c.answer);
    EXPECT_EQ(g.item_quantity(c.item), c.after);
    if (place < 4) {
      EXPECT_EQ(g.bay_free(place), before - (c.after - c.on_board) * items_table(c.item).displacement());
    }
  }
  EXPECT_EQ(change_quantity(g, 400, 3), 3);  // no such item: nothing fits
}

TEST_F(Stores, QuantityWordNeverOverflows) {
  g.set_item_quantity(340, 32000);
  EXPECT_EQ(change_quantity(g, 340, 1000), 233);
  EXPECT_EQ(g.item_quantity(340), 32767);
}

TEST_F(Stores, PersonnelQuantitiesAndRecruits) {
  EXPECT_EQ(quantity_of(g, 341), 1);
  EXPECT_EQ(quantity_of(g, 350), 8);
  EXPECT_EQ(quantity_of(g, 353), 20);
  EXPECT_EQ(quantity_of(g, 355), 0);
  EXPECT_EQ(room_check(g, 353, 1), -1);
  // A dead medic leaves a place; a cloning one does not, and neither counts
  // as present.
  damage_member(g, 60, 255);
  damage_member(g, 61, 255);
  g.crew[61].flags |= kCloning;
  EXPECT_EQ(quantity_of(g, 353), 18);  // the dead are not present
  EXPECT_EQ(recruit_places(g, 353), 1);
  EXPECT_EQ(room_check(g, 353, 2), -1);
  EXPECT_EQ(change_quantity(g, 353, 2), -1);
  // The dead medic's slot took the recruit: alive, idle, in its first rest
  // compartment; the cloning one is untouched.
  EXPECT_TRUE(is_alive(g, 60));
  EXPECT_EQ(g.crew[60].current(), kIdle);
  EXPECT_EQ(g.crew[60].in, 9);
  EXPECT_EQ(g.crew[60].lf, 100);
  EXPECT_TRUE(g.crew[61].flags & kCloning);
  const auto& occ = g.compartments[9].occupants;
  EXPECT_EQ(std::count(occ.begin(), occ.end(), 60), 1);
  // Guests into vacant slots in slot order; a removal of people does nothing.
  EXPECT_EQ(change_quantity(g, 355, 3), 0);
  EXPECT_EQ(quantity_of(g, 355), 3);
  EXPECT_TRUE(is_alive(g, 119) && !is_alive(g, 120));
  EXPECT_EQ(change_quantity(g, 355, -2), 0);
  EXPECT_EQ(quantity_of(g, 355), 3);
  // Intruders never arrive by purchase.
  EXPECT_EQ(change_quantity(g, 357, 1), -1);
  // One recruit at a time names the slot it filled.
  EXPECT_EQ(recruit_one(g, 355), 120);
  EXPECT_TRUE(is_alive(g, 120));
  EXPECT_EQ(recruit_one(g, 353), -1);  // no place left
  EXPECT_EQ(recruit_one(g, 357), -1);
  EXPECT_EQ(recruit_one(g, 12), -1);
}

TEST_F(Stores, EachPersonnelItem) {
  // A new game: officers and pilots complete, ten or twenty of each group,
  // no guests, prisoners or intruders.
  struct Case {
    int item, quantity, places;
  } cases[] = {{341, 1, 0}, {345, 1, 0}, {349, 1, 0}, {350, 8, 0},  {351, 20, 0}, {352, 20, 0},
               {353, 20, 0}, {354, 40, 0}, {355, 0, 40}, {356, 0, 40}, {357, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    EXPECT_EQ(quantity_of(g, c.item), c.quantity);
    EXPECT_EQ(recruit_places(g, c.item), c.places);
    EXPECT_EQ(room_check(g, c.item, 1), c.places >= 1 ? 0 : -1);
  }
  // A dead officer's item fills that officer's slot; a dead pilot's the pilot slots.
  damage_member(g, 4, 255);
  damage_member(g, 12, 255);
  EXPECT_EQ(change_quantity(g, 345, 1), 0);
  EXPECT_TRUE(is_alive(g, 4));
  EXPECT_EQ(change_quantity(g, 350, 2), -1);
  EXPECT_TRUE(is_alive(g, 12));
  EXPECT_EQ(quantity_of(g, 356), 0);
  EXPECT_EQ(change_quantity(g, 356, 41), -1);
  EXPECT_EQ(quantity_of(g, 356), 40);
  EXPECT_EQ(g.crew[157].in, 19);  // prisoners rest in the detention hold
}

TEST_F(Stores, TransferStore) {
  EXPECT_EQ(transfer_free(g), 1500);
  EXPECT_EQ(transfer_change(g, 0, 600), 100);  // 500 of displacement 3 fit
  EXPECT_EQ(g.transfer_quantity(0), 500);
  EXPECT_EQ(transfer_free(g), 0);
  EXPECT_EQ(transfer_change(g, 0, -501), -1);
  EXPECT_EQ(g.transfer_quantity(0), 0);
  expect_spaces_recount();
}

TEST_F(Stores, HealCureAndDroneFill) {
  g.crew[20].lf = 80;
  g.crew[20].flags |= kInfected;
  heal(g, 20);
  cure(g, 20);
  EXPECT_EQ(g.crew[20].lf, 100);
  EXPECT_FALSE(g.crew[20].flags & kInfected);
  g.crew[21].lf = 50;
  heal(g, 21);
  EXPECT_EQ(g.crew[21].lf, 75);
  heal(g, 255);  // nobody
  cure(g, 4000);
  damage_member(g, 22, 255);
  heal(g, 22);
  EXPECT_EQ(g.crew[22].lf, 0);  // the dead are not healed
  size_t d = GameState::drone_offset(1);
  g.set_i16(d + gs::kDrItems, 50);
  g.set_i16(d + gs::kDrQuantities, 998);
  EXPECT_EQ(drone_fill_text(g, 1), "99% FULL");
  g.set_i16(d + gs::kDrItems + 2, 51);
  g.set_i16(d + gs::kDrQuantities + 2, 2);
  EXPECT_EQ(drone_fill_text(g, 1), "FULL");
  g.set_i16(d + gs::kDrItems + 2, 9999);  // quantities of empty slots do not count
  EXPECT_EQ(drone_fill_text(g, 1), "99% FULL");
}

class Power : public Stores {};

TEST_F(Power, Figures) {
  // Fixture: full allocation 10 + i (sum 361), least 5 (sum 95).
  g.system_record(38).set_integrity(100);
  g.system_record(39).set_integrity(70);
  g.system_record(42).set_integrity(50);
  g.system_record(41).set_integrity(80);
  g.set_i16(gs::kSolarPower, 50);
  PowerFigures f = power_figures(g);
  EXPECT_EQ(f.nuclear_output, 50);
  EXPECT_EQ(f.solar_output, 40);
  EXPECT_EQ(f.output, 90);
  EXPECT_EQ(f.usage, 361);
  EXPECT_EQ(f.maximum_required, 361);
  EXPECT_EQ(f.minimum_required, 95);
  EXPECT_EQ(f.available, 90 - 361);
}

TEST_F(Power, ChangeAllocation) {
  // Plenty of power: output 200 against a small usage.
  for (int i = 0; i < kPowerCount; ++i) g.set_i16(gs::kPowerAllocation + 2 * size_t(i), 0);
  change_allocation(g, 3, 1);
  EXPECT_EQ(allocation(g, 3), 5);   // from 0 by one: its least
  change_allocation(g, 3, 100);
  EXPECT_EQ(allocation(g, 3), 13);  // never above full
  change_allocation(g, 3, -8);
  EXPECT_EQ(allocation(g, 3), 5);
  change_allocation(g, 3, -1);
  EXPECT_EQ(allocation(g, 3), 0);   // below the least: off
  change_allocation(g, 19, 5);      // no such consumer
  EXPECT_EQ(power_figures(g).usage, 0);
}

TEST_F(Power, SheddingOrder) {
  // Output 200; usage 361: consumers lowered to their least from 18 down.
  shed_power(g);
  PowerFigures f = power_figures(g);
  EXPECT_GE(f.available, 0);
  // 161 to shed: lowering 18 down to 11 frees 23 + 22 + ... + 16 = 156, so
  // consumer 10 is lowered too and 9 keeps its full allocation.
  EXPECT_EQ(allocation(g, 10), 5);
  EXPECT_EQ(allocation(g, 9), 19);
  EXPECT_EQ(allocation(g, 18), 5);
}

TEST_F(Power, EvacuateFreesLaunchControlFirst) {
  g.set_i16(gs::kCondition, 4);
  g.system_record(41).set_integrity(0);
  g.set_i16(gs::kNuclearPower, 40);  // output 40
  for (int i = 0; i < kPowerCount; ++i) g.set_i16(gs::kPowerAllocation + 2 * size_t(i), 5);
  g.set_i16(gs::kPowerAllocation + 2 * 14, 0);  // launch control off; usage 90
  shed_power(g);
  // Everything is already at its least, so 18 down to 6 (not 14) are cut
  // until 5 units are free: 50 over, so the eleven consumers 18..7 go.
  EXPECT_EQ(allocation(g, 14), 5);
  for (int i = 0; i < kPowerCount; ++i) {
    SCOPED_TRACE(i);
    if (i == 14) continue;
    EXPECT_EQ(allocation(g, i), i >= 7 ? 0 : 5);
  }
  EXPECT_GE(power_figures(g).available, 0);
  // Outside EVACUATE launch control is not brought back.
  g.set_i16(gs::kCondition, 3);
  g.set_i16(gs::kPowerAllocation + 2 * 14, 0);
  shed_power(g);
  EXPECT_EQ(allocation(g, 14), 0);
}

}  // namespace
