// The TRADECOM screen: the contraband search on entry, the trade page with
// buying, selling and recruiting, and the information page.
#pragma once
#include <cstdint>

namespace fe {

// ScreenCode 9: returns the ScreenCode chosen in the screen menu.
uint16_t tradecom_screen();

}  // namespace fe
