// The TRADECOM screen's rules over a new game on the world fixture's tables:
// buying, selling and recruiting with their refusals, the docked shuttle,
// the contraband search, the parts need, the rows and the information texts.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "frontend/screens/tradecom/tradecom_rules.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/seats.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"
#include "frontend/world/tests/world_fixture.h"

using namespace fe::tradecom;

namespace {

// Item 0: 100 base, cargo bay 1, displacement 3. Items 351..354 the
// positions that take recruits (medics 353: twenty present, no place).
constexpr int kGoods = 0, kMedics = 353;

// Fixture with one GameState g built by new_game per case. Helpers write market, funds and cargo
// words at their record offsets straight into g.
class Tradecom : public world_test::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    fresh();
  }
  void fresh() {
    g = GameState();
    new_game(g, 0);
  }
  // Stock is a 16-bit word and price a 32-bit value, each indexed by item.
  void market(int item, int stock, int price) {
    g.set_i16(gs::kMarketQuantity + 2 * size_t(item), stock);
    g.set_i32(gs::kMarketPrice + 4 * size_t(item), price);
  }
  void funds(int64_t v) { g.set_i32(gs::kFunds, v); }
  // Craft 0 is the ship. As the tests use it, 5 and 6 are shuttles 1 and 2, 2 is an interceptor
  // and 10 an ATV.
  void active(int craft) { g.set_i16(gs::kActiveCraft, craft); }
  size_t shuttle_cargo(int n, int item) const {
    return GameState::shuttle_offset(n) + gs::kShCargo + 2 * size_t(item);
  }
  size_t atv_cargo(int n, int item) const { return GameState::atv_offset(n) + gs::kAtvCargo + 2 * size_t(item); }
  // Every text ends with "|", so an empty text shows as "||".
  std::string texts(const PageLayout& l) const {
    std::string s;
    for (const auto& t : l.texts) s += t.text + "|";
    return s;
  }
  GameState g;
};

// An empty RuleText means the rule went through; any value is the refusal text.
std::string answer(const RuleText& r) { return r ? *r : "done"; }

// Refusals come in a fixed order. Goods check funds, then cargo space, then stock; recruits check
// funds, then vacancies, then recruits.
TEST_F(Tradecom, PurchaseRefusalsInOrder) {
  struct Case {
    int item;
    int64_t funds;
    int bay_free;  // cargo bay 1 (goods) or free medic places (people)
    int stock;
    const char* want;
  } cases[] = {
      {kGoods, 99, 2, 0, "Insufficient funds for purchase"},
      {kGoods, 100, 2, 0, "Insufficient cargo space for purchase"},
      {kGoods, 100, 3, 0, "Insufficient inventory for purchase"},
      {kGoods, 100, 3, 1, "done"},
      {kMedics, 99, 0, 0, "Insufficient funds to recruit"},
      {kMedics, 100, 0, 0, "No vacancies at that position"},
      {kMedics, 100, 1, 0, "No recruits for that position"},
      {kMedics, 100, 1, 1, "done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.item) + " " + c.want);
    fresh();
    market(c.item, c.stock, 100);
    funds(c.funds);
    if (c.item == kGoods) g.set_i16(gs::kBayFree, c.bay_free);
    // Killing k medics from slot 60 on opens k places for medic recruits.
    for (int k = 0; k < c.bay_free && c.item == kMedics; ++k) damage_member(g, 60 + k, 255);
    const GameState before = g;
    const int held = quantity_of(g, c.item);
    EXPECT_EQ(answer(buy(g, c.item)), c.want);
    if (std::string(c.want) != "done") {
      // A refusal must leave the record byte for byte as before.
      EXPECT_TRUE(g.rec == before.rec) << "a refused purchase changed the game";
      continue;
    }
    // Finances equal to the price leave nothing.
    EXPECT_EQ(g.funds(), 0);
    EXPECT_EQ(g.market_quantity(c.item), 0);
    EXPECT_EQ(quantity_of(g, c.item), held + 1);
    if (c.item == kGoods) {
      // Displacement 3 into exactly 3 free units leaves bay 1 at 0.
      EXPECT_EQ(g.bay_free(0), 0);
    }
  }
}

TEST_F(Tradecom, SellingBackRestoresTheRecord) {
  market(kGoods, 5, 36);
  funds(1000);
  const GameState before = g;
  ASSERT_EQ(buy(g, kGoods), std::nullopt);
  // A buy at 36 takes 1000 to 964. It moves one item from market (5 to 4) to ship (10 to 11) and
  // takes 3 units of bay space. Selling back at the same price restores every byte.
  EXPECT_EQ(g.funds(), 964);
  EXPECT_EQ(g.market_quantity(kGoods), 4);
  EXPECT_EQ(g.item_quantity(kGoods), 11);
  EXPECT_EQ(g.bay_free(0), before.bay_free(0) - 3);
  ASSERT_EQ(sell(g, kGoods), std::nullopt);
  EXPECT_TRUE(g.rec == before.rec);
}

TEST_F(Tradecom, SaleRefusalsAndLimits) {
  market(kMedics, 3, 100);
  // Personnel items cannot be sold.
  EXPECT_EQ(answer(sell(g, kMedics)), "Personnel can only be recruited");
  market(6, 3, 100);
  g.set_item_quantity(6, 0);
  EXPECT_EQ(answer(sell(g, 6)), "Insufficient inventory for sale");
  // A full market still buys: its stock stays at the largest word.
  market(kGoods, 32767, 250);
  funds(10);
  ASSERT_EQ(sell(g, kGoods), std::nullopt);
  EXPECT_EQ(g.market_quantity(kGoods), 32767);
  // A sale at 250 takes funds from 10 to 260 and the ship's stock from 10 to 9.
  EXPECT_EQ(g.funds(), 260);
  EXPECT_EQ(g.item_quantity(kGoods), 9);
  // Money never wraps.
  funds(INT32_MAX - 100);
  ASSERT_EQ(sell(g, kGoods), std::nullopt);
  EXPECT_EQ(g.funds(), INT32_MAX);
  market(kGoods, 5, -300);  // a file's price: buying pays the commander
  funds(INT32_MAX - 100);
  ASSERT_EQ(buy(g, kGoods), std::nullopt);
  EXPECT_EQ(g.funds(), INT32_MAX);
}

TEST_F(Tradecom, DockedShuttleTradesItsOwnCargo) {
  // With no shuttle active, the label names the ship. Active craft 6 trades through shuttle index
  // 1.
  EXPECT_EQ(on_board_label(g), "KOLVARAN");
  active(6);  // shuttle 2
  EXPECT_EQ(trading_shuttle(g), 1);
  EXPECT_EQ(on_board_label(g), "SHUTTLE 2");
  market(kGoods, 5, 10);
  funds(1000);
  const int ship = g.item_quantity(kGoods);
  ASSERT_EQ(buy(g, kGoods), std::nullopt);
  EXPECT_EQ(g.i16(shuttle_cargo(1, kGoods)), 1);
  EXPECT_EQ(g.item_quantity(kGoods), ship);
  EXPECT_EQ(on_board(g, kGoods), 1);
  ASSERT_EQ(sell(g, kGoods), std::nullopt);
  EXPECT_EQ(g.i16(shuttle_cargo(1, kGoods)), 0);
  EXPECT_EQ(answer(sell(g, kGoods)), "Insufficient inventory for sale");
  // The shuttle's 2000 units of room, not the ship's bays.
  g.set_i16(shuttle_cargo(1, 257), 199);  // displacement 10: 1990 taken
  market(257, 5, 10);
  EXPECT_EQ(buy(g, 257), std::nullopt);
  EXPECT_EQ(answer(buy(g, 257)), "Insufficient cargo space for purchase");
  // People are counted on the ship.
  EXPECT_EQ(on_board(g, kMedics), 20);
}

TEST_F(Tradecom, RecruitsTakeTheShuttlesSeats) {
  active(5);
  market(kMedics, 9, 10);
  funds(1000);
  // Three dead medics open three places, but only two shuttle seats remain.
  for (int k = 0; k < 3; ++k) damage_member(g, 60 + k, 255);
  // Eighteen of the shuttle's twenty seats taken: three places, two seats.
  int seated = 0;
  // Slots 77..94 take 18 seats with code 327.
  for (int slot = 77; seated < 18; ++slot, ++seated) g.crew[size_t(slot)].history[2] = 327;
  ASSERT_EQ(seats_taken(g, 327), 18);
  ASSERT_EQ(buy(g, kMedics), std::nullopt);
  // A recruit lands in 327 and in compartment 51.
  EXPECT_EQ(g.crew[60].current(), 327);
  EXPECT_EQ(g.crew[60].in, 51);
  ASSERT_EQ(buy(g, kMedics), std::nullopt);
  EXPECT_EQ(seats_taken(g, 327), 20);
  EXPECT_EQ(answer(buy(g, kMedics)), "No vacancies at that position");
  EXPECT_FALSE(is_alive(g, 62));
  // 20 medics − 3 dead + 2 recruits = 19, and 1000 − 2 × 10 = 980 funds.
  EXPECT_EQ(quantity_of(g, kMedics), 19);
  EXPECT_EQ(g.funds(), 980);
}

TEST_F(Tradecom, ContrabandForEachActiveCraft) {
  // Contraband (311..330) aboard the ship, in shuttle 1, shuttle 2's ATV 2
  // and ATV 4; the new game's ship carries one of item 330.
  auto stage = [&](int craft, int atv_byte) {
    // Each stage is a new game. recount_spaces runs after item 311 is set so the bay figures match
    // the ship's stores.
    fresh();
    active(craft);
    g.set_item_quantity(311, 4);
    recount_spaces(g);
    g.set_i16(shuttle_cargo(0, 320), 2);
    g.set_i16(shuttle_cargo(0, 5), 7);  // lawful goods stay
    // The shuttle's ATV byte picks the ATV it carries: 2 clears ATV index 2, while 99 or 7 clears
    // neither.
    g.set_u8(GameState::shuttle_offset(0) + gs::kShAtv, uint8_t(atv_byte));
    g.set_i16(atv_cargo(2, 315), 1);
    g.set_i16(atv_cargo(3, 330), 1);
  };
  struct Case {
    const char* what;
    int craft, atv_byte, security;
    bool found, ship, shuttle, atv2, atv3;  // cleared
  } cases[] = {
      {"ship", 0, 0, 0, true, true, true, true, true},
      {"shuttle carrying ATV 3", 5, 2, 0, true, false, true, true, false},
      {"shuttle carrying none", 5, 99, 0, true, false, true, false, false},
      {"shuttle with a bad ATV byte", 5, 7, 0, true, false, true, false, false},
      {"interceptor", 2, 0, 0, false, false, false, false, false},
      {"ATV", 10, 0, 0, false, false, false, false, false},
      {"lawless place", 0, 0, 1, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stage(c.craft, c.atv_byte);
    const int bay = g.bay_free(0);
    // Only the ship and shuttles search. An interceptor, an ATV or security 1 finds and clears
    // nothing.
    EXPECT_EQ(remove_contraband(g, c.security), c.found);
    EXPECT_EQ(g.item_quantity(311) == 0 && g.item_quantity(330) == 0, c.ship);
    EXPECT_EQ(g.i16(shuttle_cargo(0, 320)) == 0, c.shuttle);
    EXPECT_EQ(g.i16(atv_cargo(2, 315)) == 0, c.atv2);
    EXPECT_EQ(g.i16(atv_cargo(3, 330)) == 0, c.atv3);
    EXPECT_EQ(g.i16(shuttle_cargo(0, 5)), 7);
    if (c.ship) {
      // Contraband takes no room, so clearing it leaves bay 1 unchanged.
      EXPECT_EQ(g.bay_free(0), bay);  // displacement 0: no room changes
    }
  }
  // A craft away from the ship keeps its cargo.
  stage(0, 0);
  g.set_i16(GameState::shuttle_offset(0) + gs::kShState, kCraftDeployed);
  g.set_i16(GameState::atv_offset(3) + gs::kAtvState, kCraftDeployed);
  EXPECT_TRUE(remove_contraband(g, 0));
  EXPECT_EQ(g.i16(shuttle_cargo(0, 320)), 2);
  EXPECT_EQ(g.i16(atv_cargo(3, 330)), 1);
  EXPECT_EQ(g.i16(atv_cargo(2, 315)), 0);
  // Nothing to find: nothing reported.
  EXPECT_FALSE(remove_contraband(g, 0));
}

TEST_F(Tradecom, ContrabandReport) {
  g.set_i32(gs::kExperience, 500);
  report_contraband(g);
  EXPECT_EQ(g.violations(), 1);
  // One report adds a violation and takes 100 experience (500 to 400).
  EXPECT_EQ(g.experience(), 400);
  const auto log = file("player0.log");
  const std::string text(log.begin(), log.end());
  using namespace std::string_literals;
  // The s literal keeps the embedded NULs, so each log entry is matched whole.
  EXPECT_NE(text.find("17:00 - DIREVO HQ\0    ILLEGAL ITEMS HAVE BEEN FOUND IN YOUR CARGO BAY\0"s), std::string::npos);
  EXPECT_NE(text.find("17:00 - DIREVO HQ\0    A VIOLATION HAS BEEN ADDED TO YOUR RECORD\0"s), std::string::npos);
}

// Kind 3: a replacement flag, a selection part, a part that cannot be had
// and item 26; kind 1 of the fixture: parts 300, 86, 128, 7.
world_test::Bytes systems_with_selection() {
  world_test::Bytes b = world_test::systems_member();
  // Kind 3's record is the fourth, at 3 × kSystemsRecordSize. Its part count is stored at byte 62
  // and its part numbers from byte 64 on, as little-endian 16-bit values.
  uint8_t* p = b.data() + 3 * kSystemsRecordSize;
  const uint16_t parts[4] = {231, 991, 999, 26};
  base::store_u16le(p + 62, 4);
  for (int i = 0; i < 4; ++i) base::store_u16le(p + 64 + 2 * i, parts[i]);
  return b;
}

TEST_F(Tradecom, PartsNeedOfEveryCraftNotDestroyed) {
  world_test::load_world_tables(world_test::planet_member(), world_test::Bytes(kStarCount * kStarRecordSize),
                                systems_with_selection());
  // fresh() runs after the tables are loaded, so the new game uses them.
  fresh();
  // A part need is one byte per part position of the system.
  auto need = [&](int system, int part, int units) {
    g.set_u8(GameState::system_offset(system) + gs::kSysPartNeeds + size_t(part), uint8_t(units));
  };
  auto kind = [&](int system, int k) { g.set_i16(GameState::system_offset(system) + gs::kSysKind, k); };
  need(1, 0, 1);  // the replacement flag is no part
  need(1, 1, 2);
  need(1, 3, 1);
  g.set_u8(gs::kPartSelections + 1, 2);  // 991 -> item 138
  need(3, 1, 2);
  need(3, 2, 4);  // 999: never had
  need(3, 3, 1);
  // Interceptor 1's first system and shuttle 3's take kind 1 too.
  const int ic = kFirstInterceptorSystem + kInterceptorSystems, sh = kFirstShuttleSystem + 2 * kShuttleSystems;
  const int atv = kFirstAtvSystem;
  for (int s : {ic, sh, atv}) {
    kind(s, 1);
    need(s, 1, 1);
  }
  PartsNeed n = parts_need(g);
  // The ship needs 2, plus interceptor 1 and shuttle 3 with 1 each, giving 4; the ATV's need is
  // left out.
  EXPECT_EQ(n[86], 4);  // ship 2, interceptor 1, shuttle 1; ATVs are not counted
  EXPECT_EQ(n[7], 1);
  // Position 0 of a kind is a replacement flag, so 300 and 231 are never needed.
  EXPECT_EQ(n[300], 0);
  EXPECT_EQ(n[138], 2);
  EXPECT_EQ(n[26], 1);
  EXPECT_EQ(n[231], 0);
  g.set_i16(GameState::interceptor_offset(1) + gs::kIcState, 13);  // crew left in the pods
  g.set_i16(GameState::shuttle_offset(2) + gs::kShState, kCraftDestroyed);
  // With interceptor 2 and shuttle 3 gone, the 4 drops by 1 each to 2.
  EXPECT_EQ(parts_need(g)[86], 2);
  // A row shows the need beside the quantity on board.
  market(86, 0, 40);
  g.set_item_quantity(86, 0);
  n = parts_need(g);
  TradeRow row = trade_row(g, n, 86, row_y(3));
  // Texts are name, price, need/on board, and market stock. The fixture gives item 86 no name, and
  // no stock anywhere makes the row inactive.
  EXPECT_EQ(texts(row.texts), "|40|2/0|0|");  // the fixture names few items
  EXPECT_EQ(row.colour, 8);
  EXPECT_FALSE(row.active);
  EXPECT_EQ(row.texts.texts[0].y, 110 + 45 + 2);
  EXPECT_EQ(row.texts.texts[2].x, 390);
}

TEST_F(Tradecom, RowsHeadingsAndScrolling) {
  const PartsNeed none{};
  market(kGoods, 0, 36);
  TradeRow row = trade_row(g, none, kGoods, row_y(0));
  EXPECT_EQ(texts(row.texts), "ITEM 0|36|10|0|");
  // Colour 250 and active while either side has stock. Personnel rows never allow a sale.
  EXPECT_EQ(row.colour, 250);
  EXPECT_TRUE(row.active && row.can_sell);
  g.set_item_quantity(kGoods, 0);
  market(kGoods, 4, 36);
  EXPECT_EQ(trade_row(g, none, kGoods, 110).colour, 250);
  market(kGoods, 0, 36);
  EXPECT_FALSE(trade_row(g, none, kGoods, 110).active);
  EXPECT_FALSE(trade_row(g, none, kMedics, 110).can_sell);

  EXPECT_EQ(texts(trade_headings(g, 0)), "ITEM DESCRIPTION|PRICE|KOLVARAN|QTY|STARSTATION|QTY|");
  EXPECT_EQ(texts(trade_headings(g, kPersonnelCategory)), "ITEM DESCRIPTION|PRICE|CURRENT|PERSONNEL|STARSTATION|QTY|");
  EXPECT_EQ(trade_headings(g, 0).rules.size(), 2u);

  // Items 331..350 belong to no category.
  const int ranges[kCategories][2] = {{0, 41}, {42, 82}, {83, 94}, {95, 256}, {257, 310}, {311, 330}, {351, 354}};
  for (int c = 0; c < kCategories; ++c) {
    EXPECT_EQ(category_items(c).first, ranges[c][0]);
    EXPECT_EQ(category_items(c).last, ranges[c][1]);
  }
  // Arguments, as used here: category, first row, direction. A page moves 15 rows and holds when
  // the next page would start past the last item: 42 items from 30 stay at 30, and 20 items from
  // 15 stay at 15.
  EXPECT_EQ(scrolled_first(0, 0, 1), 15);
  EXPECT_EQ(scrolled_first(0, 30, 1), 30);  // 42 items: rows 30..41 are the last
  EXPECT_EQ(scrolled_first(0, 15, -1), 0);
  EXPECT_EQ(scrolled_first(0, 0, -1), 0);
  EXPECT_EQ(scrolled_first(5, 15, 1), 15);  // 20 items
  EXPECT_EQ(scrolled_first(kPersonnelCategory, 0, 1), 0);
}

TEST_F(Tradecom, ItemDetails) {
  EXPECT_EQ(texts(item_details(0)), "Item:|ITEM 0|Base Price:|100|Storage Loc:|Cargo Bay 1|Displacement:|3|Technology:|A1|");
  EXPECT_EQ(texts(item_details(kMedics)), "Position:||Base Fee:|0|Location:|Crew's Quarters|");
  EXPECT_EQ(texts(item_details(71)), "Item:|ITEM 71|Base Price:|0|Storage Loc:|Fuel Tank|Displacement:|0|Technology:|A1|");
  const PageLayout d = item_details(257);
  ASSERT_GE(d.texts.size(), 4u);
  // Labels start at x 340 and values at x 580, with 14 between lines.
  EXPECT_EQ(d.texts[0].x, 340);
  EXPECT_EQ(d.texts[1].x, 580);
  EXPECT_EQ(d.texts[3].y - d.texts[1].y, 14);
}

TEST_F(Tradecom, InformationLetters) {
  const struct {
    char letter;
    const char *type, *weather, *temperature;
  } cases[] = {{'B', "Biological", "Unknown", "Unknown"}, {'G', "Gas", "Unknown", "Unknown"},
               {'M', "Mineral", "Moderate", "Unknown"},   {'W', "Water", "Unknown", "Unknown"},
               {'C', "Unknown", "Calm", "Cold"},          {'V', "Unknown", "Violent", "Unknown"},
               {'H', "Unknown", "Unknown", "Hot"},        {'T', "Unknown", "Unknown", "Temperate"},
               {'b', "Unknown", "Unknown", "Unknown"},    {0, "Unknown", "Unknown", "Unknown"}};
  for (const auto& c : cases) {
    // Only uppercase letters map; 'b' and 0 read Unknown in all three texts.
    EXPECT_STREQ(planet_type_text(c.letter), c.type) << c.letter;
    EXPECT_STREQ(weather_text(c.letter), c.weather) << c.letter;
    EXPECT_STREQ(temperature_text(c.letter), c.temperature) << c.letter;
  }
}

TEST_F(Tradecom, InformationPage) {
  world_test::Bytes planets = world_test::planet_member(), stars(kStarCount * kStarRecordSize);
  // Planet index 4 and star index 7 records are filled by byte offset before the tables load.
  uint8_t* p = planets.data() + 4 * kPlanetRecordSize;
  std::memcpy(p + 10, "SOL", 3);
  p[30] = 'W', p[37] = 'V', p[38] = 'X', p[39] = 2, p[40] = 95, p[41] = 0;
  std::memcpy(p + 52, "KEEP", 4);  // a starbase, no starstation
  uint8_t* s = stars.data() + 7 * kStarRecordSize;
  std::memcpy(s, "SOL", 3);
  std::memcpy(s + 20, "TERRAN", 6);
  std::memcpy(s + 32, "DIREVO", 6);
  std::memcpy(s + 42, "CORE", 4);
  s[57] = 4, s[58] = 2, s[59] = 3;
  world_test::load_world_tables(planets, stars);
  // A price index of 130 shows as an inflation level of 30%.
  g.set_i32(gs::kCurrentPriceIndex, 130);
  EXPECT_EQ(texts(information_page(g, 4, 7)),
            "System:|SOL|Species:|TERRAN|Alliance:|DIREVO|Location:|CORE|Planets:|4|Starstations:|2|Starbases:|3|"
            "Planet:|PLANET4|Type:|Water|Weather:|Violent|Temperature:|Unknown|Satellites:|2|Lifeforms:|95%|"
            "Minerals:|0%|S/Base:|KEEP|Tech Level:|4|Class Level:|A1|Infl. Level:|30%|Sec. Level:|Legal|");
  const PageLayout page = information_page(g, 4, 7);
  // Texts[14] opens the planet half at x 30, y 90. Its values sit at x 310, and the system values
  // at x 610.
  const auto& planet = page.texts[14];
  EXPECT_EQ(planet.text, "Planet:");
  EXPECT_EQ(planet.x, 30);
  EXPECT_EQ(planet.y, 90);
  EXPECT_EQ(page.texts[15].x, 310);
  EXPECT_EQ(page.texts[1].x, 610);
  // Planet 12 with star -1 reads Illegal.
  EXPECT_EQ(texts(information_page(g, 12, -1)).find("Sec. Level:|Illegal|") != std::string::npos, true);
}

}  // namespace
