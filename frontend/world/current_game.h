// The current player's game: owned here, reached through fe::Game.
#pragma once
#include <string>

#include "frontend/world/game_state.h"

namespace fe {

// Replaces the current game with a fresh, zeroed record and returns it.
GameState& CreateCurrentGame();
// Frees the current game; fe::Game becomes null.
void DiscardCurrentGame();
// Saves the current game as the current player's (settings word 13, whatever
// number the record holds; nothing for player 99). True when there is no game
// or it was saved; false leaves the player's previous save in place, and
// failure_text (optional) says why and which of the player's files are kept.
bool SaveCurrentPlayerGame(std::string* failure_text = nullptr);
// The same for a game of the caller's as the current player's.
bool SaveAsCurrentPlayer(GameState& game, std::string* failure_text = nullptr);

}  // namespace fe
