// Scaffolding: a plain page standing in for a screen that is not built yet.
// It names the screen and, on a key or a click, hands back to the previous
// screen. Each screen's own code replaces its row in the dispatch table.
#pragma once
#include <cstdint>

namespace fe {

uint16_t scaffold_page(const char* name);

// Fills every dispatch row that has no screen with a scaffold page.
void install_scaffold_screens();

}  // namespace fe
