// The ROSTER screen's pages as data: statistics values and their lookups,
// crew rows with their columns, colours and "N/A" cells, the page arrows, and
// the category drop-down strips.
#include <cstring>
#include <string>

#include "frontend/screens/roster/roster.h"
#include "frontend/screens/roster/roster_pages.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using namespace fe::roster;
using fe::kJustifyCentre;
using fe::kJustifyLeft;
using fe::kJustifyRight;

// Position names as the item table holds them: blank-padded.
const char* const kPositions[17] = {"COMMANDER",      "CHIEF ENGINEER", "FLIGHT OFFICER", "COMMS. OFFICER",
                                    "NAVIGATION",     "COMBAT OFFICER", "MEDICAL OFFICER", "RESEARCH ENG.",
                                    "TACTICAL OFF.",  "PILOT",          "SYSTEM ENGINEER", "FLIGHT ENGINEER",
                                    "MEDIC",          "MARINE",         "GUEST",           "PRISONER",
                                    "INTRUDER"};

// Builds a game state over a small item library whose position records carry known names, so crew
// titles and category labels can be checked.
class RosterPages : public world_test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The tables and the file cache are reset before a new library is loaded, so nothing carries
    // over from another test.
    free_tables();
    Mfs_Reset();
    Mfs_SetCache(256);
    world_test::Bytes items = world_test::items_member();
    for (int i = 341; i <= 357; ++i) {
      // Records 341 to 357 receive the seventeen position names in kPositions order, since
      // cell_text reads item member + 341.
      uint8_t* p = items.data() + size_t(i) * kItemsRecordSize;
      // The field becomes 30 blanks ended by a 0 at byte 30, and the name is copied over the
      // blanks. The names thus arrive padded, and trimmed() must strip the padding.
      std::memset(p, ' ', 30);
      p[30] = 0;
      std::memcpy(p, kPositions[i - 341], std::strlen(kPositions[i - 341]));
    }
    mfs::LibraryWriter w(mfs::Layout::Long);
    // The other members are mostly zero-filled records of their table sizes; load_tables needs
    // them present.
    w.add("systems.idx", world_test::Bytes(kSystemsCount * kSystemsRecordSize));
    w.add("power.idx", world_test::power_member());
    w.add("items.idx", items);
    w.add("weapons.idx", world_test::Bytes(kWeaponsCount * kWeaponsRecordSize));
    w.add("planet.idx", world_test::planet_member());
    w.add("star.idx", world_test::Bytes(kStarCount * kStarRecordSize));
    w.add("navdata.idx", world_test::nav_member());
    w.add("message.idx", world_test::messages_member());
    ASSERT_TRUE(w.write("ROSTER.RES"));
    ASSERT_EQ(load_tables(Mfs_OpenLibrary("ROSTER.RES")), 0);
    // A plain record: every slot vacant, nothing on board, 300 worth of item 0.
    g_.set_i32(gs::kGameClock, int64_t(kCommissionMinute));
    g_.set_item_quantity(0, 3);
    g_.set_text(gs::kShipName, gs::kShipNameWidth, "GCV-ORION");
    g_.set_text(gs::kLocationName, gs::kLocationNameWidth, "DIREVOHQ");
    // The location name and region are both set, so flight status reads "DOCKED AT DIREVOHQ"
    // unless a case clears them.
    g_.set_text(gs::kLocationCode, gs::kPlaceWidth, "EARTH");
    g_.set_i16(gs::kCommandCraft, 1);
    g_.set_i16(gs::kGameMode, 1);
  }

  // The value on the row of a label (left-aligned at label_x).
  static std::string value(const PageLayout& p, const std::string& label, int label_x = 26) {
    // Finds the label at label_x, then returns the first right-aligned text further right on the
    // same row. On page 0, statistic and medal rows share rows 117 to 229, so this picks the x 320
    // value because it is pushed before the medal count.
    for (const PageText& t : p.texts)
      if (t.text == label && t.x == label_x)
        for (const PageText& v : p.texts)
          if (v.y == t.y && v.justify == kJustifyRight && v.x > label_x) return v.text;
    // A missing row yields a text no expectation can match, so the failure names the label.
    return "<no row " + label + ">";
  }
  static const PageText* at(const PageLayout& p, int x, int y) {
    // The first text at exactly (x, y); texts are compared by their anchor, not by their drawn
    // extent.
    for (const PageText& t : p.texts)
      if (t.x == x && t.y == y) return &t;
    return nullptr;
  }
  static std::string text_at(const PageLayout& p, int x, int y) {
    const PageText* t = at(p, x, y);
    return t ? t->text : "<nothing>";
  }
  // Sets only the flags and three factors of a slot; skills, counters and names keep the fixture's
  // values.
  void member(int slot, uint16_t flags, int lf, int ff, int ai) {
    CrewMember& m = g_.crew[size_t(slot)];
    m.flags = flags;
    m.lf = uint8_t(lf);
    m.ff = uint8_t(ff);
    m.ai = uint8_t(ai);
  }

  GameState g_;
};

// Each case sets the mode, career, species, craft and rank, then reads eight values back from the
// statistics page.
TEST_F(RosterPages, StatisticsValuesFollowTheRecord) {
  struct Case {
    int game_mode, career, species, craft, rank;
    const char *location, *code;
    const char *craft_name, *assignment, *worth, *status, *flight, *species_text, *craft_text, *rank_text;
  } cases[] = {
      {1, 0, 0, 1, 0, "DIREVOHQ", "EARTH", "GCV-ORION", "ADVANCED CAMPAIGN MODE", "300", "ACTIVE",
       "DOCKED AT DIREVOHQ", "TERRAN", "KOLVARAN", "COMMANDER"},
      {21, 0, 0, 0, 4, "DIREVOHQ", "EARTH", "GHOST RIDER", "XTREME CARNAGE", "0", "ACTIVE", "DOCKED AT DIREVOHQ",
       "TERRAN", "INTERCEPTOR", "SUPREME COMMANDER"},
      {2, 4, 0, 2, 1, "DIREVOHQ", "EARTH", "GCV-ORION", "XTREME CARNAGE", "300", "MISSING IN ACTION", "UNKNOWN",
       "TERRAN", "OTHER", "FLEET COMMANDER"},
      {0, 3, 1, 3, 5, "DIREVOHQ", "EARTH", "GCV-ORION", "FREE FLIGHT", "300", "RETIRED", "- - - - -", "UNKNOWN",
       "UNKNOWN", "UNKNOWN"},
      {3, 2, -1, -1, -1, "", "EARTH", "GCV-ORION", "UNKNOWN", "300", "KILLED IN ACTION", "- - - - -", "UNKNOWN",
       "UNKNOWN", "UNKNOWN"},
      {20, 5, 0, 1, 0, "", "", "GCV-ORION", "UNKNOWN", "300", "INCARCERATED", "- - - - -", "TERRAN", "KOLVARAN",
       "COMMANDER"},
      {-1, 1, 0, 1, 0, "", "EARTH", "GCV-ORION", "UNKNOWN", "300", "COURT MARSHALLED", "IN EARTH REGION", "TERRAN",
       "KOLVARAN", "COMMANDER"},
      {1, 6, 0, 1, 0, "", "", "GCV-ORION", "ADVANCED CAMPAIGN MODE", "300", "UNKNOWN", "", "TERRAN", "KOLVARAN",
       "COMMANDER"},
  };
  // The cases cover out-of-table indexes. Species −1 gives "UNKNOWN" through the negative check,
  // and mode 20 or −1 gives "UNKNOWN" as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "game mode " << c.game_mode << ", career " << c.career);
    // Mode 2 reads "XTREME CARNAGE" from the table, but the ship's name and a worth of 300 remain,
    // since only mode 21 counts as carnage.
    g_.set_i16(gs::kGameMode, c.game_mode);
    g_.set_i16(gs::kCareerStatus, c.career);
    g_.set_i16(gs::kSpecies, c.species);
    g_.set_i16(gs::kCommandCraft, c.craft);
    g_.set_i16(gs::kRank, c.rank);
    g_.set_text(gs::kLocationName, gs::kLocationNameWidth, c.location);
    // Career 1 is not one of the ended careers. With the location name cleared, it falls through
    // to the region: "IN EARTH REGION".
    g_.set_text(gs::kLocationCode, gs::kPlaceWidth, c.code);
    const PageLayout p = statistics_page(g_);
    EXPECT_EQ(value(p, "CRAFT NAME"), c.craft_name);
    EXPECT_EQ(value(p, "ASSIGNMENT"), c.assignment);
    EXPECT_EQ(value(p, "INVENTORY WORTH"), c.worth);
    EXPECT_EQ(value(p, "STATUS"), c.status);
    EXPECT_EQ(value(p, "FLIGHT STATUS"), c.flight);
    EXPECT_EQ(value(p, "SPECIES"), c.species_text);
    EXPECT_EQ(value(p, "COMMAND CRAFT"), c.craft_text);
    EXPECT_EQ(value(p, "RANK"), c.rank_text);
  }
}

TEST_F(RosterPages, StatisticsPanelLayout) {
  g_.set_i32(gs::kCampaignId, 31337);
  g_.set_i32(gs::kFunds, -25);
  g_.set_i32(gs::kSalary, 75000);
  g_.set_i32(gs::kExperience, 12);
  g_.set_i16(gs::kViolations, 2);
  // A year and a day after the commission: 36.
  g_.set_i32(gs::kGameClock, int64_t(kCommissionMinute) + 527040 + 1440);
  const PageLayout p = statistics_page(g_);
  const PageText* title = at(p, 173, 85);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->text, "STATISTICS");
  EXPECT_EQ(title->colour, 7);
  EXPECT_EQ(title->justify, kJustifyCentre);
  // Sixteen rows from AGE at y 117 to CURRENT DATE at y 357, values right-aligned at x 320.
  EXPECT_EQ(text_at(p, 26, 117), "AGE");
  // Values are right-aligned at x 320, the right end of the statistics rule.
  EXPECT_EQ(text_at(p, 320, 117), "36");
  EXPECT_EQ(text_at(p, 26, 357), "CURRENT DATE");
  EXPECT_EQ(value(p, "DIREVO ID"), "31337");
  // Funds are printed signed through %ld, so −25 keeps its minus sign.
  EXPECT_EQ(value(p, "FINANCES"), "-25");
  EXPECT_EQ(value(p, "DIREVO SALARY"), "75000");
  EXPECT_EQ(value(p, "EXPERIENCE POINTS"), "12");
  EXPECT_EQ(value(p, "VIOLATIONS"), "2");
  // Minute 136380 is day 95 of the year 3000 (31 + 29 + 31 + 4) at 17:00.
  EXPECT_EQ(value(p, "COMMISSION DATE"), "04/04/3000 17:00");
  EXPECT_EQ(value(p, "CURRENT DATE"), "04/05/3001 17:00");
  // Texts from y 117 down are rows, except the crew heading at 275, and all of them use colour
  // 250.
  for (const PageText& t : p.texts)
    if (t.y >= 117 && t.y != 275) {  // all but the headings
      EXPECT_EQ(t.colour, 250) << t.text;
    }
  int rules_at_99 = 0;
  // The rule at 99 is the upper line of the heading's double rule, 14 below y 85; the rule at 101
  // is the lower line.
  for (const PageRule& r : p.rules) rules_at_99 += (r.y == 99 && r.x1 == 26 && r.x2 == 320);
  EXPECT_EQ(rules_at_99, 1);
}

TEST_F(RosterPages, MedalsAndCrewCounts) {
  // Medal i is set to 2 × i, so ORDER OF THE WRAITH, the sixth, reads 10 and the eighth reads 14.
  for (int i = 0; i < 8; ++i) g_.set_i16(gs::kMedals + 2 * size_t(i), i * 2);
  member(0, kOnDuty, 100, 0, 50);
  // The infected officer still has kOnDuty and counts; slot 4 has only kDead and does not.
  member(3, kOnDuty | kInfected, 100, 0, 50);
  member(4, kDead, 0, 100, 50);
  member(9, kOnDuty, 100, 0, 50);
  member(117, kOnDuty, 100, 0, 50);
  member(196, kOnDuty | kReady, 100, 0, 50);
  // Slot 197 lies past the prisoners' range of 157 to 196, so no page counts it.
  member(197, kOnDuty, 100, 0, 50);  // an intruder is not crew
  const PageLayout p = statistics_page(g_);
  EXPECT_EQ(text_at(p, 477, 85), "MEDALS AWARDED");
  EXPECT_EQ(text_at(p, 344, 117), "ORDER OF THE UNIVERSE");
  EXPECT_EQ(text_at(p, 344, 197), "ORDER OF THE WRAITH");
  EXPECT_EQ(text_at(p, 610, 197), "10");
  EXPECT_EQ(text_at(p, 344, 229), "AWARD FOR GALLANTRY");
  EXPECT_EQ(text_at(p, 610, 229), "14");
  EXPECT_EQ(text_at(p, 477, 275), "CREW STATISTICS");
  const char* labels[] = {"COMMAND PERSONNEL", "PILOTS", "SYSTEM ENGINEERS", "FLIGHT ENGINEERS", "MEDICS",
                          "MARINES",           "GUESTS", "PRISONERS",        "TOTAL ON BOARD"};
  // Command counts slots 0 and 3, pilots slot 9, guests slot 117 and prisoners slot 196, so the
  // total is 5.
  const char* counts[] = {"2", "1", "0", "0", "0", "0", "1", "1", "5"};
  for (int i = 0; i < 9; ++i) {
    // Rows are 16 apart from y 307, so TOTAL ON BOARD lands on 435.
    EXPECT_EQ(text_at(p, 344, 307 + 16 * i), labels[i]);
    EXPECT_EQ(text_at(p, 610, 307 + 16 * i), counts[i]) << labels[i];
  }
}

TEST_F(RosterPages, CategoryTable) {
  struct Case {
    int page, first, rows, per_page;
    bool arrows;
  } cases[] = {{1, 0, 9, 9, false},     {2, 9, 8, 8, false},     {3, 17, 20, 20, false}, {4, 37, 20, 20, false},
               {5, 57, 20, 20, false},  {6, 77, 40, 40, false},  {7, 117, 40, 20, true}, {8, 157, 40, 40, false}};
  for (const Case& c : cases) {
    const Category* k = category(c.page);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->first_member, c.first) << c.page;
    EXPECT_EQ(k->rows, c.rows) << c.page;
    EXPECT_EQ(rows_per_page(*k), c.per_page) << c.page;
    EXPECT_EQ(has_arrows(*k), c.arrows) << c.page;
    EXPECT_EQ(page_arrows(c.page, 0).shown, c.arrows) << c.page;
  }
  // Page 0, the statistics page, and any page past 8 have no category.
  EXPECT_EQ(category(0), nullptr);
  EXPECT_EQ(category(9), nullptr);
}

TEST_F(RosterPages, HeadingsFollowTheColumnWidths) {
  const PageLayout command = crew_headings(1);
  // One-line headings sit on the lower line, 14 below the heading row at 90.
  EXPECT_EQ(text_at(command, 50, 104), "TITLE");
  EXPECT_EQ(text_at(command, 190, 104), "NAME");
  // Column 2 starts at 50 + 140 + 140 = 330 and is 60 wide, so its centre lands on 360.
  EXPECT_EQ(text_at(command, 360, 90), "LIFE");  // centred on 50 + 140 + 140 + 30
  EXPECT_EQ(text_at(command, 490, 104), "INTELLIGENCE");
  EXPECT_EQ(text_at(command, 590, 104), "STATUS");  // right edge 50 + 540
  // One block gives one pair of rules, at heading y + 28 and + 30.
  ASSERT_EQ(command.rules.size(), 2u);
  EXPECT_EQ(command.rules[0].y, 118);
  EXPECT_EQ(command.rules[1].y, 120);
  EXPECT_EQ(command.rules[0].x1, 50);
  EXPECT_EQ(command.rules[0].x2, 590);
  // Two blocks of systems engineers; the row-number column has no heading.
  const PageLayout engineers = crew_headings(3);
  // The status column is right-aligned at the block's end: 28 + 20 + 55 + 55 + 80 + 54 = 292, and
  // from block 340 it ends at 604.
  EXPECT_EQ(text_at(engineers, 292, 109), "STATUS");
  EXPECT_EQ(text_at(engineers, 604, 109), "STATUS");
  // Column 10 has two empty heading lines, so nothing is placed at its anchor 28 + 20.
  EXPECT_EQ(text_at(engineers, 48, 109), "<nothing>");
  ASSERT_EQ(engineers.rules.size(), 4u);
  EXPECT_EQ(engineers.rules[2].x1, 340);
  const PageLayout pilots = crew_headings(2);
  // The dog fighting column starts at 315 and is 64 wide, so its centred upper line sits at 347 on
  // the heading row.
  EXPECT_EQ(text_at(pilots, 25 + 100 + 55 + 55 + 80 + 32, 95 - 5), "DOG");
  EXPECT_EQ(text_at(pilots, 25 + 100 + 55 + 55 + 80 + 64 + 66 + 60 + 27, 104), "KILLS");
}

TEST_F(RosterPages, CommandPageRows) {
  g_.set_text(gs::kCommanderName, gs::kCommanderNameWidth, "CMDR KESTREL");
  g_.set_i16(gs::kRank, 2);
  member(0, kOnDuty, 97, 30, 60);
  member(3, kOnDuty, 80, 5, 21);
  member(8, kDead, 0, 100, 23);
  // Rows of page 1 start at 90 + 42 = 132 and step by 20, so slot 3 is at 192 and slot 8 at 292.
  const PageLayout p = crew_rows(g_, 1, 0);
  // Commander: rank as title, own name, only the life factor.
  EXPECT_EQ(text_at(p, 50, 132), "STRATEGIC COMMANDER");
  EXPECT_EQ(at(p, 50, 132)->colour, 8);
  EXPECT_EQ(at(p, 50, 132)->font, kCognacFont);
  EXPECT_EQ(text_at(p, 190, 132), "CMDR KESTREL");
  // Only the first column has the fixed colour 8; the name takes the member's status colour.
  EXPECT_EQ(at(p, 190, 132)->colour, 10);
  EXPECT_EQ(text_at(p, 360, 132), "97%");
  EXPECT_EQ(at(p, 360, 132)->font, kSmallFont);
  // The commander's fatigue and intelligence cells are blanked, but his life factor of 97 is
  // shown.
  EXPECT_EQ(text_at(p, 420, 132), "N/A");
  EXPECT_EQ(text_at(p, 490, 132), "N/A");
  EXPECT_EQ(text_at(p, 590, 132), "ACTIVE");
  EXPECT_EQ(at(p, 590, 132)->justify, kJustifyRight);
  // An officer: the position's name without its padding, and every factor.
  EXPECT_EQ(text_at(p, 50, 192), "COMMS. OFFICER");
  EXPECT_EQ(text_at(p, 420, 192), "5%");
  EXPECT_EQ(text_at(p, 490, 192), "21%");
  // The dead: no factors, the word DEAD in the dead colour.
  EXPECT_EQ(text_at(p, 50, 292), "TACTICAL OFF.");
  for (int x : {360, 420, 490}) EXPECT_EQ(text_at(p, x, 292), "N/A") << x;
  EXPECT_EQ(text_at(p, 590, 292), "DEAD");
  EXPECT_EQ(at(p, 590, 292)->colour, 8);
  // Every cell is pushed, including "N/A" ones: 9 rows of 6 columns.
  EXPECT_EQ(p.texts.size(), 9u * 6u);
}

// Slots 9 to 14 take the first six pilot rows, at y 132 to 232; slot 15 keeps the fixture's vacant
// state at 252.
TEST_F(RosterPages, PilotRowsAndFlagStates) {
  member(9, kOnDuty, 88, 12, 40);
  CrewMember& ace = g_.crew[9];
  ace.skill[0] = 71, ace.skill[1] = 64, ace.pilot_words[0] = 12, ace.pilot_words[1] = 7;
  member(10, kDead, 0, 100, 40);
  g_.crew[10].pilot_words[0] = 3;
  member(11, kCloning, 0, 0, 40);
  member(12, kOnDuty | kInfected, 50, 60, 40);
  member(13, kOnDuty | kRadiated, 50, 60, 40);
  member(14, kCloneSuspended, 50, 60, 40);
  const PageLayout p = crew_rows(g_, 2, 0);
  // Anchors follow the widths from x 25: left edge for the name, centres for the seven factor
  // columns and the right edge 615 for status.
  const int cols[] = {25, 152, 207, 275, 347, 412, 475, 532, 615};  // anchors of the nine columns
  const char* ace_row[] = {"SCORPION", "88%", "12%", "40%", "71%", "64%", "12", "7", "ACTIVE"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(text_at(p, cols[i], 132), ace_row[i]) << i;
  // Dead slot 10 shows "N/A" in all seven factor columns, even with a combat mission set.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(text_at(p, cols[i], 152), "N/A") << i;
  // Cloning is in the blanking mask too, so slot 11 loses its factors as well.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(text_at(p, cols[i], 172), "N/A") << i;
  struct Flagged {
    int y;
    const char* word;
    int colour;
  } flagged[] = {{152, "DEAD", 8}, {172, "CLONING", 5}, {192, "INFECTED", 6}, {212, "RADIATED", 6},
                 {232, "CLONING", 5}, {252, "VACANT", 7}};
  for (const Flagged& f : flagged) {
    EXPECT_EQ(text_at(p, 615, f.y), f.word);
    EXPECT_EQ(at(p, 615, f.y)->colour, f.colour) << f.word;
    // Page 2 is not page 7, so the first column keeps colour 8 whatever the status.
    EXPECT_EQ(at(p, 25, f.y)->colour, 8) << f.word;  // the first column keeps colour 8
  }
  // Suspended cloning still has its factors; vacant slots have none.
  EXPECT_EQ(text_at(p, 152, 232), "50%");
  EXPECT_EQ(text_at(p, 152, 252), "N/A");
}

TEST_F(RosterPages, NumberedPagesInBlocks) {
  member(27, kOnDuty, 91, 3, 33);
  member(102, kOnDuty | kReady, 75, 20, 44);
  const PageLayout engineers = crew_rows(g_, 3, 0);
  // The 20 engineers fit one page as two blocks of 10, with 5 columns each.
  EXPECT_EQ(engineers.texts.size(), 20u * 5u);
  // Row 10 opens the second block at x 340: number right-aligned at 360.
  EXPECT_EQ(text_at(engineers, 360, 137), "11.");
  EXPECT_EQ(at(engineers, 360, 137)->colour, 8);
  // Slot 27 is row 10 of page 3, the second block's first row; its life factor is centred at 340 +
  // 20 + 27.
  EXPECT_EQ(text_at(engineers, 387, 137), "91%");
  // Row 9 is the first block's last row: 137 + 9 × 20 = 317.
  EXPECT_EQ(text_at(engineers, 48, 317), "10.");
  const PageLayout marines = crew_rows(g_, 6, 0);
  EXPECT_EQ(marines.texts.size(), 40u * 5u);
  // Marines have rows 15 apart from 69 + 42 = 111, and two blocks of 20 starting at x 30 and 335.
  EXPECT_EQ(text_at(marines, 50, 111), "1.");
  EXPECT_EQ(text_at(marines, 355, 111), "21.");
  // Slot 102 is marine row 25, the second block's sixth row: 111 + 5 × 15 = 186.
  EXPECT_EQ(text_at(marines, 355, 186), "26.");
  // The status column ends at 335 + 20 + 55 + 55 + 80 + 55 = 600.
  EXPECT_EQ(text_at(marines, 600, 186), "READY");
  EXPECT_EQ(text_at(marines, 355, 396), "40.");
  // Two blocks of 20 hold all 40 marines, so no arrows are needed.
  EXPECT_FALSE(page_arrows(6, 0).shown);
}

TEST_F(RosterPages, GuestsPageAndItsArrows) {
  std::strcpy(g_.crew[118].guest_name, "AMB. SORREL");
  member(118, kOnDuty, 60, 20, 30);
  std::strcpy(g_.crew[140].guest_name, "DR. VANCE");
  member(140, kOnDuty, 14, 20, 30);
  // Guests hold only one block of 20, so the first page ends at slot 136.
  const PageLayout first = crew_rows(g_, 7, 0);
  EXPECT_EQ(first.texts.size(), 20u * 5u);
  // Slot 118 is row 1: 111 + 15 = 126, with the name at the block's left edge 100.
  EXPECT_EQ(text_at(first, 100, 126), "AMB. SORREL");
  EXPECT_EQ(at(first, 100, 126)->colour, 10);  // guests: every column in the status colour
  // Slot 117 is vacant in the fixture, and on page 7 its first column takes the vacant colour 7
  // instead of 8.
  EXPECT_EQ(at(first, 100, 111)->colour, 7);
  const PageLayout second = crew_rows(g_, 7, 20);
  EXPECT_EQ(second.texts.size(), 20u * 5u);
  // Slot 140 is row 23 of the category, the fourth row of the second page.
  EXPECT_EQ(text_at(second, 100, 111 + 3 * 15), "DR. VANCE");
  // The life factor column starts at 100 + 140 = 240 and is 60 wide, so it is centred at 270.
  EXPECT_EQ(text_at(second, 270, 111 + 3 * 15), "14%");

  const Arrows a = page_arrows(7, 0);
  EXPECT_TRUE(a.shown);
  EXPECT_EQ(a.x, 80);
  EXPECT_EQ(a.previous_y, 69);
  EXPECT_EQ(a.next_y, 83);
  EXPECT_FALSE(a.previous_active);
  EXPECT_TRUE(a.next_active);
  EXPECT_EQ(a.next_target, 20);
  const Arrows b = page_arrows(7, 20);
  EXPECT_TRUE(b.previous_active);
  EXPECT_FALSE(b.next_active);
  EXPECT_EQ(b.previous_target, 0);
  // Rows that are not there draw nothing.
  EXPECT_TRUE(crew_rows(g_, 7, 40).texts.empty());
  EXPECT_TRUE(crew_rows(g_, 7, -1).texts.empty());
  const Area area = row_area(7);
  EXPECT_EQ(area.top, 111);
  EXPECT_EQ(area.left, 25);
  // The row area runs from the first row to row 439, 329 rows in all.
  EXPECT_EQ(area.top + area.rows - 1, 439);
  EXPECT_EQ(area.columns, 600);
}

TEST(RosterLookups, OutsideTheirTables) {
  EXPECT_EQ(game_mode_text(21), "XTREME CARNAGE");
  // Mode 2 is the table's third entry, which has the same text as mode 21.
  EXPECT_EQ(game_mode_text(2), "XTREME CARNAGE");
  EXPECT_EQ(game_mode_text(22), "UNKNOWN");
  EXPECT_EQ(game_mode_text(-32768), "UNKNOWN");
  EXPECT_EQ(species_text(0), "TERRAN");
  EXPECT_EQ(command_craft_text(2), "OTHER");
  EXPECT_EQ(command_craft_text(32767), "UNKNOWN");
  EXPECT_EQ(medal_name(7), "AWARD FOR GALLANTRY");
  EXPECT_EQ(medal_name(8), "UNKNOWN");
  EXPECT_STREQ(column_heading(11, 1), "ASSIGNMENT");
  // Id 12 lies just past the 12-entry heading table.
  EXPECT_STREQ(column_heading(12, 0), "");
}

// Pictures as text rows, '.' for the keyed colour 0.
fe::Picture picture(const std::vector<std::string>& rows) {
  // Builds a picture from text rows: '.' becomes the keyed colour 0 and any other character its
  // own byte value.
  fe::Picture p;
  std::vector<uint8_t> top_first;
  for (const std::string& r : rows)
    for (char c : r) top_first.push_back(c == '.' ? 0 : uint8_t(c));
  // All rows are taken as the width of the first, so callers pass rows of equal length.
  const int h = int(rows.size()), w = int(rows[0].size());
  // Stored bottom row first.
  std::vector<uint8_t> bottom_first;
  // The rows are reversed before NewPicture, to match the stored order the comment above names.
  for (int y = h - 1; y >= 0; --y)
    bottom_first.insert(bottom_first.end(), top_first.begin() + y * w, top_first.begin() + (y + 1) * w);
  fe::NewPicture(p, bottom_first.data(), h, w);
  return p;
}

std::vector<std::string> rows_of(const fe::Picture& p) {
  std::vector<std::string> out;
  for (int r = 0; r < p.rows; ++r) {
    std::string s;
    // Reads rows back from the top and maps colour 0 to '.', so rows_of(picture(x)) gives x again.
    for (int c = 0; c < p.columns; ++c) s += p.at(r, c) ? char(p.at(r, c)) : '.';
    out.push_back(s);
  }
  return out;
}

// Nine 2 × 2 button pairs whose normal pictures use '0'..'8' and highlighted ones 'a'..'i', so
// each band's source is visible in the strip.
TEST(RosterMenu, StripsStackTheButtonsInBands) {
  fe::CategoryPictures pics;
  for (int p = 0; p < 9; ++p) {
    const char n = char('0' + p), h = char('a' + p);
    pics.pair[p][0] = picture({std::string(2, n), std::string(2, n)});
    pics.pair[p][1] = picture({std::string(2, h), std::string(2, h)});
  }
  // Pair 4 is 4 columns wide, which sets the strip width, and 4 rows high, one more than the band
  // holds.
  pics.pair[4][0] = picture({"4.44", "4444", "4444", "4444"});  // wider and taller than a band
  fe::Picture normal, lit;
  const int band = fe::ComposeCategoryStrips(pics, false, normal, lit);
  EXPECT_EQ(band, 3);  // "ros01.pcx" is 2 rows high
  // Nine bands of 3 rows make 27.
  ASSERT_EQ(normal.rows, 27);
  ASSERT_EQ(normal.columns, 4);
  ASSERT_EQ(lit.rows, 27);
  const std::vector<std::string> n = rows_of(normal), l = rows_of(lit);
  EXPECT_EQ(n[0], "00..");
  EXPECT_EQ(n[2], "....");  // the band's extra row
  // Band 4 starts at row 4 × 3 = 12; the keyed '.' of the source stays 0 in the strip.
  EXPECT_EQ(n[12], "4.44");
  EXPECT_EQ(n[14], "4444");
  // Pair 4's fourth row would fall on row 15, but min(4, 3) cuts it, and row 15 starts pair 5's
  // band.
  EXPECT_EQ(n[15], "55..");  // the fourth row is cut at the band
  EXPECT_EQ(l[3], "bb..");
  // Row 25 is the second row of band 8, the highlighted 'i' picture.
  EXPECT_EQ(l[25], "ii..");

  // TACTICAL's variant leaves out the statistics, but not their picture's width.
  pics.pair[0][0] = picture({"000000", "000000"});
  const int band8 = fe::ComposeCategoryStrips(pics, true, normal, lit);
  EXPECT_EQ(band8, 3);
  // Eight bands of 3 give 24 rows, and band 0 now holds pair 1.
  ASSERT_EQ(normal.rows, 24);
  EXPECT_EQ(normal.columns, 6);
  EXPECT_EQ(lit.columns, 6);
  EXPECT_EQ(rows_of(normal)[0], "11....");
  // Row 21 opens band 7, which holds pair 8 when pair 0 is left out.
  EXPECT_EQ(rows_of(lit)[21], "ii....");

  // No pictures: no strip and no band.
  fe::CategoryPictures none;
  // An empty picture set has a ros01.pcx of 0 rows, so the band is 1; the strips left from the
  // last call are freed and 0 comes back.
  EXPECT_EQ(fe::ComposeCategoryStrips(none, false, normal, lit), 0);
  EXPECT_TRUE(normal.empty());
}

// The screen itself over a small library, left through the screen menu.
class RosterRun : public toolkit_test::Toolkit {
 protected:
  // A library with the files the screen opens: five 640 × 480 background pictures, the entry
  // picture, eighteen button pictures and the second font.
  void SetUp() override {
    Toolkit::SetUp();
    // The font is read from the source tree, with a limit of 1 << 20 bytes, and stored as a
    // library member.
    auto cognac = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/cognac10.fgf", 1 << 20);
    ASSERT_TRUE(cognac);
    std::vector<std::pair<std::string, toolkit_test::Bytes>> members;
    for (int k = 0; k < 5; ++k) members.push_back({"locbak" + std::to_string(k) + ".pcx", toolkit_test::solid_pcx(640, 480, 3)});
    members.push_back({"ros-on.pcx", toolkit_test::solid_pcx(4, 4, 0)});
    for (int p = 0; p < 9; ++p)
      for (int s = 0; s < 2; ++s)
        members.push_back({"ros" + std::to_string(p) + std::to_string(s) + ".pcx", toolkit_test::solid_pcx(180, 20, 9)});
    members.push_back({"cognac10.fgf", *cognac});
    library(members);
    // Every menu kind: items 20 rows high, EXIT first.
    for (int k = 0; k < 8; ++k) fe::NewPicture(fe::Shared().menus[k], nullptr, 140, 110);
  }
  void TearDown() override {
    // The shared menus outlive the fixture, so they are freed here before the toolkit is torn
    // down.
    for (fe::Picture& m : fe::Shared().menus) fe::FreePicture(m);
    Toolkit::TearDown();
  }
};

TEST_F(RosterRun, StartsItsColourCycleAndCleansUpOnExit) {
  fe::ScreenCode = 11;
  fe::PreviousScreenCode = 19;
  static const uint8_t kGreys[2][3] = {{10, 10, 10}, {20, 20, 20}};
  // A foreign colour cycle is installed before the run, so the test can see that roster_screen
  // replaces it.
  fe::ScreenCycle() = {254, 2, kGreys, 3, 0, 1, 0};  // left by another screen
  // After the screen settles, the pointer moves to (580, 10) and clicks there; the expected result
  // of this menu path is 20.
  script("wait 3000\nmove 580 10\nwait 500\npress left 580 10\nwait 100\nrelease left\n");
  EXPECT_EQ(fe::roster_screen(), 20);
  drain();
  // The exit path stores the roster's own code 11 over the 19 set before the run.
  EXPECT_EQ(fe::PreviousScreenCode, 11);
  const fe::ColourCycle& c = fe::ScreenCycle();
  // The cycle fields now hold the standard cycle's values, none of those installed before the run.
  EXPECT_EQ(c.entry, 250);
  EXPECT_EQ(c.count, 21);
  EXPECT_EQ(c.delay, 5u);
  ASSERT_NE(c.table, nullptr);
  EXPECT_EQ(c.table[20][0], 40);
  // After exit no hot spot is left on any layer from 1 up, the button and arrow layers included.
  for (int layer = 1; layer < fe::kHotSpotLayers; ++layer) EXPECT_EQ(fe::HotSpotLayer(layer), nullptr) << layer;
}

}  // namespace
