// Small frames of the screen as text, for golden comparisons: one string per
// row, '.' for colour 0, '1'..'9' and 'a'..'z' for 1..35, '#' for the rest.
#pragma once
#include <string>
#include <vector>

#include "platform/fgemu.h"

namespace fgtest {

inline char pixel_char(int v) {
  if (v == 0) return '.';
  if (v < 10) return char('0' + v);
  if (v < 36) return char('a' + v - 10);
  return '#';
}

inline std::vector<std::string> frame(int x0, int y0, int w, int h) {
  std::vector<std::string> rows;
  for (int y = y0; y < y0 + h; ++y) {
    std::string row;
    for (int x = x0; x < x0 + w; ++x) row += pixel_char(platform::fg_readpixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

inline std::vector<std::string> buffer_frame(const uint8_t* px, int w, int h) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) row += pixel_char(px[y * w + x]);
    rows.push_back(row);
  }
  return rows;
}

using Frame = std::vector<std::string>;

}  // namespace fgtest
