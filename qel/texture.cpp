/*
 * Splits a texture number into a centre base and four side bases, and names a base's climate
 * texture. It also moves colour bytes through a texture's pairs. A 16-entry round-robin cache
 * holds 64 x 64 overlays by name.
 */
#include "qel/texture.h"

#include <algorithm>

namespace qel {

bool is_plain_base(uint16_t number) {
  // Numbers with a slot of 1024 or more are texture ids with no base fields. Example: 341 gives
  // centre (341>>8)&3 = 1 and sides 5&3, 21&3, 85&3, 341&3, all 1, so it is plain.
  if (is_texture_id(number)) return false;
  int c = centre_base(number);
  for (int s = 0; s < 4; ++s)
    if (side_base(number, Side(s)) != c) return false;
  return true;
}

const std::string& base_texture_name(const Climate& climate, int base) {
  // Only the low two bits count, so base 5 names the soil texture.
  switch (base & 3) {
    case 0: return climate.rock;
    case 1: return climate.soil;
    case 2: return climate.vegetation;
    default: return climate.water;
  }
}

uint8_t remap_colour(const TerrainTexture& t, uint8_t c) {
  for (size_t i = 0; i < kMaxTexturePairs; ++i)
    if (t.base[i] <= c && c < t.base[i] + 16) return uint8_t(c - t.base[i] + t.mapto[i]);
  return c;
}

void remap_colours(const TerrainTexture& t, std::span<uint8_t> bytes) {
  for (auto& b : bytes) b = remap_colour(t, b);
}

const uint8_t* OverlayCache::find(const std::string& name) const {
  for (const auto& e : entries_)
    if (!e.name.empty() && e.name == name) return e.pixels.data();
  return nullptr;
}

const uint8_t* OverlayCache::store(const std::string& name, std::span<const uint8_t> pixels) {
  Entry& e = entries_[size_t(next_)];
  next_ = (next_ + 1) % kEntries;
  // Names are cut to 12 characters, and find compares against the cut name.
  e.name = name.substr(0, kNameLen);
  // Zeroing first keeps a shorter copy from leaving the previous overlay's tail behind.
  e.pixels.fill(0);
  std::copy_n(pixels.begin(), std::min(pixels.size(), e.pixels.size()), e.pixels.begin());
  return e.pixels.data();
}

void OverlayCache::clear() {
  // Only the names are emptied. Find skips entries with an empty name, so the old pixels can no
  // longer be reached.
  for (auto& e : entries_) e.name.clear();
  next_ = 0;
}

}  // namespace qel
