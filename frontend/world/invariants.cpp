/*
 * Checks a game state for consistency and returns a short description of the first fault found, or
 * an empty string if there is none. bookkeeping_fault checks stock signs and the stored free
 * spaces against a recount made on a copy. It also checks the crew and integrity limits. When the
 * full compartment list exists, it checks bay links, system housing and crew occupancy in both
 * directions. vocabulary_fault checks that system, craft and condition states hold only listed
 * values.
 */
#include "frontend/world/invariants.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "base/text.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"

namespace {

bool linked(const GameState& g, int a, int b) {
  const auto& nb = g.compartments[size_t(a)].neighbours;
  return std::find(nb.begin(), nb.end(), b) != nb.end();
}

bool one_of(int v, std::initializer_list<int> allowed) {
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

}  // namespace

std::string bookkeeping_fault(const GameState& g) {
  for (int i = 0; i < kItemSlots; ++i)
    if (g.item_quantity(i) < 0) return "negative stock";
  for (int i = 0; i < kTransferItems; ++i)
    if (g.transfer_quantity(i) < 0) return "negative transfer stock";
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < kCargoItems; ++i)
      if (g.i16(GameState::shuttle_offset(k) + gs::kShCargo + 2 * size_t(i)) < 0) return "negative cargo";
  // The recount runs on a copy so that g is left unchanged. A stored free space that differs from
  // the recount means some stock change was never recounted.
  GameState copy;
  copy.rec = g.rec;
  recount_spaces(copy);
  for (int b = 0; b < 4; ++b)
    if (copy.bay_free(b) != g.bay_free(b)) return base::strprintf("bay %d free space", b);
  if (copy.i16(gs::kTransferFree) != g.i16(gs::kTransferFree)) return "transfer free space";
  for (const CrewMember& m : g.crew)
    if (m.lf > 100 || m.ff > 100) return "LF or FF above 100";
  for (int s = 0; s < kSystemRecords; ++s)
    if (g.u8(GameState::system_offset(s) + gs::kSysIntegrity) > 100) return "integrity above 100";
  // If the compartment count is wrong, the structural checks below are skipped and the state
  // passes.
  if (g.compartments.size() != size_t(kCompartmentCount)) return "";
  // For each interceptor n, bay compartment 33+b and compartment 47+n must be linked both ways
  // exactly when bay b holds n. At most one bay may hold each interceptor.
  for (int n = 0; n < 4; ++n) {
    int bays = 0;
    for (int b = 0; b < 4; ++b) {
      bool holds = bay_holder(g, b) == n;
      bays += holds;
      if (holds != linked(g, 33 + b, 47 + n) || holds != linked(g, 47 + n, 33 + b)) return "bay links";
    }
    if (bays > 1) return "interceptor in two bays";
  }
  // Every listing must agree with the system record's compartment. A system whose record names a
  // compartment in range must be listed exactly once; otherwise it must not be listed at all.
  std::vector<int> housed(kSystemRecords, 0);
  for (const Compartment& c : g.compartments)
    for (int s : c.systems) {
      if (s < 0 || s >= kSystemRecords) return "no such system";
      ++housed[size_t(s)];
      if (g.i16(GameState::system_offset(s) + gs::kSysCompartment) != c.number)
        return "system housed where its record does not say";
    }
  for (int s = 0; s < kSystemRecords; ++s) {
    int c = g.i16(GameState::system_offset(s) + gs::kSysCompartment);
    if (housed[size_t(s)] != (c >= 0 && c < kCompartmentCount ? 1 : 0)) return "system housing count";
  }
  // The same two-way check applies to crew. Every occupant must be living, present, and placed in
  // that compartment. Every living member placed in range must appear exactly once.
  std::vector<int> present(kCrewSlots, 0);
  for (const Compartment& c : g.compartments)
    for (int o : c.occupants) {
      if (o < 0 || o >= kCrewSlots || g.crew[size_t(o)].in != c.number) return "occupant elsewhere";
      if (g.crew[size_t(o)].flags & (kVacant | kDead)) return "vacant or dead occupant";
      ++present[size_t(o)];
    }
  for (int s = 0; s < kCrewSlots; ++s) {
    const CrewMember& m = g.crew[size_t(s)];
    bool should = !(m.flags & (kVacant | kDead)) && m.in >= 0 && m.in < kCompartmentCount;
    if (present[size_t(s)] != (should ? 1 : 0)) return base::strprintf("member %d not among its compartment's occupants", s);
  }
  return "";
}

// Returns the first value outside its allowed set, naming the index and the value. For example,
// shuttle 2 in state 7 gives "shuttle 2 state 7".
std::string vocabulary_fault(const GameState& g) {
  for (int s = 0; s < kSystemRecords; ++s) {
    int state = g.i16(GameState::system_offset(s) + gs::kSysState);
    if (state < 0 || state > 5) return base::strprintf("system %d state %d", s, state);
  }
  for (int n = 0; n < 4; ++n) {
    if (!one_of(interceptor_state(g, n), {3, 6, 7, 8, 9, 10, 13, 15, 16}))
      return base::strprintf("interceptor %d state %d", n, interceptor_state(g, n));
    if (!one_of(shuttle_state(g, n), {3, 6, 8, 10, 15, 16}))
      return base::strprintf("shuttle %d state %d", n, shuttle_state(g, n));
    if (!one_of(atv_state(g, n), {3, 6, 8, 10})) return base::strprintf("ATV %d state %d", n, atv_state(g, n));
    if (!one_of(drone_state(g, n), {3, 6, 10})) return base::strprintf("drone %d state %d", n, drone_state(g, n));
  }
  if (g.condition() < 1 || g.condition() > 4) return base::strprintf("condition %d", g.condition());
  return "";
}
