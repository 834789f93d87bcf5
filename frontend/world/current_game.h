// The current player's game: owned here, reached through fe::Game.
#pragma once
#include "frontend/world/game_state.h"

namespace fe {

// Replaces the current game with a fresh, zeroed record and returns it.
GameState& CreateCurrentGame();
// Frees the current game; fe::Game becomes null.
void DiscardCurrentGame();

}  // namespace fe
