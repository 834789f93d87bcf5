// CONFIG: the eighteen named settings of "SETUP.CFG", changed by cycling
// through their choices and either saved at once (accept) or dropped (cancel).
#pragma once
#include <cstdint>

namespace fe {

// The screen function (ScreenCode 7): hands back the previous screen's code,
// or 99 when CONFIG was its own previous screen.
uint16_t config_screen();

}  // namespace fe
