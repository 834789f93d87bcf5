// The rules of the TRADECOM screen, apart from its drawing: the trade
// categories and their rows, buying, selling and recruiting, the contraband
// search on entry, the parts the repairs need, the item details and the
// information page's texts.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "frontend/screens/roster/roster_pages.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"

namespace fe::tradecom {

using roster::PageLayout;

enum PageId { kTradePage = 1, kInformationPage = 2 };
// The two page spots along the bottom, y 436..465.
struct PageSpot {
  int id, left, right;
};
inline constexpr int kPageSpotTop = 436, kPageSpotBottom = 465;
inline constexpr PageSpot kPageSpots[2] = {{kTradePage, 15, 109}, {kInformationPage, 109, 202}};

// ---- Categories and rows.
inline constexpr int kCategories = 7, kPersonnelCategory = 6, kRowsShown = 15;
inline constexpr int kRowTop = 110, kRowHeight = 15, kBuyX = 412, kSellX = 460;
inline constexpr int kCategoryTop = 40, kCategoryLeft = 230;
struct ItemRange {
  int first, last;  // inclusive
};
// Category 0..6 (6: the four positions that take recruits); 0..41 otherwise.
ItemRange category_items(int category);
// The first row after a scroll step of 15 within the category (unchanged
// for personnel, which always shows its four rows).
int scrolled_first(int category, int first, int step);

// The docked shuttle whose cargo the page trades (0..3), -1 for the ship.
int trading_shuttle(const GameState& g);
// The label over the on-board column: "KOLVARAN" or "SHUTTLE %d".
std::string on_board_label(const GameState& g);
// Quantity on board: the ship's (always for people) or the docked shuttle's cargo.
int on_board(const GameState& g, int item);

// Units of each item (0..357) the repairs of every craft not destroyed need.
using PartsNeed = std::array<int, kItemSlots>;
PartsNeed parts_need(const GameState& g);

struct TradeRow {
  int item = 0;
  int colour = 8;         // 250 with stock or something on board, else 8
  bool active = false;    // its buttons
  bool can_sell = false;  // people are only recruited
  PageLayout texts;
};
TradeRow trade_row(const GameState& g, const PartsNeed& need, int item, int y);
PageLayout trade_headings(const GameState& g, int category);
inline int row_y(int row) { return kRowTop + kRowHeight * row; }

// ---- Trading: nullopt when done, else the refusal.
RuleText buy(GameState& g, int item);
RuleText sell(GameState& g, int item);
// "FINANCES: %ld".
std::string finances_text(const GameState& g);

// ---- Entry.
// Contraband goes when the location is legal (security 0): from the ship,
// its shuttles and ATVs aboard with the ship active; from the shuttle and its
// ATV with a shuttle active; no search with an interceptor or ATV active.
// True when anything was found and taken.
bool remove_contraband(GameState& g, int security);
// The consequence: one violation and the two entries of the player log.
void report_contraband(GameState& g);

// ---- Details (the item under the pointer) and the information page.
PageLayout item_details(int item);
// Texts of a planet record's letters ("Unknown" for any other letter).
const char* planet_type_text(char letter);
const char* weather_text(char letter);
const char* temperature_text(char letter);
// The star system and planet blocks for PlanetTable location and StarTable
// star (-1: that block is left out).
PageLayout information_page(const GameState& g, int location, int star);

}  // namespace fe::tradecom
