// The cargo page: the category buttons along the top, a category's items
// with their counts, the four bays with their gauges, and the jettison
// panel of the chosen item.
#include <algorithm>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/logistix/logistix_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/stores.h"
#include "platform/fgemu.h"

namespace fe::logistix {

namespace {

using namespace platform;

// The ids RunScreenLoop returns: category buttons from 1100, the list arrows and panel buttons
// from 1110 in order, and items at 2000 plus the item number.
enum : int32_t {
  kCategoryBase = 1100,
  kListPrevious = 1110,
  kListNext,
  kMinus,
  kPlus,
  kAll,
  kOk,
  kCancel,
  kItemBase = 2000,
};
// Each part of the page has its own hotspot layer, so redrawing a part clears and rebuilds only
// that layer.
enum Layers { kCategoryLayer = 2, kListLayer = 3, kPanelLayer = 4 };
constexpr int kCategoryTop = 54, kCategoryLeft = 20, kCategoryStep = 40;
constexpr int kArrowX = 303, kListLeft = 40, kListRight = 300;
constexpr int kBaysTop = 86, kBaysLeft = 336, kBaysRows = 110, kBaysColumns = 290;
constexpr int kPanelTop = 270, kPanelLeft = 336, kPanelRows = 90, kPanelColumns = 290;

// Page state shared by the draw functions and the loop: the shown category, the first row shown,
// the chosen item (-1 for none), and the quantity to jettison.
struct CargoView {
  Picture categories[kCargoCategories];  // "lxrb%d.pcx"
  Picture gauge_empty, gauge_full;       // "slider05.pcx", "slider06.pcx"
  int category = 0;
  int first = 0;
  int item = -1;
  int quantity = 1;
};
CargoView g_cargo;

void draw_list() {
  const GameState& g = *Game;
  ClearHotSpots(kListLayer, false);
  // The whole list area is restored before drawing, so a shorter list leaves no old rows behind.
  RestoreBackground(cargo_row_y(0) - 2, kListLeft - 4, 15 * kCargoRows + 4, kListRight - kListLeft + 6);
  draw(cargo_rows(g, g_cargo.category, g_cargo.first));
  const std::vector<int> items = cargo_items(g, g_cargo.category);
  for (int r = 0; r < kCargoRows && g_cargo.first + r < int(items.size()); ++r) {
    const int item = items[size_t(g_cargo.first + r)];
    // Rows whose count is zero or less get no hotspot, so only items actually held can be chosen.
    if (quantity_of(g, item) <= 0) continue;
    const int y = cargo_row_y(r);
    AddHotSpot(kListLayer, y, kListLeft, y + 13, kListRight - 1, kItemBase + item, nullptr);
  }
  ShowArrowPair({kArrowX, cargo_row_y(0), kArrowX, cargo_row_y(kCargoRows - 1) - 2, cargo_previous(g_cargo.first),
                 cargo_next(g, g_cargo.category, g_cargo.first), kListPrevious, kListNext},
                kListLayer);
}

void draw_bays() {
  const GameState& g = *Game;
  RestoreBackground(kBaysTop, kBaysLeft, kBaysRows, kBaysColumns);
  draw(bay_texts(g, g_cargo.item));
  for (int b = 0; b < 4; ++b) {
    // Bay b's gauge sits at y 103 + 25*b. The full picture covers columns * bay_gauge / 100 of the
    // gauge: 50 percent of a 120-column picture draws 60 columns.
    const int y = 90 + 25 * b + 13;
    DrawPicture(g_cargo.gauge_empty, y, 340, false);
    draw_part(g_cargo.gauge_full, y, 340, g_cargo.gauge_full.columns * bay_gauge(g, b) / 100);
  }
}

void draw_panel() {
  ClearHotSpots(kPanelLayer, false);
  RestoreBackground(kPanelTop, kPanelLeft, kPanelRows, kPanelColumns);
  // With no item chosen, the panel is only cleared, and its layer is left without hotspots.
  if (g_cargo.item < 0) return;
  const GameState& g = *Game;
  draw(jettison_texts(g, g_cargo.item, g_cargo.quantity));
  ShowArrowPair({500, 298, 565, 298, jettison_minus(g_cargo.quantity), jettison_plus(g, g_cargo.item, g_cargo.quantity),
                 kMinus, kPlus},
                kPanelLayer);
  fg_usecolour(253);
  AddTextButton(kPanelLayer, 300, 590, kJustifyLeft, "ALL", kAll, nullptr);
  AddTextButton(kPanelLayer, 330, 400, kJustifyCentre, "OK", kOk, nullptr);
  AddTextButton(kPanelLayer, 330, 520, kJustifyCentre, "CANCEL", kCancel, nullptr);
}

void show_category(int c) {
  g_cargo.category = c;
  g_cargo.first = 0;
  g_cargo.item = -1;
  fg_mousevisible(0);
  draw_list();
  draw_bays();
  draw_panel();
  fg_mousevisible(1);
}

// list decides whether the item list is redrawn too. Bays and panel are always redrawn because
// they depend on the chosen item.
void redraw(bool list) {
  fg_mousevisible(0);
  if (list) draw_list();
  draw_bays();
  draw_panel();
  fg_mousevisible(1);
}

}  // namespace

int cargo_page() {
  page_entry("lx-car.pcx");
  for (int c = 0; c < kCargoCategories; ++c)
    LoadPicture(view().library, base::strprintf("lxrb%d.pcx", c).c_str(), g_cargo.categories[c], nullptr);
  LoadPicture(view().library, "slider05.pcx", g_cargo.gauge_empty, nullptr);
  LoadPicture(view().library, "slider06.pcx", g_cargo.gauge_full, nullptr);
  for (int c = 0; c < kCargoCategories; ++c)
    AddPictureHotSpot(g_cargo.categories[c], kCategoryTop, kCategoryLeft + kCategoryStep * c, kCategoryLayer,
                      kCategoryBase + c, nullptr);
  show_category(0);
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    GameState& g = *Game;
    if (result >= kCategoryBase && result < kCategoryBase + kCargoCategories) {
      show_category(result - kCategoryBase);
    } else if (result == kListPrevious || result == kListNext) {
      // Paging moves by a whole page of kCargoRows rows and is held at 0 going back.
      g_cargo.first = std::max(0, g_cargo.first + (result == kListNext ? kCargoRows : -kCargoRows));
      redraw(true);
    } else if (result >= kItemBase && result < kItemBase + kCargoItems) {
      g_cargo.item = result - kItemBase;
      // A newly chosen item starts at quantity 1. redraw(false) leaves the list as it is.
      g_cargo.quantity = 1;
      redraw(false);
    } else if (result == kMinus || result == kPlus || result == kAll) {
      // ALL takes the full count held. Minus and plus move by one only where jettison_minus and
      // jettison_plus allow it.
      const int count = quantity_of(g, g_cargo.item);
      if (result == kAll) g_cargo.quantity = count;
      if (result == kMinus && jettison_minus(g_cargo.quantity)) --g_cargo.quantity;
      if (result == kPlus && jettison_plus(g, g_cargo.item, g_cargo.quantity)) ++g_cargo.quantity;
      redraw(false);
    } else if (result == kOk) {
      // After a jettison the list is redrawn, because counts changed and an emptied item loses its
      // hotspot.
      jettison(g, g_cargo.item, g_cargo.quantity);
      g_cargo.item = -1;
      redraw(true);
    } else if (result == kCancel) {
      g_cargo.item = -1;
      redraw(false);
    } else {
      // Any other result ends the page and is handed back to the caller.
      break;
    }
  }
  // The hotspots are cleared before the category pictures they were built from are freed.
  ClearHotSpots(2, true);
  for (Picture& p : g_cargo.categories) FreePicture(p);
  FreePicture(g_cargo.gauge_empty);
  FreePicture(g_cargo.gauge_full);
  return result;
}

}  // namespace fe::logistix
