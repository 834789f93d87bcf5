// A new ship for a commander who lost the old one.
#pragma once
#include <string_view>

class GameState;

// Commissions a replacement ship at `place` (a starstation or starbase name,
// cut to the location field; empty means "DIREVOHQ"): systems in new
// condition (elsewhere than at headquarters some randomly worn), returning
// craft taken aboard, power, loadouts and selections reset, stores drawn
// afresh up to their new-game quantities, counters cleared; then one game
// minute. Answers the screen to go to: 1 at "DIREVOHQ", else 5.
int commission_replacement(GameState& g, std::string_view place);
