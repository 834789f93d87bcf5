// State of the current planet shared by the engine's planet files.
#pragma once
#include <cstdint>

#include "qel/planet_entry.h"

namespace qel {

// The mutable side of qelPlanetView().
QelPlanetView& planet_view();

// Empties the terrain texture table (every slot freed and marked empty).
void clear_texture_table();
// Counts the table's clears, so that polygons holding texels notice.
uint32_t texture_generation();
// Forgets the table, the overlay cache and "QEL_TEXTURES".
void free_texture_state();

// Forgets where the terrain object and the local objects were last built,
// so that the next update rebuilds both.
void invalidate_terrain_object();
// Forgets the terrain object itself (engine shutdown).
void forget_terrain_object();

// The live map's key of an extended texture record: unique per cell, unlike
// the files' x + y * 255.
inline int32_t live_ext_key(int x, int y) { return y * 256 + x; }

}  // namespace qel
