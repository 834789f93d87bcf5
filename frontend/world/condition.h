// Radiation on the decks, the ship's condition (GREEN, YELLOW, RED,
// EVACUATE) and the systems check made at the start of every game minute.
#pragma once
class GameState;

enum ShipCondition { kGreen = 1, kYellow = 2, kRed = 3, kEvacuate = 4 };

// Clears a compartment's radiation and the radiated mark of those in it.
void clear_radiation(GameState& g, int compartment);
void irradiate_deck(GameState& g, int d);
void clean_deck(GameState& g, int d);
void update_condition(GameState& g);
// The status report message of ship system s (0..52), 0 outside.
int system_report(int s);
void systems_check(GameState& g);
