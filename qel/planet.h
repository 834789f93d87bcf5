// The parts of entering a planet that are plain functions: climate bands,
// the overview picture, the square table and its section names, region
// overrides, and the ids placements get when copied into the live map.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "qel/config.h"

namespace qel {

// The climate band of fine Y on a planet of `size` squares with `climates`
// climates: bands run from 0 at one pole to climates - 1 at the equator and
// back down. Always within 0 .. climates - 1 (0 without climates).
int climate_band(int32_t size, int climates, int64_t fine_y);

// An overview picture, top row first.
struct Overview {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 768 bytes
  // The value a global square samples (gx * width / size, gy * height / size).
  uint8_t sample(int gx, int gy, int32_t size) const;
};

inline constexpr int kPltWidth = 512, kPltHeight = 256;
// A ".plt" picture: 256 rows of 512 bytes, each followed by a skipped byte,
// bottom row first. Empty when the bytes are too few.
std::optional<Overview> parse_plt(std::span<const uint8_t> bytes);

// Marked squares: an overview value in this range over a height map square.
inline constexpr uint8_t kMarkFirst = 176, kMarkLast = 191;
enum NeighbourMask : uint8_t { kNorth = 1, kEast = 2, kSouth = 4, kWest = 8 };

// The square table, size x size bytes row by row: a height map number, 16 + k
// for the k-th mzone, or for a marked square 255 minus the mask of its
// neighbours (wrapping) that are not marked.
std::vector<uint8_t> build_square_table(const PhysicalPlanet& planet, const PlanetType& type,
                                        const Overview& overview);

// The section a square table value shows: a height map, an mzone, or
// "omap_N" with N = 255 - value. Empty when the planet has no such entry.
std::string section_name(const PhysicalPlanet& planet, const PlanetType& type, int value);

// The first region holding the square, or null.
const Region* region_at(const PhysicalPlanet& planet, int gx, int gy);

// The id a placement of map `map` gets in the live map: the planet's seed in
// the high half, the mzone index above the low 12 bits of the stored id.
int32_t live_placement_id(int32_t seed, int map, int32_t stored_id);

}  // namespace qel
