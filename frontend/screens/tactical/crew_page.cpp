// The crew page: a category's members with their factors, status and
// assignment, stepped with the arrows beside the assignment.
#include <algorithm>

#include "frontend/core/app_state.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/tactical/tactical_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "platform/fgemu.h"

namespace fe::tactical {

namespace {

using namespace platform;

// Results of the page's own spots: far from any ScreenCode or page id.
enum : int32_t { kPagePrevious = 1001, kPageNext = 1002, kHeadingSwitch = 1003, kCategoryBase = 1100, kRowBase = 2000 };
// Layer numbers group the spots so each part of the page can be cleared and rebuilt on its own:
// the category button on 2, the heading switch and page arrows on 3, and the row arrows on 4.
enum Layers { kButtonLayer = 2, kArrowLayer = 3, kRowLayer = 4 };
constexpr int kPanelTop = 52, kPanelLeft = 4, kPanelRows = 381, kPanelColumns = 632;

// State shared by every drawing helper: the category shown (counted from 1), the index within that
// category of the first row on the page, and whether rows show location instead of assignment.
struct CrewView {
  CategoryPictures pictures;
  int category = 1;
  int first = 0;
  bool location = false;
};
CrewView g_crew;

// Hover handler of the category button: it runs the category menu and turns a pick into
// kCategoryBase plus the category, which crew_page's loop decodes; no pick gives 0.
int category_button(HotSpot) {
  const int c = CategoryMenu(g_crew.pictures, true);
  return c >= 1 ? kCategoryBase + c : 0;
}

// Width from the category's left edge to the right end of the assignment column; step_row uses it
// to wipe exactly one row.
int table_width(const CrewCategory& c) { return assignment_left(c) + kAssignmentWidth - c.left; }

// Clearing layer 3 first lets this run again on every page step or heading switch without piling
// up duplicate spots; the page arrows are added only when crew_arrows reports them shown.
void draw_arrows() {
  ClearHotSpots(kArrowLayer, false);
  const CrewCategory* c = crew_category(g_crew.category);
  // The heading switch between the assignment and the location view.
  fg_usecolour(roster::kHeadingColour);
  const char* heading = g_crew.location ? "LOCATION" : "ASSIGNMENT";
  AddTextButton(kArrowLayer, c->heading_y + 14, assignment_left(*c) + kAssignmentWidth, kJustifyRight, heading,
                kHeadingSwitch, nullptr);
  const PageArrows a = crew_arrows(g_crew.category, g_crew.first);
  if (!a.shown) return;
  ShowArrowPair({a.x, a.previous_y, a.x, a.next_y, a.previous_active, a.next_active, kPagePrevious, kPageNext},
                kArrowLayer);
}

// Crew index of a visible row, e.g. first_member 20, first 8 and row 2 give member 30.
int member_of(int row_on_page) { return crew_category(g_crew.category)->first_member + g_crew.first + row_on_page; }

// One row: its texts and, with factors shown, its two buttons (spots added
// when asked).
void draw_row(int r, bool add_spots) {
  const CrewCategory& c = *crew_category(g_crew.category);
  const int member = member_of(r), y = row_y(c, r);
  draw(crew_row(*Game, g_crew.category, member, g_crew.first + r, y, g_crew.location));
  // Rows without assignment buttons stop after their texts.
  if (!has_assignment_buttons(*Game, member, g_crew.location)) return;
  const int x = assignment_left(c);
  const Picture& previous = Shared().arrows[0][1];
  const Picture& next = Shared().arrows[1][1];
  // Spot results pair up per row, 2r for previous and 2r+1 for next: row 3 gives 2006 and 2007.
  // Redraws of a single row pass false so the row's existing spots are not added twice.
  if (add_spots) {
    AddPictureHotSpot(previous, y, x, kRowLayer, kRowBase + 2 * r, nullptr);
    AddPictureHotSpot(next, y, x + kArrowGap, kRowLayer, kRowBase + 2 * r + 1, nullptr);
  } else {
    DrawPicture(previous, y, x, true);
    DrawPicture(next, y, x + kArrowGap, true);
  }
}

// Wipes from the first row down to the panel bottom, then draws rows until the page is full or the
// category runs out, e.g. count 13, 10 rows per page, first 10 gives 3 rows.
void draw_rows() {
  const CrewCategory& c = *crew_category(g_crew.category);
  ClearHotSpots(kRowLayer, false);
  const int top = row_y(c, 0);
  RestoreBackground(top, kPanelLeft, kPanelTop + kPanelRows - top, kPanelColumns);
  if (!Game) return;
  for (int r = 0; r < c.rows_per_page && g_crew.first + r < c.count; ++r) draw_row(r, true);
}

// Switching category always returns to its first page; the mouse is hidden while the panel is
// redrawn and shown again at the end.
void show_category(int category) {
  g_crew.category = category;
  g_crew.first = 0;
  fg_mousevisible(0);
  ClearHotSpots(kButtonLayer, true);
  RestoreBackground(kPanelTop, kPanelLeft, kPanelRows, kPanelColumns);
  HotSpot* button = AddPictureHotSpot(g_crew.pictures.pair[category][1], 26, 183, kButtonLayer, 0, category_button);
  if (button) button->flags |= kActOnHover | kResultEndsLoop;
  draw(crew_headings(category));
  draw_arrows();
  draw_rows();
  fg_mousevisible(1);
}

// A row's arrows step that member's assignment; only when NextAssignment reports a change is the
// row wiped, with 2 pixels of margin each side, and redrawn.
void step_row(int r, int step) {
  const CrewCategory& c = *crew_category(g_crew.category);
  if (!Game || !NextAssignment(*Game, member_of(r), g_crew.category, step)) return;
  changed();
  fg_mousevisible(0);
  RestoreBackground(row_y(c, r), c.left - 2, c.row_height, table_width(c) + 4);
  draw_row(r, false);
  fg_mousevisible(1);
}

}  // namespace

// Each visit starts on category 1 in assignment view.
int crew_page() {
  page_entry("tac-cre.pcx");
  LoadCategoryPictures(view().library, g_crew.pictures);
  g_crew.location = false;
  show_category(1);
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    const CrewCategory& c = *crew_category(g_crew.category);
    if (result > kCategoryBase && result <= kCategoryBase + kCategories) {
      if (result - kCategoryBase != g_crew.category) show_category(result - kCategoryBase);
    } else if (result == kPagePrevious || result == kPageNext) {
      fg_mousevisible(0);
      // Paging back is clamped at 0, e.g. first 5 with 10 rows per page gives 0.
      g_crew.first = std::max(0, g_crew.first + (result == kPageNext ? c.rows_per_page : -c.rows_per_page));
      draw_arrows();
      draw_rows();
      fg_mousevisible(1);
    } else if (result == kHeadingSwitch) {
      fg_mousevisible(0);
      g_crew.location = !g_crew.location;
      changed();
      // The heading strip is wiped before redrawing because the two headings differ in width.
      RestoreBackground(c.heading_y + 12, assignment_left(c), 16, kAssignmentWidth + 3);
      draw_arrows();
      draw_rows();
      fg_mousevisible(1);
    } else if (result >= kRowBase && result < kRowBase + 2 * 20) {
      // Row results decode to a row and a direction: 2007 gives row 3, step +1; an even result
      // steps -1.
      step_row((result - kRowBase) / 2, (result - kRowBase) % 2 ? 1 : -1);
    } else {
      // Any other result leaves the page and is returned to the caller.
      break;
    }
  }
  ClearHotSpots(2, true);
  FreeCategoryPictures(g_crew.pictures);
  return result;
}

}  // namespace fe::tactical
