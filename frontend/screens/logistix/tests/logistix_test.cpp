// The LOGISTIX screen's rules over a new game on the world fixture's tables:
// power steps, part colours, the station's quotes and work, the engineers'
// work buttons, the engineer lines, the deck clean-up and jettisoning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/screens/logistix/engineering_rules.h"
#include "frontend/screens/logistix/logistix_rules.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/tests/world_fixture.h"
#include "frontend/world/walk.h"
#include "frontend/world/condition.h"

using namespace fe::logistix;

namespace {

// The fixture's system kinds: 0 (T 4, parts 999, 86), 1 (T 3, parts 300, 86,
// 128, 7), 2 (T 2, parts 990, 86).
constexpr int kSystem = 13;

// Each test starts from a new game on the world fixture's tables with 100000 in funds; fresh()
// resets the game state mid-test.
class Logistix : public world_test::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    fresh();
  }
  void fresh() {
    g = GameState();
    new_game(g, 0);
    g.set_i32(gs::kFunds, 100000);
  }
  size_t sys(int s) const { return GameState::system_offset(s); }
  // System s of kind k at integrity op, needing `needs` of its parts.
  void stage(int s, int kind, int op, std::vector<int> needs, int state = 2) {
    g.set_i16(sys(s) + gs::kSysKind, kind);
    g.system_record(s).set_integrity(op);
    g.system_record(s).set_state(state);
    // Clears 20 part-need bytes first, so needs from an earlier stage do not carry over.
    for (int i = 0; i < 20; ++i) g.set_u8(sys(s) + gs::kSysPartNeeds + size_t(i), 0);
    for (size_t i = 0; i < needs.size(); ++i) g.set_u8(sys(s) + gs::kSysPartNeeds + i, uint8_t(needs[i]));
  }
  void market(int item, int stock, int price) {
    // Market quantities are 16-bit and prices 32-bit, at 2 and 4 bytes per item.
    g.set_i16(gs::kMarketQuantity + 2 * size_t(item), stock);
    g.set_i32(gs::kMarketPrice + 4 * size_t(item), price);
  }
  int need(int s, int part) const { return g.u8(sys(s) + gs::kSysPartNeeds + size_t(part)); }
  // The texts of a layout, one a line, as "TEXT@x,y/colour".
  static std::vector<std::string> texts(const PageLayout& l) {
    std::vector<std::string> v;
    // Each entry is the text, a slash and the colour number; positions are left out, so tests
    // compare text and colour only.
    for (const auto& t : l.texts) v.push_back(t.text + "/" + std::to_string(t.colour));
    return v;
  }
  static bool has(const PageLayout& l, const std::string& text_colour) {
    for (const std::string& s : texts(l))
      if (s == text_colour) return true;
    return false;
  }
  static std::string dump(const PageLayout& l) {
    std::string out;
    for (const std::string& s : texts(l)) out += s + "\n";
    return out;
  }
  GameState g;
};

TEST(LogistixRules, PartColour) {
  const struct {
    int needed, on_board, colour;
  } cases[] = {{0, 0, 252}, {0, 5, 252}, {2, 1, 251}, {2, 0, 251}, {2, 2, 253}, {1, 7, 253}};
  // Covers each branch of PartColour: nothing needed (even with stock), short, exact, and more
  // than enough.
  for (const auto& c : cases) EXPECT_EQ(PartColour(c.needed, c.on_board), c.colour) << c.needed << " " << c.on_board;
}

TEST(LogistixRules, PageSpotsAndPowerSpotsDoNotOverlap) {
  EXPECT_EQ(kPageSpots[0].right, kPageSpots[1].left);
  EXPECT_LT(kDecreaseRight, kIncreaseLeft);
  EXPECT_GE(kDecreaseLeft, 0);
  // The increase spot ends on the slider's last pixel: 505 + 90 - 1 = 594.
  EXPECT_EQ(kIncreaseRight, kSliderX + kSliderWidth - 1);
  EXPECT_LT(kIncreaseRight, 640);
  EXPECT_EQ(hours_text(205), "2.05 HRS");
  EXPECT_EQ(hours_text(120), "1.20 HRS");
  EXPECT_EQ(hours_text(60), "0.60 HRS");
}

TEST_F(Logistix, PowerLimits) {
  // Fixture consumer i: full 10 + i, least 5.
  for (int i = 0; i < kConsumers; ++i) g.set_i16(gs::kPowerAllocation + 2 * size_t(i), 0);
  g.set_i16(gs::kNuclearPower, 100);
  const int c = 3;
  EXPECT_FALSE(can_decrease(g, c));
  EXPECT_FALSE(decrease_power(g, c));
  // Consumer 3 has least 5 and full 13: the first step needs 5, later ones 1, and at 13 nothing
  // more is allowed.
  EXPECT_EQ(increase_need(g, c), 5);
  ASSERT_TRUE(increase_power(g, c));
  EXPECT_EQ(allocation(g, c), 5);
  EXPECT_EQ(increase_need(g, c), 1);
  while (increase_power(g, c)) {
  }
  EXPECT_EQ(allocation(g, c), 13);
  EXPECT_EQ(increase_need(g, c), 0);
  EXPECT_FALSE(can_increase(g, c));
  EXPECT_EQ(slider_fill(g, c), 100);
  // The row's last text is the allocation with its leading space, in the value colour.
  EXPECT_EQ(texts(consumer_row(g, c)).back(), " 13/250");
  // Below the least the consumer switches off.
  for (int k = 0; k < 8; ++k) ASSERT_TRUE(decrease_power(g, c));
  EXPECT_EQ(allocation(g, c), 5);
  ASSERT_TRUE(decrease_power(g, c));
  EXPECT_EQ(allocation(g, c), 0);
  EXPECT_EQ(texts(consumer_row(g, c)).back(), "OFF/251");
  // Not enough power for the least allocation: refused, nothing changes.
  g.set_i16(gs::kNuclearPower, 0);
  g.set_i16(gs::kSolarPower, 0);
  GameState before = g;
  EXPECT_FALSE(increase_power(g, c));
  // A refused step leaves every byte of the record unchanged.
  EXPECT_EQ(g.rec, before.rec);
  // The available units turn red below 100.
  EXPECT_EQ(texts(power_totals(g))[18], " " + std::to_string(available_power(g)) + "/251");
  // The sweep: 11 steps up to the fill.
  EXPECT_EQ(slider_pixels(50, 0), 0);
  // 50 percent at step 5 of 10 is 25 percent, and 90 * 25 / 100 = 22 pixels.
  EXPECT_EQ(slider_pixels(50, 5), 22);
  EXPECT_EQ(slider_pixels(50, 10), 45);
  EXPECT_EQ(slider_pixels(100), kSliderWidth);
}

TEST_F(Logistix, StationQuotes) {
  const struct {
    const char* what;
    int kind, op;
    std::vector<int> needs;
    std::vector<std::pair<int, int>> stock;  // item, count (price 1000)
    bool headquarters;
    int funds;
    std::vector<std::string> want;  // texts with colours, in order
    bool replace_active, repair_active;
  } cases[] = {
      {"T 3 replacement", 1, 50, {1}, {{300, 1}}, false, 100000,
       {"REPLACEMENT TIME:/247", "1.5 HRS/250", "REPLACEMENT COST:/247", "1750/250", "REPAIR TO 100% TIME:/247",
        "1.50 HRS/250", "REPAIR TO 100% COST:/247", "750/250"},
       true, true},
      {"op 40, T 4, one part needing 2 with 1 in the market", 0, 40, {0, 2}, {{86, 1}}, false, 100000,
       {"REPAIR TO 70% TIME:/247", "1.20 HRS/250", "REPAIR TO 70% COST:/247", "1600/250"}, false, true},
      {"op 10 replaceable", 1, 10, {1}, {{300, 1}}, false, 100000,
       {"REPLACEMENT TIME:/247", "1.5 HRS/250", "REPLACEMENT COST:/247", "1750/250", "TOO DAMAGED TO REPAIR/251"},
       true, false},
      {"op 10, part 0 = 999: still computed", 0, 10, {0, 1}, {{86, 3}}, false, 100000,
       {"REPAIR TO 100% TIME:/247", "3.60 HRS/250", "REPAIR TO 100% COST:/247", "2800/250"}, false, true},
      {"no part needed", 0, 40, {}, {}, false, 100000,
       {"REPAIR TO 100% TIME:/247", "2.40 HRS/250", "REPAIR TO 100% COST:/247", "1200/250"}, false, true},
      {"no part in the market", 0, 40, {0, 2}, {}, false, 100000, {"NO REQUIRED PARTS AVAILABLE/251"}, false, false},
      {"no replacement in the market", 1, 50, {1}, {}, false, 100000,
       {"NO REPLACEMENT AVAILABLE/251", "REPAIR TO 100% TIME:/247", "1.50 HRS/250", "REPAIR TO 100% COST:/247",
        "750/250"},
       false, true},
      {"headquarters: free, buttons active", 1, 50, {1, 1}, {{300, 1}, {86, 1}}, true, 0,
       {"NO CHARGE FOR REPAIRS AT DIREVOHQ/252", "REPLACEMENT TIME:/247", "1.5 HRS/250",
        "REPAIR TO 100% TIME:/247", "1.50 HRS/250"},
       true, true},
      {"unaffordable", 1, 50, {1}, {{300, 1}}, false, 1000,
       {"REPLACEMENT TIME:/247", "1.5 HRS/250", "REPLACEMENT COST:/247", "1750/251", "REPAIR TO 100% TIME:/247",
        "1.50 HRS/250", "REPAIR TO 100% COST:/247", "750/250"},
       false, true},
      {"fully functional", 1, 100, {}, {}, false, 100000, {"SYSTEM IS FULLY FUNCTIONAL/252"}, false, false},
  };
  for (const auto& c : cases) {
    fresh();
    g.set_i32(gs::kFunds, c.funds);
    stage(kSystem, c.kind, c.op, c.needs);
    // Zeroes the four part items before stocking the case's own, so only the listed stock counts.
    for (int item : {300, 86, 128, 7}) market(item, 0, 1000);
    for (auto [item, n] : c.stock) market(item, n, 1000);
    const StationQuote q = station_quote(g, kSystem, c.headquarters);
    EXPECT_EQ(texts(station_texts(g, kSystem, q)), c.want) << c.what;
    EXPECT_EQ(q.replace_active, c.replace_active) << c.what;
    EXPECT_EQ(q.repair_active, c.repair_active) << c.what;
  }
}

TEST_F(Logistix, NotOnBoard) {
  // Interceptor 2's systems start 16 after the first interceptor system; deploying it takes them
  // off board.
  const int s = kFirstInterceptorSystem + 16;  // interceptor 2
  stage(s, 0, 40, {});
  g.set_i16(GameState::interceptor_offset(1) + gs::kIcState, kCraftDeployed);
  const StationQuote q = station_quote(g, s, false);
  EXPECT_TRUE(q.not_on_board);
  EXPECT_EQ(texts(station_texts(g, s, q)), std::vector<std::string>{"INTERCEPTOR 2 - NOT ON-BOARD/251"});
  EXPECT_TRUE(has(parts_list(g, s, 0), "INTERCEPTOR 2 - NOT ON-BOARD/251"));
  // A quote with no repair makes station_repair return -1 without change.
  EXPECT_EQ(station_repair(g, s, false), -1);
}

TEST_F(Logistix, StationRepairCostsWhatItShows) {
  // Factor 2, integrity 40, part 1 needing 2 with 1 in stock: U 1, M 1, w = 2 * 30 * 60 / 100 / 2
  // = 18, target 70, cost 1000 + 300 = 1300.
  stage(kSystem, 2, 40, {1, 2});
  market(86, 1, 1000);
  add_engineers(g, kSystem, 1);
  ASSERT_EQ(engineers_assigned(g, kSystem), 1);
  const StationQuote q = station_quote(g, kSystem, false);
  EXPECT_EQ(texts(station_texts(g, kSystem, q)),
            (std::vector<std::string>{"NO REPLACEMENT AVAILABLE/251", "REPAIR TO 70% TIME:/247", "0.60 HRS/250",
                                      "REPAIR TO 70% COST:/247", "1300/250"}));
  EXPECT_EQ(station_repair(g, kSystem, false), 18);
  EXPECT_EQ(g.funds(), 98700);
  EXPECT_EQ(g.system_record(kSystem).integrity(), 70);
  EXPECT_EQ(g.system_record(kSystem).state(), 2);
  EXPECT_EQ(need(kSystem, 1), 1);
  // Part 0's need remains because a part was missing (M 1), and the one engineer is released.
  EXPECT_EQ(need(kSystem, 0), 1);  // something was missing: still to be replaced
  EXPECT_EQ(g.market_quantity(86), 0);
  EXPECT_EQ(g.i16(gs::kStationRepairMax), 18);
  EXPECT_EQ(engineers_assigned(g, kSystem), 0);

  // A whole repair from the market clears part 0's need; free at headquarters.
  fresh();
  // Integrity 20 with 5 in stock: U 2, M 0, w = 2 * 2 * 30 * 80 / 100 / 2 = 48. Two units leave
  // the market, and no charge is made at headquarters.
  stage(kSystem, 2, 20, {1, 2});
  market(86, 5, 1000);
  g.set_i16(gs::kStationRepairMax, 100);
  EXPECT_EQ(station_repair(g, kSystem, true), 48);
  EXPECT_EQ(g.funds(), 100000);
  EXPECT_EQ(g.system_record(kSystem).integrity(), 100);
  EXPECT_EQ(g.system_record(kSystem).state(), 1);
  EXPECT_EQ(need(kSystem, 0), 0);
  EXPECT_EQ(need(kSystem, 1), 0);
  EXPECT_EQ(g.market_quantity(86), 3);
  // The recorded 100 stays, since 48 is smaller.
  EXPECT_EQ(g.i16(gs::kStationRepairMax), 100);  // keeps the larger
}

TEST_F(Logistix, StationReplacementChargesTheCostShown) {
  // Factor 3: work 90 and cost 750 + 4000 = 4750. Every part need and the engineers are cleared,
  // and one unit leaves the market.
  stage(kSystem, 1, 30, {1, 2, 1});
  market(300, 2, 4000);
  add_engineers(g, kSystem, 2);
  const StationQuote q = station_quote(g, kSystem, false);
  ASSERT_TRUE(q.replace_active);
  EXPECT_EQ(q.replace_cost, 3 * 25000 / 100 + 4000);
  EXPECT_EQ(station_replace(g, kSystem, false), 90);
  EXPECT_EQ(g.funds(), 100000 - 4750);
  EXPECT_EQ(g.market_quantity(300), 1);
  EXPECT_EQ(g.system_record(kSystem).integrity(), 100);
  EXPECT_EQ(g.system_record(kSystem).state(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(need(kSystem, i), 0) << i;
  EXPECT_EQ(engineers_assigned(g, kSystem), 0);
  EXPECT_EQ(g.i16(gs::kStationRepairMax), 90);
  // Finances equal to the cost leave 0; one short refuses.
  fresh();
  stage(kSystem, 1, 30, {1});
  market(300, 1, 4000);
  g.set_i32(gs::kFunds, 4750);
  EXPECT_EQ(station_replace(g, kSystem, false), 90);
  EXPECT_EQ(g.funds(), 0);
  fresh();
  stage(kSystem, 1, 30, {1});
  market(300, 1, 4000);
  g.set_i32(gs::kFunds, 4749);
  const GameState before = g;
  EXPECT_EQ(station_replace(g, kSystem, false), -1);
  EXPECT_EQ(g.rec, before.rec);
}

// Each case sets kind, integrity, state and part needs, plus items aboard the ship, and expects
// whether the replace and repair buttons are offered.
TEST_F(Logistix, WorkButtons) {
  const struct {
    const char* what;
    int kind, op, state;
    std::vector<int> needs;
    std::vector<std::pair<int, int>> aboard;
    bool replace, repair;
  } cases[] = {
      {"replaceable with the unit aboard", 1, 50, 2, {1, 1}, {{300, 1}}, true, false},
      {"the part aboard", 1, 50, 2, {1, 1}, {{86, 1}}, false, true},
      {"nothing needed", 1, 50, 2, {}, {}, false, true},
      {"fully functional", 1, 100, 1, {}, {}, false, false},
      {"below 15 and replaceable", 1, 10, 3, {1, 1}, {{86, 1}, {300, 1}}, true, false},
      {"below 15, part 0 = 999", 0, 10, 3, {0, 1}, {{86, 1}}, false, true},
      {"work planned", 1, 100, 0, {}, {}, false, true},
      {"suspended", 1, 100, 5, {}, {}, false, true},
      {"an equipment selection's item", 2, 50, 2, {1}, {{171, 1}}, true, true},
  };
  for (const auto& c : cases) {
    fresh();
    stage(kSystem, c.kind, c.op, c.needs, c.state);
    // Removes any aboard stock of the three items before setting the case's own.
    for (int item : {300, 86, 171}) change_quantity(g, item, -quantity_of(g, item));
    for (auto [item, n] : c.aboard) g.set_item_quantity(item, n);
    EXPECT_EQ(can_replace(g, kSystem), c.replace) << c.what;
    EXPECT_EQ(can_repair(g, kSystem), c.repair) << c.what;
  }
  // A craft away cannot be worked on unless the ship is at a station.
  fresh();
  const int s = kFirstShuttleSystem;
  stage(s, 1, 50, {});
  g.set_i16(GameState::shuttle_offset(0) + gs::kShState, kCraftDeployed);
  // With the shuttle deployed, an empty location name refuses the repair, while "DIREVOHQ" allows
  // it.
  g.set_text(gs::kLocationName, gs::kLocationNameWidth, "");
  EXPECT_FALSE(can_repair(g, s));
  g.set_text(gs::kLocationName, gs::kLocationNameWidth, "DIREVOHQ");
  EXPECT_TRUE(can_repair(g, s));
}

TEST_F(Logistix, StartRepairPlansTheWork) {
  // Part 1 needs 2 of item 86, and 3 are aboard: starting the repair uses 2, leaving 1 and a need
  // of 0.
  stage(kSystem, 1, 50, {0, 2});
  g.set_item_quantity(86, 3);
  ASSERT_TRUE(start_repair(g, kSystem));
  EXPECT_EQ(g.system_record(kSystem).state(), 0);
  EXPECT_EQ(g.i16(sys(kSystem) + gs::kSysWorkKind), kRepairWork);
  EXPECT_GT(g.i16(sys(kSystem) + gs::kSysWorkLeft), 0);
  EXPECT_EQ(need(kSystem, 1), 0);
  EXPECT_EQ(quantity_of(g, 86), 1);
  // Staffed through the panel's add button.
  ASSERT_TRUE(can_add_engineer(g, kSystem));
  add_engineers(g, kSystem, 1);
  // Adding an engineer moves the state to 4 and shows UNDER REPAIR; removing the only engineer
  // shows SUSPENDED.
  EXPECT_EQ(g.system_record(kSystem).state(), 4);
  EXPECT_TRUE(has(status_panel(g, kSystem), "UNDER REPAIR/250"));
  EXPECT_TRUE(has(status_panel(g, kSystem), "1/250"));
  add_engineers(g, kSystem, -1);
  EXPECT_TRUE(has(status_panel(g, kSystem), "SUSPENDED/254"));
}

TEST_F(Logistix, LabelsAndEngineerLines) {
  EXPECT_EQ(choice_label({kShip, 0}), "KOLVARAN DECK  1");
  EXPECT_EQ(choice_label({kShip, 3}), "KOLVARAN  S-DECK");
  EXPECT_EQ(choice_label({kShuttle, 1}), "SHUTTLE 2");
  EXPECT_EQ(table_entry({kShip, 3}), "SUB DECK");
  EXPECT_EQ(table_entry({kAtv, 0}), "ATV 1");
  EXPECT_EQ(system_picture(13), "p00p13.pcx");
  EXPECT_EQ(system_picture(kFirstAtvSystem + 14 + 3), "p31p03.pcx");
  EXPECT_EQ(choice_systems({kShip, 2}).size(), 20u);
  EXPECT_EQ(choice_systems({kInterceptor, 3}).front(), kFirstInterceptorSystem + 48);
  // Every system belongs to exactly one choice.
  int total = 0;
  // Walks every kind and number; each listed system must map back to its own choice, and the total
  // must equal kSystemRecords.
  for (int kind = 0; kind < 4; ++kind)
    for (int n = 0; n < 4; ++n)
      for (int s : choice_systems({kind, n})) {
        EXPECT_EQ(system_craft(s).kind, kind);
        EXPECT_EQ(system_craft(s).number, n);
        ++total;
      }
  EXPECT_EQ(total, kSystemRecords);

  CraftChoice c;
  // An active craft value of 0 gives no choice; 6 gives shuttle number 1, labelled SHUTTLE 2.
  g.set_i16(gs::kActiveCraft, 0);
  EXPECT_FALSE(active_craft_choice(g, &c));
  g.set_i16(gs::kActiveCraft, 6);
  ASSERT_TRUE(active_craft_choice(g, &c));
  EXPECT_EQ(c.kind, kShuttle);
  EXPECT_EQ(c.number, 1);

  CrewMember& e = g.crew[kFirstSystemEngineer];
  e.flags = kOnDuty;
  // The engineer's line follows history[2]: on station, cleaning a deck, at the transporter, or a
  // system index. The dead flag overrides all of these.
  e.history[2] = kOnStation;
  EXPECT_EQ(engineer_line(g, 0), std::vector<std::string>{"<AVAILABLE>"});
  e.history[2] = kCleaningDeck + 3;
  EXPECT_EQ(engineer_line(g, 0), std::vector<std::string>{"CLEARING RADIATION FROM SUB DECK"});
  e.history[2] = kTransporter;
  EXPECT_EQ(engineer_line(g, 0)[0].rfind("LOCATED IN ", 0), 0u);
  e.history[2] = 13;
  EXPECT_EQ(engineer_line(g, 0)[0], "KOLVARAN DECK  2");
  e.flags = kDead;
  EXPECT_EQ(engineer_line(g, 0), std::vector<std::string>{"DEAD"});
}

TEST_F(Logistix, DeckCleanUp) {
  // Adding a cleaner is refused while the deck carries no radiation.
  EXPECT_FALSE(change_cleaners(g, 1, 1));  // nothing radiated
  irradiate_deck(g, 1);
  const int available = engineers_available(g);
  ASSERT_GT(available, 1);
  ASSERT_TRUE(change_cleaners(g, 1, 1));
  ASSERT_TRUE(change_cleaners(g, 1, 1));
  EXPECT_EQ(engineers_assigned(g, kCleaningDeck + 1), 2);
  // Deck 1's 32-bit clean-up slot stays 1 while any cleaner remains and drops to 0 when the last
  // one leaves. The available engineers return to their first count.
  EXPECT_EQ(g.u32(gs::kDeckCleanup + 4), 1u);
  EXPECT_EQ(choice_marker(g, {kShip, 1}), "- HIGH RADIATION");
  ASSERT_TRUE(change_cleaners(g, 1, -1));
  EXPECT_EQ(g.u32(gs::kDeckCleanup + 4), 1u);
  ASSERT_TRUE(change_cleaners(g, 1, -1));
  EXPECT_EQ(g.u32(gs::kDeckCleanup + 4), 0u);
  EXPECT_EQ(engineers_available(g), available);
}

TEST_F(Logistix, JettisonGreysTheRowAndFreesTheBay) {
  g.set_item_quantity(0, 0);
  recount_spaces(g);
  // Twenty of item 0 are added to bay 0; the row shows the count padded as "   20 ".
  ASSERT_EQ(change_quantity(g, 0, 20), 0);
  const int free = g.bay_free(0);
  EXPECT_TRUE(has(cargo_rows(g, 0, 0), "   20 /247"));
  EXPECT_TRUE(jettison_plus(g, 0, 19));
  EXPECT_FALSE(jettison_plus(g, 0, 20));
  EXPECT_FALSE(jettison_minus(1));
  EXPECT_TRUE(jettison_minus(2));
  EXPECT_TRUE(has(jettison_texts(g, 0, 20), "ITEM 0  20/253"));
  jettison(g, 0, 20);
  EXPECT_EQ(quantity_of(g, 0), 0);
  // Bay 0 regains 60 units of space for 20 items, 3 units each.
  EXPECT_EQ(g.bay_free(0), free + 20 * 3);
  // The emptied item stays listed, now grey (248).
  EXPECT_EQ(texts(cargo_rows(g, 0, 0))[0], "ITEM 0/248");
  // Category 6 lists only what is aboard, by its fixed names.
  g.set_item_quantity(331, 2);
  const std::vector<int> special = cargo_items(g, 6);
  ASSERT_EQ(special, std::vector<int>{331});
  EXPECT_EQ(texts(cargo_rows(g, 6, 0))[0], "HYPERION SUBSPACE DEVICE/247");
  // Category 3 has 162 items: from 147 no rows follow, from 126 they do.
  EXPECT_FALSE(cargo_next(g, 3, 147));
  EXPECT_TRUE(cargo_next(g, 3, 126));
  // Item 0 is stored in bay 0, so Cargo Bay 1 is highlighted in 253 and the others keep 250.
  EXPECT_TRUE(has(bay_texts(g, 0), "Cargo Bay 1:/253"));
  EXPECT_TRUE(has(bay_texts(g, 0), "Cargo Bay 2:/250"));
}

}  // namespace
