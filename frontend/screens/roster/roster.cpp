/*
 * Runs the ROSTER screen. On entry it captures the background palette, loads the category button
 * pictures and the second font, and shows page 0. It then loops on the screen menu until a result
 * other than a page arrow comes back. The module state in g_roster holds the page, the first crew
 * row shown, the font slot and the captured palette; show_page, move_rows and draw_arrows read and
 * write it. show_page redraws a whole page and re-adds the category button, while move_rows only
 * restores and redraws the row area after an arrow click. The exit path releases what the entry
 * loaded.
 */
#include "frontend/screens/roster/roster.h"

#include <algorithm>

#include "frontend/core/app_state.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/screens/roster/roster_pages.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace {

using namespace platform;

// Results of the page arrows: far from any ScreenCode.
enum : int32_t { kArrowPrevious = 1001, kArrowNext = 1002 };
// The category button and the page arrows sit on separate layers, so each can be cleared without
// the other.
constexpr int kButtonLayer = 2, kArrowLayer = 3;

struct RosterState {
  CategoryPictures pictures;
  int cognac = 0;  // font slot of "cognac10.fgf"
  int page = 0;
  int first = 0;  // first category row shown
  // Room for 256 three-byte colours; filled during the screen entry and then handed to FadeTo.
  uint8_t palette[768] = {};
};
RosterState g_roster;

// Draws with the current font slot, so kCognacFont texts use the small font while cognac is 0.
void draw(const roster::PageLayout& layout) { DrawPageLayout(layout, g_roster.cognac); }

void draw_arrows() {
  const roster::Arrows a = roster::page_arrows(g_roster.page, g_roster.first);
  ClearHotSpots(kArrowLayer, false);
  if (!a.shown) return;
  ShowArrowPair({a.x, a.previous_y, a.x, a.next_y, a.previous_active, a.next_active, kArrowPrevious, kArrowNext},
                kArrowLayer);
}

void move_rows(int first) {
  // Without a game nothing is drawn, and first keeps its old value.
  if (!Game) return;
  fg_mousevisible(0);
  g_roster.first = first;
  const roster::Area area = roster::row_area(g_roster.page);
  // Only the row area is restored; the headings above it stay as drawn.
  RestoreBackground(area.top, area.left, area.rows, area.columns);
  draw_arrows();
  draw(roster::crew_rows(*Game, g_roster.page, first));
  fg_mousevisible(1);
}

void show_page(int page);

int category_button(HotSpot) {
  const int page = CategoryMenu(g_roster.pictures, false);
  // A negative result (no choice) or the current page leaves the screen as it is.
  if (page >= 0 && page != g_roster.page) show_page(page);
  return 0;  // the button's node is gone once the page changed
}

void show_page(int page) {
  g_roster.page = page;
  g_roster.first = 0;
  fg_mousevisible(0);
  // The old button's hot spot goes before a new one is added for this page.
  ClearHotSpots(2, true);
  // The button shows the highlighted picture of the current page at the position CategoryMenu
  // opens under.
  HotSpot* button = AddPictureHotSpot(g_roster.pictures.pair[page][1], 26, 183, kButtonLayer, 0, category_button);
  if (button) button->flags |= kActOnHover;
  RestoreBackground(60, 20, 400, 600);
  // The page area reaches into the condition line the entry drew.
  ShowCondition(450, 470);
  if (Game) {
    // Page 0 is the statistics page, which has no headings, rows or arrows; pages 1 to 8 always
    // start at row 0.
    if (page == 0) {
      draw(roster::statistics_page(*Game));
    } else {
      draw(roster::crew_headings(page));
      draw_arrows();
      draw(roster::crew_rows(*Game, page, 0));
    }
  }
  fg_mousevisible(1);
}

}  // namespace

uint16_t roster_screen() {
  const int library = MainLibrary();
  fg_mousevisible(0);
  // The buffer is set only around StandardScreenEntry, so g_roster.palette receives the colours of
  // this entry.
  SetBackgroundPaletteBuffer(g_roster.palette);
  StandardScreenEntry(library, "ros-on.pcx");
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 32, g_roster.palette);
  LoadCategoryPictures(library, g_roster.pictures);
  // Another screen may have left its own cycle running.
  ScreenCycle() = StandardScreenCycle();
  g_roster.cognac = LoadFont(library, "cognac10.fgf");
  SelectFont(Shared().font);
  ClearHotSpots(1, true);
  show_page(0);
  fg_mousevisible(1);
  int result = 0;
  for (;;) {
    // Arrow clicks come back through the same loop as menu choices; their results of 1001 and 1002
    // keep them apart.
    result = RunScreenLoop(kScreenMenu);
    if (result == kArrowPrevious || result == kArrowNext) {
      const roster::Arrows a = roster::page_arrows(g_roster.page, g_roster.first);
      // The targets come from the current page and row. On page 7, the next arrow gives 20 and the
      // previous arrow gives 0.
      move_rows(result == kArrowPrevious ? a.previous_target : a.next_target);
      continue;
    }
    break;
  }
  // Recorded before the cleanup; the run test expects 11 here after leaving through the menu.
  PreviousScreenCode = ScreenCode;
  ClearHotSpots(1, true);
  SelectFont(Shared().font);
  // Slot 0 stands for no font, and resetting it makes DrawPageLayout fall back to the small font.
  if (g_roster.cognac) DeleteFont(g_roster.cognac);
  g_roster.cognac = 0;
  FreeCategoryPictures(g_roster.pictures);
  return uint16_t(result);
}

void DrawPageLayout(const roster::PageLayout& layout, int cognac) {
  using namespace platform;
  for (const roster::PageRule& r : layout.rules) {
    fg_usecolour(r.colour);
    fg_fillrect(r.x1, r.x2, r.y, r.y);
  }
  for (const roster::PageText& t : layout.texts) {
    SelectFont(t.font == roster::kCognacFont && cognac ? cognac : Shared().font);
    fg_usecolour(t.colour);
    DrawText(t.text.c_str(), t.x, t.y, t.justify);
  }
  SelectFont(Shared().font);
}

}  // namespace fe
