/*
 * Runs the ship's small craft: four each of interceptors, shuttles, ATVs and drones, whose state,
 * cargo and links all live as words and bytes in the GameState record. Interceptors take up bays,
 * which links each bay's compartment to the craft's cabin and houses the craft's systems there. A
 * launch empties the bay, and berthing or a replacement claims a free bay again. After berthing,
 * flight engineers ready the craft each game minute until it is available, offline or back under
 * repair. Shuttles and ATVs are housed in the launch bay compartment, and a shuttle can carry one
 * ATV and one drone and set teams down on the planet or take them back. Failures are returned as
 * message text or a nonzero code, and success as an empty result or 0.
 */
#include "frontend/world/craft.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/random.h"
#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

// Compartment and system numbers used below: the flight deck and shuttle launch bay systems, the
// launch bay compartment that houses shuttles and ATVs, and the planet compartment that deployed
// members move into.
constexpr int kFlightDeck = 43, kShuttleLaunchBay = 46, kLaunchBayCompartment = 41, kPlanet = 59;
constexpr int kFlightDeckCompartment = 32;

// Every craft kind and every interceptor bay has four entries, so one range check on 0..3 serves
// for craft numbers and bay numbers alike.
bool craft_index(int n) { return n >= 0 && n < 4; }
size_t ic(int n) { return GameState::interceptor_offset(n); }
size_t sh(int n) { return GameState::shuttle_offset(n); }
size_t atv(int n) { return GameState::atv_offset(n); }
size_t drone(int n) { return GameState::drone_offset(n); }

// Each craft owns a contiguous run of system records. For example, system j of interceptor n is
// kFirstInterceptorSystem + kInterceptorSystems*n + j.
int ic_system(int n, int j) { return kFirstInterceptorSystem + kInterceptorSystems * n + j; }
int sh_system(int n, int j) { return kFirstShuttleSystem + kShuttleSystems * n + j; }
int atv_system(int n, int j) { return kFirstAtvSystem + kAtvSystems * n + j; }

int integrity(const GameState& g, int s) { return g.u8(GameState::system_offset(s) + kSysIntegrity); }
// The launch equipment serving a bay: system 32 for bays 1-2, 33 for 3-4.
int bay_equipment(int bay) { return bay < 2 ? 32 : 33; }

// Messages number craft from 1, so interceptor 0 is reported as "INTERCEPTOR 1".
std::string ic_text(int n, const char* what) { return base::strprintf("INTERCEPTOR %d %s", n + 1, what); }
std::string sh_text(int n, const char* what) { return base::strprintf("SHUTTLE %d %s", n + 1, what); }

// Only crew slots 37 through 56 are searched. For interceptor n the assignment code is 314 + n, as
// used here and in the readying code.
int flight_engineers_on(const GameState& g, int code) {
  int n = 0;
  for (int s = 37; s <= 56; ++s) n += (is_alive(g, s) && g.crew[size_t(s)].current() == code) ? 1 : 0;
  return n;
}

// Every living engineer in slots 37..56 on interceptor n's readying duty goes back on station at
// their own station.
void release_flight_engineers(GameState& g, int n) {
  for (int s = 37; s <= 56; ++s)
    if (is_alive(g, s) && g.crew[size_t(s)].current() == 314 + n) head_for(g, s, kOnStation, station_of(s));
}

// A member of the compartment with the given assignment, -1 when none.
int occupant_with(const GameState& g, int compartment, int code) {
  // Out-of-range compartments give -1, as if the compartment were empty.
  if (compartment < 0 || size_t(compartment) >= g.compartments.size()) return -1;
  for (int slot : g.compartments[size_t(compartment)].occupants)
    if (is_alive(g, slot) && g.crew[size_t(slot)].current() == code) return slot;
  return -1;
}

// Counts a hostile occupant whether or not it has an assignment. A launch uses this to let the
// craft leave without pilots.
bool hostile_inside(const GameState& g, int compartment) {
  if (compartment < 0 || size_t(compartment) >= g.compartments.size()) return false;
  for (int slot : g.compartments[size_t(compartment)].occupants)
    if (is_hostile(g, slot)) return true;
  return false;
}

// Any living occupant counts, whatever their assignment.
bool anybody_inside(const GameState& g, int compartment) {
  if (compartment < 0 || size_t(compartment) >= g.compartments.size()) return false;
  for (int slot : g.compartments[size_t(compartment)].occupants)
    if (is_alive(g, slot)) return true;
  return false;
}

// Records n in the bay byte, links bay compartment 33+bay with cabin 47+n, and houses every
// interceptor system in the bay compartment. leave_bays undoes all three steps.
void house_interceptor(GameState& g, int n, int bay) {
  g.set_u8(kBayInterceptor + size_t(bay), uint8_t(n));
  link_compartments(g, 33 + bay, 47 + n);
  for (int j = 0; j < kInterceptorSystems; ++j) house_system(g, ic_system(n, j), 33 + bay);
}

// Takes n out of every bay that names it.
void leave_bays(GameState& g, int n) {
  for (int b = 0; b < 4; ++b)
    if (g.u8(kBayInterceptor + size_t(b)) == n) g.set_u8(kBayInterceptor + size_t(b), kFreeBay);
  // Every bay compartment is unlinked, not just the one recorded, so stale links cannot survive a
  // bay byte that was already cleared.
  for (int b = 0; b < 4; ++b) unlink_compartments(g, 33 + b, 47 + n);
  for (int j = 0; j < kInterceptorSystems; ++j) unhouse_system(g, ic_system(n, j));
}

// house_atv and unhouse_atv are mirror images. The ATV's systems are housed in the launch bay
// compartment, and its cabin 55+a is linked to that compartment.
void house_atv(GameState& g, int a) {
  for (int j = 0; j < kAtvSystems; ++j) house_system(g, atv_system(a, j), kLaunchBayCompartment);
  link_compartments(g, 55 + a, kLaunchBayCompartment);
}

void unhouse_atv(GameState& g, int a) {
  for (int j = 0; j < kAtvSystems; ++j) unhouse_system(g, atv_system(a, j));
  unlink_compartments(g, 55 + a, kLaunchBayCompartment);
}

// A shuttle cabin is compartment 51+n and is housed and linked the same way as an ATV.
void house_shuttle(GameState& g, int n) {
  for (int j = 0; j < kShuttleSystems; ++j) house_system(g, sh_system(n, j), kLaunchBayCompartment);
  link_compartments(g, 51 + n, kLaunchBayCompartment);
}

void unhouse_shuttle(GameState& g, int n) {
  for (int j = 0; j < kShuttleSystems; ++j) unhouse_system(g, sh_system(n, j));
  unlink_compartments(g, 51 + n, kLaunchBayCompartment);
}

// Systems of a craft in state 8: those under repair with nobody left are
// suspended. Answers whether any is still under repair.
bool suspend_unstaffed(GameState& g, int first, int count) {
  // Systems in state 4 with no engineers drop to state 5. A false return means no system is left
  // under repair, either because the work is done or because every unstaffed one was suspended.
  bool repairing = false;
  for (int i = first; i < first + count; ++i) {
    SystemRef s = g.system_record(i);
    if (s.state() != 4) continue;
    if (engineers_assigned(g, i) == 0)
      s.set_state(5);
    else
      repairing = true;
  }
  return repairing;
}

// Reads the state word directly and does not change anything, unlike suspend_unstaffed.
bool any_under_repair(const GameState& g, int first, int count) {
  for (int i = first; i < first + count; ++i)
    if (g.i16(GameState::system_offset(i) + kSysState) == 4) return true;
  return false;
}

// Slot words outside 0..kItemSlots-1 are read as empty, so a corrupt slot compares like an empty
// one.
int item_or_none(int item) { return (item >= 0 && item < kItemSlots) ? item : kEmptyItem; }

// The first three letters of a weapon's name identify a family of interchangeable weapons. A
// non-weapon, or a name shorter than three letters, gives an empty code, and that code matches
// nothing.
std::string_view weapon_code(int item) {
  if (item < kFirstWeaponItem || item >= kFirstWeaponItem + kWeaponsCount) return {};
  std::string_view name = weapons_table(item - kFirstWeaponItem).name();
  return name.size() >= 3 ? name.substr(0, 3) : std::string_view{};
}

// Zeroes kCargoItems consecutive 16-bit quantities starting at off.
void cargo_clear(GameState& g, size_t off) {
  for (int i = 0; i < kCargoItems; ++i) g.set_i16(off + 2 * size_t(i), 0);
}

// The member stays in their current compartment and only their assignment becomes idle.
void set_idle_here(GameState& g, int slot) { head_for(g, slot, kIdle, g.crew[size_t(slot)].in); }

// Sends a member onto the planet at a navigation place.
void put_on_planet(GameState& g, int slot, int place, int sublocation) {
  // Moves the member first and then assigns them, so head_for sees them already in the planet
  // compartment.
  move_member(g, slot, kPlanet);
  head_for(g, slot, kDeployedAt, kPlanet);
  g.crew[size_t(slot)].nav_place = int16_t(place);
  g.crew[size_t(slot)].sublocation = int16_t(sublocation);
}

// A team member left at the place: its craft assignment, or deployed (332)
// straight from it.
bool team_member_at(const GameState& g, int slot, int code, int place) {
  if (!is_alive(g, slot)) return false;
  const CrewMember& m = g.crew[size_t(slot)];
  if (m.in != kPlanet || m.nav_place != place) return false;
  return m.current() == code || (m.current() == kDeployedAt && m.last() == code);
}

}  // namespace

// Indexes 0..16 map to fixed labels, and several states share the word DESTROYED or DEPLOYED. Any
// other value reads UNKNOWN.
std::string_view craft_state_text(int state) {
  static const char* const kTexts[17] = {"NOT SCHEDULED", "OPERATIONAL", "DAMAGED", "DESTROYED",   "UNDER REPAIR",
                                         "SUSPENDED",     "READY",       "READYING", "ENGINEERING", "OFFLINE",
                                         "DEPLOYED",      "AUTO",        "MANUAL",  "DESTROYED",   "DEPLOYED",
                                         "DESTROYED",     "STOLEN"};
  return state >= 0 && state <= 16 ? kTexts[state] : "UNKNOWN";
}

// States 3, 9, 10, 14, 15 and 16 mean the craft is not aboard. The game state argument is not
// consulted.
bool craft_aboard(const GameState&, int state) {
  return !(state == 3 || state == 9 || state == 10 || state == 14 || state == 15 || state == 16);
}
bool craft_usable(int state) { return state != 3 && state != 9; }
bool interceptor_aboard(int state) {
  return !(state == 3 || state == 10 || state == 13 || state == 14 || state == 15 || state == 16);
}
bool interceptor_not_lost(int state) { return state != 3 && state != 13; }

// Each of these readers returns 0 for a craft number outside 0..3.
int interceptor_state(const GameState& g, int n) { return craft_index(n) ? g.i16(ic(n) + kIcState) : 0; }
int shuttle_state(const GameState& g, int n) { return craft_index(n) ? g.i16(sh(n) + kShState) : 0; }
int atv_state(const GameState& g, int n) { return craft_index(n) ? g.i16(atv(n) + kAtvState) : 0; }
int drone_state(const GameState& g, int n) { return craft_index(n) ? g.i16(drone(n) + kDrState) : 0; }

// A bay byte that does not hold 0..3, such as kFreeBay, means the bay is empty.
int bay_holder(const GameState& g, int bay) {
  if (!craft_index(bay)) return -1;
  int v = g.u8(kBayInterceptor + size_t(bay));
  return craft_index(v) ? v : -1;
}

int bay_of(const GameState& g, int n) {
  for (int b = 0; b < 4; ++b)
    if (bay_holder(g, b) == n) return b;
  return -1;
}

int carried_atv(const GameState& g, int shuttle) {
  if (!craft_index(shuttle)) return -1;
  int v = g.u8(sh(shuttle) + kShAtv);
  return craft_index(v) ? v : -1;
}

int carried_drone(const GameState& g, int shuttle) {
  if (!craft_index(shuttle)) return -1;
  int v = g.u8(sh(shuttle) + kShDrone);
  return craft_index(v) ? v : -1;
}

// A destroyed shuttle is skipped even when its byte still names the ATV, so a stale link does not
// count as carrying.
int shuttle_carrying_atv(const GameState& g, int a) {
  for (int s = 0; s < 4; ++s)
    if (carried_atv(g, s) == a && shuttle_state(g, s) != kCraftDestroyed) return s;
  return -1;
}

int shuttle_carrying_drone(const GameState& g, int d) {
  for (int s = 0; s < 4; ++s)
    if (carried_drone(g, s) == d && shuttle_state(g, s) != kCraftDestroyed) return s;
  return -1;
}

// Free room starts at 2000 and loses each cargo quantity times that item's displacement, plus one
// ATV (item 98) and one drone (item 188) if carried. It may go negative. For example, 10 of an
// item of displacement 50 with an ATV of displacement 300 leaves 2000-500-300 = 1200. The 64-bit
// sum is clamped to int.
int shuttle_free(const GameState& g, int n) {
  if (!craft_index(n)) return 0;
  int64_t f = 2000;
  for (int i = 0; i < kCargoItems; ++i) f -= int64_t(g.i16(sh(n) + kShCargo + 2 * size_t(i))) * items_table(i).displacement();
  if (carried_atv(g, n) >= 0) f -= items_table(98).displacement();
  if (carried_drone(g, n) >= 0) f -= items_table(188).displacement();
  return int(std::clamp<int64_t>(f, INT32_MIN, INT32_MAX));
}

// Same sum as shuttle_free, but from a capacity of 500 and with nothing carried.
int atv_free(const GameState& g, int n) {
  if (!craft_index(n)) return 0;
  int64_t f = 500;
  for (int i = 0; i < kCargoItems; ++i) f -= int64_t(g.i16(atv(n) + kAtvCargo + 2 * size_t(i))) * items_table(i).displacement();
  return int(std::clamp<int64_t>(f, INT32_MIN, INT32_MAX));
}

// Messages about craft are only posted when station 8 is manned.
void craft_report(GameState& g, int number) {
  if (on_station(g, 8)) add_message(g, 8, number);
}

// Checks run in a fixed order and the first failure is returned: the craft's state, its bay, its
// crew, the bay system 34+bay, the flight deck, launch control power, the bay's launch equipment,
// and the reactor.
RuleText launch_interceptor(GameState& g, int n) {
  if (!craft_index(n)) return std::string("INTERCEPTOR IS NOT AVAILABLE");
  switch (interceptor_state(g, n)) {
    case kCraftDestroyed:
    case kStatePodsOut: return ic_text(n, "IS DESTROYED");
    case kStateReadying: return ic_text(n, "IS STILL READYING");
    case kStateUnderRepair: return ic_text(n, "IS UNDER REPAIR");
    case kStateOffline: return ic_text(n, "IS OFFLINE");
    case kCraftDeployed: return ic_text(n, "IS ALREADY DEPLOYED");
    case kCraftStolen: return ic_text(n, "IS STOLEN");
    case kCraftAvailable: break;
    default: return ic_text(n, "IS NOT AVAILABLE");
  }
  int bay = bay_of(g, n);
  if (bay < 0 || !has_compartments(g)) return ic_text(n, "IS NOT AVAILABLE");
  // The pilot must be in cabin 47+n with assignment 302+n, and the copilot with assignment 306+n.
  int pilot = occupant_with(g, 47 + n, 302 + n), copilot = occupant_with(g, 47 + n, 306 + n);
  bool crewed = pilot >= 0 && copilot >= 0;
  // A hostile aboard lets the craft launch without its pilots. In that case no launch report is
  // posted further down.
  if (!crewed && !hostile_inside(g, 47 + n)) return ic_text(n, "IS MISSING PILOT(S)");
  if (!system_works(g, 34 + bay)) return base::strprintf("INTERCEPTOR BAY %d IS BADLY DAMAGED", bay + 1);
  if (!system_works(g, kFlightDeck)) return std::string("FLIGHT DECK IS BADLY DAMAGED");
  if (!has_power(g, kLaunchControl)) return std::string("LAUNCH CONTROL NEEDS POWER");
  size_t reactor = ic(n) + kIcReactor;
  // Broken launch equipment still costs reactor charge. The reactor loses 5 plus a random draw
  // below 16, floored at 0, even though the launch fails.
  if (!system_works(g, bay_equipment(bay))) {
    g.set_i16(reactor, std::max(0, g.i16(reactor) - 5 - base::rng().below(16)));
    return std::string("LAUNCH EQUIPMENT IS BADLY DAMAGED");
  }
  // A reactor below 10 puts the craft offline, so it must be readied again before it can launch.
  if (g.i16(reactor) < 10) {
    g.set_i16(ic(n) + kIcState, kStateOffline);
    return ic_text(n, "IC REACTOR POWER LESS THAN 10");
  }
  // The engineers are sent back before the bay is emptied. After leave_bays the craft has no bay,
  // and bay_of returns -1.
  release_flight_engineers(g, n);
  leave_bays(g, n);
  g.set_i16(ic(n) + kIcState, kCraftDeployed);
  // Sorties count for the pilots who flew.
  for (int slot : {pilot, copilot})
    if (slot >= 0 && crew_class(slot) == CrewClass::Pilot) ++g.crew[size_t(slot)].pilot_words[0];
  if (crewed) craft_report(g, 211 + n);
  return std::nullopt;
}

namespace {

// A free bay whose bay system and second system both work, best mean; else
// the best working bay; -1 when none. The first of equals wins.
int best_free_bay(const GameState& g, int (*second)(int bay)) {
  // The first pass needs both the bay system and the second system to work and scores their summed
  // integrity. Because the comparison is strictly greater, the lower bay number wins a tie. For
  // example, sums of 170 for bay 0 and 175 for bay 1 pick bay 1.
  int best = -1, best_sum = -1;
  for (int b = 0; b < 4; ++b) {
    if (bay_holder(g, b) >= 0 || !system_works(g, 34 + b) || !system_works(g, second(b))) continue;
    int sum = integrity(g, 34 + b) + integrity(g, second(b));
    if (sum > best_sum) best = b, best_sum = sum;
  }
  // This fallback only runs when no bay passed the first pass. best_sum is still -1 then, so any
  // free bay with a working bay system qualifies, scored on its own integrity.
  if (best < 0)
    for (int b = 0; b < 4; ++b) {
      if (bay_holder(g, b) >= 0 || !system_works(g, 34 + b)) continue;
      if (integrity(g, 34 + b) > best_sum) best = b, best_sum = integrity(g, 34 + b);
    }
  return best;
}

}  // namespace

// Berthing pairs each bay with its launch equipment, 32 or 33.
int choose_bay(const GameState& g) { return best_free_bay(g, bay_equipment); }

int replacement_bay(const GameState& g) {
  // Replacement pairs every bay with system 1, so the same system weighs equally on every bay.
  return best_free_bay(g, [](int) { return 1; });
}

// Does nothing if the bay is already held. Otherwise n is moved out of any bay it held and into
// this one, without any state change.
void stand_in_bay(GameState& g, int n, int bay) {
  if (!craft_index(n) || !craft_index(bay) || bay_holder(g, bay) >= 0 || !has_compartments(g)) return;
  leave_bays(g, n);
  house_interceptor(g, n, bay);
}

RuleText berth_interceptor(GameState& g, int n) {
  if (!craft_index(n)) return std::string("INTERCEPTOR IS NOT AVAILABLE");
  int state = interceptor_state(g, n);
  // Only a deployed or returning interceptor that holds no bay can berth.
  if ((state != kCraftDeployed && state != kCraftReturning) || bay_of(g, n) >= 0 || !has_compartments(g))
    return ic_text(n, "IS NOT AVAILABLE");
  if (!system_works(g, kFlightDeck)) return std::string("FLIGHT DECK IS BADLY DAMAGED");
  if (!has_power(g, kLaunchControl)) return std::string("LAUNCH CONTROL NEEDS POWER");
  int best = choose_bay(g);
  if (best < 0) return std::string("NO INTERCEPTOR BAYS ARE AVAILABLE");
  house_interceptor(g, n, best);
  craft_report(g, 219 + n);
  // Berthing always goes straight into readying, and readying may immediately turn the craft
  // offline when no engineers are assigned.
  start_readying(g, n);
  return std::nullopt;
}

void start_readying(GameState& g, int n) {
  if (!craft_index(n)) return;
  // Readying needs 15 units of work when station 5 is manned, or else 25 plus a random draw below
  // 11.
  int work = on_station(g, 5) ? 15 : 25 + base::rng().below(11);
  g.set_i16(ic(n) + gs::kIcReadying, work);
  g.set_i16(ic(n) + kIcState, kStateReadying);
  // Engineers are only reassigned while station 1 is manned. Without them the craft goes offline
  // at once, and offline craft restart readying from interceptor_minute when their bay's equipment
  // works.
  if (on_station(g, 1)) redistribute_flight_engineers(g);
  if (flight_engineers_on(g, 314 + n) == 0) g.set_i16(ic(n) + kIcState, kStateOffline);
}

void redistribute_flight_engineers(GameState& g) {
  // A fresh engineer has ff at most 25 and lf above 74. The rested test is stricter (15 and 84)
  // and applies to idle members called back to work.
  auto fresh = [&](int s) { return g.crew[size_t(s)].ff <= 25 && g.crew[size_t(s)].lf > 74; };
  auto rested = [&](int s) { return g.crew[size_t(s)].ff <= 15 && g.crew[size_t(s)].lf > 84; };
  auto with = [&](int code, bool want_fresh) {
    for (int s = 37; s <= 56; ++s)
      if (is_alive(g, s) && g.crew[size_t(s)].current() == code && (!want_fresh || fresh(s))) return s;
    return -1;
  };
  auto rested_idle = [&]() {
    for (int s = 37; s <= 56; ++s)
      if (is_alive(g, s) && g.crew[size_t(s)].current() == kIdle && rested(s)) return s;
    return -1;
  };
  // For every interceptor in readying, tired engineers on its duty are sent to rest, those beyond
  // two go back on station, and up to two are kept. The shortfall is filled first from fresh
  // on-station engineers and then from rested idle ones.
  for (int n = 0; n < 4; ++n) {
    if (interceptor_state(g, n) != kStateReadying) continue;
    int code = 314 + n, bay = bay_of(g, n), kept = 0;
    // With no bay, recruits are sent to the flight deck compartment.
    int place = bay >= 0 ? 33 + bay : kFlightDeckCompartment;
    for (int s = 37; s <= 56; ++s) {
      if (!is_alive(g, s) || g.crew[size_t(s)].current() != code) continue;
      if (!fresh(s))
        send_to_rest(g, s);
      else if (kept >= 2)
        head_for(g, s, kOnStation, station_of(s));
      else
        ++kept;
    }
    while (kept < 2) {
      int s = with(kOnStation, true);
      if (s < 0) s = rested_idle();
      if (s < 0) break;
      head_for(g, s, code, place);
      ++kept;
    }
  }
  // Afterwards, rested idle engineers are called on station one at a time until at least 10 of
  // slots 37..56 are on station or on an interceptor duty (314..317), or none are left.
  for (;;) {
    int working = 0;
    for (int s = 37; s <= 56; ++s) {
      if (!is_alive(g, s)) continue;
      int a = g.crew[size_t(s)].current();
      working += (a == kOnStation || (a >= 314 && a <= 317)) ? 1 : 0;
    }
    if (working >= 10) break;
    int s = rested_idle();
    if (s < 0) break;
    head_for(g, s, kOnStation, station_of(s));
  }
}

void interceptor_lost(GameState& g, int n) {
  if (!craft_index(n)) return;
  g.set_i16(ic(n) + kIcState, kCraftDestroyed);
  // In game mode 21 only the state is changed. The occupants, bay, engineers and report are left
  // untouched.
  if (g.game_mode() == 21) return;
  kill_occupants(g, 47 + n);
  leave_bays(g, n);
  release_flight_engineers(g, n);
  craft_report(g, 235 + n);
}

void interceptor_evacuated(GameState& g, int n) {
  if (!craft_index(n)) return;
  g.set_i16(ic(n) + kIcState, kStatePodsOut);
  // All crew slots are scanned. Pilots and copilots of n switch in place to the pod assignment 310
  // + n, which recover_pods and interceptor_crew_lost look for later.
  for (int s = 0; s < kCrewSlots; ++s) {
    if (!is_alive(g, s)) continue;
    int a = g.crew[size_t(s)].current();
    if (a == 302 + n || a == 306 + n) head_for(g, s, 310 + n, g.crew[size_t(s)].in);
  }
  craft_report(g, 223 + n);
}

void recover_pods(GameState& g, int n) {
  if (!craft_index(n)) return;
  for (int s = 0; s < kCrewSlots; ++s) {
    if (!is_alive(g, s) || g.crew[size_t(s)].current() != 310 + n) continue;
    // Rescued pod crew land on the flight deck compartment as idle. The craft itself still ends up
    // destroyed.
    move_member(g, s, kFlightDeckCompartment);
    set_idle_here(g, s);
  }
  leave_bays(g, n);
  g.set_i16(ic(n) + kIcState, kCraftDestroyed);
  craft_report(g, 227 + n);
}

void interceptor_crew_lost(GameState& g, int n) {
  if (!craft_index(n)) return;
  for (int s = 0; s < kCrewSlots; ++s)
    if (is_alive(g, s) && g.crew[size_t(s)].current() == 310 + n) damage_member(g, s, 256);
  leave_bays(g, n);
  g.set_i16(ic(n) + kIcState, kCraftDestroyed);
}

void interceptor_minute(GameState& g, int n, int work) {
  if (!craft_index(n)) return;
  size_t state = ic(n) + kIcState;
  int bay = bay_of(g, n);
  bool equipment = bay >= 0 && system_works(g, bay_equipment(bay));
  // Under repair, the craft returns to readying once no system is still being repaired. Offline,
  // it restarts readying when its bay equipment works. Only the readying state goes on to the work
  // below.
  switch (g.i16(state)) {
    case kStateUnderRepair:
      if (!suspend_unstaffed(g, ic_system(n, 0), kInterceptorSystems)) start_readying(g, n);
      return;
    case kStateOffline:
      if (equipment) start_readying(g, n);
      return;
    case kStateReadying: break;
    default: return;
  }
  int engineers = flight_engineers_on(g, 314 + n);
  if (engineers == 0) {
    g.set_i16(state, kStateOffline);
    return;
  }
  size_t reactor = ic(n) + kIcReactor, readying = ic(n) + gs::kIcReadying;
  bool charged = false;
  // Each minute the reactor charges from item 71, by at most 10, no higher than 100, no higher
  // than system 6's integrity, and no more than the stock. For example, a reactor at 40 with
  // integrity 70 and 25 in stock gains min(10, 60, 30, 25) = 10.
  if (equipment && g.item_quantity(71) > 0) {
    int r = g.i16(reactor);
    int charge = std::min({10, 100 - r, integrity(g, ic_system(n, 6)) - r, int(g.item_quantity(71))});
    if (charge > 0) {
      g.set_i16(reactor, r + charge);
      change_quantity(g, 71, -charge);
      charged = true;
    }
  }
  // Work is capped at two engineers. For example, 30 left with work 6 and three engineers leaves
  // 30 - 6*2 = 18.
  int left = std::max(0, g.i16(readying) - std::max(0, work) * std::min(engineers, 2));
  g.set_i16(readying, left);
  // Readying does not finish in a minute when the reactor took charge, so charging delays
  // completion until the reactor stops gaining.
  if (left > 0 || charged) return;
  // The craft ends offline if system 6, 7 or 9 has failed or the reactor holds under 10. Otherwise
  // it is available and reloads its weapons when station 8 is manned.
  bool fails = !system_works(g, ic_system(n, 6)) || !system_works(g, ic_system(n, 7)) || !system_works(g, ic_system(n, 9));
  if (fails || g.i16(reactor) < 10) {
    g.set_i16(state, kStateOffline);
  } else {
    g.set_i16(state, kCraftAvailable);
    if (on_station(g, 8)) refill_loadout(g, n);
  }
  release_flight_engineers(g, n);
  // If a repair began during readying, under repair overrides the state just set.
  if (any_under_repair(g, ic_system(n, 0), kInterceptorSystems)) g.set_i16(state, kStateUnderRepair);
}

void refill_loadout(GameState& g, int n) {
  if (!craft_index(n)) return;
  int mission = g.i16(ic(n) + kIcMission);
  // The loadout is left alone when the arming byte is 12, the craft is deployed, or the mission is
  // outside 0..9. Each of the 10 slots is refilled from kMissionLoadouts for that mission.
  if (g.u8(ic(n) + kIcArming) == 12 || interceptor_state(g, n) == kCraftDeployed || mission < 0 || mission > 9) return;
  for (int s = 0; s < 10; ++s) {
    size_t slot = ic(n) + kIcLoadout + 2 * size_t(s);
    int wanted = kMissionLoadouts[mission][s], old = item_or_none(g.i16(slot));
    if (old == wanted) continue;
    int take = -1;
    // The exact weapon is preferred. If none is in stock, the first weapon of the same
    // three-letter family is taken instead.
    if (quantity_of(g, wanted) > 0) {
      take = wanted;
    } else {
      std::string_view code = weapon_code(wanted);
      if (code.empty() || weapon_code(old) == code) continue;  // a stand-in already fills the slot
      for (int w = kFirstWeaponItem; w < kFirstWeaponItem + kWeaponsCount && take < 0; ++w)
        if (w != wanted && weapon_code(w) == code && quantity_of(g, w) > 0) take = w;
    }
    if (take < 0) continue;
    // The new weapon leaves the stores before room is checked for the old one, so a failed check
    // must put the new weapon back.
    change_quantity(g, take, -1);
    // The old weapon goes back to the stores, or the slot stays as it was.
    if (old != kEmptyItem && room_check(g, old, 1) != 0) {
      change_quantity(g, take, 1);
      continue;
    }
    if (old != kEmptyItem) change_quantity(g, old, 1);
    g.set_i16(slot, take);
  }
}

// Unlike an interceptor, a shuttle only needs somebody aboard, of any assignment, plus launch
// control power and a working launch bay.
RuleText launch_shuttle(GameState& g, int n) {
  if (!craft_index(n)) return std::string("SHUTTLE IS NOT AVAILABLE");
  switch (shuttle_state(g, n)) {
    case kCraftDestroyed: return sh_text(n, "IS DESTROYED");
    case kCraftDeployed: return sh_text(n, "IS ALREADY DEPLOYED");
    case kCraftStolen: return sh_text(n, "IS STOLEN");
    case kStateUnderRepair: return sh_text(n, "IS UNDER REPAIR");
    case kCraftAvailable: break;
    default: return sh_text(n, "IS NOT AVAILABLE");
  }
  if (!has_compartments(g)) return sh_text(n, "IS NOT AVAILABLE");
  if (!has_power(g, kLaunchControl)) return std::string("LAUNCH CONTROL NEEDS POWER");
  if (!system_works(g, kShuttleLaunchBay)) return std::string("SHUTTLE LAUNCH BAY IS DESTROYED");
  if (!anybody_inside(g, 51 + n)) return sh_text(n, "HAS NO CREW ON BOARD");
  g.set_i16(sh(n) + kShState, kCraftDeployed);
  // The shuttle's systems, and those of any ATV it carries, leave the launch bay compartment. A
  // carried drone is not housed and needs no step.
  unhouse_shuttle(g, n);
  if (int a = carried_atv(g, n); a >= 0) unhouse_atv(g, a);
  craft_report(g, 251 + n);
  return std::nullopt;
}

RuleText dock_shuttle(GameState& g, int n) {
  if (!craft_index(n)) return std::string("SHUTTLE IS NOT AVAILABLE");
  int state = shuttle_state(g, n);
  if ((state != kCraftDeployed && state != kCraftReturning) || !has_compartments(g)) return sh_text(n, "IS NOT AVAILABLE");
  if (!has_power(g, kLaunchControl)) return std::string("LAUNCH CONTROL NEEDS POWER");
  if (!system_works(g, kShuttleLaunchBay)) return std::string("SHUTTLE LAUNCH BAY IS DESTROYED");
  house_docked_shuttle(g, n);
  craft_report(g, 259 + n);
  return std::nullopt;
}

void house_docked_shuttle(GameState& g, int n) {
  // A carried ATV that was destroyed while away is dropped from the shuttle rather than housed.
  // The shuttle always ends available.
  if (!craft_index(n) || !has_compartments(g)) return;
  house_shuttle(g, n);
  if (int a = carried_atv(g, n); a >= 0) {
    if (atv_state(g, a) == kCraftDestroyed)
      g.set_u8(sh(n) + kShAtv, kNoCraft);
    else
      house_atv(g, a);
  }
  g.set_i16(sh(n) + kShState, kCraftAvailable);
}

void shuttle_lost(GameState& g, int n) {
  if (!craft_index(n)) return;
  // The occupants are killed while the shuttle still houses them. The carried drone is destroyed
  // and the carried ATV lost, and both links are cleared.
  kill_occupants(g, 51 + n);
  if (int d = carried_drone(g, n); d >= 0) g.set_i16(drone(d) + kDrState, kCraftDestroyed);
  g.set_u8(sh(n) + kShDrone, kNoCraft);
  unhouse_shuttle(g, n);
  if (int a = carried_atv(g, n); a >= 0) atv_lost(g, a);
  g.set_u8(sh(n) + kShAtv, kNoCraft);
  g.set_i16(sh(n) + kShState, kCraftDestroyed);
  craft_report(g, 263 + n);
}

void atv_lost(GameState& g, int n) {
  if (!craft_index(n)) return;
  kill_occupants(g, 55 + n);
  g.set_i16(atv(n) + kAtvState, kCraftDestroyed);
  unhouse_atv(g, n);
  // Every shuttle that names this ATV is cleared, not just the one that carried it.
  for (int s = 0; s < 4; ++s)
    if (carried_atv(g, s) == n) g.set_u8(sh(s) + kShAtv, kNoCraft);
}

void shuttle_minute(GameState& g, int n) {
  // Only shuttles under repair are handled. They become available once no system is left in
  // repair, including when unstaffed systems were suspended.
  if (!craft_index(n) || shuttle_state(g, n) != kStateUnderRepair) return;
  if (!suspend_unstaffed(g, sh_system(n, 0), kShuttleSystems) && !any_under_repair(g, sh_system(n, 0), kShuttleSystems))
    g.set_i16(sh(n) + kShState, kCraftAvailable);
}

void atv_minute(GameState& g, int n) {
  if (!craft_index(n) || atv_state(g, n) != kStateUnderRepair) return;
  if (!suspend_unstaffed(g, atv_system(n, 0), kAtvSystems) && !any_under_repair(g, atv_system(n, 0), kAtvSystems))
    g.set_i16(atv(n) + kAtvState, kCraftAvailable);
}

namespace {

// What a shuttle can carry: an ATV or a drone, by where their words lie.
struct Carriage {
  // The shuttle byte naming the carried craft, and the offsets of the craft's record, state word
  // and place word, let one routine load and deploy both ATVs and drones.
  size_t byte;        // in the shuttle record
  size_t (*record)(int);
  size_t state, place;
  int item;           // whose displacement it takes in the shuttle
  int (*carried)(const GameState&, int);
  int (*carrier)(const GameState&, int);
};
const Carriage kAtvCarriage{kShAtv, atv, kAtvState, kAtvPlace, 98, carried_atv, shuttle_carrying_atv};
const Carriage kDroneCarriage{kShDrone, drone, kDrState, kDrPlace, 188, carried_drone, shuttle_carrying_drone};

// Both aboard, or both down where the shuttle picks the craft up.
int load_carried(GameState& g, const Carriage& c, int k, int s) {
  // Returns 1 on any refusal: a bad number, the shuttle already carrying one of this kind, the
  // craft already on another shuttle, mismatched states, or too little free room.
  if (!craft_index(k) || !craft_index(s)) return 1;
  if (c.carried(g, s) >= 0 || c.carrier(g, k) >= 0) return 1;
  int ss = shuttle_state(g, s), ks = g.i16(c.record(k) + c.state);
  bool aboard = ss == kCraftAvailable && ks == kCraftAvailable;
  bool pick_up = ss == kCraftDeployed && ks == kCraftDeployed;
  if (!aboard && !pick_up) return 1;
  if (shuttle_free(g, s) < items_table(c.item).displacement()) return 1;
  g.set_u8(sh(s) + c.byte, uint8_t(k));
  // A pickup brings the craft aboard, so it becomes available and its place word resets to 0.
  if (pick_up) {
    g.set_i16(c.record(k) + c.state, kCraftAvailable);
    g.set_i16(c.record(k) + c.place, 0);
  }
  return 0;
}

int deploy_carried(GameState& g, const Carriage& c, int s, int place) {
  int k = c.carried(g, s);
  // Only a deployed shuttle can set a carried craft down, and a destroyed craft stays aboard the
  // record.
  if (k < 0 || shuttle_state(g, s) != kCraftDeployed || g.i16(c.record(k) + c.state) == kCraftDestroyed) return 1;
  g.set_i16(c.record(k) + c.state, kCraftDeployed);
  g.set_i16(c.record(k) + c.place, place);
  g.set_u8(sh(s) + c.byte, kNoCraft);
  return 0;
}

}  // namespace

int load_atv(GameState& g, int a, int s) { return load_carried(g, kAtvCarriage, a, s); }
int load_drone(GameState& g, int d, int s) { return load_carried(g, kDroneCarriage, d, s); }
int deploy_carried_atv(GameState& g, int s, int place) { return deploy_carried(g, kAtvCarriage, s, place); }
int deploy_carried_drone(GameState& g, int s, int place) { return deploy_carried(g, kDroneCarriage, s, place); }

void deploy_shuttle_team(GameState& g, int s, int place) {
  if (!craft_index(s) || !has_compartments(g)) return;
  // The occupant list is copied first, so members moved out of the shuttle during the loop do not
  // disturb the iteration.
  std::vector<int> team = g.compartments[size_t(51 + s)].occupants;
  // Each member is set down with the shuttle's order word as their sublocation.
  for (int slot : team)
    if (is_alive(g, slot)) put_on_planet(g, slot, place, g.i16(sh(s) + kShOrder));
}

void recall_shuttle_team(GameState& g, int s, int place) {
  if (!craft_index(s) || !has_compartments(g)) return;
  // Only team members still on the planet at this place with the shuttle's assignment, or deployed
  // straight from it, are taken back.
  for (int slot = 0; slot < kCrewSlots; ++slot)
    if (team_member_at(g, slot, 327 + s, place)) {
      move_member(g, slot, 51 + s);
      head_for(g, slot, 327 + s, 51 + s);
    }
}

void deploy_atv_team(GameState& g, int a) {
  if (!craft_index(a) || !has_compartments(g)) return;
  int place = g.i16(atv(a) + kAtvPlace);
  for (int slot = 0; slot < kCrewSlots; ++slot) {
    // Members with this ATV's assignment who are inside it go to the ATV's place. Those elsewhere
    // simply become idle where they stand.
    if (!is_alive(g, slot) || g.crew[size_t(slot)].current() != 344 + a) continue;
    if (g.crew[size_t(slot)].in == 55 + a)
      put_on_planet(g, slot, place, 0);
    else
      set_idle_here(g, slot);
  }
}

void recall_atv_team(GameState& g, int a, int place) {
  if (!craft_index(a) || !has_compartments(g)) return;
  for (int slot = 0; slot < kCrewSlots; ++slot)
    if (team_member_at(g, slot, 344 + a, place)) {
      move_member(g, slot, 55 + a);
      head_for(g, slot, 344 + a, 55 + a);
    }
}

int board_carried_atv(GameState& g, int s, int slot) {
  int a = carried_atv(g, s);
  if (a < 0 || !has_compartments(g) || !is_alive(g, slot)) return 1;
  const CrewMember& m = g.crew[size_t(slot)];
  if (m.in != 51 + s || m.current() != 327 + s) return 1;
  int crew = 0;
  for (int o : g.compartments[size_t(55 + a)].occupants) crew += is_alive(g, o) ? 1 : 0;
  // An ATV cabin holds at most four living occupants.
  if (crew >= 4) return 1;
  move_member(g, slot, 55 + a);
  head_for(g, slot, 344 + a, 55 + a);
  return 0;
}

int leave_carried_atv(GameState& g, int s, int slot) {
  // Moves a member from the carried ATV back into its shuttle, the reverse of board_carried_atv.
  // Only a member inside the ATV with its assignment may leave.
  int a = carried_atv(g, s);
  if (a < 0 || !has_compartments(g) || !is_alive(g, slot)) return 1;
  const CrewMember& m = g.crew[size_t(slot)];
  if (m.in != 55 + a || m.current() != 344 + a) return 1;
  move_member(g, slot, 51 + s);
  head_for(g, slot, 327 + s, 51 + s);
  return 0;
}

std::string craft_label(int kind, int number) {
  static const char* const kWords[] = {"KOLVARAN", "INTERCEPTOR", "SHUTTLE", "ATV", "TRANSPORTER", "DRONE"};
  // Any kind outside the craft range names the ship. The transporter label has no number.
  if (kind <= kLabelShip || kind > kLabelDrone) return kWords[0];
  if (kind == kLabelTransporter) return kWords[kind];  // there is only one
  return base::strprintf("%s %d", kWords[kind], number + 1);
}

std::string active_craft_label(const GameState& g) {
  const int craft = g.i16(kActiveCraft);
  // Active craft 1..12 go in fours to kinds 1..3. For example, 6 gives kind 1 + 5/4 = 2 and number
  // 5 % 4 = 1, labelled "SHUTTLE 2". Every other value names the ship.
  if (craft >= 1 && craft <= 12) return craft_label(1 + (craft - 1) / 4, (craft - 1) % 4);
  return craft_label(kLabelShip, 0);
}

std::string atv_state_text(const GameState& g, int a) {
  switch (atv_state(g, a)) {
    case kCraftDestroyed: return "DESTROYED";
    case kCraftAvailable:
      if (int s = shuttle_carrying_atv(g, a); s >= 0) return base::strprintf("LOADED ON SHUTTLE %d", s + 1);
      return "AVAILABLE";
    case kCraftDeployed: return "DEPLOYED ON " + std::string(nav_name(g.i16(atv(a) + kAtvPlace)));
    default: return "UNKNOWN";
  }
}

std::string drone_state_text(const GameState& g, int d) {
  switch (drone_state(g, d)) {
    case kCraftDestroyed: return "DESTROYED";
    case kCraftAvailable:
      if (int s = shuttle_carrying_drone(g, d); s >= 0) return base::strprintf("LOADED ON SHUTTLE %d", s + 1);
      return "AVAILABLE";
    case kCraftDeployed: return std::string(nav_name(g.i16(drone(d) + kDrPlace))) + " - " + drone_fill_text(g, d);
    default: return "UNKNOWN";
  }
}

// A restored system is state 1 at integrity 100, with its staffed clock, bytes 7..15 and every
// byte from kSysPartNeeds to the record's end zeroed.
void restore_system(GameState& g, int index) {
  if (index < 0 || index >= kSystemRecords) return;
  size_t s = GameState::system_offset(index);
  g.set_u32(s + kSysStaffedClock, 0);
  g.set_i16(s + kSysState, 1);
  g.set_u8(s + kSysIntegrity, 100);
  for (size_t i = 7; i < 16; ++i) g.set_u8(s + i, 0);
  for (size_t i = kSysPartNeeds; i < kSystemSize; ++i) g.set_u8(s + i, 0);
}

int replace_interceptor(GameState& g, int n, int bay) {
  if (!craft_index(n) || !craft_index(bay) || !has_compartments(g)) return 1;
  int state = interceptor_state(g, n);
  // Only a destroyed or pods-out interceptor can be replaced, and only into a free bay. It comes
  // back available with a full reactor and no readying left.
  if ((state != kCraftDestroyed && state != kStatePodsOut) || bay_holder(g, bay) >= 0) return 1;
  for (int j = 0; j < kInterceptorSystems; ++j) restore_system(g, ic_system(n, j));
  leave_bays(g, n);
  house_interceptor(g, n, bay);
  g.set_i16(ic(n) + kIcState, kCraftAvailable);
  g.set_i16(ic(n) + kIcReactor, 100);
  g.set_i16(ic(n) + gs::kIcReadying, 0);
  refill_loadout(g, n);
  return 0;
}

int replace_shuttle(GameState& g, int n) {
  // A replacement shuttle comes with empty cargo and carries nothing.
  if (!craft_index(n) || !has_compartments(g) || shuttle_state(g, n) != kCraftDestroyed) return 1;
  for (int j = 0; j < kShuttleSystems; ++j) restore_system(g, sh_system(n, j));
  cargo_clear(g, sh(n) + kShCargo);
  g.set_u8(sh(n) + kShAtv, kNoCraft);
  g.set_u8(sh(n) + kShDrone, kNoCraft);
  house_shuttle(g, n);
  g.set_i16(sh(n) + kShState, kCraftAvailable);
  return 0;
}

int replace_atv(GameState& g, int n) {
  if (!craft_index(n) || !has_compartments(g) || atv_state(g, n) != kCraftDestroyed) return 1;
  for (int j = 0; j < kAtvSystems; ++j) restore_system(g, atv_system(n, j));
  cargo_clear(g, atv(n) + kAtvCargo);
  // Any shuttle still naming this ATV drops it, and the new ATV is housed in the launch bay.
  for (int s = 0; s < 4; ++s)
    if (carried_atv(g, s) == n) g.set_u8(sh(s) + kShAtv, kNoCraft);
  house_atv(g, n);
  g.set_i16(atv(n) + kAtvState, kCraftAvailable);
  g.set_i16(atv(n) + kAtvPlace, 0);
  return 0;
}

int replace_drone(GameState& g, int n) {
  // Drones have no compartments, so replacing one works even without them. Its five item slots are
  // emptied and its place is reset.
  if (!craft_index(n) || drone_state(g, n) != kCraftDestroyed) return 1;
  size_t d = drone(n);
  for (int s = 0; s < 4; ++s)
    if (carried_drone(g, s) == n) g.set_u8(sh(s) + kShDrone, kNoCraft);
  g.set_i16(d + kDrState, kCraftAvailable);
  g.set_u8(d + kDrIntegrity, 100);
  for (int j = 0; j < 5; ++j) {
    g.set_i16(d + kDrItems + 2 * size_t(j), kEmptyItem);
    g.set_i16(d + kDrQuantities + 2 * size_t(j), 0);
  }
  g.set_i16(d + kDrPlace, 0);
  return 0;
}

// Returns the latest repair completion among this craft's systems in state 4, or 0 when none are
// under repair. System numbers out of range are skipped.
uint32_t craft_repair_time(const GameState& g, int first_system, int count) {
  uint32_t latest = 0;
  for (int s = first_system; s < first_system + count; ++s)
    if (s >= 0 && s < kSystemRecords && g.i16(GameState::system_offset(s) + kSysState) == 4)
      latest = std::max(latest, repair_completion(g, s));
  return latest;
}

uint32_t interceptor_ready_time(const GameState& g, int n) {
  if (!craft_index(n)) return 0;
  int state = interceptor_state(g, n);
  if (state == kStateUnderRepair) return craft_repair_time(g, ic_system(n, 0), kInterceptorSystems);
  if (state != kStateReadying) return 0;
  // Readying work is divided by up to two engineers with integer division, ignoring any minutes
  // lost to reactor charging. For example, 18 units with two engineers end at the clock plus 9. It
  // returns 0 when nobody is working.
  int places = std::min(flight_engineers_on(g, 314 + n), 2);
  if (places == 0) return 0;
  return g.game_clock() + uint32_t(std::max(0, int(g.i16(ic(n) + gs::kIcReadying))) / places);
}
