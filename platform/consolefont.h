// The console's fixed-pitch 8x16 glyphs for the characters 32..126 (one byte
// a row, top row first, bit 7 the leftmost pixel).
#pragma once
#include <cstdint>

namespace platform {

constexpr int kConsoleCharWidth = 8;
constexpr int kConsoleLineHeight = 16;
extern const uint8_t kConsoleFont[95][16];

// A right-pointing arrow for code 16, the mark of the editor's submenu items.
extern const uint8_t kConsoleArrow[16];

// The glyph of a character; code 16 is an arrow, other characters outside
// 32..126 draw as '?'.
inline const uint8_t* ConsoleGlyph(int c) {
  c &= 0xFF;
  if (c == 16) return kConsoleArrow;
  if (c < 32 || c > 126) c = '?';
  return kConsoleFont[c - 32];
}

}  // namespace platform
