/*
 * Game-state rules behind the launch page: they map a craft entry to a kind and number, read each
 * craft's state, systems, mission, arming and crew from GameState, and apply the edits its
 * controls make. Craft are named by CraftRef, and valid accepts only the kinds from kInterceptor
 * to kAtv with numbers 0–3. Pilots are crew 9–16 and flight engineers 37–56. A member's seat or
 * job is read from current() and compared with per-craft codes offset by the craft number. The
 * edits write GameState fields, assign crew, send pilots with head_for or refill loadouts, so
 * callers must redraw afterwards.
 */
#include "frontend/screens/tactical/launch_page_rules.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/seats.h"
#include "frontend/world/walk.h"

namespace fe::tactical {

namespace {

// The crew index ranges include both ends.
constexpr int kFirstPilot = 9, kLastPilot = 16, kFirstFlightEngineer = 37, kLastFlightEngineer = 56;

bool valid(CraftRef c) { return c.kind >= kInterceptor && c.kind <= kAtv && c.number >= 0 && c.number < 4; }

// Each kind keeps its mission in a different field of its own record; the default branch serves
// ATVs.
size_t mission_offset(CraftRef c) {
  switch (c.kind) {
    case kInterceptor: return GameState::interceptor_offset(c.number) + gs::kIcMission;
    case kShuttle: return GameState::shuttle_offset(c.number) + gs::kShOrder;
    default: return GameState::atv_offset(c.number) + gs::kAtvMission;
  }
}

// Returns the lowest pilot index whose current() equals code, or -1 if none does.
int pilot_with(const GameState& g, int code) {
  for (int p = kFirstPilot; p <= kLastPilot; ++p)
    if (g.crew[size_t(p)].current() == code) return p;
  return -1;
}

}  // namespace

// Four craft per kind, so entry 5 gives kind value 2, number 1; an entry out of range falls back
// to 0.
CraftRef craft_of_entry(int entry) {
  if (entry < 0 || entry >= kCraftEntries) entry = 0;
  return {entry / 4 + 1, entry % 4};
}

// An unknown kind reads as state 0.
int craft_state(const GameState& g, CraftRef c) {
  switch (c.kind) {
    case kInterceptor: return interceptor_state(g, c.number);
    case kShuttle: return shuttle_state(g, c.number);
    case kAtv: return atv_state(g, c.number);
  }
  return 0;
}

// Interceptors are judged by their state alone; the other kinds also consult the game.
bool craft_present(const GameState& g, CraftRef c) {
  if (!valid(c)) return false;
  const int state = craft_state(g, c);
  return c.kind == kInterceptor ? interceptor_aboard(state) : craft_aboard(g, state);
}

// For interceptors, pods-out also counts as destroyed.
bool craft_destroyed(const GameState& g, CraftRef c) {
  const int state = craft_state(g, c);
  return state == kCraftDestroyed || (c.kind == kInterceptor && state == kStatePodsOut);
}

// The systems of each kind are laid out in consecutive blocks, one block per craft number.
int first_system(CraftRef c) {
  switch (c.kind) {
    case kInterceptor: return kFirstInterceptorSystem + kInterceptorSystems * c.number;
    case kShuttle: return kFirstShuttleSystem + kShuttleSystems * c.number;
    default: return kFirstAtvSystem + kAtvSystems * c.number;
  }
}

int system_count(CraftRef c) {
  switch (c.kind) {
    case kInterceptor: return kInterceptorSystems;
    case kShuttle: return kShuttleSystems;
    default: return kAtvSystems;
  }
}

// Integer average of the system integrities, truncated: 100 and 95 give 97.
int operational_average(const GameState& g, CraftRef c) {
  if (!valid(c)) return 0;
  int sum = 0;
  for (int i = 0; i < system_count(c); ++i)
    sum += g.u8(GameState::system_offset(first_system(c) + i) + gs::kSysIntegrity);
  return sum / system_count(c);
}

// A time is given only under repair, or for interceptors while readying; shown may be null.
uint32_t ready_time(const GameState& g, CraftRef c, bool* shown) {
  const int state = craft_state(g, c);
  const bool has = valid(c) && (state == kStateUnderRepair || (c.kind == kInterceptor && state == kStateReadying));
  if (shown) *shown = has;
  if (!has) return 0;
  if (c.kind == kInterceptor) return interceptor_ready_time(g, c.number);
  return craft_repair_time(g, first_system(c), system_count(c));
}

int mission(const GameState& g, CraftRef c) { return valid(c) ? g.i16(mission_offset(c)) : 0; }

// For interceptors kIdle is checked before the table; values outside a table give UNKNOWN.
std::string_view mission_text(int kind, int m) {
  static const char* const kInterceptorMissions[10] = {"STRIKE", "INTERCEPT", "PATROL",   "S.A.D.",    "ESCORT",
                                                       "C.A.P.", "S.E.A.D.",  "XC SPACE", "XC PLANET", "XC ALL"};
  static const char* const kShuttleOrders[9] = {"NONE",          "DEPLOY TEAM",  "EXTRACT TEAM", "DEPLOY DRONE", "EXTRACT DRONE",
                                                "DEPLOY CARGO", "EXTRACT CARGO", "DEPLOY ATV",   "EXTRACT ATV"};
  static const char* const kAtvMissions[4] = {"NONE", "STRIKE", "PATROL", "SEARCH AND DESTROY"};
  switch (kind) {
    case kInterceptor:
      if (m == kIdle) return "UNASSIGNED";
      return m >= 0 && m < 10 ? kInterceptorMissions[m] : "UNKNOWN";
    case kShuttle: return m >= 0 && m < 9 ? kShuttleOrders[m] : "UNKNOWN";
    case kAtv: return m >= 0 && m < 4 ? kAtvMissions[m] : "UNKNOWN";
  }
  return "UNKNOWN";
}

// step_mission cycles within these counts.
int mission_count(int kind) { return kind == kInterceptor ? 7 : kind == kShuttle ? 9 : 4; }

void step_mission(GameState& g, CraftRef c) {
  if (!valid(c)) return;
  const int count = mission_count(c.kind);
  // The double modulo keeps the result in range for negative values: mission -3 gives (-2 % 7 + 7)
  // % 7 = 5.
  const int next = ((mission(g, c) + 1) % count + count) % count;
  g.set_i16(mission_offset(c), next);
  // The weapons come from the stores and the old ones go back; MANUAL
  // arming keeps its loadout (refill_loadout's own rule).
  if (c.kind == kInterceptor) refill_loadout(g, c.number);
}

// The pilot seat of craft n is code 302 + n and the co-pilot seat 306 + n; n outside 0–3 gives -1.
int pilot_of(const GameState& g, int n) { return n >= 0 && n < 4 ? pilot_with(g, 302 + n) : -1; }
int copilot_of(const GameState& g, int n) { return n >= 0 && n < 4 ? pilot_with(g, 306 + n) : -1; }

// Counts engineers whose current() is 314 + n, capped at 2.
int engineers_on(const GameState& g, int n) {
  if (n < 0 || n >= 4) return 0;
  int count = 0;
  for (int e = kFirstFlightEngineer; e <= kLastFlightEngineer; ++e)
    count += g.crew[size_t(e)].current() == 314 + n ? 1 : 0;
  return std::min(count, 2);
}

// A pilot is free only when on duty, alive, and either on station or idle.
bool pilot_free(const GameState& g, int pilot) {
  if (pilot < kFirstPilot || pilot > kLastPilot) return false;
  const CrewMember& m = g.crew[size_t(pilot)];
  return (m.flags & kOnDuty) && is_alive(g, pilot) && (m.current() == kOnStation || m.current() == kIdle);
}

// Engineers must be aboard rather than alive; the other conditions match pilot_free.
bool engineer_free(const GameState& g, int engineer) {
  if (engineer < kFirstFlightEngineer || engineer > kLastFlightEngineer) return false;
  const CrewMember& m = g.crew[size_t(engineer)];
  return (m.flags & kOnDuty) && member_aboard(g, engineer) && (m.current() == kOnStation || m.current() == kIdle);
}

int free_engineers(const GameState& g) {
  int n = 0;
  for (int e = kFirstFlightEngineer; e <= kLastFlightEngineer; ++e) n += engineer_free(g, e) ? 1 : 0;
  return n;
}

// Engineers on the craft, then free engineers, as in 02/05.
std::string engineers_text(const GameState& g, int n) {
  return base::strprintf("%02d/%02d", engineers_on(g, n), free_engineers(g));
}

// Takes at most two engineers per craft. It prefers one on station over an idle one, lowest index
// first, and an offline interceptor starts readying with 30 written to its readying field.
bool add_engineer(GameState& g, int n) {
  if (n < 0 || n >= 4 || engineers_on(g, n) >= 2) return false;
  int chosen = -1;
  for (int want : {int(kOnStation), kIdle})
    for (int e = kFirstFlightEngineer; e <= kLastFlightEngineer && chosen < 0; ++e)
      if (engineer_free(g, e) && g.crew[size_t(e)].current() == want) chosen = e;
  if (chosen < 0) return false;
  assign(g, chosen, 314 + n);
  const size_t ic = GameState::interceptor_offset(n);
  if (g.i16(ic + gs::kIcState) == kStateOffline) {
    g.set_i16(ic + gs::kIcState, kStateReadying);
    g.set_i16(ic + gs::kIcReadying, 30);
  }
  return true;
}

// Scans from the highest index and sends the first engineer found on craft n back on station;
// false when there are none.
bool remove_engineer(GameState& g, int n) {
  if (n < 0 || n >= 4) return false;
  for (int e = kLastFlightEngineer; e >= kFirstFlightEngineer; --e)
    if (g.crew[size_t(e)].current() == 314 + n) {
      assign(g, e, kOnStation);
      return true;
    }
  return false;
}

// An arming byte of 12 means off, and any other value means on.
bool auto_arm(const GameState& g, int n) {
  return n >= 0 && n < 4 && g.u8(GameState::interceptor_offset(n) + gs::kIcArming) != 12;
}

void toggle_auto_arm(GameState& g, int n) {
  if (n < 0 || n >= 4) return;
  // Writes 12 when auto arm is on and 11 when it is off.
  g.set_u8(GameState::interceptor_offset(n) + gs::kIcArming, auto_arm(g, n) ? 12 : 11);
}

bool release_seat(GameState& g, int n, bool copilot) {
  const int p = copilot ? copilot_of(g, n) : pilot_of(g, n);
  // An empty seat gives false, with nothing changed.
  if (p < 0) return false;
  assign(g, p, kIdle);
  return true;
}

// Fills the pilot seat first, then the co-pilot seat, and returns 0 or 1; a pilot who is not free,
// or a full craft, gives -1.
int seat_pilot(GameState& g, int n, int pilot) {
  if (n < 0 || n >= 4 || !pilot_free(g, pilot)) return -1;
  const int seat = pilot_of(g, n) < 0 ? 0 : copilot_of(g, n) < 0 ? 1 : -1;
  if (seat < 0) return -1;
  // The pilot walks to the craft it now flies.
  head_for(g, pilot, (seat == 0 ? 302 : 306) + n, 47 + n);
  return seat;
}

// Shuttles and ATVs count taken seats under their own per-craft codes; interceptors give 0.
int crew_aboard(const GameState& g, CraftRef c) {
  if (c.kind == kShuttle) return seats_taken(g, 327 + c.number);
  if (c.kind == kAtv) return seats_taken(g, 344 + c.number);
  return 0;
}

// Counts the ten two-byte loadout slots holding an item index from 0 up to kItemSlots; negative or
// larger values are not counted.
int atv_missiles(const GameState& g, int n) {
  if (n < 0 || n >= 4) return 0;
  int loaded = 0;
  for (int s = 0; s < 10; ++s) {
    const int item = g.i16(GameState::atv_offset(n) + gs::kAtvLoadout + 2 * size_t(s));
    loaded += item >= 0 && item < kItemSlots ? 1 : 0;
  }
  return loaded;
}

}  // namespace fe::tactical
