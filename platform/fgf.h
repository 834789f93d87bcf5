// ".fgf" bitmap fonts: the file layout, glyph lookup, text extents and the
// rendering of one text line into an 8-bit pixel buffer. No video state.
//
// File: B (bytes per glyph row, 1..4), H (height, 1..64), 96 widths and 96
// heights for the characters 32..127, then 96 blocks of B x H bytes. Row r of
// a glyph starts at byte r x ceil(width / 8) of its block; the top bit of a
// row's first byte is its leftmost pixel.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::fgf {

inline constexpr int kGlyphs = 96;
inline constexpr int kFirstChar = 32;
inline constexpr int kMaxBytesPerRow = 4;
inline constexpr int kMaxHeight = 64;
inline constexpr size_t kTablesSize = 2 + 2 * kGlyphs;

struct Font {
  int bytes_per_row = 0;  // B
  int height = 0;         // H
  std::array<uint8_t, kGlyphs> widths{};
  std::array<uint8_t, kGlyphs> heights{};
  std::vector<uint8_t> glyphs;  // kGlyphs blocks of B x H bytes

  size_t block_size() const { return size_t(bytes_per_row) * size_t(height); }
  std::span<const uint8_t> block(int glyph) const { return {glyphs.data() + glyph * block_size(), block_size()}; }
  // Whether glyph's pixel (row, column) is ink; rows and columns beyond the
  // glyph's height and width are not.
  bool ink(int glyph, int row, int col) const;
  // Sum of the glyph widths of the text.
  int text_width(std::string_view text) const;
};

// The glyph of a character: its code taken as signed minus 32; codes outside
// 32..127 (newlines, codes from 128 up) give glyph 0, the space.
inline int glyph_index(char c) {
  int g = int(static_cast<signed char>(c)) - kFirstChar;
  return (g < 0 || g >= kGlyphs) ? 0 : g;
}

enum class Error {
  none,
  bad_size,   // B outside 1..4 or H outside 1..64
  truncated,  // fewer bytes than the header announces
  bad_glyph,  // a glyph taller than H or wider than 8 x B
};
const char* error_text(Error e);

Error parse(std::span<const uint8_t> file, Font& out);
std::vector<uint8_t> serialize(const Font& font);

// Renders the text's box into dst (pitch bytes per row, clip_w x clip_h
// pixels visible): glyphs side by side, aligned on their bottom rows, ink in
// colour and every other pixel of the H rows 0. Pixels beyond the clip are
// not written. Returns the line width (the sum of the glyph widths).
int render(const Font& font, std::string_view text, uint8_t colour, uint8_t* dst, size_t pitch, int clip_w,
           int clip_h);

}  // namespace platform::fgf
