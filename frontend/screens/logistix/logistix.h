// The LOGISTIX screen: the frame with its three page spots, the power page,
// the engineering page and the cargo page.
#pragma once
#include <cstdint>

namespace fe {

// ScreenCode 18: returns the ScreenCode chosen in the screen menu.
uint16_t logistix_screen();

}  // namespace fe
