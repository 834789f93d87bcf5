// State shared by the engine's own files; not for programs.
#pragma once
#include <string>
#include <string_view>

#include "qel/cfg_text.h"
#include "qel/qel.h"

namespace qel {

struct Engine {
  QelPaths paths;
  ConfigTables tables;
  bool configured = false;
};
Engine& engine();

// Frees the terrain state (maps, cache, placement lists); part of qelShutdown.
void free_terrain_state();

}  // namespace qel
