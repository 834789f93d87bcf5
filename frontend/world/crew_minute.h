// A crew member's game minute: tiring, hunger, recovery and experience, the
// search for rest, food or the medical bay, its class's work (medics treating,
// marines preparing and fighting, escapees attacking and sabotaging), and the
// walk between compartments towards where its assignment sends it.
#pragma once

class GameState;

// The member's class rule, then the rule every living member follows.
void crew_minute(GameState& g, int slot);
// Unless it is idle and heading for a rest area already: idle, towards the
// first reachable rest place whose environment works (when there is one).
void go_rest(GameState& g, int slot);
// One compartment further towards its destination, when it may enter it.
void move_step(GameState& g, int slot);
// A move_step for a member standing where the ship is being evacuated.
void evacuation_step(GameState& g, int slot);
// Whether the member may walk into compartment n: not an unsafe one (level
// below 25 when idle, 9 or less for anybody) nor a full one; an engineer may
// always enter the destination of its repair or clean-up.
bool may_enter(const GameState& g, int slot, int n);
