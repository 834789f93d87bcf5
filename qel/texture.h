// Terrain texture numbers, colour remapping by a texture's pairs and the
// cache of transition overlays.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "qel/config.h"

namespace qel {

inline constexpr int kTextureSlots = 3328;
inline constexpr int kTextureIdFirst = 1024;
inline constexpr int kBaseTextureSide = 64;
inline constexpr size_t kBaseTextureBytes = 64 * 64;

enum class Base { Rock = 0, Soil = 1, Vegetation = 2, Water = 3 };
enum class Side { Top = 0, Right = 1, Bottom = 2, Left = 3 };
// The overlay name suffix of each side, in Side order.
inline constexpr const char* kSideSuffix[4] = {"tn", "rn", "bn", "ln"};

inline int texture_slot(uint16_t number) { return number & 0xFFF; }
inline bool is_texture_id(uint16_t number) { return texture_slot(number) >= kTextureIdFirst; }
// For numbers below 1024: the centre's base and each side's base.
inline int centre_base(uint16_t number) { return (number >> 8) & 3; }
inline int side_base(uint16_t number, Side side) { return (number >> (6 - 2 * int(side))) & 3; }
// A number whose four sides equal its centre (0, 341, 682, 1023).
bool is_plain_base(uint16_t number);
// The plain number of a base (0, 341, 682, 1023).
inline uint16_t plain_number(int base) { return uint16_t(base * 341); }

// The climate's texture name for a base (rock, soil, vegetation, water).
const std::string& base_texture_name(const Climate& climate, int base);

// Moves each byte in a pair's band of 16 (base <= c < base + 16, first pair
// wins) onto the ramp starting at its mapto; other bytes stay.
uint8_t remap_colour(const TerrainTexture& t, uint8_t c);
void remap_colours(const TerrainTexture& t, std::span<uint8_t> bytes);

// Sixteen 64 x 64 overlays by name, filled in turn (the 17th replaces the first).
class OverlayCache {
 public:
  static constexpr int kEntries = 16;
  static constexpr size_t kNameLen = 12;
  // The cached overlay, or null.
  const uint8_t* find(const std::string& name) const;
  // Stores a copy of 4096 bytes (fewer are padded with 0) in the next entry.
  const uint8_t* store(const std::string& name, std::span<const uint8_t> pixels);
  void clear();

 private:
  struct Entry {
    std::string name;
    std::array<uint8_t, kBaseTextureBytes> pixels{};
  };
  std::array<Entry, kEntries> entries_;
  int next_ = 0;
};

}  // namespace qel
