// The ROSTER screen's pages as data: the statistics page and the eight crew
// pages are lists of texts and rules that the screen draws and tests read.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class GameState;

namespace fe::roster {

enum PageFont { kSmallFont = 0, kCognacFont = 1 };

struct PageText {
  std::string text;
  int x = 0, y = 0;
  int colour = 0;
  int justify = 0;  // kJustifyLeft, kJustifyRight or kJustifyCentre of text.h
  int font = kSmallFont;
};

// A horizontal rule from x1 to x2 on row y.
struct PageRule {
  int x1 = 0, x2 = 0, y = 0, colour = 0;
};

struct PageLayout {
  std::vector<PageText> texts;
  std::vector<PageRule> rules;
};

inline constexpr int kPages = 9;  // 0 statistics, 1..8 the crew categories
inline constexpr int kHeadingColour = 7, kValueColour = 250;

// Texts chosen by stored numbers; "UNKNOWN" for a number outside the table.
std::string_view game_mode_text(int mode);
std::string_view species_text(int species);
std::string_view command_craft_text(int craft);
std::string_view medal_name(int counter);  // 0..7 in counter order
// Docked, in a region, or the career status's dash or "UNKNOWN".
std::string flight_status(const GameState& g);

// Page 0: the statistics, medals and crew count panels.
PageLayout statistics_page(const GameState& g);
// Page 0 without the crew count panel (COMMLINK's status page).
PageLayout statistics_panels(const GameState& g);
void add_crew_panel(PageLayout& p, const GameState& g);
// Active members (flag 2) of page p's category (p 1..8; 0 for other pages).
int active_count(const GameState& g, int page);

// The crew pages.
struct Column {
  int id;
  int width;
};
struct Category {
  int first_member;
  int rows;
  int heading_y;
  int row_height;
  std::vector<Column> columns;
  std::vector<int> block_x;
  int rows_per_block;  // 0: all rows in one block
};
// Page 1..8; null for any other page.
const Category* category(int page);
int rows_per_page(const Category& c);
bool has_arrows(const Category& c);
// The aligned x of a column starting at x (left, right edge or centre).
int column_anchor(int id, int x, int width);
int column_justify(int id);
const char* column_heading(int id, int line);  // line 0 or 1

// Headings and rules of page p's blocks.
PageLayout crew_headings(int page);
// The rows of page p starting at category row first (0 or 20).
PageLayout crew_rows(const GameState& g, int page, int first);
// The cell text of column id for crew slot member as drawn ("N/A", "73%" ...).
std::string cell_text(const GameState& g, int page, int id, int member, int row_number);

// The page arrows of a category with more rows than a page holds.
struct Arrows {
  bool shown = false;
  int x = 0, previous_y = 0, next_y = 0;
  bool previous_active = false, next_active = false;
  int previous_target = 0, next_target = 0;  // first row after a click
};
Arrows page_arrows(int page, int first);
// The area a page move restores: from heading y + 42 at x 25 down to y 439, 600 wide.
struct Area {
  int top, left, rows, columns;
};
Area row_area(int page);

}  // namespace fe::roster
