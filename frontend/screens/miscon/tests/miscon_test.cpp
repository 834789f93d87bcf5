// MISCON's rules: the list window, the list texts and the choice of a scenario.
#include <gtest/gtest.h>

#include "frontend/screens/miscon/miscon_rules.h"
#include "frontend/world/game_state.h"

namespace {

using namespace fe::miscon;

// Entry n has number n*2, its file_name, and the title "T" followed by n.
std::vector<scenario::Entry> entries(int count) {
  std::vector<scenario::Entry> out;
  for (int n = 0; n < count; ++n) out.push_back({n * 2, scenario::file_name(n * 2), std::string("T").append(std::to_string(n))});
  return out;
}

TEST(Miscon, ListWindow) {
  struct Row {
    int count, marked, first;
  } rows[] = {{14, 10, 0}, {15, 10, 0}, {15, -1, 0}, {20, 18, 5}, {20, 3, 3}, {20, -1, 0}, {100, 99, 85}, {0, -1, 0}};
  // The count and mark are streamed so a failing row can be identified.
  for (const Row& r : rows) EXPECT_EQ(first_listed(r.count, r.marked), r.first) << r.count << " " << r.marked;
  EXPECT_EQ(page_back(15), 0);
  // 16 is the first value that pages back by 15 instead of jumping to 0.
  EXPECT_EQ(page_back(16), 1);
  EXPECT_EQ(page_back(5), 0);
  EXPECT_EQ(page_forward(0, 20), 15);
  EXPECT_EQ(page_forward(15, 20), 15);  // nothing after the last page
  EXPECT_EQ(page_forward(0, 15), 0);
  EXPECT_EQ(page_forward(15, 31), 30);
}

TEST(Miscon, MarkedEntryAndDescriptionFile) {
  const auto found = entries(5);  // scenarios 0, 2, 4, 6, 8
  EXPECT_EQ(marked_entry(found, 4), 2);
  EXPECT_EQ(marked_entry(found, 3), -1);
  EXPECT_EQ(marked_entry(found, 999), -1);
  // The marked entry's file is returned as stored, with no folder added.
  EXPECT_EQ(description_file(found, 2, 4), "ORRK0400.DES");
  // The game's scenario file is gone: the name it would have.
  EXPECT_EQ(description_file(found, -1, 7), "SCRIPTS\\ORRK0700.DES");
  // An empty list with no scenario falls back to scenario 99.
  EXPECT_EQ(description_file({}, -1, 999), "SCRIPTS\\ORRK9900.DES");
}

TEST(Miscon, ListTexts) {
  const scenario::Entry e{3, "SCRIPTS\\ORRK0300.DES", "DEEP STRIKE"};
  EXPECT_EQ(list_text(e, false), "DEEP STRIKE");
  EXPECT_EQ(list_text(e, true), "03 DEEP STRIKE");
}

TEST(Miscon, ChoosingAScenario) {
  struct Row {
    const char* file;
    int scenario, mode;
  } rows[] = {{"ORRK0000.DES", 0, 0}, {"SCRIPTS\\ORRK0300.DES", 3, 1}, {"ORRK4200.DES", 42, 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    GameState g;
    new_game(g, 0);
    // Non-zero values are set first so the test can see choose_scenario overwrite them.
    g.set_i16(gs::kScenario + 2, 77);
    g.set_i32(gs::kFunds, 123);
    const scenario::Entry e{r.scenario, r.file, "T"};
    EXPECT_EQ(choose_scenario(g, e), r.scenario);
    EXPECT_EQ(game_scenario(g), r.scenario);
    EXPECT_EQ(g.i16(gs::kScenario + 2), 0);
    EXPECT_EQ(g.game_mode(), r.mode);
    EXPECT_EQ(g.funds(), g.salary());  // one salary of the new rank
    EXPECT_NE(g.funds(), 123);
    // Updating a copy again must leave the rank unchanged, which shows the choice already updated
    // it.
    GameState ranked = g;
    update_rank(ranked);
    EXPECT_EQ(ranked.rank(), g.rank());
  }
}

}  // namespace
