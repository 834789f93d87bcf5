// Loading the craft over a new game on the fixture's tables: replacement
// bays and status texts, weapons, seats, cargo, carriage and drone cargo.
#include <gtest/gtest.h>

#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/loading.h"
#include "frontend/world/seats.h"
#include "frontend/world/stores.h"
#include "world_fixture.h"

using namespace world_test;
using namespace gs;

namespace {

// Each test starts from a new game on the loaded tables. The helpers give craft record offsets and
// set system integrities through system_record, so indices go through the system_offset mapping.
class Loading : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  // A new game again, for the next case of a table (the tables stay loaded).
  void fresh() {
    // Reassigning a default GameState clears the record and the crew before new_game runs again.
    g = GameState();
    new_game(g, 0);
  }
  void integrity(int s, int v) { g.system_record(s).set_integrity(v); }
  size_t sh(int n) const { return GameState::shuttle_offset(n); }
  size_t ic(int n) const { return GameState::interceptor_offset(n); }
  size_t dr(int n) const { return GameState::drone_offset(n); }
  // Writes slot 2 of a member's history. The Boarding cases use it to stage where a member is
  // held.
  void hold(int slot, int code) { g.crew[size_t(slot)].history[2] = int16_t(code); }
  // Record and assignments, to prove a refusal changed nothing.
  struct Snapshot {
    // The whole record plus every member's current assignment. Equal snapshots before and after a
    // call show that a refusal wrote nothing to either.
    std::array<uint8_t, kRecordSize> rec;
    std::vector<int> assignments;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snap() const {
    Snapshot s{g.rec, {}};
    for (const CrewMember& m : g.crew) s.assignments.push_back(m.current());
    return s;
  }
  GameState g;
};

TEST_F(Loading, ReplacementBay) {
  struct Case {
    const char* what;
    int bays[4];  // bay system integrities, -1: an interceptor stands there
    int ship1;    // ship system 1
    int want;
  };
  // Bays are systems 34 to 37, and the choice is made by the cases' own numbers. With all at 100,
  // bay 0 is chosen. In {60, 90, 80, 20} with system 1 at 50, bay 1 wins. When system 1 drops to
  // 14, the best bay system (90) still picks bay 1. No bay below 15 is ever picked, and a held bay
  // is skipped.
  const Case cases[] = {
      {"equals: the first", {100, 100, 100, 100}, 100, 0},
      {"best mean", {60, 90, 80, 20}, 50, 1},
      {"a held bay is skipped", {-1, -1, 100, 50}, 100, 2},
      {"system 1 down: best bay system", {40, 90, 14, 70}, 14, 1},
      {"a bay below 15 never", {14, 14, 14, 14}, 100, -1},
      {"every bay held", {-1, -1, -1, -1}, 100, -1},
  };
  for (const Case& c : cases) {
    for (int b = 0; b < 4; ++b) {
      // A held bay is marked with its own index as the interceptor standing there and is given
      // integrity 100, so only the holding decides.
      g.set_u8(kBayInterceptor + size_t(b), c.bays[b] < 0 ? uint8_t(b) : kFreeBay);
      integrity(34 + b, c.bays[b] < 0 ? 100 : c.bays[b]);
    }
    integrity(1, c.ship1);
    // Systems 32 and 33 are zeroed to show that replacement_bay ignores them.
    integrity(32, 0);  // the launch equipment plays no part here
    integrity(33, 0);
    EXPECT_EQ(replacement_bay(g), c.want) << c.what;
  }
}

TEST_F(Loading, StatusTexts) {
  struct Case {
    const char* what;
    LoadCraft kind;
    int state;
    bool spare;
    bool bay_free;    // interceptors: a bay for the replacement
    int launch_bay;   // ship system 46
    std::vector<std::string> lines;
    int button;
    bool blocks;
    std::string not_on_board;
  };
  // Button -1 means no button is offered. An empty list with blocks false is a usable craft, and
  // not_on_board carries the text for a craft that is away.
  const Case cases[] = {
      {"interceptor whole", LoadCraft::Interceptor, 6, true, true, 100, {}, -1, false, ""},
      {"interceptor, spare and bay", LoadCraft::Interceptor, 3, true, true, 100,
       {"CRAFT - DESTROYED", "REPLACE INTERCEPTOR"}, 1, true, ""},
      {"interceptor, spare, no bay", LoadCraft::Interceptor, 3, true, false, 100,
       {"CRAFT - DESTROYED", "NO BAY AVAILABLE FOR REPLACEMENT"}, -1, true, ""},
      {"interceptor, no spare", LoadCraft::Interceptor, 3, false, true, 100,
       {"CRAFT - DESTROYED", "NO REPLACEMENT AVAILABLE"}, -1, true, ""},
      {"crew ejected, spare", LoadCraft::Interceptor, 13, true, true, 100,
       {"CRAFT CREW HAS EJECTED", "RECOVER POD BEFORE REPLACING INTERCEPTOR"}, -1, true, ""},
      {"crew ejected, no spare", LoadCraft::Interceptor, 13, false, true, 100, {"CRAFT CREW HAS EJECTED"}, -1,
       true, ""},
      {"interceptor launched", LoadCraft::Interceptor, 10, true, true, 100, {}, -1, true, "CRAFT - NOT ON-BOARD"},
      {"shuttle, bay at 15", LoadCraft::Shuttle, 3, true, true, 15, {"CRAFT - DESTROYED", "REPLACE SHUTTLE"}, 1,
       true, ""},
      {"shuttle, bay at 14", LoadCraft::Shuttle, 3, true, true, 14,
       {"CRAFT - DESTROYED", "SHUTTLE LAUNCH BAY TOO DAMAGED FOR REPLACEMENT"}, -1, true, ""},
      {"shuttle, no spare", LoadCraft::Shuttle, 3, false, true, 100, {"CRAFT - DESTROYED", "NO REPLACEMENT AVAILABLE"},
       -1, true, ""},
      {"shuttle away", LoadCraft::Shuttle, 10, true, true, 100, {}, -1, true, "CRAFT - NOT ON-BOARD"},
      {"shuttle under repair", LoadCraft::Shuttle, 8, true, true, 100, {}, -1, false, ""},
      {"ATV, spare", LoadCraft::Atv, 3, true, true, 100, {"CRAFT - DESTROYED", "REPLACE FROM INVENTORY"}, 1, true, ""},
      {"ATV, bay at 14", LoadCraft::Atv, 3, true, true, 14, {"CRAFT - DESTROYED", "Shuttle Launch Bay Destroyed"}, -1,
       true, ""},
      {"drone, bay at 14", LoadCraft::Drone, 3, true, true, 14, {"CRAFT - DESTROYED", "REPLACE FROM INVENTORY"}, 1,
       true, ""},
      {"drone deployed", LoadCraft::Drone, 10, true, true, 100, {}, -1, true, "CRAFT - NOT ON-BOARD"},
  };
  for (const Case& c : cases) {
    fresh();
    // Every case works on craft 1 of the chosen kind.
    const int n = 1;
    switch (c.kind) {
      case LoadCraft::Interceptor: g.set_i16(ic(n) + kIcState, c.state); break;
      case LoadCraft::Shuttle: g.set_i16(sh(n) + kShState, c.state); break;
      case LoadCraft::Atv: g.set_i16(GameState::atv_offset(n) + kAtvState, c.state); break;
      default: g.set_i16(dr(n) + kDrState, c.state);
    }
    // The bool writes quantity 1 or 0 to all four spare items at once.
    for (int item : {kInterceptorSpare, kShuttleSpare, kAtvSpare, kDroneSpare}) g.set_item_quantity(item, c.spare);
    // Bay 1 is freed as a destroyed interceptor's bay would be. bay_free then decides through
    // integrities 100 or 0, and 0 is below the 15 that replacement needs.
    g.set_u8(kBayInterceptor + 1, kFreeBay);  // a lost interceptor leaves its bay
    for (int b = 0; b < 4; ++b) integrity(34 + b, c.bay_free ? 100 : 0);
    integrity(46, c.launch_bay);
    // The "CRAFT" argument is the prefix of the expected "CRAFT - ..." lines.
    const CraftStatus s = craft_status(g, c.kind, n, "CRAFT");
    EXPECT_EQ(s.lines, c.lines) << c.what;
    EXPECT_EQ(s.button, c.button) << c.what;
    EXPECT_EQ(s.blocks, c.blocks) << c.what;
    EXPECT_EQ(s.not_on_board, c.not_on_board) << c.what;
  }
  // The ship and the transporter have no check.
  EXPECT_FALSE(craft_status(g, LoadCraft::Ship, 0, "KOLVARAN").blocks);
  EXPECT_FALSE(craft_status(g, LoadCraft::Transporter, 0, "TRANSPORTER").blocks);
}

TEST_F(Loading, ReplacementUsesOneSpare) {
  g.set_i16(ic(2) + kIcState, kCraftDestroyed);
  g.set_u8(kBayInterceptor + 2, kFreeBay);
  // Bay 2 is free and is the only bay at 100, so it is the bay the replacement should take.
  for (int b = 0; b < 4; ++b) integrity(34 + b, b == 2 ? 100 : 50);
  g.set_item_quantity(kInterceptorSpare, 2);
  ASSERT_TRUE(replace_from_stores(g, LoadCraft::Interceptor, 2));
  EXPECT_EQ(g.item_quantity(kInterceptorSpare), 1);
  EXPECT_EQ(g.i16(ic(2) + kIcState), kCraftAvailable);
  // The freed bay now records interceptor 2 as standing in it.
  EXPECT_EQ(g.u8(kBayInterceptor + 2), 2);
  // A whole craft, no spare, or the launch bay down: nothing changes.
  const Snapshot whole = snap();
  // The interceptor is whole now, so a second replacement is refused even with a spare left.
  EXPECT_FALSE(replace_from_stores(g, LoadCraft::Interceptor, 2));
  EXPECT_TRUE(snap() == whole);
  g.set_i16(sh(0) + kShState, kCraftDestroyed);
  // The launch bay (system 46) at 14 refuses the shuttle even though a spare is on hand.
  integrity(46, 14);
  g.set_item_quantity(kShuttleSpare, 1);
  const Snapshot shuttle_before = snap();
  EXPECT_FALSE(replace_from_stores(g, LoadCraft::Shuttle, 0));
  EXPECT_TRUE(snap() == shuttle_before);
  g.set_i16(dr(3) + kDrState, kCraftDestroyed);
  const Snapshot drone_before = snap();
  // Refused here for lack of a drone spare. Once a spare is set below, the drone is replaced with
  // the launch bay still at 14.
  EXPECT_FALSE(replace_from_stores(g, LoadCraft::Drone, 3));
  EXPECT_TRUE(snap() == drone_before);
  g.set_item_quantity(kDroneSpare, 1);
  EXPECT_TRUE(replace_from_stores(g, LoadCraft::Drone, 3));
  EXPECT_EQ(g.item_quantity(kDroneSpare), 0);
  EXPECT_EQ(g.i16(dr(3) + kDrState), kCraftAvailable);
}

TEST_F(Loading, Weapons) {
  // All 20 ship mounts are emptied, then slot 0 is taken, so the next load must land in slot 1.
  for (int s = 0; s < 20; ++s) g.set_i16(kWeaponMounts + 2 * size_t(s), kEmptyItem);
  g.set_i16(kWeaponMounts, 300);  // slot 0 taken
  g.set_item_quantity(257, 2);
  // Into the first empty slot, one unit out of the stores.
  ASSERT_TRUE(load_weapon(g, SlotSet::ShipWeapons, 0, 257));
  EXPECT_EQ(slot_item(g, SlotSet::ShipWeapons, 0, 1), 257);
  EXPECT_EQ(g.item_quantity(257), 1);
  // Outside the list, or none on board: refused.
  EXPECT_FALSE(load_weapon(g, SlotSet::Hardpoints, 0, 282));
  EXPECT_FALSE(load_weapon(g, SlotSet::ShipWeapons, 0, 258));
  // Unlimited: the stores never move.
  g.set_i16(kWeaponsMode, 1);
  ASSERT_TRUE(load_weapon(g, SlotSet::ShipWeapons, 0, 258));
  EXPECT_EQ(slot_item(g, SlotSet::ShipWeapons, 0, 2), 258);
  EXPECT_EQ(g.item_quantity(258), 0);
  ASSERT_TRUE(unload_weapon(g, SlotSet::ShipWeapons, 0, 1));
  EXPECT_EQ(g.item_quantity(257), 1);
  EXPECT_EQ(slot_item(g, SlotSet::ShipWeapons, 0, 1), kEmptyItem);
  g.set_i16(kWeaponsMode, 0);
  // No room in the weapon's bay: the slot keeps it.
  ASSERT_TRUE(load_weapon(g, SlotSet::ShipWeapons, 0, 257));
  g.set_i16(kBayFree + 2 * 3, 5);
  const Snapshot full = snap();
  EXPECT_FALSE(unload_weapon(g, SlotSet::ShipWeapons, 0, 1));
  EXPECT_TRUE(snap() == full);
  g.set_i16(kBayFree + 2 * 3, 250);
  ASSERT_TRUE(unload_weapon(g, SlotSet::ShipWeapons, 0, 1));
  EXPECT_EQ(g.item_quantity(257), 1);
  // An empty slot has nothing to unload.
  EXPECT_FALSE(unload_weapon(g, SlotSet::ShipWeapons, 0, 5));
}

TEST_F(Loading, DeployedProbesAndTheMinesBesideThem) {
  // Probe and mine slot 3 share an index, but only the probe slot state (10) makes it count as
  // deployed.
  g.set_i16(kProbeLaunchers + 2 * 3, 196);
  g.set_i16(kMineLaunchers + 2 * 3, 284);
  g.set_i16(kProbeSlotStates + 2 * 3, 10);
  EXPECT_TRUE(slot_deployed(g, SlotSet::Probes, 3));
  EXPECT_FALSE(slot_deployed(g, SlotSet::Mines, 3));
  EXPECT_FALSE(unload_weapon(g, SlotSet::Probes, 0, 3));
  EXPECT_EQ(slot_item(g, SlotSet::Probes, 0, 3), 196);
  ASSERT_TRUE(unload_weapon(g, SlotSet::Mines, 0, 3));
  EXPECT_EQ(slot_item(g, SlotSet::Mines, 0, 3), kEmptyItem);
  // The unloaded mine goes back to the stores as one unit.
  EXPECT_EQ(g.item_quantity(284), 1);
}

TEST_F(Loading, UnknownItemsAreNamedAndNeverStored) {
  // Out-of-range item numbers on either side give "UNKNOWN", and weapon_of_item maps only items
  // 257 to 285, onto 0 to 28.
  EXPECT_EQ(loaded_item_name(-1), "UNKNOWN");
  EXPECT_EQ(loaded_item_name(kItemsCount), "UNKNOWN");
  EXPECT_EQ(loaded_item_name(257), "ITEM 257");
  EXPECT_EQ(weapon_of_item(257), 0);
  EXPECT_EQ(weapon_of_item(285), 28);
  EXPECT_EQ(weapon_of_item(286), -1);
  EXPECT_EQ(weapon_of_item(256), -1);
  const size_t hardpoint = ic(1) + kIcLoadout + 2 * 4;
  // Item 5000 is unknown. Unloading it empties the slot, and the record, with the slot restored,
  // matches the snapshot, so no store was credited.
  g.set_i16(hardpoint, 5000);
  const auto stores = snap().rec;
  ASSERT_TRUE(unload_weapon(g, SlotSet::Hardpoints, 1, 4));
  EXPECT_EQ(g.i16(hardpoint), kEmptyItem);
  g.set_i16(hardpoint, 5000);  // only the slot moved
  EXPECT_TRUE(g.rec == stores);
  // A drone's unknown goods stay where they are.
  g.set_i16(dr(0) + kDrItems, 5000);
  g.set_i16(dr(0) + kDrQuantities, 4);
  // store_drone_cargo returns nullopt for the unknown item and keeps the drone's 4 units in place.
  EXPECT_EQ(store_drone_cargo(g, 0), std::nullopt);
  EXPECT_EQ(drone_slot_quantity(g, 0, 0), 4);
}

TEST_F(Loading, Boarding) {
  // Member 60, a medic, active and on station unless staged otherwise.
  struct Case {
    const char* what;
    std::function<void(Loading&)> stage;
    bool boards;
  };
  // Code 307 is refused only while interceptor 1 is aboard, so setting it to state 10 lets the
  // pilot board. Code 310 is refused whatever the craft state, and code 329 (shuttle 3, index 2)
  // boards only while that shuttle is aboard.
  const Case cases[] = {
      {"on station", [](Loading&) {}, true},
      {"not active", [](Loading& t) { t.g.crew[60].flags &= uint16_t(~kOnDuty); }, false},
      {"dead", [](Loading& t) { t.g.crew[60].flags |= kDead; }, false},
      {"pilot of an interceptor aboard", [](Loading& t) { t.hold(60, 303); }, false},
      {"pilot of a launched interceptor", [](Loading& t) { t.hold(60, 307), t.g.set_i16(t.ic(1) + kIcState, 10); },
       true},
      {"310 always", [](Loading& t) { t.hold(60, 310); }, false},
      {"down on a planet", [](Loading& t) { t.hold(60, kDeployedAt); }, false},
      {"in shuttle 3, aboard", [](Loading& t) { t.hold(60, 329); }, true},
      {"in shuttle 3, away", [](Loading& t) { t.hold(60, 329), t.g.set_i16(t.sh(2) + kShState, 10); }, false},
      {"team of shuttle 1, destroyed", [](Loading& t) { t.hold(60, 336), t.g.set_i16(t.sh(0) + kShState, 3); },
       false},
  };
  for (const Case& c : cases) {
    fresh();
    // Only kOnDuty is set before staging, so each case clears or adds just the flag it tests.
    g.crew[60].flags = kOnDuty;
    c.stage(*this);
    EXPECT_EQ(may_board(g, 60), c.boards) << c.what;
  }
  // A marine must also be ready.
  fresh();
  const int marine = 110;
  ASSERT_EQ(crew_class(marine), CrewClass::Marine);
  g.crew[marine].flags = kOnDuty;
  // On duty alone is not enough for a marine: kReady must also be set.
  EXPECT_FALSE(may_board(g, marine));
  g.crew[marine].flags = kOnDuty | kReady;
  EXPECT_TRUE(may_board(g, marine));
}

TEST_F(Loading, SeatsAndUnseating) {
  for (int m : {60, 61, 62, 63, 64}) g.crew[size_t(m)].flags = kOnDuty;
  // ATV 2 has four seats, and each seated member's current assignment becomes 346.
  ASSERT_TRUE(seat_member(g, LoadCraft::Atv, 2, 61));
  ASSERT_TRUE(seat_member(g, LoadCraft::Atv, 2, 60));
  EXPECT_EQ(g.crew[60].current(), 346);
  EXPECT_FALSE(seat_member(g, LoadCraft::Atv, 2, 60));  // not twice
  // Member 61 was seated first, yet the list reads 60 then 61. Free seats show as kFreeSeat.
  EXPECT_EQ(seat_list(g, 346), (std::vector<int>{60, 61, kFreeSeat, kFreeSeat}));
  ASSERT_TRUE(seat_member(g, LoadCraft::Atv, 2, 62));
  ASSERT_TRUE(seat_member(g, LoadCraft::Atv, 2, 63));
  const Snapshot full = snap();
  EXPECT_FALSE(seat_member(g, LoadCraft::Atv, 2, 64));
  EXPECT_TRUE(snap() == full);
  // Unseating works by seat position. Position 0 holds 60, who returns to kOnStation, and position
  // 4 lies past the four seats.
  ASSERT_TRUE(unseat(g, LoadCraft::Atv, 2, 0));
  EXPECT_EQ(g.crew[60].current(), kOnStation);
  EXPECT_FALSE(unseat(g, LoadCraft::Atv, 2, 3 + 1));
  // A shuttle away takes nobody and lets nobody go.
  ASSERT_TRUE(seat_member(g, LoadCraft::Shuttle, 1, 64));
  // Once the shuttle is deployed, both seating and unseating are refused, and the snapshot shows
  // nothing moved.
  g.set_i16(sh(1) + kShState, kCraftDeployed);
  const Snapshot away = snap();
  EXPECT_FALSE(seat_member(g, LoadCraft::Shuttle, 1, 60));
  EXPECT_FALSE(unseat(g, LoadCraft::Shuttle, 1, 0));
  EXPECT_TRUE(snap() == away);
  // The transporter has no state to refuse with.
  ASSERT_TRUE(seat_member(g, LoadCraft::Transporter, 0, 60));
  // The transporter seats member 60 as well, with no state check.
  EXPECT_EQ(g.crew[60].current(), kTransporter);
}

TEST_F(Loading, Cargo) {
  // Item 0: displacement 3, cargo bay 1.
  g.set_item_quantity(0, 10);
  // 998 units of item 6 at displacement 2 use 1996, leaving 4 free. One unit of item 0 at
  // displacement 3 then leaves 1, too little for another.
  g.set_i16(sh(0) + kShCargo + 2 * 6, 998);  // item 6 (displacement 2): 4 free
  ASSERT_EQ(craft_free(g, LoadCraft::Shuttle, 0), 4);
  // load_cargo returns nullopt on success and the refusal text otherwise.
  EXPECT_EQ(load_cargo(g, LoadCraft::Shuttle, 0, 0), std::nullopt);
  EXPECT_EQ(craft_cargo(g, LoadCraft::Shuttle, 0, 0), 1);
  EXPECT_EQ(g.item_quantity(0), 9);
  EXPECT_EQ(craft_free(g, LoadCraft::Shuttle, 0), 1);
  const Snapshot short_one = snap();
  EXPECT_EQ(load_cargo(g, LoadCraft::Shuttle, 0, 0), "INSUFFICIENT SPACE AVAILABLE");
  EXPECT_TRUE(snap() == short_one);
  // The transporter's free space moves with its store.
  const int before = craft_free(g, LoadCraft::Transporter, 0);
  EXPECT_EQ(load_cargo(g, LoadCraft::Transporter, 0, 0), std::nullopt);
  // The transporter's free space drops by item 0's displacement of 3 and comes back on unload. A
  // second unload finds none and is refused.
  EXPECT_EQ(craft_free(g, LoadCraft::Transporter, 0), before - 3);
  ASSERT_TRUE(unload_cargo(g, LoadCraft::Transporter, 0, 0));
  EXPECT_EQ(craft_free(g, LoadCraft::Transporter, 0), before);
  EXPECT_FALSE(unload_cargo(g, LoadCraft::Transporter, 0, 0));
  // Unload all with room for part of it.
  EXPECT_EQ(unload_all_cargo(g, LoadCraft::Atv, 1), "NO CARGO TO UNLOAD");
  g.set_i16(GameState::atv_offset(1) + kAtvCargo, 5);  // item 0, bay 1
  g.set_i16(GameState::atv_offset(1) + kAtvCargo + 2 * 26, 2);
  // With 8 free, two units of item 0 use 6, and the two of item 26, at displacement 1, use the
  // remaining 2. So 3 of item 0 stay on the ATV, and the stores go from 9 to 11.
  g.set_i16(kBayFree, 8);  // room for two units of item 0, then both of 26
  EXPECT_EQ(unload_all_cargo(g, LoadCraft::Atv, 1), "INSUFFICIENT SPACE TO UNLOAD ALL ITEMS");
  EXPECT_EQ(craft_cargo(g, LoadCraft::Atv, 1, 0), 3);
  EXPECT_EQ(g.item_quantity(0), 11);
  EXPECT_EQ(craft_cargo(g, LoadCraft::Atv, 1, 26), 0);
  g.set_i16(kBayFree, 100);
  EXPECT_EQ(unload_all_cargo(g, LoadCraft::Atv, 1), "ALL ITEMS UNLOADED");
  EXPECT_FALSE(craft_has_cargo(g, LoadCraft::Atv, 1));
}

TEST_F(Loading, Carriage) {
  for (int s = 0; s < 4; ++s) {
    // Each shuttle starts with no ATV and no drone, so every link below is set by the test.
    g.set_u8(sh(s) + kShAtv, kNoCraft);
    g.set_u8(sh(s) + kShDrone, kNoCraft);
  }
  // 700 free and carrying none: refused.
  g.set_i16(sh(0) + kShCargo + 2 * 6, 650);
  ASSERT_EQ(shuttle_free(g, 0), 700);
  const Snapshot tight = snap();
  EXPECT_EQ(carry_atv(g, 0, 1), "INSUFFICIENT CARGO SPACE AVAILABLE");
  EXPECT_TRUE(snap() == tight);
  // Carrying one, the swap goes through whatever the space.
  g.set_u8(sh(0) + kShAtv, 0);
  EXPECT_EQ(carry_atv(g, 0, 1), "ATV 2 LOADED");
  EXPECT_EQ(carried_atv(g, 0), 1);
  EXPECT_EQ(carry_atv(g, 0, -1), "ATV 2 UNLOADED");
  EXPECT_EQ(carried_atv(g, 0), -1);
  // Unloading when nothing is carried returns an empty text.
  EXPECT_EQ(carry_atv(g, 0, -1), "");
  // ATV 2 into shuttle 1 leaves shuttle 3.
  g.set_u8(sh(2) + kShAtv, 1);
  EXPECT_EQ(carry_atv(g, 1, 1), "ATV 2 LOADED");
  // An ATV belongs to at most one shuttle, so loading it into shuttle 1 clears shuttle 3's link.
  EXPECT_EQ(g.u8(sh(2) + kShAtv), kNoCraft);
  EXPECT_EQ(g.u8(sh(1) + kShAtv), 1);
  // A launched shuttle's ATV is out of reach.
  g.set_u8(sh(3) + kShAtv, 3);
  g.set_i16(sh(3) + kShState, kCraftDeployed);
  EXPECT_EQ(carry_atv(g, 1, 3), "ATV 4 IS UNAVAILABLE");
  // The deployed shuttle's ATV cannot be taken, and that shuttle's own request returns an empty
  // text.
  EXPECT_EQ(carry_atv(g, 3, 2), "");  // its own buttons are off
  // Drones, with their wider texts.
  EXPECT_EQ(carry_drone(g, 1, 2), "DRONE  3  LOADED");
  g.set_i16(dr(0) + kDrState, kCraftDestroyed);
  EXPECT_EQ(carry_drone(g, 1, 0), "DRONE  1  IS UNAVAILABLE");
  EXPECT_EQ(carry_drone(g, 1, -1), "DRONE  3  UNLOADED");
}

TEST_F(Loading, DroneCargo) {
  // Jettisoning an empty drone leaves it without cargo.
  jettison_drone_cargo(g, 2);
  EXPECT_FALSE(drone_has_cargo(g, 2));
  g.set_i16(dr(2) + kDrItems, 0);  // item 0: displacement 3, bay 1
  g.set_i16(dr(2) + kDrQuantities, 4);
  g.set_i16(dr(2) + kDrItems + 2, 26);
  g.set_i16(dr(2) + kDrQuantities + 2, 3);
  // With 7 free, two units of item 0 use 6 and one unit of 26 uses 1. That leaves 2 of each in the
  // drone, and the result text reports the shortfall.
  g.set_i16(kBayFree, 7);  // room for two units of item 0 and one of 26
  const int q0 = g.item_quantity(0), q26 = g.item_quantity(26);
  EXPECT_EQ(store_drone_cargo(g, 2), "INSUFFICIENT SPACE TO STORE ALL CARGO");
  EXPECT_EQ(g.item_quantity(0), q0 + 2);
  EXPECT_EQ(drone_slot_quantity(g, 2, 0), 2);
  EXPECT_EQ(drone_slot_item(g, 2, 0), 0);
  EXPECT_EQ(g.item_quantity(26), q26 + 1);
  EXPECT_EQ(drone_slot_quantity(g, 2, 1), 2);
  g.set_i16(kBayFree, 100);
  // With enough room every slot empties to kEmptyItem and the result is nullopt.
  EXPECT_EQ(store_drone_cargo(g, 2), std::nullopt);
  EXPECT_EQ(drone_slot_item(g, 2, 0), kEmptyItem);
  EXPECT_EQ(drone_slot_item(g, 2, 1), kEmptyItem);
  g.set_i16(dr(2) + kDrItems, 6);
  g.set_i16(dr(2) + kDrQuantities, 9);
  // Jettison empties the slot, item and quantity, with no room check.
  jettison_drone_cargo(g, 2);
  EXPECT_EQ(drone_slot_item(g, 2, 0), kEmptyItem);
  EXPECT_EQ(drone_slot_quantity(g, 2, 0), 0);
}

}  // namespace
