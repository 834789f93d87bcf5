/*
 * Builds the ROSTER pages as plain data: lists of positioned texts and horizontal rules that a
 * caller draws and the tests inspect. The statistics page is made of label/value rows under
 * double-ruled headings, filled from the game state through small lookups that fall back to
 * "UNKNOWN". Each crew page comes from a static Category, which gives the page's crew slots, the
 * heading row, the row height, the column list and one or two blocks side by side. crew_headings,
 * crew_rows, page_arrows and row_area all derive their positions from that Category. The same
 * column walk adds widths from a block's left edge, so heading and cell anchors line up.
 */
#include "frontend/screens/roster/roster_pages.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/core/game_clock.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

namespace fe::roster {

namespace {

template <size_t N>
std::string_view lookup(const char* const (&table)[N], int i) {
  // Negative or too-large indexes give "UNKNOWN" instead of reading outside the table.
  return i >= 0 && size_t(i) < N ? table[i] : "UNKNOWN";
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

void heading(PageLayout& p, const char* text, int x, int y, int rule_x1, int rule_x2) {
  // The heading is centred on x; its double rule lies 14 and 16 rows below it, from rule_x1 to
  // rule_x2.
  p.texts.push_back({text, x, y, kHeadingColour, kJustifyCentre, kSmallFont});
  p.rules.push_back({rule_x1, rule_x2, y + 14, kHeadingColour});
  p.rules.push_back({rule_x1, rule_x2, y + 16, kHeadingColour});
}

void row(PageLayout& p, std::string label, std::string value, int left, int right, int y) {
  // Label left-aligned at left and value right-aligned at right, both on row y.
  p.texts.push_back({std::move(label), left, y, kValueColour, kJustifyLeft, kSmallFont});
  p.texts.push_back({std::move(value), right, y, kValueColour, kJustifyRight, kSmallFont});
}

}  // namespace

std::string_view game_mode_text(int mode) {
  static const char* const kModes[] = {"FREE FLIGHT", "ADVANCED CAMPAIGN MODE", "XTREME CARNAGE"};
  // Mode 21 is checked before the table. Modes 0 to 2 index the table, so mode 2 also reads
  // "XTREME CARNAGE", and every other mode gives "UNKNOWN".
  return mode == 21 ? "XTREME CARNAGE" : lookup(kModes, mode);
}

std::string_view species_text(int species) {
  static const char* const kSpecies[] = {"TERRAN"};
  return lookup(kSpecies, species);
}

std::string_view command_craft_text(int craft) {
  static const char* const kCraft[] = {"INTERCEPTOR", "KOLVARAN", "OTHER"};
  return lookup(kCraft, craft);
}

std::string_view medal_name(int counter) {
  static const char* const kMedals[] = {"ORDER OF THE UNIVERSE", "STAR OF MERIT",      "EYE OF ANDROMEDA",
                                        "COMMANDER'S SHIELD",    "PLANETARY SHIELD",   "ORDER OF THE WRAITH",
                                        "COMBAT SHIELD",         "AWARD FOR GALLANTRY"};
  return lookup(kMedals, counter);
}

std::string flight_status(const GameState& g) {
  // Careers that ended show dashes and a missing commander shows "UNKNOWN", whatever the location
  // fields hold.
  switch (g.career_status()) {
    case kKilled:
    case kRetired:
    case kIncarcerated: return "- - - - -";
    case kMissing: return "UNKNOWN";
    default: break;
  }
  if (!g.location_name().empty())
    return base::strprintf("DOCKED AT %.*s", int(g.location_name().size()), g.location_name().data());
  if (!g.location_code().empty())
    return base::strprintf("IN %.*s REGION", int(g.location_code().size()), g.location_code().data());
  // Other careers with neither location nor region give an empty value; the test covers career 6.
  return "";
}

int active_count(const GameState& g, int page) {
  int first = 0, rows = 9;
  // Page 1 is taken as slots 0 to 8 directly, the same range as category(1). For page 0 or any
  // page above 8, category is null and the count is 0.
  if (page != 1) {
    const Category* c = category(page);
    if (!c) return 0;
    first = c->first_member, rows = c->rows;
  }
  int n = 0;
  // Only the kOnDuty bit counts, so on-duty members with other flags also count; a dead member
  // without the bit does not.
  for (int m = first; m < first + rows; ++m) n += (g.crew[size_t(m)].flags & kOnDuty) ? 1 : 0;
  return n;
}

PageLayout statistics_page(const GameState& g) {
  PageLayout p = statistics_panels(g);
  add_crew_panel(p, g);
  return p;
}

PageLayout statistics_panels(const GameState& g) {
  PageLayout p;
  heading(p, "STATISTICS", 173, 85, 26, 320);
  // Only mode 21 counts as carnage here; mode 2 shares the name "XTREME CARNAGE" but keeps the
  // ship's name and inventory worth.
  const bool carnage = g.game_mode() == 21;
  const std::string values[] = {
      base::strprintf("%d", commander_age(g)),
      std::string(species_text(g.i16(gs::kSpecies))),
      std::string(rank_name(g.rank())),
      base::strprintf("%ld", long(g.i32(gs::kCampaignId))),
      std::string(career_status_text(g.career_status())),
      std::string(command_craft_text(g.i16(gs::kCommandCraft))),
      carnage ? std::string("GHOST RIDER") : std::string(g.ship_name()),
      std::string(game_mode_text(g.game_mode())),
      base::strprintf("%d", g.violations()),
      base::strprintf("%ld", long(g.funds())),
      base::strprintf("%ld", long(g.salary())),
      base::strprintf("%ld", carnage ? 0L : long(inventory_worth(g))),
      base::strprintf("%d", int(g.experience())),
      flight_status(g),
      game_date_time_text(kCommissionMinute),
      game_date_time_text(g.game_clock()),
  };
  // kLabels and values are matched by index, so both must keep the same 16 entries in the same
  // order as the loop bound.
  static const char* const kLabels[] = {
      "AGE",        "SPECIES",  "RANK",          "DIREVO ID",       "STATUS",            "COMMAND CRAFT",
      "CRAFT NAME", "ASSIGNMENT", "VIOLATIONS",  "FINANCES",        "DIREVO SALARY",     "INVENTORY WORTH",
      "EXPERIENCE POINTS", "FLIGHT STATUS", "COMMISSION DATE", "CURRENT DATE"};
  // Rows fall 16 apart from y 117: AGE is at 117 and CURRENT DATE, the sixteenth, at 357.
  for (int i = 0; i < 16; ++i) row(p, kLabels[i], values[i], 26, 320, 117 + 16 * i);

  heading(p, "MEDALS AWARDED", 477, 85, 344, 610);
  for (int i = 0; i < 8; ++i)
    row(p, std::string(medal_name(i)), base::strprintf("%d", g.i16(gs::kMedals + 2 * size_t(i))), 344, 610,
        117 + 16 * i);
  return p;
}

void add_crew_panel(PageLayout& p, const GameState& g) {
  heading(p, "CREW STATISTICS", 477, 275, 344, 610);
  // The total starts from the command count of slots 0 to 8 and then adds pages 2 to 8, so slots
  // past the last category are never counted.
  int total = active_count(g, 1);
  row(p, "COMMAND PERSONNEL", base::strprintf("%d", total), 344, 610, 307);
  for (int page = 2; page <= 8; ++page) {
    const int n = active_count(g, page);
    total += n;
    // Page p is labelled by item 348 + p with an S added: page 2 reads item 350, e.g. "PILOT"
    // becomes "PILOTS".
    row(p, std::string(trimmed(items_table(348 + page).name())) + "S", base::strprintf("%d", n), 344, 610,
        307 + 16 * (page - 1));
  }
  // Eight rows below the panel's first row: y 307 + 128 = 435.
  row(p, "TOTAL ON BOARD", base::strprintf("%d", total), 344, 610, 307 + 16 * 8);
}

const Category* category(int page) {
  static const std::vector<Column> kEngineers = {{10, 20}, {2, 55}, {3, 55}, {4, 80}, {9, 54}};
  static const std::vector<Column> kNumbered = {{10, 20}, {2, 55}, {3, 55}, {4, 80}, {9, 55}};
  // Fields in order: first slot, row count, heading y, row height, columns, block left edges and
  // rows per block. Each category starts where the previous one ends: 0, 9, 17, 37, 57, 77, 117,
  // 157, covering slots 0 to 196.
  static const Category kCategories[8] = {
      {0, 9, 90, 20, {{0, 140}, {1, 140}, {2, 60}, {3, 60}, {4, 80}, {9, 60}}, {50}, 0},
      {9, 8, 90, 20, {{1, 100}, {2, 55}, {3, 55}, {4, 80}, {5, 64}, {6, 66}, {7, 60}, {8, 55}, {9, 55}}, {25}, 0},
      {17, 20, 95, 20, kEngineers, {28, 340}, 10},
      {37, 20, 95, 20, kEngineers, {28, 340}, 10},
      {57, 20, 69, 15, {{10, 20}, {2, 60}, {3, 60}, {4, 80}, {9, 60}}, {180}, 20},
      {77, 40, 69, 15, kNumbered, {30, 335}, 20},
      {117, 40, 69, 15, {{1, 140}, {2, 60}, {3, 60}, {4, 80}, {9, 80}}, {100}, 20},
      {157, 40, 69, 15, kNumbered, {30, 335}, 20},
  };
  // Page p maps to entry p − 1; page 0 and anything above 8 have no category.
  return page >= 1 && page <= 8 ? &kCategories[page - 1] : nullptr;
}

int rows_per_page(const Category& c) {
  // With blocks, a page holds rows_per_block rows in each block. Page 7 holds 20 × 1 = 20 of its
  // 40 rows, while page 6 holds 20 × 2 = 40.
  return c.rows_per_block == 0 ? c.rows : std::min(c.rows, c.rows_per_block * int(c.block_x.size()));
}

bool has_arrows(const Category& c) { return rows_per_page(c) < c.rows; }

int column_justify(int id) {
  if (id == 0 || id == 1) return kJustifyLeft;
  // Column ids 9 and up (status, row number, assignment) fall through to right alignment.
  if (id >= 2 && id <= 8) return kJustifyCentre;
  return kJustifyRight;
}

int column_anchor(int id, int x, int width) {
  switch (column_justify(id)) {
    case kJustifyLeft: return x;
    // Example: a centred column of width 60 starting at x 330 anchors at 360.
    case kJustifyCentre: return x + width / 2;
    default: return x + width;
  }
}

const char* column_heading(int id, int line) {
  static const char* const kHeadings[12][2] = {
      {"", "TITLE"},     {"", "NAME"},          {"LIFE", "FACTOR"},   {"FATIGUE", "FACTOR"},
      {"ARTIFICIAL", "INTELLIGENCE"}, {"DOG", "FIGHTING"}, {"BOMBING", "ACCURACY"}, {"COMBAT", "MISSIONS"},
      {"COMBAT", "KILLS"}, {"", "STATUS"},     {"", ""},             {"", "ASSIGNMENT"}};
  // Ids outside the 12-entry table and lines other than 0 and 1 give an empty heading, which
  // crew_headings skips.
  if (id < 0 || id > 11 || line < 0 || line > 1) return "";
  return kHeadings[id][line];
}

PageLayout crew_headings(int page) {
  PageLayout p;
  const Category* c = category(page);
  if (!c) return p;
  // Each block repeats the full column set, starting at its own left edge.
  for (int bx : c->block_x) {
    int x = bx;
    for (const Column& col : c->columns) {
      const int ax = column_anchor(col.id, x, col.width);
      for (int line = 0; line < 2; ++line) {
        const char* text = column_heading(col.id, line);
        // Empty heading lines add no text, so one-line headings sit on the lower line and column
        // 10 has none.
        if (*text)
          p.texts.push_back({text, ax, c->heading_y + 14 * line, kHeadingColour, column_justify(col.id), kSmallFont});
      }
      x += col.width;
    }
    // After the walk, x is the block's right edge. Page 1 runs from 50 to 590, with rules 28 and
    // 30 rows below the heading row.
    p.rules.push_back({bx, x, c->heading_y + 28, kHeadingColour});
    p.rules.push_back({bx, x, c->heading_y + 30, kHeadingColour});
  }
  return p;
}

std::string cell_text(const GameState& g, int page, int id, int member, int row_number) {
  // Slots outside the crew array give an empty cell instead of reading past it.
  if (member < 0 || member >= kCrewSlots) return "";
  const CrewMember& m = g.crew[size_t(member)];
  std::string text;
  switch (id) {
    case 0:
      // The commander's title is his rank; slot m takes item m + 341, e.g. slot 3 reads item 344.
      text = member == 0 ? std::string(rank_name(g.rank())) : std::string(trimmed(items_table(member + 341).name()));
      break;
    case 1: text = crew_name(g, member); break;
    case 9: text = std::string(crew_status_word(m)); break;
    case 10: text = base::strprintf("%d.", row_number); break;
    default: {
      // The commander has no fatigue or rating of his own; the vacant, the
      // dead and the cloning have no factors at all.
      const bool none = (m.flags & (kVacant | kDead | kCloning)) || (page == 1 && member == 0 && (id == 3 || id == 4));
      if (none) {
        text = "--";
        break;
      }
      int v = 0;
      switch (id) {
        case 2: v = m.lf; break;
        case 3: v = m.ff; break;
        case 4: v = m.ai; break;
        case 5: v = m.skill[0]; break;
        case 6: v = m.skill[1]; break;
        case 7: v = m.pilot_words[0]; break;
        case 8: v = m.pilot_words[1]; break;
        default: return "";
      }
      // Ids 2 to 6 are printed as percentages and 7 and 8 as plain numbers.
      text = base::strprintf(id <= 6 ? "%d%%" : "%d", v);
    }
  }
  // The "--" marker of a blank factor is drawn as "N/A".
  return text == "--" ? "N/A" : text;
}

PageLayout crew_rows(const GameState& g, int page, int first) {
  PageLayout p;
  const Category* c = category(page);
  // A first row past the category, e.g. row 40 of page 7, or a negative one gives an empty layout.
  if (!c || first < 0 || first >= c->rows) return p;
  // The rows left from first, capped at one page: page 7 from row 20 shows min(20, 40 − 20) = 20.
  const int shown = std::min(rows_per_page(*c), c->rows - first);
  for (int r = 0; r < shown; ++r) {
    // The block index is only ever 0 or 1. On page 3, row 10 moves to the second block and its y
    // restarts at the first row: 95 + 42 = 137.
    const int block = (c->rows_per_block != 0 && r >= c->rows_per_block) ? 1 : 0;
    const int y = c->heading_y + 42 + (r - block * c->rows_per_block) * c->row_height;
    // The member index counts from the category's first slot, and the row number shown is one
    // higher than the row within the category.
    const int member = c->first_member + first + r;
    const int status = crew_flag_colour(g.crew[size_t(member)]);
    int x = c->block_x[size_t(block)];
    for (size_t k = 0; k < c->columns.size(); ++k) {
      const Column& col = c->columns[k];
      // The first column keeps colour 8, except on page 7 where every column takes the member's
      // status colour.
      const int colour = (k == 0 && page != 7) ? 8 : status;
      // Title, name and status columns use the second font; the rest use the small font.
      const int font = (col.id == 0 || col.id == 1 || col.id == 9) ? kCognacFont : kSmallFont;
      p.texts.push_back({cell_text(g, page, col.id, member, first + r + 1), column_anchor(col.id, x, col.width), y,
                         colour, column_justify(col.id), font});
      x += col.width;
    }
  }
  return p;
}

Arrows page_arrows(int page, int first) {
  Arrows a;
  const Category* c = category(page);
  // Arrows appear only when a page holds fewer rows than the category, which is true of page 7
  // alone.
  if (!c || !has_arrows(*c)) return a;
  a.shown = true;
  // The arrows stand 20 columns left of the first block, one above the other on the two heading
  // lines.
  a.x = c->block_x[0] - 20;
  a.previous_y = c->heading_y;
  a.next_y = c->heading_y + 14;
  a.previous_active = first > 0;
  // The arrows toggle between row 0 and rows_per_page, so the next arrow is active only on the
  // first half and the previous arrow only after it.
  a.next_active = first == 0;
  a.previous_target = 0;
  a.next_target = rows_per_page(*c);
  return a;
}

Area row_area(int page) {
  const Category* c = category(page);
  // The area starts at the first row's y: page 7 gives 69 + 42 = 111. Its height runs to row 439,
  // so 440 − 111 = 329 rows.
  const int top = (c ? c->heading_y : 0) + 42;
  return {top, 25, 440 - top, 600};
}

}  // namespace fe::roster
