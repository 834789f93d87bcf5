/*
 * Keeps the ship's stock in GameState words. room_check works out how much of a change of n cannot
 * be applied, and change_quantity applies the rest, moving the bay's free-space word by the moved
 * units times the item's displacement. People (items 341..357) are counted from crew slots, and
 * adding them recruits into free slots instead of storing a count. The transfer store repeats the
 * same check-then-apply pair against its own free word.
 */
#include "frontend/world/stores.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace {

constexpr int kQuantityMax = 32767;

bool personnel(int item) { return item >= kFirstPersonnelItem && item <= kLastPersonnelItem; }

// Crew slots backing a personnel item, [first, last].
bool personnel_slots(int item, int& first, int& last) {
  // Items 350..357 index kGroups by item - 350, so item 352 is backed by slots 37..56; items
  // 341..349 are each backed by the single slot item - 341.
  static const int kGroups[][2] = {{9, 16}, {17, 36}, {37, 56}, {57, 76}, {77, 116}, {117, 156}, {157, 196}, {197, 236}};
  if (item >= 341 && item <= 349) {
    first = last = item - 341;
    return true;
  }
  if (item < 350 || item > 357) return false;
  first = kGroups[item - 350][0];
  last = kGroups[item - 350][1];
  return true;
}

// A dead member frees the place only when no cloning is running or suspended for it.
bool place_free(const CrewMember& m) {
  return (m.flags & kVacant) || ((m.flags & kDead) && !(m.flags & (kCloning | kCloneSuspended)));
}

int ceiling_of(int item) {
  switch (item) {
    case 58: return 1000;
    case 67: return 10000;
    case 71: return 25000;
    default: return 1;
  }
}

// The member leaves its compartment before init_crew_member resets the record, and the guest name
// is kept across the reset. The new recruit then goes to the slot's first rest compartment and is
// set idle.
void recruit(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  move_member(g, slot, -1);
  char name[20];
  std::copy(std::begin(m.guest_name), std::end(m.guest_name), name);
  init_crew_member(m, crew_class(slot));
  std::copy(std::begin(name), std::end(name), m.guest_name);
  const int* rest = nullptr;
  rest_compartments(slot, &rest);
  move_member(g, slot, rest[0]);
  assign(g, slot, kIdle);
}

// Units of n that do not fit in free space F at displacement d.
int bay_overflow(int64_t F, int n, int d) {
  if (d <= 0) return 0;  // takes no room, also when a loaded bay is over-full
  int64_t need = int64_t(n) * d;
  if (F >= need) return 0;
  // The units left over are rounded up to whole units and capped at n. For F = 100, n = 10, d = 15
  // the need is 150, so (50 + 14) / 15 = 4 units are left over, and the 6 that fit take 90.
  int64_t c = (need - F + d - 1) / d;
  return int(std::min<int64_t>(c, n));
}

}  // namespace

// Officers always count 1 and pilots always count 8. Groups 351..356 count their slots flagged
// kOnDuty, and 357 reads its stored word like goods.
int quantity_of(const GameState& g, int item) {
  if (item >= 341 && item <= 349) return 1;
  if (item == 350) return 8;
  if (item == 357 || !personnel(item)) return g.item_quantity(item);
  int first = 0, last = 0;
  personnel_slots(item, first, last);
  int n = 0;
  for (int s = first; s <= last; ++s) n += (g.crew[size_t(s)].flags & kOnDuty) ? 1 : 0;
  return n;
}

int recruit_places(const GameState& g, int item) {
  int first = 0, last = 0;
  if (item == 357 || !personnel_slots(item, first, last)) return 0;
  int n = 0;
  for (int s = first; s <= last; ++s) n += place_free(g.crew[size_t(s)]) ? 1 : 0;
  return n;
}

int recruit_one(GameState& g, int item) {
  int first = 0, last = 0;
  if (item == 357 || !personnel_slots(item, first, last)) return -1;
  for (int s = first; s <= last; ++s)
    if (place_free(g.crew[size_t(s)])) {
      recruit(g, s);
      return s;
    }
  return -1;
}

// For n <= 0 the answer is the shortfall: q = 5, n = -8 gives -3. Goods first lose what their bay
// 0..3 cannot take, then what would pass the ceiling: q = 32760, n = 10 against 32767 refuses 3.
int room_check(const GameState& g, int item, int n) {
  if (item < 0 || item >= kItemSlots) return n;
  int q = quantity_of(g, item);
  if (n <= 0) return q + n < 0 ? q + n : 0;
  if (personnel(item)) {
    int places = recruit_places(g, item);
    return places < n ? places - n : 0;
  }
  ItemRecord it = items_table(item);
  int64_t ceiling = it.storage_place() == 5 ? ceiling_of(item) : kQuantityMax;
  int c = 0;
  if (it.storage_place() < 4) c = bay_overflow(g.bay_free(it.storage_place()), n, it.displacement());
  // Nor may the quantity word overflow.
  int64_t over = int64_t(q) + (n - c) - ceiling;
  if (over > 0) c += int(std::min<int64_t>(over, n - c));
  return c;
}

// A goods removal moves n - c. With q = 5, n = -8 and c = -3 it moves -5, leaving 0 and raising
// the bay's free word by 5 times the displacement.
int change_quantity(GameState& g, int item, int n) {
  int c = room_check(g, item, n);
  if (item < 0 || item >= kItemSlots) return c;
  if (personnel(item)) {
    if (n <= 0 || item == 357) return c;
    int placed = 0;
    while (placed < n && recruit_one(g, item) >= 0) ++placed;
    return placed - n;
  }
  int moved = n - c;
  g.set_item_quantity(item, g.item_quantity(item) + moved);
  ItemRecord it = items_table(item);
  if (it.storage_place() < 4) {
    size_t off = gs::kBayFree + 2 * size_t(it.storage_place());
    g.set_i16(off, int(std::clamp<int64_t>(g.i16(off) - int64_t(moved) * it.displacement(), -32768, 32767)));
  }
  return c;
}

int transfer_free(const GameState& g) { return g.i16(gs::kTransferFree); }

int transfer_room_check(const GameState& g, int item, int n) {
  if (item < 0 || item >= kTransferItems) return n;
  int q = g.transfer_quantity(item);
  if (n <= 0) return q + n < 0 ? q + n : 0;
  int c = bay_overflow(transfer_free(g), n, items_table(item).displacement());
  int64_t over = int64_t(q) + (n - c) - kQuantityMax;
  if (over > 0) c += int(std::min<int64_t>(over, n - c));
  return c;
}

int transfer_change(GameState& g, int item, int n) {
  int c = transfer_room_check(g, item, n);
  if (item < 0 || item >= kTransferItems) return c;
  int moved = n - c;
  g.set_i16(gs::kTransferStore + 2 * size_t(item), g.transfer_quantity(item) + moved);
  int64_t f = transfer_free(g) - int64_t(moved) * items_table(item).displacement();
  g.set_i16(gs::kTransferFree, int(std::clamp<int64_t>(f, -32768, 32767)));
  return c;
}

void heal(GameState& g, int slot) {
  if (!is_alive(g, slot)) return;
  CrewMember& m = g.crew[size_t(slot)];
  m.lf = uint8_t(std::min(100, m.lf + 25));
}

void cure(GameState& g, int slot) {
  // Unlike heal, this does not require the member to be alive.
  if (slot < 0 || slot >= kCrewSlots) return;
  g.crew[size_t(slot)].flags &= uint16_t(~kInfected);
}

// Pairs whose item word lies outside the item slots are skipped, and a negative quantity counts as
// 0.
int drone_units(const GameState& g, int drone) {
  if (drone < 0 || drone >= kDroneCount) return 0;
  size_t d = GameState::drone_offset(drone);
  int units = 0;
  for (int j = 0; j < 5; ++j) {
    int item = g.i16(d + gs::kDrItems + 2 * size_t(j));
    if (item >= 0 && item < kItemSlots) units += std::max<int>(0, g.i16(d + gs::kDrQuantities + 2 * size_t(j)));
  }
  return units;
}

std::string drone_fill_text(const GameState& g, int drone) {
  int units = drone_units(g, drone);
  // The percent is units / 10 rounded down, so 437 units reads "43% FULL".
  if (units >= 1000) return "FULL";
  return base::strprintf("%d%% FULL", units / 10);
}
