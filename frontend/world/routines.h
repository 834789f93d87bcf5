// The shipboard routines of each game minute besides the craft's own: the
// drones' mining, the medibay's cloning, escapees stealing craft, and the
// officers' reports with their crew rotations.
#pragma once

class GameState;

void drone_minute(GameState& g, int drone);
void cloning_minute(GameState& g);
void escape_check(GameState& g);
void officer_reports(GameState& g);

// Cloning of one member: started (dead, cloning, in treatment), suspended,
// resumed.
void start_cloning(GameState& g, int slot);
void suspend_cloning(GameState& g, int slot);
void resume_cloning(GameState& g, int slot);

// The three rotations, run by the officer on station.
void rotate_marines(GameState& g);
void rotate_medics(GameState& g);
void rotate_system_engineers(GameState& g);
