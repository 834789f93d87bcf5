// The trade page: a category's rows with their buy (or recruit) and sell
// buttons under the auto-repeat, the details of the row under the pointer,
// the bays and the finances.
#include <algorithm>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/tradecom/tradecom_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/dropdown.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/toolkit/tips.h"
#include "frontend/world/craft.h"
#include "frontend/world/stores.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe::tradecom {

namespace {

using namespace platform;

// Results of the page's own spots: far from any ScreenCode or page id.
enum : int32_t { kPagePrevious = 1001, kPageNext = 1002, kCategoryBase = 1100, kRowBase = 2000, kBuyBase = 2100,
                 kSellBase = 2200 };
enum Layers { kButtonLayer = 2, kArrowLayer = 3, kRowLayer = 4, kTradeLayer = 5 };
constexpr int kListLeft = 40, kListColumns = 550, kArrowX = 600;
constexpr int kHeadingTop = 70, kHeadingRows = 34;
constexpr int kDetailsTop = 350, kDetailsLeft = 340, kDetailsRows = 101, kDetailsColumns = 291;
constexpr int kBaysTop = 343, kBaysLeft = 38, kBayLabelX = 40, kBayFreeX = 222, kGaugeX = 228, kBayStep = 13;
constexpr int kFinancesX = 172, kFinancesY = 414;
constexpr int kTipX = 470, kTipY = 435, kTipColour = 254, kBayColour = 250;

// The page's state, shared by every drawing routine and spot handler. show_category resets it, and
// the scroll arrows change only first.
struct TradeView {
  int category = 0;
  int first = 0;
  // show_category sets this back to -1, so the first hover after a category change always draws.
  int details = -1;  // the item whose details are shown
  PartsNeed need{};
  Picture button;  // the current category's band
};
TradeView g_trade;

// Maps a shown row to an item number: the category's first item, plus the scroll offset, plus the
// row. For example, with a range starting at 42, first at 0 and row 3, the item is 45.
int item_of(int row) { return category_items(g_trade.category).first + g_trade.first + row; }
// False past the category's last item, so draw_rows, which stops at the first false row, draws a
// shorter last page.
bool row_shown(int row) { return row >= 0 && row < kRowsShown && item_of(row) <= category_items(g_trade.category).last; }
// The strip picture stacks kCategories bands from top to bottom, and each band is this
// whole-number share of its height.
int band_rows() { return view().categories[0].rows / kCategories; }

// The hover handler of the current category's band. It opens the dropdown over the whole strip and
// returns kCategoryBase plus the chosen index. With kResultEndsLoop set, that result ends the
// screen loop; 0 keeps it running.
int category_button(HotSpot) {
  const Picture& normal = view().categories[0];
  const int band = band_rows();
  // A strip shorter than kCategories rows gives zero-height bands, so no dropdown is opened.
  if (band == 0) return 0;
  // The pointer may wander a little around the strip, as on the crew pages.
  const PointerBox box{kCategoryTop - 5, kCategoryLeft - 5, kCategoryTop + normal.rows + 10,
                       kCategoryLeft + normal.columns + 10};
  const int c = DropDownMenu(normal, view().categories[1], kCategoryTop, kCategoryLeft, kCategories, 0, band, box);
  return c >= 0 ? kCategoryBase + c : 0;
}

// Copies the empty gauge and paints the left share of the full one over it. The percentage is
// worked out in 64 bits, then clamped to 0..100, and a capacity of 0 gives an empty gauge. For
// example, 1875 used of 7500 is 25%, so a full gauge 80 columns wide would paint 20 of them.
void draw_gauge(int top, int left, int used, int capacity) {
  const Picture& empty = view().gauge[0];
  const Picture& full = view().gauge[1];
  Picture gauge;
  NewPicture(gauge, empty.pixels.data(), empty.rows, empty.columns);
  const int percent = capacity > 0 ? int(std::clamp<int64_t>(int64_t(used) * 100 / capacity, 0, 100)) : 0;
  BlitPicture(gauge, full, 0, 0, full.rows, full.columns * percent / 100, 0, 0, false);
  DrawPicture(gauge, top, left, false);
  FreePicture(gauge);
}

// The ship's four bays and, for a docked shuttle, its room; the finances under them.
void draw_bays() {
  static const char* const kBays[4] = {"Cargo Bay 1:", "Cargo Bay 2:", "Weapon Bay 1:", "Weapon Bay 2:"};
  static const int kCapacity[4] = {7500, 7500, 250, 250};
  // The area from the bays down to 16 rows below the finances line is restored first, so old
  // figures vanish even when there is no game.
  RestoreBackground(kBaysTop, kBaysLeft, kFinancesY + 16 - kBaysTop, 300);
  if (!Game) return;
  fg_usecolour(kBayColour);
  auto line = [](int i, const std::string& label, int free, int capacity) {
    const int y = kBaysTop + 2 + kBayStep * i;
    DrawText(label.c_str(), kBayLabelX, y);
    DrawText(base::strprintf("%d", free).c_str(), kBayFreeX, y, kJustifyRight);
    // The gauge shows the used room, which is the capacity less the free room.
    draw_gauge(y + 2, kGaugeX, capacity - free, capacity);
  };
  for (int b = 0; b < 4; ++b) line(b, kBays[b], Game->bay_free(b), kCapacity[b]);
  // The fifth line appears only while the active craft is a shuttle, measured against a room of
  // 2000.
  if (const int s = trading_shuttle(*Game); s >= 0) line(4, craft_label(kLabelShuttle, s) + ":", shuttle_free(*Game, s), 2000);
  SelectFont(view().crystal);
  fg_usecolour(kBayColour);
  DrawText(finances_text(*Game).c_str(), kFinancesX, kFinancesY, kJustifyCentre);
  // The shared font is selected again so later text is not drawn in the finances font.
  SelectFont(Shared().font);
}

// A row's texts and button pictures (its spots stay as they are).
void draw_row(int row) {
  // Nothing is restored here, so callers clear the row's strip first.
  if (!Game || !row_shown(row)) return;
  const int y = row_y(row);
  const TradeRow r = trade_row(*Game, g_trade.need, item_of(row), y);
  DrawPageLayout(r.texts, view().cognac);
  // Personnel rows show the recruit picture in the buy slot and get no sell picture, because their
  // can_sell is false.
  const int buy = g_trade.category == kPersonnelCategory ? kRecruitButton : kBuyButton;
  DrawPicture(view().buttons[buy][r.active ? 1 : 0], y, kBuyX, true);
  if (r.can_sell) DrawPicture(view().buttons[kSellButton][r.active ? 1 : 0], y, kSellX, true);
}

// A repeated hover on the same item returns at once, so the details are not redrawn while the
// pointer rests. Any refusal tip is hidden before the panel is redrawn.
void show_details(int item) {
  if (item == g_trade.details) return;
  g_trade.details = item;
  fg_mousevisible(0);
  HideTip();
  RestoreBackground(kDetailsTop, kDetailsLeft, kDetailsRows, kDetailsColumns);
  DrawPageLayout(item_details(item), view().cognac);
  fg_mousevisible(1);
}

int row_hover(HotSpot s) {
  // The row index comes back from the spot id, kRowBase plus the row, set in draw_rows. Returning
  // 0 keeps the loop running.
  show_details(item_of(s.id - kRowBase));
  return 0;
}

// One unit bought or sold per call; the auto-repeat calls again while held.
void trade(int row, bool buying) {
  if (!Game || !row_shown(row)) return;
  const int item = item_of(row);
  // A row with neither market stock nor anything held does nothing, without a tip.
  if (!trade_row(*Game, g_trade.need, item, row_y(row)).active) return;
  const RuleText refusal = buying ? buy(*Game, item) : sell(*Game, item);
  fg_mousevisible(0);
  // A refusal is shown as a tip centred on kTipX and leaves the row as it was. On success, only
  // the row and the bays are redrawn.
  if (refusal) {
    fg_usecolour(kTipColour);
    ShowTip(kTipY, kTipX - TextWidth(refusal->c_str()) / 2, refusal->c_str());
  } else {
    RestoreBackground(row_y(row), kListLeft, kRowHeight, kListColumns);
    draw_row(row);
    draw_bays();
  }
  fg_mousevisible(1);
}

int buy_button(HotSpot s) {
  trade(s.id - kBuyBase, true);
  return 0;
}

int sell_button(HotSpot s) {
  trade(s.id - kSellBase, false);
  return 0;
}

// The personnel category never scrolls, because scrolled_first always gives 0 for it, so its arrow
// column is just blanked. For other categories, each arrow is enabled only when scrolling that way
// would change first.
void draw_arrows() {
  ClearHotSpots(kArrowLayer, false);
  if (g_trade.category == kPersonnelCategory) {
    RestoreBackground(row_y(0), kArrowX, kRowHeight * kRowsShown, 20);
    return;
  }
  const int first = g_trade.first;
  ShowArrowPair({kArrowX, row_y(0), kArrowX, row_y(kRowsShown - 1), scrolled_first(g_trade.category, first, -1) != first,
                 scrolled_first(g_trade.category, first, 1) != first, kPagePrevious, kPageNext},
                kArrowLayer);
}

// The rows from the first shown, with their detail spots and buttons.
void draw_rows() {
  // Both spot layers are cleared so spots from the previous page or category cannot outlive the
  // rows they belong to.
  ClearHotSpots(kRowLayer, false);
  ClearHotSpots(kTradeLayer, false);
  RestoreBackground(row_y(0), kListLeft, kRowHeight * kRowsShown, kListColumns);
  if (!Game) return;
  const bool people = g_trade.category == kPersonnelCategory;
  const int button_rows = view().buttons[0][0].rows, button_columns = view().buttons[0][0].columns;
  for (int r = 0; row_shown(r); ++r) {
    const int y = row_y(r);
    // The row's details spot spans x 55 to 400 and acts on hover alone, which is how moving the
    // pointer over a row shows its details.
    if (HotSpot* h = AddHotSpot(kRowLayer, y, 55, y + kRowHeight - 1, 400, kRowBase + r, row_hover)) h->flags |= kActOnHover;
    AddHotSpot(kTradeLayer, y, kBuyX, y + button_rows - 1, kBuyX + button_columns - 1, kBuyBase + r, buy_button);
    if (!people)
      AddHotSpot(kTradeLayer, y, kSellX, y + button_rows - 1, kSellX + button_columns - 1, kSellBase + r, sell_button);
    draw_row(r);
  }
}

// Switches the page to a category. It resets the scroll and the details, and takes the parts need
// once from the game for the rows to show. It rebuilds the category button from the strip, then
// redraws the headings, arrows, rows and bays in that order while the pointer is hidden.
void show_category(int category) {
  g_trade.category = category;
  g_trade.first = 0;
  g_trade.details = -1;
  if (Game) g_trade.need = parts_need(*Game);
  fg_mousevisible(0);
  ClearHotSpots(kButtonLayer, true);
  RestoreBackground(kCategoryTop, kCategoryLeft, band_rows(), view().categories[0].columns);
  RestoreBackground(kHeadingTop, kListLeft, kHeadingRows, kListColumns);
  // The current category's band of the strip is the button.
  Picture& button = g_trade.button;
  FreePicture(button);
  NewPicture(button, nullptr, band_rows(), view().categories[0].columns);
  // The band for the category starts at category times band_rows. For example, with bands 20 rows
  // tall, category 2 copies strip rows 40 to 59.
  BlitPicture(button, view().categories[0], category * band_rows(), 0, band_rows(), button.columns, 0, 0, false);
  if (HotSpot* b = AddPictureHotSpot(button, kCategoryTop, kCategoryLeft, kButtonLayer, 0, category_button))
    b->flags |= kActOnHover | kResultEndsLoop;
  if (Game) DrawPageLayout(trade_headings(*Game, category), view().cognac);
  draw_arrows();
  draw_rows();
  draw_bays();
  fg_mousevisible(1);
}

}  // namespace

// Runs the trade page until a result it does not handle. Category results switch the page, unless
// the category is already shown, and arrow results scroll by a page. Anything else, such as a page
// spot or a menu choice, is returned after the tip is hidden and the button picture freed.
int trade_page(bool enter) {
  if (enter) page_entry("tra-trad.pcx");
  show_category(0);
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    if (result >= kCategoryBase && result < kCategoryBase + kCategories) {
      if (result - kCategoryBase != g_trade.category) show_category(result - kCategoryBase);
    } else if (result == kPagePrevious || result == kPageNext) {
      fg_mousevisible(0);
      g_trade.first = scrolled_first(g_trade.category, g_trade.first, result == kPageNext ? 1 : -1);
      draw_arrows();
      draw_rows();
      fg_mousevisible(1);
    } else {
      break;
    }
  }
  HideTip();
  ClearHotSpots(2, true);
  FreePicture(g_trade.button);
  return result;
}

}  // namespace fe::tradecom
