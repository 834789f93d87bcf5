/*
 * Turns a planet's description and its overview picture into the per-square data used when
 * entering it. climate_band maps a fine Y position to a band that rises from the poles to the
 * equator. parse_plt and Overview::sample read and sample the overview picture. build_square_table
 * combines map_number with the sampled picture into one byte per square. section_name and
 * region_at turn a square's byte and position into the section to load and the region that
 * overrides it. live_placement_id renumbers placements as they are copied into the live map.
 */
#include "qel/planet.h"

#include <algorithm>

#include "qel/terrain.h"

namespace qel {

// Worked example with size 10 and climates 3: circumference 20,400,000, half 10,200,000, width
// 3,400,000. Y 5,000,000 gives band 1. Y 10,200,000 gives 6 - 3 - 1 = 2. Y 20,399,999 gives 6 - 5
// - 1 = 0.
int climate_band(int32_t size, int climates, int64_t fine_y) {
  if (climates <= 0) return 0;
  // 64 bits: size x 2,040,000 leaves 32 bits for large planets.
  const int64_t circumference = int64_t(size) * kSquareFine;
  const int64_t half = circumference / 2;
  // At least 1, so a half circumference smaller than the climate count cannot divide by zero.
  const int64_t width = std::max<int64_t>(1, half / climates);
  int64_t band = fine_y < half ? fine_y / width : 2 * int64_t(climates) - fine_y / width - 1;
  // The truncated width leaves a sliver below each half circumference that
  // the formula would put one band too far.
  return int(std::clamp<int64_t>(band, 0, climates - 1));
}

uint8_t Overview::sample(int gx, int gy, int32_t size) const {
  if (size <= 0 || pixels.empty()) return 0;
  // Scales the square to the picture proportionally. With width 512 and size 100, gx 99 samples
  // column 99 * 512 / 100 = 506.
  int64_t x = int64_t(gx) * width / size, y = int64_t(gy) * height / size;
  // Clamping keeps squares outside 0 .. size - 1 on the picture's edge pixels instead of indexing
  // out of range.
  x = std::clamp<int64_t>(x, 0, width - 1);
  y = std::clamp<int64_t>(y, 0, height - 1);
  return pixels[size_t(y) * size_t(width) + size_t(x)];
}

std::optional<Overview> parse_plt(std::span<const uint8_t> bytes) {
  constexpr size_t kRow = kPltWidth + 1;
  // Needs at least 513 x 256 = 131,328 bytes. Any bytes past that are ignored.
  if (bytes.size() < kRow * kPltHeight) return std::nullopt;
  Overview o;
  o.width = kPltWidth;
  o.height = kPltHeight;
  o.pixels.resize(size_t(kPltWidth) * kPltHeight);
  for (int stored = 0; stored < kPltHeight; ++stored) {
    const uint8_t* src = bytes.data() + size_t(stored) * kRow;
    // Stored row 0 is the bottom, so it lands in the last destination row. This gives the Overview
    // its top-row-first order. The byte after each stored row is skipped through the kRow stride.
    std::copy(src, src + kPltWidth, o.pixels.begin() + ptrdiff_t(kPltHeight - 1 - stored) * kPltWidth);
  }
  return o;
}

std::vector<uint8_t> build_square_table(const PhysicalPlanet& planet, const PlanetType& type,
                                        const Overview& overview) {
  const int n = planet.size;
  if (n <= 0) return {};
  std::vector<uint8_t> table(size_t(n) * size_t(n));
  auto at = [&](int gx, int gy) -> uint8_t& {
    gx = (gx % n + n) % n;
    gy = (gy % n + n) % n;
    return table[size_t(gy) * size_t(n) + size_t(gx)];
  };
  for (int gy = 0; gy < n; ++gy)
    for (int gx = 0; gx < n; ++gx) {
      // Mzone squares get 16 and up. Only height map numbers (0..15) can become marked.
      int m = map_number(planet, type, gx, gy);
      uint8_t v = overview.sample(gx, gy, n);
      // Every marked square is 255 after this pass, so the second pass can find them all by the
      // value 240 or more.
      at(gx, gy) = (v >= kMarkFirst && v <= kMarkLast && m <= 15) ? 255 : uint8_t(m);
    }
  // Masks only lower values that stay at 240 or more, so marked squares keep
  // telling themselves apart from unmarked ones while the table is rewritten.
  for (int gy = 0; gy < n; ++gy)
    for (int gx = 0; gx < n; ++gx) {
      if (at(gx, gy) < 240) continue;
      int mask = 0;
      if (at(gx, gy - 1) < 240) mask |= kNorth;
      if (at(gx + 1, gy) < 240) mask |= kEast;
      if (at(gx, gy + 1) < 240) mask |= kSouth;
      if (at(gx - 1, gy) < 240) mask |= kWest;
      // Example: unmarked neighbours to the north and south give mask 5 and value 250, which
      // section_name shows as "omap_5".
      at(gx, gy) = uint8_t(255 - mask);
    }
  return table;
}

std::string section_name(const PhysicalPlanet& planet, const PlanetType& type, int value) {
  // 240..255 gives N from 0 to 15, one for each combination of unmarked neighbours.
  if (value >= 240 && value <= 255) return "omap_" + std::to_string(255 - value);
  if (value >= 0 && value <= 15) return size_t(value) < type.maps.size() ? type.maps[size_t(value)] : "";
  if (value >= 16 && size_t(value - 16) < planet.mzones.size()) return planet.mzones[size_t(value - 16)].name;
  return "";
}

const Region* region_at(const PhysicalPlanet& planet, int gx, int gy) {
  for (const auto& r : planet.regions)
    if (r.x1 <= gx && gx <= r.x2 && r.y1 <= gy && gy <= r.y2) return &r;
  return nullptr;
}

int32_t live_placement_id(int32_t seed, int map, int32_t stored_id) {
  // The 65536 taken off cancels the 16 that mzone numbers start at. Example: seed 3, map 17,
  // stored 0x1234: 0x30000 + 0x11000 - 0x10000 = 0x31000. The low 12 bits of the stored id then
  // give 0x31234.
  uint32_t id = (uint32_t(seed) << 16) + uint32_t(map) * 4096u - 65536u;
  return int32_t((id & ~0xFFFu) + (uint32_t(stored_id) & 0xFFFu));
}

}  // namespace qel
