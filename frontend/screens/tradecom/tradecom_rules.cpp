/*
 * Holds the trade rules and the texts of the TRADECOM pages, with no drawing: category ranges and
 * scrolling, single-unit buying and selling, repair parts needed, the contraband search and the
 * text layouts. All state is read and written through GameState word offsets: market stock at
 * kMarketQuantity plus twice the item, funds at kFunds, and shuttle or ATV cargo at the craft's
 * offset plus its cargo base plus twice the item. When the active craft is a shuttle, cargo trades
 * go to that shuttle's words instead of the ship's quantities.
 */
#include "frontend/screens/tradecom/tradecom_rules.h"

#include <algorithm>
#include <cstdint>

#include "base/text.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/player_files.h"
#include "frontend/world/repair.h"
#include "frontend/world/seats.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace fe::tradecom {

namespace {

using namespace gs;
using roster::PageRule;
using roster::PageText;

constexpr int kHeadingColour = roster::kHeadingColour, kValueColour = roster::kValueColour;
constexpr int kActiveRow = 250, kEmptyRow = 8;
// The same item range as category 5, and the words cleared by the contraband search.
constexpr int kFirstContraband = 311, kLastContraband = 330;
// The largest signed 16-bit value, the cap for a stock word.
constexpr int kStockMax = 32767;

bool personnel(int item) { return item >= kFirstPersonnelItem; }

// Saturates instead of wrapping, so funds stay inside 32 bits however far a price moves them.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Each item has one 16-bit word, so item n lies 2n bytes past the craft's cargo base.
size_t shuttle_cargo(int shuttle, int item) { return GameState::shuttle_offset(shuttle) + kShCargo + 2 * size_t(item); }
size_t atv_cargo(int atv, int item) { return GameState::atv_offset(atv) + kAtvCargo + 2 * size_t(item); }

// Free seats of the shuttle: its twenty less those holding its code.
int free_seats(const GameState& g, int shuttle) {
  // The same code 327 plus the shuttle that add_one sends a recruit to, so seats taken by earlier
  // recruits are counted.
  const int code = 327 + shuttle;
  return seat_count(code) - seats_taken(g, code);
}

// With no trading shuttle, the ship's room_check must report 0. On a shuttle, a recruit needs both
// a recruit place and a free seat. A cargo item must be below kCargoItems, its word below the cap,
// and its displacement must fit in the free room.
bool room_for_one(const GameState& g, int item) {
  const int shuttle = trading_shuttle(g);
  if (shuttle < 0) return room_check(g, item, 1) == 0;
  if (personnel(item)) return std::min(recruit_places(g, item), free_seats(g, shuttle)) >= 1;
  if (item >= kCargoItems || g.i16(shuttle_cargo(shuttle, item)) >= kStockMax) return false;
  return shuttle_free(g, shuttle) >= items_table(item).displacement();
}

void add_one(GameState& g, int item) {
  const int shuttle = trading_shuttle(g);
  if (shuttle < 0) {
    change_quantity(g, item, 1);
  } else if (personnel(item)) {
    // The recruit boards the shuttle and takes one of its seats.
    const int slot = recruit_one(g, item);
    if (slot < 0) return;
    move_member(g, slot, 51 + shuttle);
    head_for(g, slot, 327 + shuttle, 51 + shuttle);
  } else {
    g.set_i16(shuttle_cargo(shuttle, item), g.i16(shuttle_cargo(shuttle, item)) + 1);
  }
}

// On a shuttle this always lowers the cargo word, since sell refuses personnel before calling it.
void remove_one(GameState& g, int item) {
  const int shuttle = trading_shuttle(g);
  if (shuttle < 0)
    change_quantity(g, item, -1);
  else
    g.set_i16(shuttle_cargo(shuttle, item), g.i16(shuttle_cargo(shuttle, item)) - 1);
}

// Clears the contraband words of a craft's cargo; true when any held some.
bool clear_cargo(GameState& g, size_t first_word) {
  // first_word is the word of item 0. For example, item 311 lies 622 bytes past it. Only positive
  // counts are cleared and reported.
  bool found = false;
  for (int item = kFirstContraband; item <= kLastContraband; ++item) {
    const size_t off = first_word + 2 * size_t(item);
    if (g.i16(off) > 0) {
      g.set_i16(off, 0);
      found = true;
    }
  }
  return found;
}

// For interceptors, state 13 also counts as destroyed.
bool craft_destroyed(int state, bool interceptor) { return state == kCraftDestroyed || (interceptor && state == 13); }

void add_system_needs(const GameState& g, int system, PartsNeed& need) {
  const size_t off = GameState::system_offset(system);
  const SystemsRecord kind = systems_table(g.i16(off + kSysKind));
  // Part 0 marks a replacement; the repair parts follow it.
  for (int j = 1; j < kind.part_count(); ++j) {
    // One byte per part holds the units needed. Parts that cannot be replaced, and parts with no
    // item in range, are skipped.
    const int units = g.u8(off + kSysPartNeeds + size_t(j));
    if (units == 0 || kind.part(j) == kPartNotReplaceable) continue;
    const int item = part_item(g, kind.part(j));
    if (item >= 0 && item < kItemSlots) need[size_t(item)] += units;
  }
}

PageText text(std::string s, int x, int y, int colour, int justify = kJustifyLeft) {
  return PageText{std::move(s), x, y, colour, justify, roster::kSmallFont};
}

// Rows of labels with their values right-aligned, one under the other.
struct Block {
  PageLayout& out;
  int label_x, value_x, y, step;
  // Each call adds a label and a right-aligned value on the same line, then moves down by step.
  void row(const char* label, std::string value) {
    out.texts.push_back(text(label, label_x, y, kHeadingColour));
    out.texts.push_back(text(std::move(value), value_x, y, kValueColour, kJustifyRight));
    y += step;
  }
};

// Matches the first character of each name in the top row, stopping at a null entry. A letter with
// no match reads "Unknown".
const char* letter_text(char letter, const char* const (&letters)[2][4]) {
  for (int i = 0; i < 4 && letters[0][i]; ++i)
    if (letter == letters[0][i][0]) return letters[1][i];
  return "Unknown";
}

}  // namespace

ItemRange category_items(int category) {
  static const ItemRange kRanges[kCategories] = {{0, 41},    {42, 82},   {83, 94},  {95, 256},
                                                 {257, 310}, {311, 330}, {351, 354}};
  // An out-of-range category falls back to range 0. Items 331 to 350 lie in no category.
  return category >= 0 && category < kCategories ? kRanges[category] : kRanges[0];
}

// Moves first by one page. It keeps the old value if the move would go before the start or past
// the last item's offset. For example, with range 0..41 and first at 0, a forward step is accepted
// only if kRowsShown is at most 41.
int scrolled_first(int category, int first, int step) {
  if (category == kPersonnelCategory) return 0;
  const ItemRange r = category_items(category);
  const int next = first + kRowsShown * step;
  return next >= 0 && next <= r.last - r.first ? next : first;
}

int trading_shuttle(const GameState& g) {
  const int craft = g.i16(kActiveCraft);
  // Active craft 5 to 8 are shuttles 0 to 3. Every other value means the ship.
  return craft >= 5 && craft <= 8 ? craft - 5 : -1;
}

std::string on_board_label(const GameState& g) {
  const int shuttle = trading_shuttle(g);
  return shuttle < 0 ? craft_label(kLabelShip, 0) : craft_label(kLabelShuttle, shuttle);
}

int on_board(const GameState& g, int item) {
  const int shuttle = trading_shuttle(g);
  // Personnel are always counted from quantity_of, even on a shuttle. Shuttle items at or beyond
  // kCargoItems count as 0.
  if (shuttle < 0 || personnel(item)) return quantity_of(g, item);
  return item >= 0 && item < kCargoItems ? g.i16(shuttle_cargo(shuttle, item)) : 0;
}

// Ship systems always count. An interceptor's or shuttle's systems count only while that craft is
// not destroyed.
PartsNeed parts_need(const GameState& g) {
  PartsNeed need{};
  for (int s = 0; s < kShipSystemCount; ++s) add_system_needs(g, s, need);
  for (int n = 0; n < kInterceptorCount; ++n)
    if (!craft_destroyed(interceptor_state(g, n), true))
      for (int j = 0; j < kInterceptorSystems; ++j)
        add_system_needs(g, kFirstInterceptorSystem + kInterceptorSystems * n + j, need);
  for (int n = 0; n < kShuttleCount; ++n)
    if (!craft_destroyed(shuttle_state(g, n), false))
      for (int j = 0; j < kShuttleSystems; ++j) add_system_needs(g, kFirstShuttleSystem + kShuttleSystems * n + j, need);
  return need;
}

TradeRow trade_row(const GameState& g, const PartsNeed& need, int item, int y) {
  TradeRow row;
  row.item = item;
  const int stock = g.market_quantity(item), held = on_board(g, item);
  // A row is active when the market has any stock or the craft holds any.
  row.active = stock != 0 || held != 0;
  row.colour = row.active ? kActiveRow : kEmptyRow;
  row.can_sell = !personnel(item);
  const int needed = item >= 0 && item < kItemSlots ? need[size_t(item)] : 0;
  // When repairs need the item, the held column reads needed/held. For example, 3 needed and 1
  // held shows "3/1".
  const std::string aboard = needed > 0 ? base::strprintf("%d/%d", needed, held) : base::strprintf("%d", held);
  row.texts.texts = {text(std::string(items_table(item).name()), 55, y + 2, row.colour),
                     text(base::strprintf("%d", g.market_price(item)), 284, y + 2, row.colour, kJustifyRight),
                     text(aboard, 390, y + 2, row.colour, kJustifyRight),
                     text(base::strprintf("%d", stock), 580, y + 2, row.colour, kJustifyRight)};
  return row;
}

PageLayout trade_headings(const GameState& g, int category) {
  PageLayout out;
  const bool people = category == kPersonnelCategory;
  out.texts = {text("ITEM DESCRIPTION", 55, 86, kHeadingColour),
               text("PRICE", 284, 86, kHeadingColour, kJustifyRight),
               text(people ? "CURRENT" : on_board_label(g), 390, 72, kHeadingColour, kJustifyRight),
               text(people ? "PERSONNEL" : "QTY", 390, 86, kHeadingColour, kJustifyRight),
               text("STARSTATION", 580, 72, kHeadingColour, kJustifyRight),
               text("QTY", 580, 86, kHeadingColour, kJustifyRight)};
  out.rules = {PageRule{55, 580, 100, kHeadingColour}, PageRule{55, 580, 102, kHeadingColour}};
  return out;
}

// Checks run in order: item range, funds, room, then stock, so the refusal names the first failing
// check. Only when all pass does it lower the stock, charge the price and add the unit. It returns
// no text on success.
RuleText buy(GameState& g, int item) {
  const bool people = personnel(item);
  if (item < 0 || item >= kMarketItems) return "Insufficient inventory for purchase";
  const int64_t price = g.market_price(item);
  if (price > g.funds()) return people ? "Insufficient funds to recruit" : "Insufficient funds for purchase";
  if (!room_for_one(g, item)) return people ? "No vacancies at that position" : "Insufficient cargo space for purchase";
  if (g.market_quantity(item) <= 0) return people ? "No recruits for that position" : "Insufficient inventory for purchase";
  g.set_i16(kMarketQuantity + 2 * size_t(item), g.market_quantity(item) - 1);
  g.set_i32(kFunds, clamp32(int64_t(g.funds()) - price));
  add_one(g, item);
  return std::nullopt;
}

RuleText sell(GameState& g, int item) {
  // Personnel are refused before any other check.
  if (personnel(item)) return "Personnel can only be recruited";
  if (item < 0 || item >= kMarketItems || on_board(g, item) <= 0) return "Insufficient inventory for sale";
  // A full market still buys; its stock word stays at its largest value.
  g.set_i16(kMarketQuantity + 2 * size_t(item), std::min(g.market_quantity(item) + 1, kStockMax));
  g.set_i32(kFunds, clamp32(int64_t(g.funds()) + g.market_price(item)));
  remove_one(g, item);
  return std::nullopt;
}

std::string finances_text(const GameState& g) { return base::strprintf("FINANCES: %ld", long(g.funds())); }

// Acts only at security 0, and never while the active craft is 1 to 4 or 9 to 12. On a trading
// shuttle it clears that shuttle's cargo and its carried ATV. Otherwise it removes the ship's
// contraband quantities and clears every shuttle and ATV that is aboard. It returns true if any
// unit was removed.
bool remove_contraband(GameState& g, int security) {
  if (security != 0) return false;
  const int craft = g.i16(kActiveCraft);
  if ((craft >= 1 && craft <= 4) || (craft >= 9 && craft <= 12)) return false;
  bool found = false;
  if (const int shuttle = trading_shuttle(g); shuttle >= 0) {
    found |= clear_cargo(g, shuttle_cargo(shuttle, 0));
    // carried_atv reads a byte outside 0..3 (a file's) as no ATV.
    if (const int atv = carried_atv(g, shuttle); atv >= 0) found |= clear_cargo(g, atv_cargo(atv, 0));
    return found;
  }
  for (int item = kFirstContraband; item <= kLastContraband; ++item)
    if (const int q = g.item_quantity(item); q > 0) {
      change_quantity(g, item, -q);
      found = true;
    }
  for (int n = 0; n < kShuttleCount; ++n)
    if (craft_aboard(g, shuttle_state(g, n))) found |= clear_cargo(g, shuttle_cargo(n, 0));
  for (int n = 0; n < kAtvCount; ++n)
    if (craft_aboard(g, atv_state(g, n))) found |= clear_cargo(g, atv_cargo(n, 0));
  return found;
}

void report_contraband(GameState& g) {
  add_violations(g, 1);
  log_event(g, "DIREVO HQ", "ILLEGAL ITEMS HAVE BEEN FOUND IN YOUR CARGO BAY");
  log_event(g, "DIREVO HQ", "A VIOLATION HAS BEEN ADDED TO YOUR RECORD");
}

PageLayout item_details(int item) {
  static const char* const kPlaces[5] = {"Cargo Bay 1", "Cargo Bay 2", "Weapon Bay 1", "Weapon Bay 2", "Crew's Quarters"};
  PageLayout out;
  const ItemRecord it = items_table(item);
  const bool people = personnel(item);
  Block b{out, 340, 580, 351, 14};
  b.row(people ? "Position:" : "Item:", std::string(it.name()));
  b.row(people ? "Base Fee:" : "Base Price:", base::strprintf("%ld", long(it.base_price())));
  // Places 0 to 4 name a bay or the quarters. Place 5 reads by item, 168 or 225 or else the fuel
  // tank. Anything above 5 reads "Unknown".
  const int place = it.storage_place();
  std::string where = place < 5    ? kPlaces[place]
                      : place > 5  ? "Unknown"
                      : item == 168 ? "Interceptor Bays"
                      : item == 225 ? "Shuttle Launch Bay"
                                    : "Fuel Tank";
  b.row(people ? "Location:" : "Storage Loc:", where);
  if (!people) b.row("Displacement:", base::strprintf("%d", it.displacement()));
  if (!it.technology().empty()) b.row("Technology:", std::string(it.technology()));
  if (!it.system().empty()) b.row("System:", std::string(it.system()));
  return out;
}

const char* planet_type_text(char letter) {
  static const char* const kLetters[2][4] = {{"B", "G", "M", "W"}, {"Biological", "Gas", "Mineral", "Water"}};
  return letter_text(letter, kLetters);
}

const char* weather_text(char letter) {
  static const char* const kLetters[2][4] = {{"C", "M", "V", nullptr}, {"Calm", "Moderate", "Violent", nullptr}};
  return letter_text(letter, kLetters);
}

const char* temperature_text(char letter) {
  static const char* const kLetters[2][4] = {{"C", "H", "T", nullptr}, {"Cold", "Hot", "Temperate", nullptr}};
  return letter_text(letter, kLetters);
}

// The star block fills the right column and the planet block the left, both from y 90 in steps of
// 20. Either block is left out when its index is out of range.
PageLayout information_page(const GameState& g, int location, int star) {
  constexpr int kTop = 90, kStep = 20;
  PageLayout out;
  if (star >= 0 && star < kStarCount) {
    const StarRecord s = star_table(star);
    Block b{out, 340, 610, kTop, kStep};
    b.row("System:", std::string(s.name()));
    b.row("Species:", std::string(s.species()));
    b.row("Alliance:", std::string(s.alliance()));
    b.row("Location:", std::string(s.location()));
    b.row("Planets:", base::strprintf("%d", s.planets()));
    b.row("Starstations:", base::strprintf("%d", s.starstations()));
    b.row("Starbases:", base::strprintf("%d", s.starbases()));
  }
  if (location >= 0 && location < kPlanetCount) {
    const PlanetRecord p = planet_table(location);
    Block b{out, 30, 310, kTop, kStep};
    b.row("Planet:", std::string(p.name()));
    b.row("Type:", planet_type_text(p.type_letter()));
    b.row("Weather:", weather_text(p.weather_letter()));
    b.row("Temperature:", temperature_text(p.temperature_letter()));
    b.row("Satellites:", base::strprintf("%d", p.satellites()));
    b.row("Lifeforms:", base::strprintf("%d%c", p.lifeforms(), '%'));
    b.row("Minerals:", base::strprintf("%d%c", p.minerals(), '%'));
    if (!p.starstation().empty()) b.row("S/Station:", std::string(p.starstation()));
    if (!p.starbase().empty()) b.row("S/Base:", std::string(p.starbase()));
    b.row("Tech Level:", base::strprintf("%d", p.tech_level()));
    b.row("Class Level:", std::string(p.class_level()));
    // The price index less 100, so an index of 115 reads "15%".
    b.row("Infl. Level:", base::strprintf("%d%%", int(clamp32(int64_t(g.i32(kCurrentPriceIndex)) - 100))));
    b.row("Sec. Level:", p.security() == 0 ? "Legal" : "Illegal");
  }
  return out;
}

}  // namespace fe::tradecom
