// Damage to systems: integrity and planned work lowered, parts worn, and the
// side effects that damage to particular ship systems has on crew, cargo,
// weapons, craft and radiation. Craft systems pass damage to their crews.
#pragma once
class GameState;

// Damage n to system record `index` (0..220); n of 0 or less does nothing.
void damage_system(GameState& g, int index, int n);
// Damage to ship system s (0..52) with its side effects, then the condition.
void damage_ship_system(GameState& g, int s, int n);
// Each member in compartment c is hurt by n with a chance of 1 in 3; then the
// survivors leave a compartment that is unsafe or full.
void hurt_crew_in(GameState& g, int c, int n);

void damage_interceptor_system(GameState& g, int ic, int system, int n);
void damage_shuttle_system(GameState& g, int shuttle, int system, int n);
void damage_atv_system(GameState& g, int atv, int system, int n);
void damage_drone(GameState& g, int drone, int n);
