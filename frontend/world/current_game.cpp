#include "frontend/world/current_game.h"

#include <memory>

#include "frontend/core/app_state.h"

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

}  // namespace fe
