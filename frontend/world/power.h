// The ship's 19 power consumers and its two reactors.
#pragma once

class GameState;

inline constexpr int kLaunchControl = 14, kTransporterPower = 16, kMedibayPower = 18;

struct PowerFigures {
  int nuclear_output, solar_output, output, usage, available, maximum_required, minimum_required;
};
PowerFigures power_figures(const GameState& g);
int available_power(const GameState& g);

int allocation(const GameState& g, int consumer);  // 0 outside 0..18
// Raising from below the least gives the least (and never more than full);
// lowering below the least switches the consumer off. Then shed_power.
void change_allocation(GameState& g, int consumer, int delta);
// Keeps usage within output; in EVACUATE it first frees launch control.
void shed_power(GameState& g);
// Launch control and the transporter have power at their least allocation.
bool has_power(const GameState& g, int consumer);
