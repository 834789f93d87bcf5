// The NAVITRON screen: the galaxy chart, a star system's chart in the middle
// and the ship's destination chosen on it.
#pragma once
#include <cstdint>

namespace fe {

// ScreenCode 8 (any other code returns 0 at once). Left by input it hands
// back to the previous screen; else the ScreenCode chosen in the screen menu.
uint16_t navitron_screen();

}  // namespace fe
