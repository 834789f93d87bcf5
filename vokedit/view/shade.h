// The editor's light: shade tables of 64 levels over the palette's ramps, the
// lower and upper indices of the 16 base colours, and the colour a face gets
// from its light value.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace vokedit {

struct ShadeTables {
  std::array<std::array<uint8_t, 256>, 64> level{};
};

// The ramps 16-63, 64-79, 80-95, 96-103, 104-111 and nine of 16 from 112,
// each mapped dark to bright; 0-15 map to themselves.
void shade_tables_build(ShadeTables& t);

inline constexpr uint8_t kBaseLower[16] = {0, 104, 96, 102, 64, 112, 112, 16, 16, 176, 96, 102, 64, 116, 86, 144};
inline constexpr uint8_t kBaseUpper[16] = {0, 111, 103, 104, 82, 127, 127, 52, 63, 185, 103, 104, 79, 121, 95, 159};

// Light level 0..63 of a light value L.n in -1..1.
int light_level(double light);
// The colour of colour c under light value light: base colours run from
// their lower to their upper index with |light| (not when keep_base, a "-" in
// the name), the others go through the shade table.
int shade_colour(const ShadeTables& t, int c, double light, bool keep_base);

// The light direction in screen coordinates, unit(0, 1, -1).
inline constexpr double kLightY = 0.70710678118654752, kLightZ = -0.70710678118654752;

}  // namespace vokedit
