// State shared by the engine's own files; not for programs.
#pragma once
#include <span>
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

// Makes f an open in-memory file holding a copy of bytes.
void fill_memfile(MemFile& f, std::span<const uint8_t> bytes);

// Frees the terrain state (maps, cache, placement lists); part of qelShutdown.
void free_terrain_state();

}  // namespace qel
