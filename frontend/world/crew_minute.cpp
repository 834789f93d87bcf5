/*
 * Runs one minute of a crew member's life: crew_minute applies a class rule (officers returning to
 * station, engineer work, medics, marines, prisoners and other escapees) and then base_rule, which
 * every living member follows. base_rule advances four per-member counters (recovery, rest,
 * hunger, experience), applies sickness, hunger, environment and rest to LF and FF, and chooses
 * where the member heads next; it stores the counters back and kills the member once LF reaches 0.
 * move_step and evacuation_step then walk a member one compartment toward its heading, as far as
 * may_enter's environment and capacity test allows. The crew array and the compartments' occupant
 * lists are the shared state.
 */
#include "frontend/world/crew_minute.h"

#include <algorithm>
#include <vector>

#include "base/random.h"
#include "frontend/world/compartments.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/walk.h"

namespace {

// Compartment numbers and the hold's system record used by the rules below; kHungry is the hunger
// counter level at which a member needs food.
constexpr int kPlanet = 59, kTroopBay = 42, kHold = 19, kHoldSystem = 19;
constexpr int kHungry = 480;
// Bits of a compartment's kind, tested by base_rule.
constexpr int kRadiatedMark = 1, kRecoveryMark = 2;
// Read signed, as assignment_text and marine_rule do, this byte is -1.
constexpr uint8_t kNotStarted = 255;  // the readiness countdown's -1

bool valid(const GameState& g, int n) { return n >= 0 && size_t(n) < g.compartments.size(); }
int r3() { return base::rng().below(3); }
bool chance(int k) { return base::rng().below(k) == 0; }
// Counters are kept in bytes and signed words, so updates are clamped to those ranges before
// storing.
int sat8(int v) { return std::clamp(v, 0, 255); }
int sat16(int v) { return std::clamp(v, -32768, 32767); }

bool has(const GameState& g, int n, int bit) { return valid(g, n) && (compartment_status(g, n) & bit); }

// The first compartment showing `bit`: where the member stands when `here`
// counts, else the walk from there.
int find_place(const GameState& g, int from, int bit, bool here) {
  if (!valid(g, from)) return -1;
  if (here && has(g, from, bit)) return from;
  return walk_find(g, from, [&](int n) { return (compartment_status(g, n) & bit) != 0; });
}

// The galley, else the medibay, when reachable and stocked.
int food_place(const GameState& g, int from) {
  for (int n : {8, 17})
    if (reachable(g, from, n) && has(g, n, kFoodAvailable)) return n;
  return -1;
}

// True for any living occupant below 90 LF; medics use it both to decide to treat and as the goal
// of their search.
bool somebody_hurt(const GameState& g, int n) {
  if (!valid(g, n)) return false;
  for (int s : g.compartments[size_t(n)].occupants)
    if (is_alive(g, s) && g.crew[size_t(s)].lf < 90) return true;
  return false;
}

// -1 when n is out of range or has no neighbours.
int random_neighbour(const GameState& g, int n) {
  if (!valid(g, n)) return -1;
  const auto& nb = g.compartments[size_t(n)].neighbours;
  if (nb.empty()) return -1;
  return nb[size_t(base::rng().below(int(nb.size())))];
}

// Callers check that v is not empty before drawing from it.
int pick(const std::vector<int>& v) { return v[size_t(base::rng().below(int(v.size())))]; }

// Living occupants of n other than self that pass want; empty when n is out of range.
std::vector<int> occupants_where(const GameState& g, int n, bool (*want)(const GameState&, int, int), int self) {
  std::vector<int> out;
  if (!valid(g, n)) return out;
  for (int s : g.compartments[size_t(n)].occupants)
    if (s != self && is_alive(g, s) && want(g, s, self)) out.push_back(s);
  return out;
}

bool hostile_one(const GameState& g, int s, int) { return is_hostile(g, s); }
bool friendly_one(const GameState& g, int s, int) { return !is_hostile(g, s); }
bool below_full(const GameState& g, int s, int) { return g.crew[size_t(s)].lf < 100; }

// Searchers, medics and marines alike, look further once they stand where
// they were going.
void search_from(GameState& g, int slot, bool (*want)(const GameState&, int)) {
  CrewMember& m = g.crew[size_t(slot)];
  // A member still on its way keeps its goal; a new one is chosen only on arrival, and when
  // nothing is found a random neighbour keeps the search moving.
  if (m.in != m.heading) return;
  int to = walk_find(g, m.in, [&](int n) { return want(g, n); });
  if (to < 0) to = random_neighbour(g, m.in);
  if (to >= 0) head_to(g, slot, to);
}

// The rule every living member follows. LF and FF are worked in signed
// arithmetic: a member whose LF falls to 0 or below dies, FF stays in 0..100.
void base_rule(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  if (m.flags & (kVacant | kDead)) return;
  // Working copies: R recovery ticks, S rest ticks, H hunger, X experience; all are stored back
  // together at the end.
  int lf = m.lf, ff = m.ff;
  int R = m.counter[0], S = m.counter[1], H = m.kept_words[0], X = m.kept_words[1];
  auto tire = [&](int d) { ff = std::clamp(ff + d, 0, 100); };
  R = sat8(R + r3());
  S = sat8(S + r3());
  H = sat16(H + r3());
  // Experience grows only on an assignment other than idle or medibay and while AI is below 100;
  // every 120 points become one AI point, so X at 121 gives AI + 1 and X 1.
  if (m.current() != kIdle && m.current() != kMedibay && m.ai < 100) {
    X = sat16(X + r3());
    if (X >= 120) {
      m.ai = uint8_t(m.ai + 1);
      X -= 120;
    }
  }
  if (m.flags & (kInfected | kRadiated)) {
    if (chance(15)) lf -= 1;
    if (chance(15)) tire(1);
  }
  if (H >= kHungry) {
    // One draw in 30 decides: 0 costs one LF and adds one FF, 1 or 2 only add FF.
    int b = base::rng().below(30);
    if (b == 0) lf -= 1;
    if (b < 3) tire(1);
  }
  const int C = m.in;
  if (valid(g, C)) {
    const int st = compartment_status(g, C);
    if ((g.compartments[size_t(C)].kind & kRadiatedMark) && chance(5)) m.flags |= kRadiated;
    // Kit below 75 is made whole at a launch point.
    if ((m.equipment[0] < 75 || m.equipment[1] < 75) && (st & kLaunchPoint)) m.equipment[0] = m.equipment[1] = 100;
    // Recovery compartments speed recovery and experience; elsewhere a failed environment hurts
    // only members with an assignment code above 300, and sends them toward a working environment
    // when idle or below 25 LF.
    if (g.compartments[size_t(C)].kind & kRecoveryMark) {
      R = sat8(R + base::rng().below(10));
      if (chance(5)) tire(-1);
      X = sat16(X + base::rng().below(6));
    } else if (!(st & kEnvWorking) && m.current() > 300) {
      lf -= 1 + r3();
      tire(1 + r3());
      if (m.current() == kIdle || lf < 25) {
        int to = find_place(g, C, kEnvWorking, false);
        if (to >= 0) head_for(g, slot, kIdle, to);
      }
    }
    // In a medical bay on the medibay assignment, 5 R buy one LF and 5 S take one FF off.
    if ((st & kMedicalBay) && m.current() == kMedibay) {
      if (lf < 100 && R > 4) {
        lf += 1;
        R -= 5;
      }
      if (S > 4) {
        S -= 5;
        if (ff > 0) ff -= 1;
      }
    }
    // Idle in a rest area, 3 S take one FF off and 3 R buy one LF; elsewhere S must reach 20..29
    // less FF / 5 to add FF: FF 50 with a draw of 4 gives t = 14, so S 15 adds one FF and leaves
    // 1.
    if ((st & kRestArea) && m.current() == kIdle) {
      if (S > 2) {
        S -= 3;
        if (ff > 0) ff -= 1;
      }
      if (R > 2) {
        lf += 1;
        R -= 3;
      }
    } else {
      int t = 20 + base::rng().below(10) - ff / 5;
      if (S >= t) {
        tire(1);
        S -= t;
      }
    }
    // Eating needs an idle or medibay member, food here, a 1-in-5 draw and an item actually taken
    // from the compartment; it clears one hunger period.
    if (H >= kHungry && (m.current() == kIdle || m.current() == kMedibay) && (st & kFoodAvailable) && chance(5) &&
        compartment_take_item(g, C))
      H -= kHungry;
    // Standing where food is counts as fed even without eating.
    const bool fed = H < kHungry || (st & kFoodAvailable);
    const int a = m.current(), D = m.heading;
    // The choices in order: sick members seek a medical bay, fed and fit ones rest when tired or
    // end a detour, fed but weak ones (LF 14 or less) head for the medibay or rest, unfed ones
    // look for food.
    if (m.flags & (kInfected | kRadiated)) {
      if (st & kMedicalBay) {
        // A cure comes only in a medical bay, on a 1-in-5 draw; a member already heading to one on
        // the medibay assignment is not redirected.
        if (chance(5)) m.flags &= uint16_t(~(kInfected | kRadiated));
      } else if (!(has(g, D, kMedicalBay) && a == kMedibay)) {
        int to = find_place(g, C, kMedicalBay, false);
        if (to >= 0) head_for(g, slot, kMedibay, to);
      }
    } else if (fed && (lf > 14 || a == kMedibay)) {
      if (ff >= 86) {
        go_rest(g, slot);
      } else if (C == D && m.last() != kIdle && !(m.flags & kEvacuating) && a != kPrepForCombat) {
        // Only a detour (rest or the medibay) is left for the assignment
        // before it; anyone else stays at its work.
        if (lf >= 90 && ff <= 10) {
          if (a == kIdle || a == kMedibay) return_to_previous(g, slot);
        } else if (a == kIdle && !has(g, D, kRestArea)) {
          send_to_rest(g, slot);
        }
      }
    } else if (fed) {
      if (has(g, D, kMedicalBay)) {
        go_rest(g, slot);
      } else if (int bay = find_place(g, C, kMedicalBay, true); bay >= 0) {
        // A medical bay with a failed environment is not used; the member stays put that minute.
        if (environment_working(g, bay)) head_for(g, slot, kMedibay, bay);
      } else {
        go_rest(g, slot);
      }
    } else if ((lf < 50 || ff > 50 || a == kIdle) && (!has(g, D, kFoodAvailable) || a != kIdle) && a != kMedibay) {
      int to = food_place(g, C);
      if (to >= 0) head_for(g, slot, kIdle, to);
    }
  } else {
    // Outside every compartment the rest threshold uses FF / 4 instead.
    int t = 20 + base::rng().below(10) - ff / 4;
    if (S >= t) {
      tire(1);
      S -= t;
    }
  }
  // At full FF, each 10 R costs one LF instead of restoring one.
  if (ff >= 100) {
    ff = 100;
    if (R > 9) {
      lf -= 1;
      R -= 10;
    }
  }
  // Once R reaches a draw of 10..19 it turns into one LF.
  int t = 10 + base::rng().below(10);
  if (R >= t) {
    lf += 1;
    R -= t;
  }
  // Stored before the death check; member_dies then overwrites LF and FF with 0 and 100.
  m.counter[0] = uint8_t(sat8(R));
  m.counter[1] = uint8_t(sat8(S));
  m.kept_words[0] = int16_t(H);
  m.kept_words[1] = int16_t(X);
  m.ff = uint8_t(ff);
  if (lf <= 0) {
    member_dies(g, slot);
    return;
  }
  m.lf = uint8_t(std::min(lf, 100));
}

// Treating comes before searching: in a compartment other than the planet with a living occupant
// below 90 LF, one random patient below 100 LF, possibly the medic itself, gains 5 or more LF, and
// there is no search that minute.
void medic_rule(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  if (valid(g, m.in) && m.in != kPlanet && somebody_hurt(g, m.in)) {
    std::vector<int> patients;
    for (int s : g.compartments[size_t(m.in)].occupants)
      if (is_alive(g, s) && below_full(g, s, slot)) patients.push_back(s);
    if (!patients.empty()) {
      CrewMember& p = g.crew[size_t(pick(patients))];
      p.lf = uint8_t(std::min(100, p.lf + 5 + base::rng().below(10)));
    }
    return;
  }
  if (m.current() == kSearching) search_from(g, slot, somebody_hurt);
}

// Full combat levels, ammunition 10, the countdown reset and one ration.
void make_ready(CrewMember& m) {
  m.flags |= kReady;
  m.marine[0] = m.marine[1] = m.marine[2] = 100;
  m.marine[3] = 10;
  m.marine[4] = kNotStarted;
  m.marine[5] = 1;
}

void marine_rule(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  const int C = m.in;
  // Fighting comes first: a living hostile occupant takes one hit and the rest of the rule waits
  // for the next minute.
  if (valid(g, C) && C != kPlanet) {
    std::vector<int> foes = occupants_where(g, C, hostile_one, slot);
    if (!foes.empty()) {
      // One draw after the other: argument order is the compiler's.
      int foe = pick(foes);
      damage_member(g, foe, 5 + base::rng().below(25));
      return;
    }
  }
  const int a = m.current();
  const bool ready = m.flags & kReady;
  switch (a) {
    case kSearching:
      search_from(g, slot, [](const GameState& gg, int n) { return (compartment_status(gg, n) & kHostilePresent) != 0; });
      return;
    case kDeployedAt:
      // A deployed marine spends one ration per hunger period reached, while rations last.
      if (m.kept_words[0] >= kHungry && m.marine[5] > 0) {
        m.kept_words[0] = int16_t(m.kept_words[0] - kHungry);
        m.marine[5] = uint8_t(m.marine[5] - 1);
      }
      return;
    case kMedibay:
    case kDetention:
    case kIdle:
      // Off duty, preparation starts over (a countdown left at 0 would make
      // the next preparation instant).
      m.marine[4] = kNotStarted;
      if (!ready) return;
      // A ready marine off duty walks to the troop bay and hands its kit back there.
      if (C == kTroopBay) {
        // Kit is handed back only where the bay has room for it.
        if (!compartment_return_item(g, C)) return;
        m.flags &= uint16_t(~kReady);
        std::fill(std::begin(m.marine), std::end(m.marine), uint8_t(0));
        m.marine[4] = kNotStarted;
        // Assigning the current code again pushes it, so last() becomes that same code.
        assign(g, slot, a);
      } else if (m.heading != kTroopBay) {
        head_to(g, slot, kTroopBay);
      }
      return;
    case kPrepForCombat: {
      if (!has(g, C, kTroopEquipment)) return;
      int8_t counted = int8_t(m.marine[4]);
      // The first minute with troop equipment at hand sets the countdown to 15 and each further
      // minute takes one off; at 0 an item must be taken, and while none is to be had the
      // countdown stays at 0 and tries again next minute.
      int left = counted < 0 ? 15 : std::max(0, counted - 1);
      m.marine[4] = uint8_t(left);
      if (left > 0 || !compartment_take_item(g, C)) return;
      make_ready(m);
      // A marine sent to prepare from other work goes back to it; one that was idle becomes ready
      // to deploy.
      if (m.last() != kIdle)
        return_to_previous(g, slot);
      else
        assign(g, slot, kReadyToDeploy);
      return;
    }
    default:
      // Any other assignment sends an unready marine to prepare at the nearest troop equipment,
      // counting where it stands.
      if ((m.flags & kEvacuating) || ready) return;
      if (int to = find_place(g, C, kTroopEquipment, true); to >= 0) head_for(g, slot, kPrepForCombat, to);
      return;
  }
}

// Escaped guests and prisoners, and intruders on the loose.
void hostile_rule(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  const int C = m.in;
  // Only escaped members off the planet act.
  if (m.current() != kEscaped || !valid(g, C) || C == kPlanet) return;
  std::vector<int> victims = occupants_where(g, C, friendly_one, slot);
  if (!victims.empty()) {
    int victim = pick(victims);
    damage_member(g, victim, 5 + base::rng().below(46));
    return;
  }
  // With no one to attack, a 1-in-10 draw damages one random system of the compartment.
  if (chance(10)) {
    const auto& systems = g.compartments[size_t(C)].systems;
    if (!systems.empty()) {
      int system = pick(systems);
      damage_system(g, system, 10 + base::rng().below(41));
      return;
    }
  }
  // Otherwise, once arrived, a 1-in-5 draw sends it toward the neighbour with the highest
  // environment level, the first of equal ones.
  if (C != m.heading || !chance(5)) return;
  int best = -1, best_level = -1;
  for (int nb : g.compartments[size_t(C)].neighbours) {
    int level = environment_level(g, nb);
    if (valid(g, nb) && level > best_level) best = nb, best_level = level;
  }
  if (best >= 0) head_to(g, slot, best);
}

void escape_rule(GameState& g, int slot) {
  CrewMember& m = g.crew[size_t(slot)];
  // Only a prisoner in the hold that has not yet escaped tries.
  if (m.in != kHold || m.current() == kEscaped) return;
  int64_t integrity = g.system_record(kHoldSystem).integrity();
  // The product is formed in 64 bits; for the same draw, lower hold integrity gives a smaller
  // value and so a likelier escape against the member's AI.
  if (integrity * 50 * base::rng().next() / 32768 < m.ai) assign(g, slot, kEscaped);
}

}  // namespace

void go_rest(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  const CrewMember& m = g.crew[size_t(slot)];
  // Nothing changes for an idle member already heading to a rest area; otherwise the first
  // reachable rest compartment with a working environment is chosen, and with none the member
  // stays as it is.
  if (m.current() == kIdle && has(g, m.heading, kRestArea)) return;
  const int* rest = nullptr;
  int n = rest_compartments(slot, &rest);
  for (int i = 0; i < n; ++i)
    if (reachable(g, m.in, rest[i]) && environment_working(g, rest[i])) {
      head_for(g, slot, kIdle, rest[i]);
      return;
    }
}

void crew_minute(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = g.crew[size_t(slot)];
  // The dead (also while cloned) and the vacant do nothing.
  if (m.flags & (kVacant | kDead)) return;
  // The class rule runs first, so base_rule sees any assignment or heading it changed.
  switch (crew_class(slot)) {
    case CrewClass::Commander:
    case CrewClass::Officer:
    case CrewClass::Pilot:
      // Fully recovered, idle and not evacuating, the commander, officers and pilots go back to
      // their stations.
      if (m.current() == kIdle && m.lf == 100 && m.ff == 0 && !(m.flags & kEvacuating))
        head_for(g, slot, kOnStation, station_of(slot));
      base_rule(g, slot);
      // The commander's FF and hunger are cleared after every minute it survives.
      if (slot == 0 && !(m.flags & kDead)) {
        m.ff = 0;
        m.kept_words[0] = 0;
      }
      return;
    case CrewClass::SystemEngineer:
      engineer_minute(g, slot);
      base_rule(g, slot);
      return;
    case CrewClass::FlightEngineer: base_rule(g, slot); return;
    case CrewClass::Medic:
      medic_rule(g, slot);
      base_rule(g, slot);
      return;
    case CrewClass::Marine:
      marine_rule(g, slot);
      base_rule(g, slot);
      return;
    // Prisoners first try to escape, then follow the rule for escaped members.
    case CrewClass::Prisoner:
      escape_rule(g, slot);
      [[fallthrough]];
    case CrewClass::Guest:
    case CrewClass::Intruder:
      hostile_rule(g, slot);
      base_rule(g, slot);
      return;
  }
}

bool may_enter(const GameState& g, int slot, int n) {
  if (!valid(g, n) || slot < 0 || slot >= kCrewSlots) return false;
  const CrewMember& m = g.crew[size_t(slot)];
  int a = m.current();
  // A system engineer at a repair job or cleaning a deck may enter the compartment it is heading
  // for whatever its state.
  bool engineer_work = (a >= 0 && a < kSystemRecords) || (a >= kCleaningDeck && a < kCleaningDeck + 4);
  if (crew_class(slot) == CrewClass::SystemEngineer && engineer_work && n == m.heading) return true;
  int level = environment_level(g, n);
  // Otherwise an environment level below 25 keeps idle members out and 9 or less keeps everyone
  // out, and a full compartment takes nobody.
  if ((level < 25 && a == kIdle) || level <= 9) return false;
  const Compartment& c = g.compartments[size_t(n)];
  return int(c.occupants.size()) < c.capacity;
}

void move_step(GameState& g, int slot) {
  // One compartment per call; nothing happens for the dead, a member outside every compartment or
  // already at its heading, or when the next step may not be entered.
  if (!is_alive(g, slot)) return;
  CrewMember& m = g.crew[size_t(slot)];
  const int C = m.in, D = m.heading;
  if (!valid(g, C) || C == D) return;
  int next = next_step(g, C, D);
  if (next < 0 || !may_enter(g, slot, next)) return;
  move_member(g, slot, next);
  // move_member set heading to the step just taken, so the goal is put back.
  m.heading = int16_t(D);
}

void evacuation_step(GameState& g, int slot) {
  // Only while the game's condition is 4, and only for members in a compartment with has_condition
  // set.
  if (!is_alive(g, slot) || g.condition() != 4) return;
  int C = g.crew[size_t(slot)].in;
  if (valid(g, C) && g.compartments[size_t(C)].has_condition) move_step(g, slot);
}
