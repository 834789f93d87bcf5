/*
 * Sets the ship's alert condition from the integrity of a few key systems, deck radiation and
 * hostiles aboard, and runs the periodic systems check that files damage and repair reports,
 * advances the reactor leak and cargo hazard, then refreshes the condition. Reports are guarded by
 * recorded events so each is posted once until its event is forgotten.
 */
#include "frontend/world/condition.h"

#include "base/random.h"
#include "base/text.h"
#include "frontend/core/error_log.h"
#include "frontend/core/game_clock.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_logs.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

constexpr int kDeckFirst[4] = {1, 13, 22, 38}, kDeckLast[4] = {12, 21, 37, 46};
constexpr int kDamaged = 536, kInoperable = 537, kUnderRepair = 538, kRepairEnded = 539;

int integrity(const GameState& g, int s) { return g.u8(GameState::system_offset(s) + kSysIntegrity); }

bool hostile_aboard(const GameState& g) {
  for (int slot = 117; slot < kCrewSlots; ++slot) {
    // Slots from 197 on always count as hostile; slots 117..196 only once escaped.
    bool hostile = slot >= 197 || g.crew[size_t(slot)].current() == kEscaped;
    if (hostile && is_alive(g, slot) && member_aboard(g, slot)) return true;
  }
  return false;
}

void report(GameState& g, int r, int kind) {
  // Posts only the first time; later calls stay quiet until the event is forgotten.
  if (event_recorded(g, r, kind)) return;
  add_message_with(g, 1, kind, r);
  record_event(g, r, kind);
}

void reactor_leak(GameState& g) {
  int c = g.i16(kReactorLeak);
  int i42 = integrity(g, 42);
  // While system 42 is below 50 the counter climbs to 100, irradiating a deck at 0, 30, 60 and 90:
  // count 60 picks kDeckOf[2], deck 0. From 50 to 89 it holds; from 90 it resets.
  if (i42 < 50) {
    if (c >= 0 && c <= 100 && c % 30 == 0) {
      static const int kDeckOf[4] = {2, 1, 0, 3};
      irradiate_deck(g, kDeckOf[c / 30]);
      g.set_i16(kReactorLeak, c + 1);
    } else if (c < 100) {
      g.set_i16(kReactorLeak, c + 1);
    }
  } else if (i42 >= 90) {
    g.set_i16(kReactorLeak, 0);
  }
}

void cargo_hazard(GameState& g) {
  static const int kItems[3] = {85, 94, 92}, kEvents[3] = {542, 543, 544};
  // Cargo integrity above 49 clears all three warnings and the countdown.
  if (integrity(g, 21) > 49) {
    for (int e : kEvents) forget_event(g, e, 0);
    g.set_i16(kCargoHazard, 0);
    return;
  }
  bool all = true;
  for (int i = 0; i < 3; ++i) {
    if (quantity_of(g, kItems[i]) > 0) {
      if (!event_recorded(g, kEvents[i], 0)) {
        add_message(g, 7, kEvents[i]);
        record_event(g, kEvents[i], 0);
      }
    } else {
      forget_event(g, kEvents[i], 0);
      all = false;
    }
  }
  // The countdown runs only while all three items are aboard; missing any leaves it where it
  // stands.
  if (!all) return;
  int c = g.i16(kCargoHazard);
  // Deck 1 is irradiated on the first count and a warning posted at 13; once the count reaches 16,
  // the items are removed and system 21 takes 25 plus a random amount of damage.
  if (c < 16) {
    if (c == 13) add_message(g, 7, 545);
    if (c == 0) irradiate_deck(g, 1);
    g.set_i16(kCargoHazard, c + 1);
    return;
  }
  for (int item : {85, 92, 94}) {
    int q = quantity_of(g, item);
    if (q > 0) change_quantity(g, item, -q);
  }
  damage_ship_system(g, 21, 25 + base::rng().below(25));
}

}  // namespace

void clear_radiation(GameState& g, int compartment) {
  if (compartment < 0 || size_t(compartment) >= g.compartments.size()) return;
  set_compartment_radiated(g, compartment, false);
  // Occupants lose their radiated flag too, so clearing a compartment clears the people in it.
  for (int slot : g.compartments[size_t(compartment)].occupants)
    if (slot >= 0 && slot < kCrewSlots) g.crew[size_t(slot)].flags &= uint16_t(~kRadiated);
}

void irradiate_deck(GameState& g, int d) {
  if (d < 0 || d > 3) return;
  for (int n = kDeckFirst[d]; n <= kDeckLast[d]; ++n) set_compartment_radiated(g, n, true);
  update_condition(g);
}

void clean_deck(GameState& g, int d) {
  if (d < 0 || d > 3) return;
  if (d == 0) clear_radiation(g, 1);
  for (int n = deck_radiated_compartment(g, d); n >= 0; n = deck_radiated_compartment(g, d)) clear_radiation(g, n);
  if (on_station(g, 6) && !any_deck_radiated(g)) add_message(g, 6, 414);
  update_condition(g);
}

void update_condition(GameState& g) {
  // Evacuate is final here: no later update lowers it.
  if (g.condition() == kEvacuate) return;
  auto I = [&](int s) { return integrity(g, s); };
  // Tests run worst first and the first match wins: system 42 at 40 gives red; at 80 with the
  // others fine and a hostile aboard, yellow.
  int c = kGreen;
  if (I(42) < 26 || I(39) < 16 || I(14) == 0 || I(5) == 0 || I(51) < 11 || I(52) < 11)
    c = kEvacuate;
  else if (I(42) < 51 || I(39) < 51 || I(14) < 26 || I(5) < 26 || I(51) < 26 || I(52) < 26 || any_deck_radiated(g))
    c = kRed;
  else if (I(42) < 76 || I(39) < 76 || I(14) < 51 || I(5) < 51 || I(51) < 36 || I(52) < 36 || hostile_aboard(g))
    c = kYellow;
  g.set_i16(kCondition, c);
}

int system_report(int s) {
  if (s < 0 || s > 52) return 0;
  // Systems 9 and 10 swap their report numbers; 26 on come from the table, and out-of-range
  // systems give 0.
  if (s <= 8) return 450 + s;
  if (s == 9) return 460;
  if (s == 10) return 459;
  if (s <= 25) return 450 + s;
  static const int kRest[27] = {477, 497, 476, 478, 479, 480, 481, 482, 483, 484, 485, 486, 487, 488,
                                502, 489, 490, 491, 492, 494, 495, 493, 496, 498, 499, 500, 501};
  return kRest[s - 26];
}

void systems_check(GameState& g) {
  for (int s = 0; s < kShipSystemCount; ++s) {
    SystemRef rec = g.system_record(s);
    // A repair left with no engineers drops to state 5, which also keeps the repair-ended message
    // below from being posted.
    if (rec.state() == 4 && engineers_assigned(g, s) == 0) rec.set_state(5);
    if (rec.integrity() > 100)
      log_internal_error(base::strprintf("%s is above 100%% at %s", std::string(systems_table(rec.kind()).name()).c_str(),
                                         game_date_time_text(g.game_clock()).c_str()));
  }
  if (on_station(g, 1)) {
    for (int s = 0; s < kShipSystemCount; ++s) {
      SystemRef rec = g.system_record(s);
      int r = system_report(s), i = rec.integrity();
      // Integrity from 90 clears both reports, 15..89 files damaged, below 15 files inoperable.
      if (i >= 90) {
        forget_event(g, r, kInoperable);
        forget_event(g, r, kDamaged);
      } else if (i >= 15) {
        forget_event(g, r, kInoperable);
        report(g, r, kDamaged);
      } else {
        report(g, r, kInoperable);
      }
      if (rec.state() == 4) {
        report(g, r, kUnderRepair);
      } else if (event_recorded(g, r, kUnderRepair)) {
        forget_event(g, r, kUnderRepair);
        if (rec.state() != 5) add_message_with(g, 1, kRepairEnded, r);
      }
    }
  }
  // With system 42 not working and nuclear output nonzero, the leak, hazard and condition update
  // are skipped for this check.
  if (!system_works(g, 42) && power_figures(g).nuclear_output != 0) return;
  reactor_leak(g);
  cargo_hazard(g);
  update_condition(g);
}
