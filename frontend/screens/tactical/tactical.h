// The TACTICAL screen: the frame with its four page spots, the crew page,
// the medical page and the launch page.
#pragma once
#include <cstdint>

namespace fe {

// ScreenCode 19: returns the ScreenCode chosen in the screen menu.
uint16_t tactical_screen();

}  // namespace fe
