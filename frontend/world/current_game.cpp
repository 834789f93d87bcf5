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
  Game = g_current.get();
  return *g_current;
}

void DiscardCurrentGame() {
  g_current.reset();
  Game = nullptr;
}

bool SaveCurrentPlayerGame() { return !Game || save_current_game(*Game, SetupSettings[kSetupPlayer]); }

}  // namespace fe
