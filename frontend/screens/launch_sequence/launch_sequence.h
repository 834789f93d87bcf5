// The launch sequence: the docking bay and the crew room as looping movies
// whose halves the player picks, with the way to the command screens.
#pragma once
#include <cstdint>

namespace fe {

// Runs until the player launches (2) or the program is asked to end (0).
uint16_t launch_sequence(const char* place);

}  // namespace fe
