/*
 * Advances the game in steps of one fifth of a minute. Each step runs one phase, then evacuation
 * if the condition calls for it, then crew movement. The step counter lives at file scope, not in
 * the record, so every GameState shares it. complete_minute and advance_minutes first finish any
 * minute that steps() left part-way. In game mode 21 only the clock and craft phases and
 * evacuation run; the crew, upkeep and report phases and the walking are all skipped.
 */
#include "frontend/world/game_minute.h"

#include <vector>

#include "base/random.h"
#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "frontend/world/repair.h"
#include "frontend/world/routines.h"
#include "frontend/world/stores.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

constexpr size_t kMinuteCounter = 24178;  // the fifth kept 32-bit word, counted here
constexpr int kNoRulesMode = 21;
constexpr int kRepairKit = 339;

int g_step = 0;

// Counts crew slots 77 to 116 whose member is alive and has the kReady flag.
int ready_marines(const GameState& g) {
  int n = 0;
  for (int s = 77; s <= 116; ++s) n += is_alive(g, s) && (g.crew[size_t(s)].flags & kReady);
  return n;
}

// Each call adds one to the game clock and to the counter word. The daily countdown goes down by
// one; when it hits 0 or below, a day header is logged and the countdown resets to 1440. For
// example, a countdown stored as 1 leads to a header. A deck's cleanup job ends, releasing its
// engineers, once that deck is no longer radiated.
void clock_step(GameState& g) {
  g.set_u32(kGameClock, g.game_clock() + 1);
  g.set_u32(kMinuteCounter, g.u32(kMinuteCounter) + 1);
  int countdown = g.i16(kDailyLogCountdown) - 1;
  // A countdown loaded at 0 or below would never reach 0 again.
  if (countdown <= 0) {
    log_day_header(g);
    countdown = kDailyLogMinutes;
  }
  g.set_i16(kDailyLogCountdown, countdown);
  for (int d = 0; d < 4; ++d) {
    size_t job = kDeckCleanup + 4 * size_t(d);
    if (g.u32(job) == 0 || deck_radiated(g, d)) continue;
    set_engineers(g, kCleaningDeck + d, 0);
    g.set_u32(job, 0);
  }
  systems_check(g);
}

// The stored change covers this step's crew updates only. A loss while on station 5 adds message
// 402 of kind 5.
void crew_step(GameState& g) {
  int before = ready_marines(g);
  for (int s = 0; s < kCrewSlots; ++s) crew_minute(g, s);
  int change = ready_marines(g) - before;
  g.set_i16(kReadyMarineChange, change);
  if (change < 0 && on_station(g, 5)) add_message(g, 5, 402);
}

void craft_step(GameState& g) {
  for (int n = 0; n < kInterceptorCount; ++n) interceptor_minute(g, n, 1);
  for (int n = 0; n < kShuttleCount; ++n) shuttle_minute(g, n);
  for (int n = 0; n < kAtvCount; ++n) atv_minute(g, n);
  for (int n = 0; n < kDroneCount; ++n) drone_minute(g, n);
}

void upkeep_step(GameState& g) {
  cloning_minute(g);
  escape_check(g);
  pay_salary_tick(g);
  update_rank(g);
}

// With at least one repair kit aboard, a 1-in-10 draw restores one ship system chosen at random
// from those below 100 integrity. No draw is made for the choice when no system is worn.
void reports_step(GameState& g) {
  officer_reports(g);
  if (quantity_of(g, kRepairKit) > 0 && base::rng().below(10) == 0) {
    std::vector<int> worn;
    for (int s = 0; s < kShipSystemCount; ++s)
      if (g.system_record(s).integrity() < 100) worn.push_back(s);
    if (!worn.empty()) restore_system(g, worn[size_t(base::rng().below(int(worn.size())))]);
  }
  check_court_martial(g);
}

// Steps 4 and above all fall to the default branch, which runs the reports.
void run_step(GameState& g, int step) {
  const bool rules = g.game_mode() != kNoRulesMode;
  switch (step) {
    case 0: clock_step(g); break;
    case 1: if (rules) crew_step(g); break;
    case 2: craft_step(g); break;
    case 3: if (rules) upkeep_step(g); break;
    default: if (rules) reports_step(g); break;
  }
  if (g.condition() == kEvacuate)
    for (int s = 0; s < kCrewSlots; ++s) evacuation_step(g, s);
  if (!rules) return;
  // Each member who is alive, in a compartment and not yet at their heading has a 3-in-5 chance to
  // move. Members who are not walking make no draw, so the random sequence depends only on the
  // walkers.
  for (int s = 0; s < kCrewSlots; ++s) {
    const CrewMember& m = g.crew[size_t(s)];
    // Only those on their way can move; the draw is theirs alone.
    if (!is_alive(g, s) || m.in < 0 || m.in == m.heading) continue;
    if (base::rng().below(5) < 3) move_step(g, s);
  }
}

}  // namespace

int minute_step() { return g_step; }

// k may cover more than one minute; the counter wraps from 4 back to 0.
void steps(GameState& g, int k) {
  for (int i = 0; i < k; ++i) {
    run_step(g, g_step);
    g_step = (g_step + 1) % kStepsPerMinute;
  }
}

// For example, with g_step at 3 this runs steps 3 and 4 and leaves the counter at 0.
void complete_minute(GameState& g) {
  if (g_step != 0) steps(g, kStepsPerMinute - g_step);
}

void advance_minutes(GameState& g, int n) {
  complete_minute(g);
  for (int i = 0; i < n; ++i) steps(g, kStepsPerMinute);
}
