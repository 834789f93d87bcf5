// The MISCON screen: the list of scenarios to choose from while the game has
// none, else the chosen scenario's description.
#pragma once
#include <cstdint>

#include "frontend/world/scenario_file.h"

namespace fe {

// ScreenCode 10. After a choice: ROSTER (11) at headquarters; else the
// ScreenCode chosen in the screen menu.
uint16_t miscon_screen();

// Scenario files of the program: loose files below the working folder, then
// members of the main library.
scenario::Source ScenarioFiles();

}  // namespace fe
