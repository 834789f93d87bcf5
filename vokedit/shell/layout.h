// Where the editor's screen areas lie for a screen of W x H pixels with C
// colours: status and prompt lines at the top, the view area, and the colour
// bar of 11 x 11 cells at the bottom.
#pragma once

namespace vokedit {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive
  bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  bool operator==(const Rect&) const = default;
};

inline constexpr int kCell = 11;          // colour bar cell
inline constexpr int kTextWidth = 8;      // text cell
inline constexpr int kTextHeight = 16;
inline constexpr int kViewTop = 32;

struct ScreenLayout {
  int width = 0, height = 0, colours = 0;
  int bar_top = 0;        // B: first row of the colour bar, last of the view area
  int cells_per_row = 0;  // n
  int centre_x = 0, centre_y = 0;  // of the view area
  int half_width = 0, half_height = 0;
};

ScreenLayout layout_compute(int width, int height, int colours);
// The cell of a palette colour in the bar.
Rect colour_cell(const ScreenLayout& l, int colour);
// The colour under (x, y) in the bar, or -1 (outside the bar, beyond the
// last cell of a row, or C or more).
int colour_at(const ScreenLayout& l, int x, int y);
// Text column of the cursor readout, whose prefix is prefix_length long.
int readout_column(const ScreenLayout& l, int prefix_length);

}  // namespace vokedit
