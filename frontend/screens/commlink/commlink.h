// COMMLINK: the player's message log with its status page and clearing, or,
// opened with a Commlink target, one letter from headquarters.
#pragma once
#include <cstdint>

namespace fe {

// The screen function (ScreenCode 17).
uint16_t commlink_screen();

}  // namespace fe
