// The player selection screen (variant 1: new game, variant 0: restore) and
// the save-game screen.
#pragma once
#include <cstdint>

namespace fe {

uint16_t player_select_screen(int variant);
uint16_t save_game_screen();

}  // namespace fe
