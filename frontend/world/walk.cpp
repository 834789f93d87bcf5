/*
 * Searches the compartment graph formed by each compartment's neighbour list and builds the
 * shipboard predicates on that search. search tests all of a compartment's unseen neighbours
 * before recursing into them, and one `seen` vector per walk marks each compartment once, so
 * cyclic or self links still end. reachable, next_step, deck radiation and aboard all reduce to
 * that walk with a barrier or target. The crew predicates read a member's flags and current
 * assignment, and head_for shifts the assignment history before head_to picks a destination.
 */
#include "frontend/world/walk.h"

#include <algorithm>
#include <vector>

#include "frontend/world/game_state.h"

namespace {

// Guards every index, including neighbour numbers that may lie outside the list.
bool valid(const GameState& g, int n) { return n >= 0 && size_t(n) < g.compartments.size(); }

// Neighbours first, then outwards neighbour by neighbour; `seen` keeps the
// walk finite whatever the links.
int search(const GameState& g, int from, std::vector<char>& seen, const std::function<bool(int)>& want) {
  // Holds only the neighbours marked here, so recursion goes only into compartments this level
  // claimed first.
  std::vector<int> fresh;
  for (int nb : g.compartments[size_t(from)].neighbours) {
    if (!valid(g, nb) || seen[size_t(nb)]) continue;
    // Marked before testing and recursing, so a later branch never visits it again.
    seen[size_t(nb)] = 1;
    fresh.push_back(nb);
    if (want(nb)) return nb;
  }
  for (int nb : fresh)
    if (int r = search(g, nb, seen, want); r >= 0) return r;
  return -1;
}

bool crew_slot(int slot) { return slot >= 0 && slot < kCrewSlots; }

}  // namespace

// Any other list size, including an empty one, counts as having no compartments.
bool has_compartments(const GameState& g) { return g.compartments.size() == size_t(kCompartmentCount); }

int walk_find_avoiding(const GameState& g, int from, int barrier, const std::function<bool(int)>& want) {
  if (!valid(g, from)) return -1;
  std::vector<char> seen(g.compartments.size(), 0);
  // Marking `from` and the barrier as seen keeps both from ever being tested or entered; a barrier
  // of -1 fails valid and is ignored.
  seen[size_t(from)] = 1;
  if (valid(g, barrier)) seen[size_t(barrier)] = 1;
  return search(g, from, seen, want);
}

int walk_find(const GameState& g, int from, const std::function<bool(int)>& want) {
  return walk_find_avoiding(g, from, -1, want);
}

bool reachable(const GameState& g, int from, int to) {
  if (!valid(g, from) || !valid(g, to)) return false;
  // The equal case is needed because the walk never tests its starting compartment.
  return from == to || walk_find(g, from, [to](int n) { return n == to; }) >= 0;
}

// Tries neighbours in link order and returns the first one from which `to` is found while `from`
// is barred. Example: from 2 linked to 4 then 6, with 9 reachable only past 6: the walk from 4
// fails, so 6 is returned. The first such neighbour need not lie on the shortest path.
int next_step(const GameState& g, int from, int to) {
  if (!valid(g, from) || !valid(g, to) || from == to) return -1;
  for (int nb : g.compartments[size_t(from)].neighbours) {
    if (!valid(g, nb) || nb == from) continue;
    if (nb == to || walk_find_avoiding(g, nb, from, [to](int n) { return n == to; }) >= 0) return nb;
  }
  return -1;
}

bool is_alive(const GameState& g, int slot) {
  // Slots outside 0..kCrewSlots-1 count as not alive, so callers need no separate range check.
  return crew_slot(slot) && !(g.crew[size_t(slot)].flags & (kVacant | kDead));
}

bool on_station(const GameState& g, int slot) {
  return is_alive(g, slot) && g.crew[size_t(slot)].current() == kOnStation;
}

bool is_hostile(const GameState& g, int slot) {
  if (!is_alive(g, slot)) return false;
  const CrewMember& m = g.crew[size_t(slot)];
  // Detention is checked before the hostile flag, so even a flagged member is harmless while held.
  if (m.current() == kDetention) return false;
  if (m.flags & kHostile) return true;
  switch (crew_class(slot)) {
    case CrewClass::Intruder: return true;
    case CrewClass::Guest:
    case CrewClass::Prisoner: return m.current() == kEscaped;
    default: return false;
  }
}

// A compartment reachable from compartment 3, including 3 itself.
bool compartment_aboard(const GameState& g, int n) { return reachable(g, n, 3); }

bool member_aboard(const GameState& g, int slot) {
  return is_alive(g, slot) && compartment_aboard(g, g.crew[size_t(slot)].in);
}

bool system_works(const GameState& g, int system) {
  if (system < 0 || system >= kSystemRecords) return false;
  // Integrity 15 works and 14 does not.
  return g.u8(GameState::system_offset(system) + gs::kSysIntegrity) >= 15;
}

bool environment_working(const GameState& g, int n) {
  if (!valid(g, n)) return false;
  int env = g.compartments[size_t(n)].env_system;
  return env < 0 || system_works(g, env);
}

int environment_level(const GameState& g, int n) {
  if (!valid(g, n)) return 0;
  int env = g.compartments[size_t(n)].env_system;
  // A negative system number means none, which reads as 100; otherwise, e.g., integrity 40 gives
  // 40.
  return env < 0 ? 100 : g.u8(GameState::system_offset(env) + gs::kSysIntegrity);
}

bool compartment_radiated(const GameState& g, int n) { return valid(g, n) && (g.compartments[size_t(n)].kind & 1); }

void set_compartment_radiated(GameState& g, int n, bool on) {
  if (!valid(g, n)) return;
  int16_t& k = g.compartments[size_t(n)].kind;
  // Only bit 1 of the kind word changes; all other bits are kept.
  k = int16_t(on ? (k | 1) : (k & ~1));
}

int deck_hub(int d) {
  static const int kHubs[4] = {7, 16, 31, 40};
  return d >= 0 && d < 4 ? kHubs[d] : -1;
}

int deck_radiated_compartment(const GameState& g, int d) {
  int hub = deck_hub(d);
  if (hub < 0 || !has_compartments(g)) return -1;
  // Compartment 1 counts for deck 0 only; other decks' walks use it as the barrier so they never
  // spread past it.
  if (d == 0 && compartment_radiated(g, 1)) return 1;
  if (compartment_radiated(g, hub)) return hub;
  // The hub itself was tested above, since the walk never tests its start.
  return walk_find_avoiding(g, hub, 1, [&](int n) { return compartment_radiated(g, n); });
}

bool deck_radiated(const GameState& g, int d) { return deck_radiated_compartment(g, d) >= 0; }

bool any_deck_radiated(const GameState& g) {
  for (int d = 0; d < 4; ++d)
    if (deck_radiated(g, d)) return true;
  return false;
}

void head_to(GameState& g, int slot, int compartment) {
  if (!crew_slot(slot)) return;
  CrewMember& m = g.crew[size_t(slot)];
  // An unreachable destination leaves the member heading for where it already stands.
  m.heading = reachable(g, m.in, compartment) ? int16_t(compartment) : m.in;
}

void head_for(GameState& g, int slot, int code, int compartment) {
  if (!crew_slot(slot)) return;
  CrewMember& m = g.crew[size_t(slot)];
  // Keeps the last three codes, dropping the oldest; index 2 becomes the current one.
  m.history[0] = m.history[1];
  m.history[1] = m.history[2];
  m.history[2] = int16_t(code);
  head_to(g, slot, compartment);
}

void send_to_rest(GameState& g, int slot) {
  if (!crew_slot(slot)) return;
  const CrewMember& m = g.crew[size_t(slot)];
  const int* rest = nullptr;
  int n = rest_compartments(slot, &rest);
  // Stays put unless one of the n listed rest compartments qualifies.
  int to = m.in;
  for (int i = 0; i < n; ++i)
    if (reachable(g, m.in, rest[i]) && environment_working(g, rest[i])) {
      to = rest[i];
      break;
    }
  head_for(g, slot, kIdle, to);
}

void link_compartments(GameState& g, int a, int b) {
  if (!valid(g, a) || !valid(g, b) || a == b) return;
  auto add = [&](int x, int y) {
    auto& nb = g.compartments[size_t(x)].neighbours;
    // The duplicate check makes repeated links harmless.
    if (std::find(nb.begin(), nb.end(), y) == nb.end()) nb.push_back(y);
  };
  add(a, b);
  add(b, a);
}

void unlink_compartments(GameState& g, int a, int b) {
  if (!valid(g, a) || !valid(g, b)) return;
  auto drop = [&](int x, int y) {
    auto& nb = g.compartments[size_t(x)].neighbours;
    nb.erase(std::remove(nb.begin(), nb.end(), y), nb.end());
  };
  drop(a, b);
  drop(b, a);
}

void unhouse_system(GameState& g, int system) {
  if (system < 0 || system >= kSystemRecords) return;
  // Removed from every list, so after house_system the system sits in exactly one compartment.
  for (auto& c : g.compartments) c.systems.erase(std::remove(c.systems.begin(), c.systems.end(), system), c.systems.end());
  g.system_record(system).set_compartment(-1);
}

void house_system(GameState& g, int system, int compartment) {
  if (system < 0 || system >= kSystemRecords || !valid(g, compartment)) return;
  unhouse_system(g, system);
  g.compartments[size_t(compartment)].systems.push_back(system);
  g.system_record(system).set_compartment(compartment);
}

void kill_occupants(GameState& g, int compartment) {
  if (!valid(g, compartment)) return;
  // Copied so that damage to the occupants cannot disturb the list being walked.
  std::vector<int> occ = g.compartments[size_t(compartment)].occupants;
  for (int slot : occ)
    if (is_alive(g, slot)) damage_member(g, slot, 256);
}
