/*
 * Runs the shipboard routines of a game minute on the shared game state: drone mining, medibay
 * cloning, escapees taking craft, and the officers' reports. `officer_reports` checks each on-duty
 * officer. An idle officer gives an "away" report, and one back at station gives a "back" report
 * and then does their duties. Those duties include stock reports, and for the combat, medical and
 * chief officers a crew rotation through `rotate`. Reports go through `report` and `forget`, which
 * record the message as an event so each one is given only once until it is forgotten.
 */
#include "frontend/world/routines.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "base/random.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

// Compartment that cloning members head for and where finished clones are put.
constexpr int kMedibayCompartment = 17;

CrewMember& member(GameState& g, int slot) { return g.crew[size_t(slot)]; }

// A report made once: message m from the officer in the slot, remembered as
// event (m, 0) until forgotten.
void report(GameState& g, int m, int slot) {
  if (event_recorded(g, m, 0)) return;
  add_message(g, slot, m);
  record_event(g, m, 0);
}
void forget(GameState& g, int m) { forget_event(g, m, 0); }

// A stock level report: messages for none, low and running low; the level
// reached is reported and the levels above it forgotten, so a shortage that
// comes back is reported again.
void stock_report(GameState& g, int slot, int q, const int (&msgs)[3], int low, int running_low) {
  // Example with low 25 and running low 100: q=0 gives msgs[0] and forgets the other two; q=10
  // gives msgs[1] and forgets msgs[2]; q=30 gives msgs[2]; q=150 forgets all three.
  int level = q <= 0 ? 0 : q < low ? 1 : q < running_low ? 2 : 3;
  if (level < 3) report(g, msgs[level], slot);
  for (int j = level == 3 ? 0 : level + 1; j < 3; ++j) forget(g, msgs[j]);
}

// Thresholds on the members' `ff` and `lf` fields; rested is stricter than fresh, and it is the
// only test for idle members.
bool fresh(const CrewMember& m) { return m.ff <= 25 && m.lf > 74; }
bool rested(const CrewMember& m) { return m.ff <= 15 && m.lf > 84; }

bool escapees_aboard(const GameState& g) {
  // Only slots 117..196 are checked for escapees; intruders are looked for from 197 on.
  for (int s = 117; s <= 196; ++s)
    if (member_aboard(g, s) && g.crew[size_t(s)].current() == kEscaped) return true;
  return false;
}

bool intruders_aboard(const GameState& g) {
  for (int s = 197; s < kCrewSlots; ++s)
    if (member_aboard(g, s) && is_hostile(g, s)) return true;
  return false;
}

// A crew group for `rotate`: its slot range, which assignments are work and which count as on
// station, whether it searches, and how many searchers are wanted.
struct Group {
  int first, last;
  std::function<bool(int)> worker;      // a working assignment
  std::function<bool(int)> stationed;   // counts as on station
  bool searches;
  int target;
};

// Answers whether searching began this minute.
bool rotate(GameState& g, const Group& grp, bool engineers) {
  auto alive_with = [&](const std::function<bool(const CrewMember&)>& want) {
    std::vector<int> out;
    for (int s = grp.first; s <= grp.last; ++s)
      if (is_alive(g, s) && want(member(g, s))) out.push_back(s);
    return out;
  };
  auto first_reliever = [&]() {
    for (int s = grp.first; s <= grp.last; ++s)
      if (is_alive(g, s) && grp.stationed(member(g, s).current()) && fresh(member(g, s))) return s;
    for (int s = grp.first; s <= grp.last; ++s)
      if (is_alive(g, s) && member(g, s).current() == kIdle && rested(member(g, s))) return s;
    return -1;
  };
  // 1. Tired workers relieved, in random order.
  std::vector<int> tired = alive_with([&](const CrewMember& m) { return grp.worker(m.current()) && !fresh(m); });
  while (!tired.empty()) {
    size_t i = size_t(base::rng().below(int(tired.size())));
    int w = tired[i];
    tired.erase(tired.begin() + long(i));
    int r = first_reliever();
    if (r < 0) continue;
    head_for(g, r, member(g, w).current(), member(g, w).heading);
    send_to_rest(g, w);
  }
  bool began = false;
  if (grp.searches) {
    // 2. and 3.
    for (int s : alive_with([&](const CrewMember& m) { return m.current() == kSearching && !fresh(m); }))
      send_to_rest(g, s);
    for (;;) {
      int searching = int(alive_with([](const CrewMember& m) { return m.current() == kSearching; }).size());
      if (searching >= grp.target) break;
      int r = first_reliever();
      if (r < 0) break;
      head_for(g, r, kSearching, member(g, r).in);
      began = true;
    }
  }
  // 4.
  for (int s : alive_with([&](const CrewMember& m) { return grp.stationed(m.current()) && !fresh(m); })) send_to_rest(g, s);
  // 5.
  auto counted = [&]() {
    int n = 0;
    for (int s = grp.first; s <= grp.last; ++s) {
      if (!is_alive(g, s)) continue;
      const CrewMember& m = member(g, s);
      if (grp.stationed(m.current()) && fresh(m)) ++n;
      else if (grp.searches && !engineers && grp.first == 57 && m.current() == kSearching) ++n;
      else if (engineers && grp.worker(m.current()) && fresh(m)) ++n;
    }
    return n;
  };
  // Tired engineers at work are counted once, after step 4, and added to the count in step 5.
  int tired_workers =
      engineers ? int(alive_with([&](const CrewMember& m) { return grp.worker(m.current()) && !fresh(m); }).size()) : 0;
  while (counted() + tired_workers < 10) {
    int r = -1;
    for (int s = grp.first; s <= grp.last && r < 0; ++s)
      if (is_alive(g, s) && member(g, s).current() == kIdle && rested(member(g, s))) r = s;
    if (r < 0) break;
    head_for(g, r, kOnStation, station_of(r));
  }
  return began;
}

int officer_station(int slot) { return station_of(slot); }

void comms_duties(GameState& g) {
  // Each craft's message number is the base plus the craft's index. The system checked is that
  // craft's own, at a fixed offset within its block. A deployed craft whose system doesn't work is
  // reported; any other craft has its report forgotten.
  auto craft = [&](int base_msg, int i, int state, int system) {
    if (state == kCraftDeployed && !system_works(g, system))
      report(g, base_msg + i, 3);
    else
      forget(g, base_msg + i);
  };
  for (int i = 0; i < 4; ++i) {
    craft(197, i, interceptor_state(g, i), kFirstInterceptorSystem + kInterceptorSystems * i + 4);
    craft(201, i, shuttle_state(g, i), kFirstShuttleSystem + kShuttleSystems * i + 2);
    craft(205, i, atv_state(g, i), kFirstAtvSystem + kAtvSystems * i + 3);
  }
}

void combat_duties(GameState& g) {
  // Three levels for the stock of item 6: none, below 10, or enough, each forgetting the reports
  // it no longer needs.
  int q = quantity_of(g, 6);
  if (q <= 0) {
    report(g, 392, 5);
  } else if (q < 10) {
    forget(g, 392);
    report(g, 391, 5);
  } else {
    forget(g, 392);
    forget(g, 391);
  }
  // Troops prepare faster under the combat officer's eye.
  for (int s = 77; s <= 116; ++s) {
    if (!is_alive(g, s)) continue;
    CrewMember& m = member(g, s);
    // The countdown byte is read as signed; a negative value means no countdown, and a running one
    // drops by 4 a minute, not below 0, in compartments with troop equipment.
    int8_t left = int8_t(m.marine[4]);
    if (left < 0) continue;
    if (!(compartment_status(g, m.in) & kTroopEquipment)) continue;
    m.marine[4] = uint8_t(std::max(0, left - 4));
  }
  rotate_marines(g);
}

void medical_duties(GameState& g) {
  const CrewMember& m = member(g, 6);
  // What the medical officer reports depends on their AI: stock reports above 24, and the per-deck
  // radiation reports above 64.
  if (m.ai > 24) {
    stock_report(g, 6, quantity_of(g, 26), {418, 417, 416}, 25, 100);
    stock_report(g, 6, quantity_of(g, 25), {421, 420, 419}, 3, 6);
    stock_report(g, 6, quantity_of(g, 38), {424, 423, 422}, 3, 6);
  }
  if (m.ai > 64)
    for (int d = 0; d < 4; ++d) {
      if (deck_radiated(g, d))
        report(g, 406 + d, 6);
      else
        forget(g, 406 + d);
    }
  rotate_medics(g);
}

void fuel_reports(GameState& g) {
  // Fuel reports belong to slot 1 and run whenever that officer is on station or idle (see
  // `officer_reports`).
  stock_report(g, 1, quantity_of(g, 71), {529, 526, 523}, 25, 50);
  stock_report(g, 1, quantity_of(g, 67), {530, 527, 524}, 25, 50);
  stock_report(g, 1, quantity_of(g, 58), {531, 528, 525}, 25, 50);
}

void research_duties(GameState& g) {
  static const int kFinds[9] = {331, 332, 333, 334, 336, 337, 338, 339, 340};
  // Finds are never forgotten here, so each is reported once while its event stays recorded.
  for (int k = 0; k < 9; ++k)
    if (quantity_of(g, kFinds[k]) > 0) report(g, 556 + k, 7);
}

}  // namespace

void drone_minute(GameState& g, int d) {
  if (d < 0 || d >= kDroneCount) return;
  size_t off = GameState::drone_offset(d);
  auto item_at = [&](int j) { return int(g.i16(off + kDrItems + 2 * size_t(j))); };
  auto carries = [&](int item) {
    for (int j = 0; j < 5; ++j)
      if (item_at(j) == item) return true;
    return false;
  };
  int units = drone_units(g, d);
  // A deployed drone at a nonzero place mines while it carries fewer than 1000 units. It adds 1 to
  // 9 units to one of its 5 slots at random, capped at 1000 in all: with 995 units, a draw of 8
  // adds 5.
  if (g.i16(off + kDrState) == kCraftDeployed && g.i16(off + kDrPlace) != 0 && units < 1000) {
    int amount = 1 + base::rng().below(9);
    int j = base::rng().below(5);
    amount = std::min(amount, 1000 - units);
    int item = item_at(j);
    size_t q = off + kDrQuantities + 2 * size_t(j);
    // An empty or invalid slot gets a new item drawn from 42 onward, redrawn until no other slot
    // carries it, and starts from zero.
    if (item < 0 || item >= kItemSlots) {
      do item = 42 + base::rng().below(52);
      while (carries(item));
      g.set_i16(off + kDrItems + 2 * size_t(j), item);
      g.set_i16(q, 0);
    }
    g.set_i16(q, std::max<int>(0, g.i16(q)) + amount);
  }
  int integrity = g.u8(off + kDrIntegrity);
  // With a 1 in 3 chance each minute, the drone regains one point of integrity, up to 100.
  if (integrity < 100 && base::rng().below(3) == 0) g.set_u8(off + kDrIntegrity, uint8_t(integrity + 1));
}

void start_cloning(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = member(g, slot);
  // The body stays recorded where it lay but is nobody's occupant.
  if (m.in >= 0 && size_t(m.in) < g.compartments.size()) {
    auto& occ = g.compartments[size_t(m.in)].occupants;
    occ.erase(std::remove(occ.begin(), occ.end(), slot), occ.end());
  }
  m.flags = uint16_t((m.flags & ~(kOnDuty | kVacant | kCloneSuspended)) | kDead | kCloning);
  m.counter[0] = 0;
  head_for(g, slot, kMedibay, kMedibayCompartment);
}

void suspend_cloning(GameState& g, int slot) {
  CrewMember& m = member(g, slot);
  m.flags = uint16_t((m.flags & ~kCloning) | kCloneSuspended);
}

void resume_cloning(GameState& g, int slot) {
  CrewMember& m = member(g, slot);
  m.flags = uint16_t((m.flags & ~kCloneSuspended) | kCloning);
}

void cloning_minute(GameState& g) {
  const int l18 = power_table(kMedibayPower).least_allocation();
  const CrewMember& officer = member(g, 6);
  // Cloning starts by itself only for the medical officer (slot 6). That officer must be dead, not
  // yet cloning or suspended, and not vacant, and systems 3 and 23 must work.
  bool idle_dead = (officer.flags & kDead) && !(officer.flags & (kCloning | kCloneSuspended)) && !(officer.flags & kVacant);
  if (idle_dead && system_works(g, 3) && system_works(g, 23)) {
    // If the medibay has no power and too little is free for its least allocation, cloning starts
    // suspended. Otherwise the medibay is raised from zero to that least amount first.
    if (allocation(g, kMedibayPower) == 0 && available_power(g) < l18) {
      start_cloning(g, 6);
      suspend_cloning(g, 6);
    } else {
      if (allocation(g, kMedibayPower) == 0) change_allocation(g, kMedibayPower, l18);
      start_cloning(g, 6);
    }
  }
  // Read before any suspension, so the notice goes out only if the officer was on station at the
  // start.
  bool reports = on_station(g, 6);
  // Below 10 power, or with system 3 down and the officer off station, every clone in progress is
  // suspended and nothing advances this minute.
  if (allocation(g, kMedibayPower) < 10 || (!system_works(g, 3) && !on_station(g, 6))) {
    bool any = false;
    for (int s = 0; s < kCrewSlots; ++s)
      if (member(g, s).flags & kCloning) {
        suspend_cloning(g, s);
        any = true;
      }
    if (any && reports) add_message(g, 6, 429);
    return;
  }
  bool completed = false;
  for (int s = 0; s < kCrewSlots; ++s) {
    // Suspended clones resume when the conditions allow. Each clone then gets a treatment tick,
    // and one that comes out neither cloning nor dead is put in the medibay.
    if (member(g, s).flags & kCloneSuspended) resume_cloning(g, s);
    if (!(member(g, s).flags & kCloning)) continue;
    treatment_tick(g, s);
    if (!(member(g, s).flags & kCloning) && !(member(g, s).flags & kDead)) {
      move_member(g, s, kMedibayCompartment);
      completed = true;
    }
  }
  if (completed && on_station(g, 6)) add_message(g, 6, 428);
}

void escape_check(GameState& g) {
  if (!has_compartments(g)) return;
  for (int s = 117; s < kCrewSlots; ++s) {
    if (!member_aboard(g, s) || member(g, s).current() != kEscaped) continue;
    int in = member(g, s).in;
    bool stolen = false;
    // Compartments 47..50 hold interceptors 0..3 and 51..54 shuttles 0..3, as the indexing here
    // uses them.
    if (in >= 47 && in <= 50) {
      int a = in - 47;
      // An empty answer from the launch marks the craft stolen.
      if (!launch_interceptor(g, a)) {
        g.set_i16(GameState::interceptor_offset(a) + kIcState, kCraftStolen);
        stolen = true;
      }
    } else if (in >= 51 && in <= 54) {
      int a = in - 51;
      size_t cargo = GameState::shuttle_offset(a) + kShCargo;
      // Up to 50 random draws, each loading one unit. A unit goes aboard only if the stores hold
      // it, the shuttle has room for its displacement and the hold count stays within 16 bits.
      for (int k = 0; k < 50; ++k) {
        int item = base::rng().below(kCargoItems);
        int d = items_table(item).displacement();
        if (quantity_of(g, item) > 0 && shuttle_free(g, a) >= d && g.i16(cargo + 2 * size_t(item)) < 32767) {
          change_quantity(g, item, -1);
          g.set_i16(cargo + 2 * size_t(item), g.i16(cargo + 2 * size_t(item)) + 1);
        }
      }
      if (!launch_shuttle(g, a)) {
        g.set_i16(GameState::shuttle_offset(a) + kShState, kCraftStolen);
        stolen = true;
      }
    }
    // After a theft the check ends for this minute, so later escapees wait.
    if (stolen) {
      if (on_station(g, 5)) add_message(g, 5, 401);
      return;
    }
    // An escapee that took nothing heads for a shuttle compartment with a 1 in 10 chance, or else
    // for an interceptor compartment with another 1 in 10 chance.
    if (base::rng().below(10) == 0)
      head_to(g, s, 51 + base::rng().below(4));
    else if (base::rng().below(10) == 0)
      head_to(g, s, 47 + base::rng().below(4));
  }
}

void officer_reports(GameState& g) {
  struct Officer {
    int slot, away, back;
    void (*duties)(GameState&);
  };
  // Each officer's slot, away and back message numbers, and duties.
  static const Officer kOfficers[] = {
      {2, 164, 165, nullptr},       {4, 183, 184, nullptr}, {3, 209, 210, comms_duties},
      {8, 327, 328, nullptr},       {5, 403, 404, combat_duties}, {6, 448, 449, medical_duties},
      {1, 540, 541, nullptr},       {7, 575, 576, research_duties},
  };
  for (const Officer& o : kOfficers) {
    if (!is_alive(g, o.slot) || !(member(g, o.slot).flags & kOnDuty)) continue;
    int a = member(g, o.slot).current();
    if (a != kOnStation && a != kIdle) continue;
    if (o.slot == 1) fuel_reports(g);
    // An idle officer reports "away" once; after that, each idle minute forgets the "back" report
    // so the return is reported again.
    if (a == kIdle) {
      if (event_recorded(g, o.away, 0))
        forget(g, o.back);
      else
        report(g, o.away, o.slot);
      continue;
    }
    // An officer on station but not yet in their station compartment does nothing.
    if (member(g, o.slot).in != officer_station(o.slot)) continue;
    if (!event_recorded(g, o.back, 0)) {
      report(g, o.back, o.slot);
      // The minute the return is first reported, slots 2, 4 and 8 do nothing more; the others go
      // on to their duties.
      if (o.slot == 2 || o.slot == 4 || o.slot == 8) continue;
    } else {
      forget(g, o.away);
    }
    if (o.duties) o.duties(g);
    if (o.slot == 1) {
      rotate_system_engineers(g);
      redistribute_flight_engineers(g);
    }
  }
}

void rotate_marines(GameState& g) {
  bool escapees = escapees_aboard(g), intruders = intruders_aboard(g);
  // Marines search only while escapees or intruders are aboard; with target 0, step 3 sends
  // nobody.
  int target = (escapees || intruders) ? 5 : 0;
  Group grp{77, 116, [](int a) { return a == kSearching; },
            [](int a) { return a == kOnStation || a == kPrepForCombat || a == kReadyToDeploy; }, true, target};
  bool began = rotate(g, grp, false);
  if (escapees) report(g, 393, 5);
  else forget(g, 393);
  if (intruders) report(g, 394, 5);
  else forget(g, 394);
  bool searching = false;
  for (int s = 77; s <= 116; ++s) searching |= is_alive(g, s) && member(g, s).current() == kSearching;
  // Report 395 comes when searching began and is forgotten once nobody searches. Report 396 comes
  // when a search is wanted but nobody searches.
  if (began) report(g, 395, 5);
  if (!searching) forget(g, 395);
  if (target == 5 && !searching) report(g, 396, 5);
  if (searching) forget(g, 396);
}

void rotate_medics(GameState& g) {
  // Medics always aim for 5 searchers.
  Group grp{57, 76, [](int a) { return a == kSearching; }, [](int a) { return a == kOnStation; }, true, 5};
  rotate(g, grp, false);
}

void rotate_system_engineers(GameState& g) {
  // Engineers' work is any ship system or the four deck-cleaning codes 296..299, and they never
  // search.
  Group grp{17, 36, [](int a) { return (a >= 0 && a < kShipSystemCount) || (a >= 296 && a <= 299); },
            [](int a) { return a == kOnStation; }, false, 0};
  rotate(g, grp, true);
}
