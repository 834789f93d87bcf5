/*
 * Derives the screen areas from the screen size and the colour count. The colour bar at the bottom
 * gets as many 11-pixel rows as its cells need, and the view area lies between row 32 and the bar.
 */
#include "vokedit/shell/layout.h"

namespace vokedit {

ScreenLayout layout_compute(int width, int height, int colours) {
  ScreenLayout l;
  l.width = width;
  l.height = height;
  l.colours = colours;
  const int w1 = width - 1;
  l.cells_per_row = w1 / kCell;
  // Leaves one row of cells plus one more row for each full w1 pixels of cells. For example, 640 x
  // 480 with 256 colours gives 479 - 11 * 4 - 11 = 424, leaving five rows of 58 cells.
  l.bar_top = (height - 1) - kCell * ((kCell * colours) / w1) - kCell;
  l.half_width = w1 / 2;
  l.half_height = (l.bar_top - kViewTop) / 2;
  l.centre_x = w1 / 2;
  l.centre_y = kViewTop + l.half_height;
  return l;
}

Rect colour_cell(const ScreenLayout& l, int colour) {
  const int col = colour % l.cells_per_row, row = colour / l.cells_per_row;
  const int x = kCell * col + 1, y = l.bar_top + kCell * row;
  return {x, y, x + kCell - 1, y + kCell - 1};
}

int colour_at(const ScreenLayout& l, int x, int y) {
  if (y < l.bar_top || x < 0 || l.cells_per_row <= 0) return -1;
  const int col = x / kCell;
  if (col >= l.cells_per_row) return -1;
  const int c = l.cells_per_row * ((y - l.bar_top) / kCell) + col;
  return c < l.colours ? c : -1;
}

int readout_column(const ScreenLayout& l, int prefix_length) {
  return ((l.width - 1) - 416) / kTextWidth - prefix_length;
}

}  // namespace vokedit
