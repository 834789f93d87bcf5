/*
 * Computes the ship's power budget from the record and keeps allocations within it. Output is
 * nuclear power scaled by the weakest of systems 38, 39 and 42, plus solar power scaled by system
 * 41, both as integrity percentages. Available power is output minus the sum of all allocations.
 * change_allocation always ends with shed_power.
 */
#include "frontend/world/power.h"

#include <algorithm>

#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

namespace {

int integrity(const GameState& g, int s) { return g.u8(GameState::system_offset(s) + gs::kSysIntegrity); }
void set_allocation(GameState& g, int i, int v) { g.set_i16(gs::kPowerAllocation + 2 * size_t(i), v); }
int least(int i) { return power_table(i).least_allocation(); }
int full(int i) { return power_table(i).full_allocation(); }

}  // namespace

int allocation(const GameState& g, int consumer) {
  if (consumer < 0 || consumer >= kPowerCount) return 0;
  return g.i16(gs::kPowerAllocation + 2 * size_t(consumer));
}

PowerFigures power_figures(const GameState& g) {
  PowerFigures f{};
  int core = std::min({integrity(g, 38), integrity(g, 39), integrity(g, 42)});
  // Nuclear power 100 with integrities 80, 90 and 60 gives a core of 60 and an output of 60.
  f.nuclear_output = g.i16(gs::kNuclearPower) * core / 100;
  f.solar_output = g.i16(gs::kSolarPower) * integrity(g, 41) / 100;
  f.output = f.nuclear_output + f.solar_output;
  for (int i = 0; i < kPowerCount; ++i) {
    f.usage += allocation(g, i);
    f.maximum_required += full(i);
    f.minimum_required += least(i);
  }
  f.available = f.output - f.usage;
  return f;
}

int available_power(const GameState& g) { return power_figures(g).available; }

bool has_power(const GameState& g, int consumer) {
  int a = allocation(g, consumer);
  return a > 0 && a >= least(consumer);
}

void change_allocation(GameState& g, int consumer, int delta) {
  if (consumer < 0 || consumer >= kPowerCount) return;
  int a = allocation(g, consumer) + delta;
  // Raising snaps up to the least allocation and caps at the full one. Lowering below the least
  // drops to 0. With least 5 and full 20, 0 + 1 gives 5, and 6 - 2 gives 0.
  if (delta >= 0) {
    a = std::max(a, least(consumer));
    a = std::min(a, full(consumer));
  } else if (a < least(consumer)) {
    a = 0;
  }
  set_allocation(g, consumer, std::clamp(a, 0, 32767));
  shed_power(g);
}

void shed_power(GameState& g) {
  // At condition 4, launch control is powered first. Others are cut to their least from the top
  // index down, then consumers 18 to 6 are zeroed until its least fits.
  if (g.condition() == 4 && allocation(g, kLaunchControl) < least(kLaunchControl)) {
    int l14 = least(kLaunchControl);
    for (int i = 18; i >= 0 && available_power(g) < l14; --i)
      if (i != kLaunchControl && allocation(g, i) > least(i)) set_allocation(g, i, least(i));
    for (int i = 18; i >= 6 && available_power(g) < l14; --i)
      if (i != kLaunchControl) set_allocation(g, i, 0);
    if (available_power(g) >= l14) set_allocation(g, kLaunchControl, l14);
  }
  // Then, while available power is negative, consumers are cut to their least from the top index
  // down, then zeroed.
  for (int i = 18; i >= 0 && available_power(g) < 0; --i)
    if (allocation(g, i) > least(i)) set_allocation(g, i, least(i));
  for (int i = 18; i >= 0 && available_power(g) < 0; --i) set_allocation(g, i, 0);
}
