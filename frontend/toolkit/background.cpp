/*
 * Keeps one background picture in a file-local slot, reveals it as interleaved horizontal blinds
 * (one pass per tick), and later copies rectangles of that same picture back over drawn content.
 * ShowBackground has to run before RestoreBackground, which reads whatever the slot holds. While a
 * palette buffer is set, LoadPicture writes the background's palette into it; FadeInScreenEntry
 * sets it only around StandardScreenEntry and then fades to what was loaded. The condition panel
 * prints the game's condition and clock text after opening its own three blinds.
 */
#include "frontend/toolkit/background.h"

#include <algorithm>
#include <string>

#include "base/clock.h"
#include "base/random.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/game_clock.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/toolkit/ticks.h"
#include "frontend/toolkit/tips.h"
#include "frontend/world/game_state.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

using namespace platform;

namespace {

Picture g_background;
uint8_t* g_palette = nullptr;

// Spins with 1 ms sleeps until the tick counter changes, so each blind pass lasts one tick however
// fast the drawing is.
void wait_next_tick() {
  const uint32_t start = Ticks();
  while (Ticks() == start) base::sleep_ms(1);
}

// One row (from the top) of a picture, drawn at (left, top + row).
void draw_row(const Picture& p, int row, int top, int left) {
  // Picture rows are stored bottom-up, so picture row 0 starts at pixel index (rows - 1) *
  // columns.
  fg_moveto(left, top + row);
  putimage(&p.pixels[size_t(p.rows - 1 - row) * size_t(p.columns)], p.columns, 1);
}

}  // namespace

void SetBackgroundPaletteBuffer(uint8_t* palette) { g_palette = palette; }
const Picture& CurrentBackground() { return g_background; }
void FreeBackground() { FreePicture(g_background); }

void ShowBackground(int library, const char* name, const char* overlay) {
  HideTip();
  // Only one background is held: the previous one is freed before the new one loads.
  FreePicture(g_background);
  LoadPicture(library, name, g_background, g_palette);
  if (overlay) {
    Picture over;
    LoadPicture(library, overlay, over, nullptr);
    // The overlay is placed at the top-left corner with the keyed flag set, so only its non-key
    // pixels replace the background.
    BlitPicture(g_background, over, 0, 0, over.rows, over.columns, 0, 0, true);
  }
  fg_mousevisible(0);
  PlayShared(kSoundTrans);
  // Gives 4..7 passes; row r is drawn in pass r % passes. With 5 passes and 480 rows, pass 0 draws
  // rows 0, 5, 10, … (96 rows) and every pass waits one tick.
  const int passes = 4 + base::rng().next() % 4;
  for (int pass = 0; pass < passes; ++pass) {
    for (int row = pass; row < g_background.rows; row += passes) draw_row(g_background, row, 0, 0);
    wait_next_tick();
  }
  fg_mousevisible(1);
}

void RestoreBackground(int top, int left, int rows, int columns) {
  const Picture& bg = g_background;
  // Clip to the background so every pass copies real pixels.
  if (top < 0) rows += top, top = 0;
  if (left < 0) columns += left, left = 0;
  rows = std::min(rows, bg.rows - top);
  columns = std::min(columns, bg.columns - left);
  if (rows <= 0 || columns <= 0) return;
  // Rectangles wider than 400 columns or taller than 250 rows are copied as one-row strips, others
  // as one-column strips; either way strip pass, pass + 5, … goes in each of the five passes.
  const bool by_rows = columns > 400 || rows > 250;
  Picture piece;
  for (int pass = 0; pass < 5; ++pass) {
    if (by_rows) {
      for (int r = pass; r < rows; r += 5) {
        // The piece is sized to one strip for each copy, then filled from the background at the
        // same position it is drawn to.
        NewPicture(piece, nullptr, 1, columns);
        BlitPicture(piece, bg, top + r, left, 1, columns, 0, 0, false);
        DrawPicture(piece, top + r, left, false);
      }
    } else {
      for (int c = pass; c < columns; c += 5) {
        NewPicture(piece, nullptr, rows, 1);
        BlitPicture(piece, bg, top, left + c, rows, 1, 0, 0, false);
        DrawPicture(piece, top, left + c, false);
      }
    }
  }
}

namespace {
// Draws nothing without a game or when the condition is outside 1..4; the current colour is saved
// and put back at the end.
void condition_line(int y, int x, bool animate) {
  if (!Game) return;
  const int condition = Game->condition();
  static const char* const kNames[] = {"GREEN", "YELLOW", "RED", "EVACUATE"};
  static const int kColours[] = {252, 253, 251, 251};
  if (condition < 1 || condition > 4) return;
  const int colour = fg_colour();
  fg_usecolour(0);
  // The panel opens as three blinds.
  for (int pass = 0; pass < 3; ++pass) {
    // Colour 0 clears a 300-pixel-wide, 15-row band centred on x; pass p fills rows p, p + 3, … of
    // it.
    for (int r = pass; r < 15; r += 3) fg_fillrect(x - 150, x + 149, y + r, y + r);
    // Without animate all three passes are drawn back to back with no tick waits.
    if (animate) wait_next_tick();
  }
  fg_usecolour(kColours[condition - 1]);
  const std::string text = base::strprintf("CONDITION: %s  %s", kNames[condition - 1],
                                           game_time_text(Game->game_clock()).c_str());
  DrawText(text.c_str(), x, y, kJustifyCentre);
  fg_usecolour(colour);
}
}  // namespace

void ShowCondition(int y, int x) { condition_line(y, x, true); }

void StandardScreenEntry(int library, const char* overlay) {
  // The location picks the file, e.g. background 3 gives "locbak3.pcx".
  const std::string name = base::strprintf("locbak%d.pcx", LocationBackground());
  ShowBackground(library, name.c_str(), overlay);
  if (Shared().font) SelectFont(Shared().font);
  // NAVITRON's location block lies where the condition line would go.
  if (ScreenCode == 7 || ScreenCode == 8 || ScreenCode == 10) return;
  // Screens 17 and 11 get the panel drawn at once; every other screen sees it open tick by tick.
  condition_line(450, 470, !(ScreenCode == 17 || ScreenCode == 11));
}

void FadeInScreenEntry(int library, const char* overlay) {
  // A zeroed local buffer receives the palette the background load writes.
  uint8_t palette[kPaletteBytes] = {};
  platform::fg_mousevisible(0);
  SetBackgroundPaletteBuffer(palette);
  StandardScreenEntry(library, overlay);
  // Unset before returning, so no later load writes into this stack buffer once it is gone.
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 32, palette);
  ScreenCycle() = StandardScreenCycle();
  // Hot spots on layer 1 and every layer after it are freed; layer 0 stays.
  ClearHotSpots(1, true);
}

}  // namespace fe
