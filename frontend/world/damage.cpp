/*
 * Applies damage to system records and spreads its effects. Integrity drops, and the state follows
 * it, except while work is in progress (states 4 and 5), when the work bytes drop instead. Parts
 * are worn by drawing units from a pool of what is still missing. Damage to a ship system then
 * hurts crew in a matching compartment, loses cargo or weapon slots, adds repair work, damages bay
 * craft or marks radiation. Integrity ending under 15 brings heavier losses, and the ship's
 * condition is then recomputed. Craft systems map onto ranges of records; one system per craft
 * kind also hurts the craft's compartment.
 */
#include "frontend/world/damage.h"

#include <algorithm>
#include <vector>

#include "base/random.h"
#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

int clamp100(int n) { return std::min(n, 100); }

// The most units of an item a repair can ever need.
int largest_need(int item) {
  // Items 86 to 96 may need up to five units, and the five items below need up to three.
  if (item >= 86 && item <= 96) return 5;
  if (item == 128 || item == 139 || item == 181 || item == 186 || item == 248) return 3;
  return 1;
}

void wear_parts(GameState& g, size_t off, int n) {
  SystemsRecord kind = systems_table(g.i16(off + kSysKind));
  std::vector<int> pool;
  int most = 0;
  for (int i = 1; i < kind.part_count(); ++i) {
    int m = largest_need(kind.part(i));
    most += m;
    // Index i enters the pool once for each unit it is still below its largest need. A part
    // needing 2 of 5 adds three entries, so the least-worn parts are the likeliest to be drawn.
    for (int k = g.u8(off + kSysPartNeeds + size_t(i)); k < m; ++k) pool.push_back(i);
  }
  int P = int(pool.size());
  if (P > 0) {
    // The number of units worn rounds n*P/150 up. For example, n=30 with P=10 gives 440/150 = 2,
    // and n=1 with P=1 gives 141/150 = 0.
    int k = (n * P + 140) / 150;
    // When every need byte is still zero (the pool equals the sum of largest needs), at least one
    // unit is worn, even for small n.
    if (k == 0 && P == most) k = 1;
    k = std::min(k, P);
    for (int d = 0; d < k; ++d) {
      // Each remaining entry equally likely; drawn entries leave the pool.
      size_t at = size_t(base::rng().below(int(pool.size())));
      size_t need = off + kSysPartNeeds + size_t(pool[at]);
      g.set_u8(need, uint8_t(g.u8(need) + 1));
      pool.erase(pool.begin() + long(at));
    }
  }
  // Part 0 is never drawn; unless it is 999, any damage sets its need to 1.
  if (kind.part(0) != 999) g.set_u8(off + kSysPartNeeds, 1);
}

void lower_byte(GameState& g, size_t off, int n) { g.set_u8(off, uint8_t(std::max(0, g.u8(off) - n))); }

bool with_chance(int n) { return base::rng().below(100) < n; }

void empty_slots(GameState& g, size_t first, int count, int chance) {
  for (int i = 0; i < count; ++i) {
    // Slots are 2-byte words starting at `first`; each is emptied with its own draw unless the
    // chance is 100 or more.
    size_t at = first + 2 * size_t(i);
    if (chance >= 100 || with_chance(chance)) g.set_i16(at, kEmptyItem);
  }
}

// Items stored in bay `place` each lost whole with the chance given.
void lose_bay_goods(GameState& g, int place, int chance) {
  for (int item = 0; item < kCargoItems; ++item) {
    if (items_table(item).storage_place() != place || g.item_quantity(item) <= 0) continue;
    if (chance >= 100 || with_chance(chance)) g.set_item_quantity(item, 0);
  }
  // Free space is recounted once after all removals.
  recount_spaces(g);
}

void remove_stock(GameState& g, int item) {
  int q = quantity_of(g, item);
  if (q > 0) change_quantity(g, item, -q);
}

void add_work_under_repair(GameState& g, int first, int count, int n) {
  for (int i = first; i < first + count; ++i)
    if (g.system_record(i).state() == 4) add_work(g, i, n);
}

bool falls_below(int before, int after, int t) { return before >= t && after < t; }

// Craft compartments: interceptor n is 47 + n, shuttle 51 + n, ATV 55 + n.
void damage_craft_system(GameState& g, int index, int n, int crew_compartment, bool hurts_crew) {
  if (n <= 0) return;
  damage_system(g, index, clamp100(n));
  // The crew takes the same clamped amount as the system.
  if (hurts_crew) hurt_crew_in(g, crew_compartment, clamp100(n));
}

}  // namespace

void damage_system(GameState& g, int index, int n) {
  if (index < 0 || index >= kSystemRecords || n <= 0) return;
  size_t off = GameState::system_offset(index);
  SystemRef s = g.system_record(index);
  s.set_integrity(std::max(0, s.integrity() - n));
  // A system under work keeps its state; its three work bytes are lowered by n and floored at 0.
  if (s.state() == 4 || s.state() == 5) {
    lower_byte(g, off + kSysTarget, n);
    lower_byte(g, off + kSysPlannedAt, n);
    lower_byte(g, off + kSysLastChange, n);
  } else {
    s.set_state(state_from_integrity(s.integrity()));
  }
  wear_parts(g, off, n);
}

void hurt_crew_in(GameState& g, int c, int n) {
  if (c < 0 || size_t(c) >= g.compartments.size()) return;
  // The copy keeps this loop unaffected by whatever damage_member does to the occupant list.
  std::vector<int> here = g.compartments[size_t(c)].occupants;
  for (int slot : here)
    if (base::rng().below(3) == 0) damage_member(g, slot, n);
  int level = environment_level(g, c);
  // Iterates a copy because move_member changes this compartment's list while members leave.
  for (int slot : std::vector<int>(g.compartments[size_t(c)].occupants)) {
    if (!is_alive(g, slot)) continue;
    // The reference is taken anew each turn, so the capacity test counts the members still present
    // after earlier ones left.
    const Compartment& room = g.compartments[size_t(c)];
    bool idle = g.crew[size_t(slot)].current() == kIdle;
    bool leave = (idle && level < 25) || level <= 9 || int(room.occupants.size()) >= room.capacity;
    if (!leave) continue;
    // Starting from the current level means a member moves only to a strictly better neighbour,
    // and the first of equally good neighbours wins.
    int best = -1, best_level = level;
    for (int nb : room.neighbours) {
      int l = environment_level(g, nb);
      if (nb >= 0 && size_t(nb) < g.compartments.size() && l > best_level) best = nb, best_level = l;
    }
    if (best >= 0) {
      move_member(g, slot, best);
      g.crew[size_t(slot)].heading = int16_t(best);
    }
  }
}

void damage_ship_system(GameState& g, int s, int n) {
  if (s < 0 || s >= kShipSystemCount) return;
  n = clamp100(n);
  SystemRef sys = g.system_record(s);
  int before = sys.integrity();
  // A system already at zero integrity takes neither damage nor side effects.
  if (before == 0 || n <= 0) return;
  damage_system(g, s, n);
  int after = sys.integrity();
  // This is true only when this hit crosses t; for t=65, 70 to 60 is true and 60 to 50 is false.
  // Radiation is therefore marked once, at the crossing.
  auto below = [&](int t) { return falls_below(before, after, t); };
  switch (s) {
    case 1: hurt_crew_in(g, 3, n); break;
    case 6:
      hurt_crew_in(g, 5, n);
      if (below(65)) set_compartment_radiated(g, 5, true);
      break;
    // Systems 8 to 11 hurt compartments 9 to 12.
    case 8: case 9: case 10: case 11: hurt_crew_in(g, s + 1, n); break;
    case 16: hurt_crew_in(g, 15, n); break;
    case 17: hurt_crew_in(g, 17, n); break;
    case 19: hurt_crew_in(g, 19, n); break;
    case 20: if (below(50)) set_compartment_radiated(g, 16, true); break;
    case 21: case 22:
      hurt_crew_in(g, s - 1, n);
      // Each item in bay 0 or 1 is lost whole with a chance of n percent.
      lose_bay_goods(g, s - 21, n);
      break;
    case 25: hurt_crew_in(g, 23, n); empty_slots(g, kWeaponMounts, 10, n); break;
    case 26: hurt_crew_in(g, 24, n); empty_slots(g, kMineLaunchers, 10, n); break;
    case 28: hurt_crew_in(g, 26, n); empty_slots(g, kWeaponMounts + 20, 10, n); break;
    case 30: hurt_crew_in(g, 29, n); empty_slots(g, kProbeLaunchers, 10, n); break;
    case 31:
      hurt_crew_in(g, 30, n);
      // Every system currently under repair gets n more work, and so does each system of a craft
      // that is itself under repair.
      add_work_under_repair(g, 0, kShipSystemCount, n);
      for (int k = 0; k < kInterceptorCount; ++k)
        if (interceptor_state(g, k) == kStateUnderRepair)
          add_work_under_repair(g, kFirstInterceptorSystem + kInterceptorSystems * k, kInterceptorSystems, n);
      for (int k = 0; k < kShuttleCount; ++k)
        if (shuttle_state(g, k) == kStateUnderRepair)
          add_work_under_repair(g, kFirstShuttleSystem + kShuttleSystems * k, kShuttleSystems, n);
      for (int k = 0; k < kAtvCount; ++k)
        if (atv_state(g, k) == kStateUnderRepair)
          add_work_under_repair(g, kFirstAtvSystem + kAtvSystems * k, kAtvSystems, n);
      break;
    case 34: case 35: case 36: case 37: {
      hurt_crew_in(g, s - 1, n);
      // Systems 34 to 37 are bays 0 to 3. The interceptor held there takes the damage on its
      // system 15, which also hurts its compartment.
      int k = bay_holder(g, s - 34);
      if (k >= 0) damage_interceptor_system(g, k, 15, n);
      break;
    }
    case 38: if (below(65)) set_compartment_radiated(g, 37, true); break;
    case 39: if (below(50)) set_compartment_radiated(g, 37, true); break;
    case 40: if (below(45)) set_compartment_radiated(g, 37, true); break;
    case 42: if (below(75)) set_compartment_radiated(g, 37, true); break;
    case 43: hurt_crew_in(g, 32, n); break;
    case 46:
      hurt_crew_in(g, 41, n);
      // Only the shuttles in the bay; stolen or returning ones are elsewhere.
      for (int k = 0; k < kShuttleCount; ++k)
        if (craft_aboard(g, shuttle_state(g, k))) damage_shuttle_system(g, k, 11, n);
      break;
    case 48: hurt_crew_in(g, 42, n); break;
    case 52: if (below(35)) irradiate_deck(g, 3); break;
    default: break;
  }
  // These losses apply whenever integrity ends under 15, even if it was already under 15 before
  // this hit.
  if (after < 15) {
    switch (s) {
      case 17: remove_stock(g, 338); break;
      case 18:
        for (int item : {331, 333, 334, 335, 337, 339, 340}) remove_stock(g, item);
        break;
      case 21: case 22: lose_bay_goods(g, s - 21, 100); break;
      case 23:
        for (auto& m : g.crew)
          if (m.flags & (kCloning | kCloneSuspended)) m.flags = kDead;
        break;
      case 25: empty_slots(g, kWeaponMounts, 10, 100); break;
      case 26: empty_slots(g, kMineLaunchers, 10, 100); break;
      case 28: empty_slots(g, kWeaponMounts + 20, 10, 100); break;
      case 30: empty_slots(g, kProbeLaunchers, 10, 100); break;
      case 34: case 35: case 36: case 37: {
        int k = bay_holder(g, s - 34);
        if (k >= 0) interceptor_lost(g, k);
        // The bay is marked free whether or not it held an interceptor.
        g.set_u8(kBayInterceptor + size_t(s - 34), kFreeBay);
        break;
      }
      case 38: case 41: shed_power(g); break;
      case 46:
        for (int k = 0; k < kShuttleCount; ++k)
          if (craft_aboard(g, shuttle_state(g, k))) shuttle_lost(g, k);
        break;
      default: break;
    }
  }
  // Reached after any damage that passed the early return.
  update_condition(g);
}

void damage_interceptor_system(GameState& g, int ic, int system, int n) {
  if (ic < 0 || ic >= kInterceptorCount || system < 0 || system >= kInterceptorSystems) return;
  damage_craft_system(g, kFirstInterceptorSystem + kInterceptorSystems * ic + system, n, 47 + ic, system == 15);
}

void damage_atv_system(GameState& g, int atv, int system, int n) {
  if (atv < 0 || atv >= kAtvCount || system < 0 || system >= kAtvSystems) return;
  damage_craft_system(g, kFirstAtvSystem + kAtvSystems * atv + system, n, 55 + atv, system == 13);
}

void damage_drone(GameState& g, int drone, int n) {
  if (drone < 0 || drone >= kDroneCount || n <= 0) return;
  size_t off = GameState::drone_offset(drone);
  if (drone_state(g, drone) == kCraftDestroyed) return;
  int left = g.u8(off + kDrIntegrity) - clamp100(n);
  // Integrity of 14 or less destroys the drone. For example, 40 minus 30 leaves 10, so it is
  // destroyed.
  if (left > 14) {
    g.set_u8(off + kDrIntegrity, uint8_t(left));
    return;
  }
  g.set_u8(off + kDrIntegrity, 0);
  g.set_i16(off + kDrState, kCraftDestroyed);
  // Shuttles carrying the destroyed drone lose their link to it.
  for (int k = 0; k < kShuttleCount; ++k)
    if (carried_drone(g, k) == drone) g.set_u8(GameState::shuttle_offset(k) + kShDrone, kNoCraft);
}

void damage_shuttle_system(GameState& g, int shuttle, int system, int n) {
  if (shuttle < 0 || shuttle >= kShuttleCount || system < 0 || system >= kShuttleSystems || n <= 0) return;
  n = clamp100(n);
  damage_craft_system(g, kFirstShuttleSystem + kShuttleSystems * shuttle + system, n, 51 + shuttle, system == 11);
  if (system != 11) return;
  // The hold is hit: about a third of each cargo quantity is destroyed.
  auto cut = [&](int q) {
    // Between n/3 and 2n/3 percent is lost. For n=60 the loss is 20 to 40 percent, so q=50 at 30
    // percent leaves 50-15 = 35; for n under 3 nothing is lost.
    int pct = n / 3 + (n / 3 > 0 ? base::rng().below(n / 3 + 1) : 0);
    return q - q * pct / 100;
  };
  size_t cargo = GameState::shuttle_offset(shuttle) + kShCargo;
  for (int item = 0; item < kCargoItems; ++item) {
    size_t at = cargo + 2 * size_t(item);
    int q = g.i16(at);
    if (q > 0) g.set_i16(at, cut(q));
  }
  int atv = carried_atv(g, shuttle);
  // A carried ATV takes the full n on one randomly chosen system.
  if (atv >= 0) damage_atv_system(g, atv, base::rng().below(kAtvSystems), n);
  int drone = carried_drone(g, shuttle);
  if (drone >= 0) {
    size_t d = GameState::drone_offset(drone);
    for (int j = 0; j < 5; ++j) {
      size_t at = d + kDrQuantities + 2 * size_t(j);
      if (g.i16(at) > 0) g.set_i16(at, cut(g.i16(at)));
    }
  }
}
