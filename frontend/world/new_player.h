// A new player's first game, as the player selection makes it (and the demo
// data's player 0 with it).
#pragma once
#include <string_view>

#include "frontend/world/game_state.h"

// new_game for the player, the market of location 2 and the "MK2" ship model
// when the game names none.
void start_fresh_game(GameState& g, int player, bool demo);
// Names the commander and the ship (empty names become "CMDR NONAME" and
// "GCV-NONAME") and opens the player log with the commissioning entry.
void commission_commander(GameState& g, std::string_view commander, std::string_view ship);
// The ship name field: a blank, then up to kShipNameMax characters, so the
// field always holds a terminator (the flight program reads it as
// zero-terminated text). The new-game dialog's field takes as many.
inline constexpr size_t kShipNameMax = gs::kShipNameWidth - 2;
void set_ship_name(GameState& g, std::string_view name);
