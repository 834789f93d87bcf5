// The rules of the LOGISTIX screen, apart from its drawing: the frame's page
// spots, the power page's rows and steps, the part colours, and the cargo
// page's categories, bays and jettison.
#pragma once
#include <string>
#include <vector>

#include "frontend/screens/roster/roster_pages.h"

class GameState;

namespace fe::logistix {

using roster::PageLayout;
using roster::PageText;

// The ship system that is the logistics computer (the engineering console).
inline constexpr int kLogisticsComputer = 31;
enum PageId { kEngineeringPage = 1, kCargoPage = 2, kPowerPage = 3 };

// The three page spots on the tabs, y 437..468.
struct PageSpot {
  int id, left, right;
};
inline constexpr int kPageSpotTop = 437, kPageSpotBottom = 468;
inline constexpr PageSpot kPageSpots[3] = {{kEngineeringPage, 16, 79}, {kCargoPage, 79, 137}, {kPowerPage, 137, 202}};
// Below 15 % the screen turns red monochrome, but still works.
bool computer_damaged(const GameState& g);

// ---- Power page.
inline constexpr int kConsumers = 19;
inline constexpr int kSliderX = 505, kSliderWidth = 90;
// The decrease spot is the slider's left part, the increase spot the rest.
inline constexpr int kDecreaseLeft = 495, kDecreaseRight = 535, kIncreaseLeft = 536, kIncreaseRight = 594;
inline constexpr int kLowPowerColour = 251;
int consumer_row_y(int i);  // 74 + 17 i
int slider_y(int i);        // 73 + 17 i
// The nine totals and the three fuel rows with the headings.
PageLayout power_totals(const GameState& g);
// A consumer's row: its name and its allocation (" %d", or "OFF" in red).
PageLayout consumer_row(const GameState& g, int i);
// The slider's fill in percent of its width (allocation x 100 / full).
int slider_fill(const GameState& g, int i);
// The pixels of the slider filled at fill percent, step of steps of the
// entry sweep (steps 10: the whole fill).
int slider_pixels(int fill, int step = 10, int steps = 10);
// The power one increase needs: the least allocation from below it, else 1;
// 0 when the consumer is at its full allocation.
int increase_need(const GameState& g, int i);
bool can_increase(const GameState& g, int i);
bool can_decrease(const GameState& g, int i);
// One step; false when the rule refuses it (nothing changes).
bool increase_power(GameState& g, int i);
bool decrease_power(GameState& g, int i);

// ---- Parts.
// Nothing needed: 252; fewer on board than needed: 251; else 253.
int PartColour(int needed, int on_board);

// ---- Cargo page.
inline constexpr int kCargoCategories = 7, kCargoRows = 21;
struct CargoCategory {
  int first, last;  // ItemsTable indexes, inclusive
};
inline constexpr CargoCategory kCargoRanges[kCargoCategories] = {{0, 41},    {42, 82},   {83, 94},  {95, 256},
                                                                 {257, 310}, {311, 330}, {331, 340}};
inline constexpr int kBayCapacity[4] = {7500, 7500, 250, 250};
// The listed items of a category: its whole range, or for category 6 only
// those on board.
std::vector<int> cargo_items(const GameState& g, int category);
// The name a list shows: the item's, or the fixed name in category 6.
std::string cargo_name(int item);
int cargo_row_y(int row);  // 75 + 15 row
// The rows from first (at most 21): name and count, grey without a count.
PageLayout cargo_rows(const GameState& g, int category, int first);
bool cargo_previous(int first);
bool cargo_next(const GameState& g, int category, int first);
// The four bays: labels (the selected item's bay yellow), free space; the
// selected item -1 for none.
PageLayout bay_texts(const GameState& g, int selected_item);
int bay_gauge(const GameState& g, int bay);  // percent filled
// The jettison panel's texts for an item and quantity.
PageLayout jettison_texts(const GameState& g, int item, int quantity);
bool jettison_minus(int quantity);
bool jettison_plus(const GameState& g, int item, int quantity);
// Removes quantity of the item (at most what is aboard); its bay space is freed.
void jettison(GameState& g, int item, int quantity);

}  // namespace fe::logistix
