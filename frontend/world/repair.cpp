/*
 * Plans, staffs and carries out work on the system records held in the game record. `start_work`
 * reads the work kind stored by `set_work_kind`, takes any parts from the stores, and calls `plan`
 * to set a target integrity and a count of work-minutes. `set_engineers` and `add_engineers` send
 * system engineers (slots 17..36) to that work, and `engineer_minute`, once an engineer stands in
 * the system's compartment, calls `work_minute`. Each such minute spends one unit of work and
 * moves integrity in a straight line toward the target; the last minute clears the work fields and
 * sends the engineer back on station. Deck cleaning is staffed the same way, with assignment codes
 * `kCleaningDeck` to `kCleaningDeck + 3`.
 */
#include "frontend/world/repair.h"

#include <algorithm>

#include "base/random.h"
#include "frontend/world/condition.h"
#include "frontend/world/game_state.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

// Compartment a deck cleaner is first sent to, indexed by deck (`a - kCleaningDeck`, 0..3).
constexpr int kDeckStart[4] = {1, 16, 31, 40};
// Work counts live in signed 16-bit fields, so every sum of minutes is clamped to 0..32767 through
// `sat`.
constexpr int kWorkMax = 32767;

bool system_index(int s) { return s >= 0 && s < kSystemRecords; }
size_t sys(int s) { return GameState::system_offset(s); }
// Adds in 64 bits before clamping, so 32000 + 1000 gives 32767 rather than wrapping, and -5 gives
// 0.
int sat(int64_t v) { return int(std::clamp<int64_t>(v, 0, kWorkMax)); }

// Engineers already on some piece of work don't count: only living, on-duty members who are on
// station or idle can be taken.
bool available(const GameState& g, int slot) {
  const CrewMember& m = g.crew[size_t(slot)];
  return is_alive(g, slot) && (m.flags & kOnDuty) && (m.current() == kOnStation || m.current() == kIdle);
}

void send_on_station(GameState& g, int slot) { head_for(g, slot, kOnStation, station_of(slot)); }

// Zeroes every byte from the planned-at field through the second byte of the 16-bit work kind, so
// a finished job leaves no work kind for a later `start_work` to act on.
void clear_work(GameState& g, int s) {
  for (size_t i = kSysPlannedAt; i <= kSysWorkKind + 1; ++i) g.set_u8(sys(s) + i, 0);
}

// Puts the craft that owns system `s` into state 8, testing the ATV, shuttle and interceptor
// ranges from the highest first system down; the craft index is the distance from that range's
// first system divided by the systems per craft. Systems below the first interceptor system change
// nothing.
void set_craft_under_repair(GameState& g, int s) {
  if (s >= kFirstAtvSystem)
    g.set_i16(GameState::atv_offset((s - kFirstAtvSystem) / kAtvSystems) + kAtvState, 8);
  else if (s >= kFirstShuttleSystem)
    g.set_i16(GameState::shuttle_offset((s - kFirstShuttleSystem) / kShuttleSystems) + kShState, 8);
  else if (s >= kFirstInterceptorSystem)
    g.set_i16(GameState::interceptor_offset((s - kFirstInterceptorSystem) / kInterceptorSystems) + kIcState, 8);
}

// U parts used, M parts still missing, T the kind's repair factor. Example: integrity 40, no
// higher target, U=1, M=3, T=10 gives target 40 + 60*1/4 = 55 and W = 60*1/4*10*60/100 = 90
// minutes; with M=0 the target is 100 and W = 60*10*60/100 = 360.
void plan(GameState& g, int s, int U, int M, int T, bool repair) {
  size_t off = sys(s);
  int integrity = g.u8(off + kSysIntegrity);
  int target = std::max<int>(g.u8(off + kSysTarget), integrity);
  int E = target;
  int W;
  if (M > 0) {
    target += (100 - target) * U / (U + M);
    W = (100 - E) * U / (U + M) * T * 60 / 100;
  } else {
    target = 100;
    W = (100 - E) * T * 60 / 100;
  }
  g.set_u8(off + kSysTarget, uint8_t(target));
  // New work adds to any work still left, and replacement or equipment work counts half. The total
  // restarts at the new count and both progress marks restart at the current integrity, so
  // `work_minute` and `percent_complete` measure from here.
  int left = sat(int64_t(g.i16(off + kSysWorkLeft)) + (repair ? W : W / 2));
  g.set_i16(off + kSysWorkLeft, left);
  g.set_i16(off + kSysWorkTotal, left);
  g.set_u8(off + kSysPlannedAt, uint8_t(integrity));
  g.set_u8(off + kSysLastChange, uint8_t(integrity));
}

// Counts the selections in each equipment category 990..993. It gives 0 for any other number,
// which is how a part number is told apart from a category.
int category_size(int category) {
  static const int kSizes[4] = {7, 5, 4, 5};
  return category >= 990 && category <= 993 ? kSizes[category - 990] : 0;
}

// The equipment category a system's parts name, 0 when none.
int category_of(int kind) {
  SystemsRecord r = systems_table(kind);
  // Part 0 is checked as well, and the first part that is a category wins.
  for (int i = 0; i < r.part_count(); ++i)
    if (category_size(r.part(i)) > 0) return r.part(i);
  return 0;
}

}  // namespace

int part_item(const GameState& g, int part) {
  // A selection byte outside the category's range resolves to -1 through `equipment_item`.
  if (category_size(part) == 0) return part;
  return equipment_item(part, g.u8(kPartSelections + size_t(part - 990)));
}

int equipment_item(int category, int selection) {
  static const int kItems[4][7] = {{171, 185, 170, 242, 144, 251, 336},
                                   {232, 133, 138, 194, 193},
                                   {244, 245, 246, 247},
                                   {231, 176, 177, 178, 332}};
  // Any category outside 990..993 has size 0, so it returns -1 before the table is indexed, and
  // the padding of the shorter rows is never read.
  if (selection < 0 || selection >= category_size(category)) return -1;
  return kItems[category - 990][selection];
}

// Example: 14 gives 3, 15 and 89 give 2, 90 gives 1.
int state_from_integrity(int integrity) { return integrity < 15 ? 3 : integrity >= 90 ? 1 : 2; }

int engineers_assigned(const GameState& g, int a) {
  int n = 0;
  // Counts engineers by assignment alone, whether or not they have reached the work yet.
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s)
    if (is_alive(g, s) && g.crew[size_t(s)].current() == a) ++n;
  return n;
}

int engineers_available(const GameState& g) {
  int n = 0;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer; ++s) n += available(g, s);
  return n;
}

void set_engineers(GameState& g, int a, int count) {
  if (a == kOnStation || a == kIdle) return;  // not a piece of work
  int i = engineers_assigned(g, a);
  // Example: 2 assigned, 3 available, 9 asked for gives 5.
  count = std::clamp(count, 0, i + engineers_available(g));
  if (i == count) return;
  for (int s = kLastSystemEngineer; s >= kFirstSystemEngineer && i > count; --s)
    if (is_alive(g, s) && g.crew[size_t(s)].current() == a) send_on_station(g, s), --i;
  for (int s = kFirstSystemEngineer; s <= kLastSystemEngineer && i < count; ++s) {
    if (!available(g, s)) continue;
    int where = -1;
    // A deck cleaner heads for its deck's first compartment and a system worker for the system's
    // compartment; any other code heads for -1.
    if (a >= kCleaningDeck && a < kCleaningDeck + 4)
      where = kDeckStart[a - kCleaningDeck];
    else if (system_index(a))
      where = g.system_record(a).compartment();
    head_for(g, s, a, where);
    ++i;
  }
  // Only runs when the count changed, and only for a system record, not a deck.
  if (system_index(a) && a < kCleaningDeck) g.set_u32(sys(a) + kSysStaffedClock, g.game_clock());
}

void add_engineers(GameState& g, int a, int delta) {
  set_engineers(g, a, engineers_assigned(g, a) + delta);
  // State 4 while anyone is on the work and 5 otherwise; `percent_complete` reports only in state
  // 4.
  if (system_index(a)) g.system_record(a).set_state(engineers_assigned(g, a) ? 4 : 5);
}

uint32_t repair_completion(const GameState& g, int s) {
  if (!system_index(s)) return 0;
  int n = engineers_assigned(g, s);
  if (n == 0) return 0;
  // Work left is split evenly and rounded down: 90 minutes with 4 engineers finishes at clock +
  // 22. A negative work count counts as 0.
  return g.game_clock() + uint32_t(std::max<int>(0, g.i16(sys(s) + kSysWorkLeft)) / n);
}

int percent_complete(const GameState& g, int s) {
  if (!system_index(s) || g.i16(sys(s) + kSysState) != 4) return 0;
  int at = g.u8(sys(s) + kSysPlannedAt), target = g.u8(sys(s) + kSysTarget);
  if (at >= target) return 100;
  // Progress between the integrity at planning and the target: planned at 40, target 55, integrity
  // 49 gives 9*100/15 = 60.
  return (g.u8(sys(s) + kSysIntegrity) - at) * 100 / (target - at);
}

void set_work_kind(GameState& g, int s, int kind) {
  if (system_index(s)) g.set_i16(sys(s) + kSysWorkKind, kind);
}

void add_work(GameState& g, int s, int m) {
  if (!system_index(s)) return;
  size_t off = sys(s);
  // A negative `m` takes work away, down to 0. Resetting the total and the last change to the
  // current integrity makes the interpolation in `work_minute` restart from where integrity now
  // stands.
  int left = sat(int64_t(g.i16(off + kSysWorkLeft)) + m);
  g.set_i16(off + kSysWorkLeft, left);
  g.set_i16(off + kSysWorkTotal, left);
  g.set_u8(off + kSysLastChange, g.u8(off + kSysIntegrity));
}

bool start_work(GameState& g, int s, int selection) {
  if (!system_index(s)) return false;
  size_t off = sys(s);
  SystemRef rec = g.system_record(s);
  SystemsRecord kind = systems_table(rec.kind());
  int T = kind.repair_factor();
  // Byte i of this 20-byte block holds how many of part i are still needed; byte 0 belongs to part
  // 0, the replacement item.
  size_t needs = off + kSysPartNeeds;
  auto clear_needs = [&] {
    for (int i = 0; i < 20; ++i) g.set_u8(needs + size_t(i), 0);
  };
  int work = g.i16(off + kSysWorkKind);
  if (work == kRepairWork) {
    int U = 0, M = 0;
    bool any = false;
    // Repair uses parts 1 onward and takes as many as the stores hold, up to the need. Example:
    // need 3, stores hold 1 gives t=1, a need of 2 left, U=1 and M=2.
    for (int i = 1; i < kind.part_count(); ++i) {
      int N = g.u8(needs + size_t(i));
      if (N <= 0) continue;
      any = true;
      int item = part_item(g, kind.part(i));
      // A part with no item (-1) counts as none at hand.
      int t = item >= 0 ? std::min(std::max(0, quantity_of(g, item)), N) : 0;
      if (t > 0) change_quantity(g, item, -t);
      g.set_u8(needs + size_t(i), uint8_t(N - t));
      U += t;
      M += N - t;
    }
    // Once every repair part is found, the replacement need in byte 0 is cleared too.
    if (M == 0) g.set_u8(needs, 0);
    // Nothing worn: a full repair. Parts needed but none at hand: nothing.
    if (!any) U = 1;
    if (U == 0) return false;
    plan(g, s, U, M, T, true);
  } else if (work == kReplaceWork) {
    int item = part_item(g, kind.part(0));
    // The replacement consumes part 0's item in the quantity held in need byte 0, and only for an
    // item index inside the stores. It is then planned as a full job to 100 at half weight.
    if (item >= 0 && item < kItemSlots && g.u8(needs) > 0) change_quantity(g, item, -int(g.u8(needs)));
    clear_needs();
    plan(g, s, 1, 0, T, false);
  } else if (work == kEquipmentWork) {
    int category = category_of(rec.kind());
    int fresh = equipment_item(category, selection);
    // An invalid selection, or a system with no equipment category, plans nothing.
    if (fresh < 0) return false;
    size_t sel = kPartSelections + size_t(category - 990);
    int old = equipment_item(category, g.u8(sel));
    // The equipment being replaced goes back to stores only when the system is at 90 or better.
    // Integrity is then capped at 50 so the change always has work to do.
    if (rec.integrity() >= 90 && old >= 0) change_quantity(g, old, 1);
    change_quantity(g, fresh, -1);
    g.set_u8(sel, uint8_t(selection));
    clear_needs();
    if (rec.integrity() > 50) rec.set_integrity(50);
    plan(g, s, 1, 0, T, false);
  } else {
    return false;
  }
  // Every kind of work gets extra minutes equal to 100 minus the integrity of system 31. Work
  // begun while crew slot 1 is off station gets 5 more minutes plus a random draw.
  add_work(g, s, 100 - g.system_record(31).integrity());
  if (!on_station(g, 1)) add_work(g, s, 5 + base::rng().below(21));
  // A job that is already staffed (4) or waiting for staff (5) keeps its state; any other record
  // goes to state 0.
  if (rec.state() != 4 && rec.state() != 5) rec.set_state(0);
  if (s >= kShipSystemCount) set_craft_under_repair(g, s);
  return true;
}

bool work_minute(GameState& g, int s) {
  if (!system_index(s)) return true;
  size_t off = sys(s);
  int left = g.i16(off + kSysWorkLeft);
  // A system with no work left reports finished, so the caller sends its engineer back.
  if (left <= 0) return true;
  --left;
  g.set_i16(off + kSysWorkLeft, left);
  // A target read from a file may exceed 100; an integrity never does.
  int target = std::min<int>(g.u8(off + kSysTarget), 100), total = g.i16(off + kSysWorkTotal);
  // While work remains, integrity = from + (target - from) * done / total. Example: from 40,
  // target 55, total 90, 60 left gives 40 + 15*30/90 = 45.
  if (left > 0 && target > 0 && total > 0) {
    int from = g.u8(off + kSysLastChange);
    int64_t done = std::max(0, total - left);
    g.set_u8(off + kSysIntegrity, uint8_t(std::clamp<int64_t>(from + (target - from) * done / total, 0, 100)));
    return false;
  }
  // The last minute, or a zero target or total, sets integrity exactly to the target and derives
  // the state from it.
  SystemRef rec = g.system_record(s);
  rec.set_integrity(target);
  rec.set_state(state_from_integrity(target));
  clear_work(g, s);
  return true;
}

void engineer_minute(GameState& g, int slot) {
  if (slot < kFirstSystemEngineer || slot > kLastSystemEngineer || !is_alive(g, slot)) return;
  CrewMember& m = g.crew[size_t(slot)];
  int a = m.current();
  if (system_index(a) && a < kCleaningDeck) {
    // Work on a system advances only while the engineer stands in its compartment; on the way
    // there the minute does nothing.
    if (m.in < 0 || m.in != g.system_record(a).compartment()) return;
    if (work_minute(g, a)) send_on_station(g, slot);
    return;
  }
  // A deck cleaner works only once it has reached the compartment it was heading for.
  if (a < kCleaningDeck || a >= kCleaningDeck + 4 || m.in < 0 || m.in != m.heading) return;
  int d = a - kCleaningDeck;
  clear_radiation(g, m.in);
  int next = deck_radiated_compartment(g, d);
  // When the next radiated compartment on the deck can't be reached, the cleaner stays where it
  // is; it goes back on station only when the deck has none left.
  if (next >= 0 && reachable(g, m.in, next))
    head_to(g, slot, next);
  else if (next < 0)
    send_on_station(g, slot);
}
