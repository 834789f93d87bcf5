/*
 * Keeps at most one current game, owned by a file-local pointer whose address is mirrored in
 * fe::Game. Saving writes the record under the player number taken from the setup settings.
 */
#include "frontend/world/current_game.h"

#include <memory>

#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/world/player_files.h"

namespace fe {
namespace {
std::unique_ptr<GameState> g_current;
}

GameState& CreateCurrentGame() {
  g_current = std::make_unique<GameState>();
  // Assigning the new pointer frees any previous game first, so a reference obtained from an
  // earlier call dangles after this.
  Game = g_current.get();
  return *g_current;
}

void DiscardCurrentGame() {
  g_current.reset();
  Game = nullptr;
}

// Having no current game counts as success.
bool SaveCurrentPlayerGame(std::string* failure_text) { return !Game || SaveAsCurrentPlayer(*Game, failure_text); }

bool SaveAsCurrentPlayer(GameState& game, std::string* failure_text) {
  const int p = SetupSettings[kSetupPlayer];
  // This is read before the attempt, because the save may change what the player has on disk; the
  // failure text reports it.
  const bool had_save = current_game_saved(p);
  GameFilesFailure failure;
  if (save_current_game(game, p, &failure)) return true;
  if (failure_text) *failure_text = save_failure_text(p, had_save, failure);
  return false;
}

}  // namespace fe
