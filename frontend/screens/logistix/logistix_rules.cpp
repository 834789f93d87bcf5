/*
 * Builds the LOGISTIX pages' texts as PageLayout lists (text, position, colour, justification,
 * small font) from the GameState and applies the power, cargo and jettison rules that the page
 * code calls. The power page reads totals from power_figures and per-consumer allocations, and
 * turns them into rows and slider widths. Clicks go through increase_power and decrease_power,
 * which check can_increase or can_decrease before changing the allocation by one step. The cargo
 * page lists a category's items 21 rows at a time, shows bay space, and removes items through
 * jettison. Only increase_power, decrease_power and jettison change the state.
 */
#include "frontend/screens/logistix/logistix_rules.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"

namespace fe::logistix {

namespace {

// Justification codes stored in PageText: 0 left, 1 right (x is the right edge), 2 centred on x.
constexpr int kLeft = 0, kRight = 1, kCentre = 2;
constexpr int kLabelColour = 247, kValueColour = 250, kHeadingColour = 252;

// Appends one text to the layout in the small font; drawing order is the order of the calls.
void add(PageLayout& l, std::string text, int x, int y, int colour, int justify = kLeft) {
  l.texts.push_back(PageText{std::move(text), x, y, colour, justify, roster::kSmallFont});
}

// Values carry a leading space, so 13 becomes " 13".
std::string number(int v) { return base::strprintf(" %d", v); }

}  // namespace

bool computer_damaged(const GameState& g) {
  // Reads the logistics computer's integrity byte; 14 or less counts as damaged.
  return g.u8(GameState::system_offset(kLogisticsComputer) + gs::kSysIntegrity) < 15;
}

// ---- Power page.

int consumer_row_y(int i) { return 74 + 17 * i; }
int slider_y(int i) { return 73 + 17 * i; }

PageLayout power_totals(const GameState& g) {
  PageLayout l;
  const PowerFigures f = power_figures(g);
  add(l, "POWER USAGE TOTALS", 155, 60, kHeadingColour, kCentre);
  static const char* const kLabels[9] = {"NUCLEAR SPACE REACTOR POWER", "NUCLEAR SPACE REACTOR OUTPUT",
                                         "SOLAR SPACE REACTOR POWER",   "SOLAR SPACE REACTOR OUTPUT",
                                         "CURRENT POWER OUTPUT",        "MAXIMUM POWER REQUIRED",
                                         "MINIMUM POWER REQUIRED",      "CURRENT POWER USAGE",
                                         "AVAILABLE POWER UNITS"};
  // Kept in the same order as kLabels, so value i is printed beside label i; index 8 is the
  // available power.
  const int values[9] = {g.i16(gs::kNuclearPower), f.nuclear_output,   g.i16(gs::kSolarPower),
                         f.solar_output,           f.output,           f.maximum_required,
                         f.minimum_required,       f.usage,            f.available};
  for (int i = 0; i < 9; ++i) {
    const int y = 98 + 17 * i;
    add(l, kLabels[i], 30, y, kLabelColour);
    // Only the available-power value can turn red, and only below 100 units; the other values keep
    // the value colour.
    add(l, number(values[i]), 280, y, i == 8 && f.available < 100 ? kLowPowerColour : kValueColour, kRight);
  }
  add(l, "FUEL STORAGE LEVELS", 155, 320, kHeadingColour, kCentre);
  struct Fuel {
    const char* name;
    const char* role;
    int item;
  };
  // The item numbers are items-table indexes passed as they are to quantity_of.
  static const Fuel kFuels[3] = {{"RADINE", "(REACTOR)", 71}, {"PLUTONIUM", "(SHIELD)", 67}, {"IRIDIUM", "(CLOAK)", 58}};
  for (int k = 0; k < 3; ++k) {
    const int y = 340 + 17 * k;
    add(l, kFuels[k].name, 30, y, kLabelColour);
    add(l, kFuels[k].role, 100, y, kLabelColour);
    add(l, number(quantity_of(g, kFuels[k].item)), 280, y, kValueColour, kRight);
  }
  return l;
}

PageLayout consumer_row(const GameState& g, int i) {
  PageLayout l;
  const int y = consumer_row_y(i);
  add(l, std::string(power_table(i).name()), 320, y, kLabelColour);
  const int a = allocation(g, i);
  // An allocation of 0 is shown as a red "OFF" in place of a number.
  if (a == 0)
    add(l, "OFF", 612, y, kLowPowerColour, kRight);
  else
    add(l, number(a), 612, y, kValueColour, kRight);
  return l;
}

int slider_fill(const GameState& g, int i) {
  const int full = power_table(i).full_allocation();
  // Guards the division: a consumer with no full allocation shows an empty slider.
  if (full <= 0) return 0;
  // Percent of the full allocation, rounded down; with full 13 and allocation 5, 500 / 13 gives
  // 38.
  return std::clamp(allocation(g, i) * 100 / full, 0, 100);
}

int slider_pixels(int fill, int step, int steps) {
  if (steps <= 0) return 0;
  // Scales the fill by the sweep's progress, then to pixels, in integers: fill 50 at step 5 of 10
  // gives 25 percent, and 90 * 25 / 100 = 22 pixels; at step 10 it gives 45.
  const int shown = std::clamp(fill, 0, 100) * std::clamp(step, 0, steps) / steps;
  return kSliderWidth * shown / 100;
}

// Out-of-range consumers need nothing, so the can_ checks refuse them.
int increase_need(const GameState& g, int i) {
  if (i < 0 || i >= kConsumers) return 0;
  const PowerRecord p = power_table(i);
  const int a = allocation(g, i);
  if (a >= p.full_allocation()) return 0;
  // With least 5 and full 13: allocation 0 needs 5, 5 through 12 need 1, and 13 needs 0.
  return a < p.least_allocation() ? p.least_allocation() : 1;
}

bool can_increase(const GameState& g, int i) {
  const int need = increase_need(g, i);
  // A need of 0 (full, or out of range) refuses even with power to spare.
  return need > 0 && available_power(g) >= need;
}

bool can_decrease(const GameState& g, int i) { return i >= 0 && i < kConsumers && allocation(g, i) > 0; }

bool increase_power(GameState& g, int i) {
  if (!can_increase(g, i)) return false;
  // The step passed is always 1; how far the allocation actually moves is up to change_allocation.
  change_allocation(g, i, 1);
  return true;
}

bool decrease_power(GameState& g, int i) {
  if (!can_decrease(g, i)) return false;
  change_allocation(g, i, -1);
  return true;
}

// ---- Parts.

int PartColour(int needed, int on_board) {
  // 252 when the part is not needed, 251 when fewer are on board than needed, else 253.
  if (needed <= 0) return 252;
  return on_board < needed ? 251 : 253;
}

// ---- Cargo page.

std::vector<int> cargo_items(const GameState& g, int category) {
  std::vector<int> items;
  // An unknown category gives an empty list, so paging and rows show nothing.
  if (category < 0 || category >= kCargoCategories) return items;
  for (int i = kCargoRanges[category].first; i <= kCargoRanges[category].last; ++i)
    if (category != 6 || quantity_of(g, i) > 0) items.push_back(i);
  return items;
}

std::string cargo_name(int item) {
  static const char* const kFixed[10] = {
      "HYPERION SUBSPACE DEVICE",   "TACYON ANAGRAM SHIELD", "TRANS-MATRIX CLOAKING DEVICE", "R.A.N.D.O.M. WEAPON",
      "R.A.N.D.O.M. DECODER",       "KARANIAN MACH IV REACTOR", "ENHANCED NAVIGATION MODULE", "CELESTIAL ORB",
      "J.A.C.",                     "PHASED ARRAY IOD"};
  // Items 331..340 map in order onto the ten fixed names; all other items use the items table's
  // name.
  if (item >= kCargoRanges[6].first && item <= kCargoRanges[6].last) return kFixed[item - kCargoRanges[6].first];
  return std::string(items_table(item).name());
}

int cargo_row_y(int row) { return 75 + 15 * row; }

PageLayout cargo_rows(const GameState& g, int category, int first) {
  PageLayout l;
  const std::vector<int> items = cargo_items(g, category);
  // Stops after 21 rows or at the list's end. A negative first leaves the leading row slots blank,
  // so first = -2 starts the list on row 2.
  for (int r = 0; r < kCargoRows && first + r < int(items.size()); ++r) {
    if (first + r < 0) continue;
    const int item = items[size_t(first + r)];
    const int count = quantity_of(g, item);
    // Items with a count of 0 stay listed but drawn in grey (248).
    const int colour = count > 0 ? kLabelColour : 248;
    add(l, cargo_name(item), 44, cargo_row_y(r), colour);
    // The count is padded to five characters plus a space and right-justified at x 297, e.g. "
    // 20 ".
    add(l, base::strprintf("%5d ", count), 297, cargo_row_y(r), colour, kRight);
  }
  return l;
}

bool cargo_previous(int first) { return first > 0; }

bool cargo_next(const GameState& g, int category, int first) {
  // True while items remain beyond the visible window. Category 3 holds 162 items (95..256): first
  // 126 gives 147 < 162, true; first 147 gives 168, false.
  return first + kCargoRows < int(cargo_items(g, category).size());
}

PageLayout bay_texts(const GameState& g, int selected_item) {
  PageLayout l;
  static const char* const kBays[4] = {"Cargo Bay 1:", "Cargo Bay 2:", "Weapon Bay 1:", "Weapon Bay 2:"};
  // The selected item's storage place picks which bay label turns yellow; -1 highlights none.
  const int selected_bay = selected_item >= 0 ? items_table(selected_item).storage_place() : -1;
  for (int b = 0; b < 4; ++b) {
    const int y = 90 + 25 * b;
    const int colour = b == selected_bay ? 253 : 250;
    add(l, kBays[b], 340, y, colour);
    add(l, base::strprintf("%d", g.bay_free(b)), 590, y, colour, kRight);
  }
  return l;
}

int bay_gauge(const GameState& g, int bay) {
  if (bay < 0 || bay > 3) return 0;
  const int cap = kBayCapacity[bay];
  // Percent used, not free: a 250-unit bay with 200 free gives 50 * 100 / 250 = 20.
  return std::clamp((cap - g.bay_free(bay)) * 100 / cap, 0, 100);
}

PageLayout jettison_texts(const GameState& g, int item, int quantity) {
  PageLayout l;
  add(l, base::strprintf("%s  %d", cargo_name(item).c_str(), quantity_of(g, item)), 340, 275, 253);
  add(l, "Quantity to Jettison:", 340, 300, kLabelColour);
  add(l, base::strprintf("%d", quantity), 536, 300, 253);
  return l;
}

// Minus needs at least 2, so the chosen quantity never drops below 1; plus stops at the quantity
// aboard.
bool jettison_minus(int quantity) { return quantity >= 2; }

bool jettison_plus(const GameState& g, int item, int quantity) { return quantity < quantity_of(g, item); }

void jettison(GameState& g, int item, int quantity) {
  // Never removes more than is aboard; a quantity of 0 or less changes nothing.
  const int n = std::min(quantity, quantity_of(g, item));
  if (n > 0) change_quantity(g, item, -n);
}

}  // namespace fe::logistix
