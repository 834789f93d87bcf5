/*
 * Runs the LOGISTIX screen. It loads the background, puts the page-selection spots on hot-spot
 * layer 1, then dispatches to the engineering, cargo or power page by the last result. A returned
 * page id switches to that page; anything else ends the screen and becomes its result. view()
 * holds the picture library the pages share, and page_entry clears layer 2 and repaints the pages'
 * text colours on each entry.
 */
#include "frontend/screens/logistix/logistix.h"

#include <algorithm>

#include "frontend/core/app_state.h"
#include "frontend/screens/logistix/logistix_view.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace logistix {

View& view() {
  static View v;
  return v;
}

void draw(const PageLayout& layout) { DrawPageLayout(layout, 0); }

void page_entry(const char* overlay) {
  platform::fg_mousevisible(0);
  ClearHotSpots(2, true);
  StandardScreenEntry(view().library, overlay);
  // The pages' fixed text colours: light and dim grey, and a blue grey.
  uint8_t colours[kPaletteBytes];
  std::copy(ScreenPalette(), ScreenPalette() + kPaletteBytes, colours);
  const uint8_t fixed[3][3] = {{50, 52, 54}, {24, 26, 28}, {30, 40, 50}};
  // Palette entries 247..249 get fixed triples over a copy of the screen palette, so text colours
  // stay the same whatever overlay is loaded.
  for (int k = 0; k < 3; ++k) std::copy(fixed[k], fixed[k] + 3, colours + 3 * (247 + k));
  SetScreenPalette(colours);
}

void draw_part(const Picture& picture, int top, int left, int columns) {
  if (columns <= 0 || picture.empty()) return;
  Picture part;
  // The copy keeps every row and at most columns columns: columns 40 of a 100-column picture draws
  // its left 40.
  NewPicture(part, nullptr, picture.rows, std::min(columns, picture.columns));
  BlitPicture(part, picture, 0, 0, part.rows, part.columns, 0, 0, false);
  DrawPicture(part, top, left, false);
}

}  // namespace logistix

uint16_t logistix_screen() {
  using namespace platform;
  using namespace logistix;
  View& v = view();
  v.library = MainLibrary();
  FadeInScreenEntry(v.library, "lx-on.pcx");
  SelectFont(Shared().font);
  if (Game && computer_damaged(*Game)) {
    // A damaged computer looks broken but still works.
    SetPaletteFilter(true);
    RefadeScreenPalette(32);
  }
  for (const PageSpot& s : kPageSpots) AddHotSpot(1, kPageSpotTop, s.left, kPageSpotBottom, s.right, s.id, nullptr);
  fg_mousevisible(1);
  int id = 0;  // no page until a spot is chosen
  for (;;) {
    int next = 0;
    // Without a game, only the plain loop runs, so no page opens.
    switch (Game ? id : 0) {
      case kEngineeringPage: next = engineering_page(); break;
      case kCargoPage: next = cargo_page(); break;
      case kPowerPage: next = power_page(); break;
      default: next = RunScreenLoop(kScreenMenu); break;
    }
    // Any id from kEngineeringPage to kPowerPage counts as a page, so a page can hand control
    // straight to another.
    if (next >= kEngineeringPage && next <= kPowerPage) {
      id = next;
      continue;
    }
    id = next;
    break;
  }
  ClearHotSpots(1, true);
  SelectFont(Shared().font);
  SetPaletteFilter(false);
  PreviousScreenCode = ScreenCode;
  return uint16_t(id);
}

}  // namespace fe
