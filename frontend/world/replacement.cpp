/*
 * Builds a replacement ship in place inside the game state. It stores the location, restores every
 * ship system and, away from headquarters, damages some at random. It then takes returning
 * shuttles and interceptors aboard, resets power, selections and weapon mounts, calls evacuating
 * crew back, draws new stores and clears counters. The free spaces are counted only after the
 * stores are drawn, and one game minute passes last.
 */
#include "frontend/world/replacement.h"

#include <algorithm>
#include <string>

#include "base/random.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"

using namespace gs;

namespace {

constexpr std::string_view kHeadquarters = "DIREVOHQ";
constexpr int kLastDrawnItem = 310;
constexpr int kCraftMissionReady = 6;

void take_back_shuttle(GameState& g, int n) {
  house_docked_shuttle(g, n);
  // The cargo goes into the stores as far as they have room; the rest stays
  // in the hold.
  size_t cargo = GameState::shuttle_offset(n) + kShCargo;
  for (int item = 0; item < kCargoItems; ++item) {
    size_t at = cargo + 2 * size_t(item);
    int q = g.i16(at);
    if (q <= 0) continue;
    int left = change_quantity(g, item, q);
    // The value `change_quantity` answers is what stays in the hold, clamped into 0..q so the hold
    // never gains cargo.
    g.set_i16(at, std::clamp(left, 0, q));
  }
}

void take_back_interceptor(GameState& g, int n) {
  int bay = choose_bay(g);
  // Falls back to the first bay 0..3 with no holder when `choose_bay` finds none.
  for (int b = 0; b < 4 && bay < 0; ++b)
    if (bay_holder(g, b) < 0) bay = b;
  if (bay < 0) return;  // every bay taken: it stays out
  stand_in_bay(g, n, bay);
  g.set_i16(GameState::interceptor_offset(n) + kIcState, kCraftAvailable);
  // Mission 32767 is stored for the interceptor once it is taken back into a bay.
  g.set_interceptor_mission(n, 32767);
}

}  // namespace

int commission_replacement(GameState& g, std::string_view place) {
  if (place.empty()) place = kHeadquarters;
  g.set_text(kLocationName, kLocationNameWidth, place);
  // The stored, possibly shortened name is what gets compared, so a place that only becomes
  // "DIREVOHQ" once cut to the field still counts as headquarters.
  const bool headquarters = g.location_name() == kHeadquarters;
  for (int s = 0; s < kShipSystemCount; ++s) restore_system(g, s);
  // Each ship system has a 1 in 6 chance of damage of 5 plus a random draw.
  if (!headquarters)
    for (int s = 0; s < kShipSystemCount; ++s)
      if (base::rng().below(6) == 0) damage_system(g, s, 5 + base::rng().below(21));
  for (int n = 0; n < kShuttleCount; ++n)
    if (shuttle_state(g, n) == kCraftReturning) take_back_shuttle(g, n);
  for (int n = 0; n < kInterceptorCount; ++n)
    if (interceptor_state(g, n) == kCraftReturning) take_back_interceptor(g, n);
  g.set_i16(kNuclearPower, 100);
  g.set_i16(kSolarPower, 100);
  for (int i = 0; i < kPowerCount; ++i) g.set_i16(kPowerAllocation + 2 * size_t(i), power_table(i).full_allocation());
  for (size_t i = 0; i < 4; ++i) g.set_u8(kPartSelections + i, 0);
  for (size_t i = 0; i < 20; ++i) g.set_i16(kWeaponMounts + 2 * i, kEmptyItem);
  for (size_t i = 0; i < 10; ++i) {
    g.set_i16(kProbeLaunchers + 2 * i, kEmptyItem);
    g.set_i16(kMineLaunchers + 2 * i, kEmptyItem);
  }
  for (int s = 0; s < kCrewSlots; ++s) {
    CrewMember& m = g.crew[size_t(s)];
    // Evacuating members lose the flag and return to the assignment they had before.
    if (!(m.flags & kEvacuating)) continue;
    m.flags &= uint16_t(~kEvacuating);
    return_to_previous(g, s);
  }
  for (int item = 0; item <= kLastDrawnItem; ++item)
    g.set_item_quantity(item, base::rng().below(items_table(item).new_game_quantity() + 1));
  // Counted after the draws, so the free spaces match the new stores.
  recount_spaces(g);
  g.set_i16(kScenario, 0);
  g.set_i16(kReplacements, std::min(32767, g.i16(kReplacements) + 1));
  g.set_i16(kCondition, 1);
  g.set_i16(kCargoHazard, 0);
  g.set_i16(kReactorLeak, 0);
  g.set_i16(kCraftMission, kCraftMissionReady);
  advance_minutes(g, 1);
  return headquarters ? 1 : 5;
}
