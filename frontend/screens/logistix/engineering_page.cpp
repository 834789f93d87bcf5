// The engineering page. Left: the craft (or the ship's deck) with its
// systems, the colour legend, the deck clean-up and the finances. Right: the
// system engineers' assignments, or, once a system is chosen, its picture,
// status, parts, the engineers' work buttons and the station's offer.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/logistix/engineering_rules.h"
#include "frontend/screens/logistix/logistix_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/system_colour.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"
#include "platform/fgemu.h"

namespace fe::logistix {

namespace {

using namespace platform;

// Results of the page's own spots: far from any ScreenCode or page id.
enum : int32_t {
  // act decodes these ranges in order: craft buttons give 1100..1103 by Craft kind, the deck table
  // gives 1110..1113, and systems give 1200 plus the system index. The system range must end at or
  // below 1500, or act would read the later results as systems.
  kCraftBase = 1100,   // + kind
  kTableBase = 1110,   // + number
  kSystemBase = 1200,  // + system index
  kMoreEngineers = 1500,
  kBack,
  kAddEngineer,
  kRemoveEngineer,
  kWorkRepair,
  kWorkReplace,
  kPartsPage,
  kStationRepair,
  kStationReplace,
  kCleanUp,
  kRecallCleaner,
};
// Each pane clears and rebuilds only its own hot-spot layer on every redraw, so the other pane's
// spots survive.
enum Layers { kLeftLayer = 2, kRightLayer = 3 };
// Each kind of work button is loaded as an inactive [0] and an active [1] picture; kButtonPairs
// counts the kinds.
enum Buttons { kAddButton = 0, kRemoveButton, kRepairButton, kReplaceButton, kPartsButton, kButtonPairs };

// The panes span rows 52..431. RestoreBackground takes top, left, height and width, so each pane
// is 380 rows high.
constexpr int kPaneTop = 52, kPaneBottom = 432;
constexpr int kLeftPane = 4, kLeftWidth = 334, kRightPane = 340, kRightWidth = 296;
constexpr int kCraftButtonsTop = 72, kCraftButtonsLeft = 205;
// The systems list fills columns of ten rows 13 pixels apart: entry k=13 lands in the second
// column at x=178, row 3 at y=151.
constexpr int kListTop = 112, kListStep = 13, kListRows = 10, kListColumnWidth = 158, kNameWidth = 150;
constexpr int kPictureTop = 68, kPictureLeft = 350;
constexpr int kButtonX = 575;

// Kept between visits: the choice survives leaving and re-entering the page unless
// active_craft_choice replaces it.
struct EngineeringView {
  Picture craft_buttons;  // "lx-but.pcx": ship, interceptors, shuttles, ATVs
  Picture buttons[kButtonPairs][2];
  Picture system;         // the chosen system's picture
  CraftChoice choice;
  bool fixed = false;     // an active craft is shown directly
  // The system shown on the right; -1 shows the engineers' assignments instead.
  int selected = -1;
  // Either 0 or kEngineerLines, flipped by the more-engineers button.
  int first_engineer = 0;
  // Index of the first part on the parts page; it steps by kPartsPerPage and wraps to 0.
  int first_part = 0;
};
EngineeringView g_eng;

// The ship and the craft use different overlays, so choose re-enters the page only when a choice
// crosses between them.
const char* overlay_of(const CraftChoice& c) { return c.kind == kShip ? "lx-eng.pcx" : "lx-cra.pcx"; }

void text(const std::string& s, int x, int y, int colour, int justify = kJustifyLeft) {
  fg_usecolour(colour);
  DrawText(s.c_str(), x, y, justify);
}

// Drops characters from the end until the text fits; the result can be empty, which draw_left
// shows as "-".
std::string fitted(std::string s, int width) {
  while (!s.empty() && TextWidth(s.c_str()) > width) s.pop_back();
  return s;
}

// An active button gets a clickable spot on the right layer; an inactive one is only drawn, so
// clicking it produces no result.
void button(int which, bool active, int top, int left, int32_t id) {
  const Picture& p = g_eng.buttons[which][active ? 1 : 0];
  if (active)
    AddPictureHotSpot(p, top, left, kRightLayer, id, nullptr);
  else
    DrawPicture(p, top, left, true);
}

// Passed on to station pricing and station work, so that the quote shown and the work done agree.
bool headquarters() { return LocationKind() == 1; }

// ---- Left pane.

void draw_craft_buttons() {
  // One picture holds four buttons side by side, and each quarter's result minus kCraftBase is the
  // Craft kind. With a 200-column picture, spot 2 covers columns 305..354.
  const Picture& p = g_eng.craft_buttons;
  DrawPicture(p, kCraftButtonsTop, kCraftButtonsLeft, true);
  const int quarter = p.columns / 4;
  for (int k = 0; k < 4; ++k)
    AddHotSpot(kLeftLayer, kCraftButtonsTop, kCraftButtonsLeft + k * quarter, kCraftButtonsTop + p.rows - 1,
               kCraftButtonsLeft + (k + 1) * quarter - 1, kCraftBase + k, nullptr);
}

void draw_legend() {
  static const struct {
    int colour;
    const char* text;
  } kLegend[5] = {{251, "Damaged; Inoperable"},
                  {253, "Damaged, but still functioning"},
                  {252, "Operational"},
                  {250, "Undergoing repair"},
                  {254, "Repair suspended or not scheduled"}};
  for (int k = 0; k < 5; ++k) {
    // Five swatches 20 rows apart from y=250; fg_fillrect takes the x range, then the y range.
    const int y = 250 + 20 * k;
    fg_usecolour(kLegend[k].colour);
    fg_fillrect(45, 52, y + 2, y + 9);
    text(kLegend[k].text, 60, y, 247);
  }
}

void draw_cleanup() {
  const GameState& g = *Game;
  // Clean-up applies only to the ship's decks. It stays hidden on a clean deck with nobody
  // cleaning, so recall remains reachable while cleaners remain.
  if (g_eng.choice.kind != kShip) return;
  const int d = g_eng.choice.number;
  const int cleaners = engineers_assigned(g, kCleaningDeck + d);
  if (!deck_radiated(g, d) && cleaners == 0) return;
  // The button is clickable only while can_add_cleaner holds; otherwise the same words are drawn
  // as dim text.
  if (can_add_cleaner(g, d)) {
    fg_usecolour(253);
    AddTextButton(kLeftLayer, 356, 20, kJustifyLeft, "CLEAN UP RADIATION", kCleanUp, nullptr);
  } else {
    text("CLEAN UP RADIATION", 20, 356, 254);
  }
  text(base::strprintf("CLEANING: %d", cleaners), 20, 372, 247);
  if (cleaners > 0) {
    fg_usecolour(253);
    AddTextButton(kLeftLayer, 372, 120, kJustifyLeft, "RECALL", kRecallCleaner, nullptr);
  }
}

void draw_left() {
  const GameState& g = *Game;
  // Spots and background are rebuilt on every redraw, so buttons left from the previous choice
  // disappear.
  ClearHotSpots(kLeftLayer, false);
  RestoreBackground(kPaneTop, kLeftPane, kPaneBottom - kPaneTop, kLeftWidth);
  const CraftChoice c = g_eng.choice;
  text(choice_label(c), 20, 58, 252);
  const std::string marker = choice_marker(g, c);
  if (!marker.empty()) text(marker, 20, 72, 251);
  // A fixed craft cannot be changed: there are no craft buttons, and the table lists only its own
  // entry.
  if (!g_eng.fixed) draw_craft_buttons();
  text("DECK NAME", 20, 92, 252);
  for (int n = 0; n < 4; ++n) {
    const CraftChoice entry{c.kind, n};
    if (g_eng.fixed && n != c.number) continue;
    // The chosen entry is highlighted; entries sit 60 pixels apart.
    fg_usecolour(n == c.number ? 253 : 247);
    AddTextButton(kLeftLayer, 92, 90 + 60 * n, kJustifyLeft, table_entry(entry).c_str(), kTableBase + n, nullptr);
  }
  const std::vector<int> systems = choice_systems(c);
  for (size_t k = 0; k < systems.size(); ++k) {
    const int s = systems[k];
    const SystemRef rec = Game->system_record(s);
    const int x = 20 + kListColumnWidth * int(k / kListRows), y = kListTop + kListStep * int(k % kListRows);
    fg_usecolour(SystemColour(rec.state(), rec.integrity()));
    const std::string name = fitted(std::string(systems_table(rec.kind()).name()), kNameWidth);
    AddTextButton(kLeftLayer, y, x, kJustifyLeft, name.empty() ? "-" : name.c_str(), kSystemBase + s, nullptr);
    // A small square left of the name marks the selected system.
    if (s == g_eng.selected) {
      fg_usecolour(253);
      fg_fillrect(x - 6, x - 3, y + 4, y + 7);
    }
  }
  draw_legend();
  draw_cleanup();
  text(finances_text(g), 172, 410, 250, kJustifyCentre);
}

// ---- Right pane.

void draw_engineers() {
  draw(engineer_lines(*Game, g_eng.first_engineer));
  fg_usecolour(253);
  // Flips between the first and second block of kEngineerLines engineers.
  AddTextButton(kRightLayer, 425, 470, kJustifyCentre, "<More System Engineers>", kMoreEngineers, nullptr);
}

void draw_station(int s) {
  if (LocationKind() == 0) return;  // open space: no market to buy from
  const StationQuote q = station_quote(*Game, s, headquarters());
  draw(station_texts(*Game, s, q));
  // The replace button appears only when replacement is shown and the market stocks the item; it
  // is clickable only when replace_active is set.
  if (q.replace_shown && q.replace_in_stock) button(kReplaceButton, q.replace_active, 366, kButtonX, kStationReplace);
  if (q.repair == StationQuote::kRepairQuote) button(kRepairButton, q.repair_active, 390, kButtonX, kStationRepair);
}

void draw_system(int s) {
  const GameState& g = *Game;
  // The previous system's picture is freed before loading, so switching systems does not keep old
  // pictures.
  FreePicture(g_eng.system);
  LoadPicture(view().library, system_picture(s).c_str(), g_eng.system, nullptr);
  DrawPicture(g_eng.system, kPictureTop, kPictureLeft, false);
  // The name and craft label start 10 pixels right of the picture and are cut to end by x=630: a
  // 120-column picture gives x=480 and 150 pixels of text.
  const int x = kPictureLeft + g_eng.system.columns + 10;
  const std::string name(systems_table(Game->system_record(s).kind()).name());
  text(fitted(name, 630 - x), x, 72, 252);
  text(choice_label(system_craft(s)), x, 88, 247);
  draw(status_panel(g, s));
  button(kRemoveButton, can_remove_engineer(g, s), 198, kButtonX, kRemoveEngineer);
  button(kAddButton, can_add_engineer(g, s), 210, kButtonX, kAddEngineer);
  draw(parts_list(g, s, g_eng.first_part));
  // The paging button is active only when the parts fill more than one page.
  button(kPartsButton, int(system_parts(g, s).size()) > kPartsPerPage, 238, 400, kPartsPage);
  // Work buttons are hidden, not dimmed, while the craft is away.
  if (!not_on_board(g, s)) {
    button(kRepairButton, can_repair(g, s), 338, 350, kWorkRepair);
    button(kReplaceButton, can_replace(g, s), 338, 410, kWorkReplace);
  }
  draw_station(s);
  fg_usecolour(253);
  // Shares its spot with the more-engineers button; only one of the two views is ever drawn.
  AddTextButton(kRightLayer, 425, 470, kJustifyCentre, "<ENGINEERING ASSIGNMENTS>", kBack, nullptr);
}

void draw_right() {
  ClearHotSpots(kRightLayer, true);
  RestoreBackground(kPaneTop, kRightPane, kPaneBottom - kPaneTop, kRightWidth);
  if (g_eng.selected >= 0)
    draw_system(g_eng.selected);
  else
    draw_engineers();
}

void redraw() {
  fg_mousevisible(0);
  draw_left();
  draw_right();
  fg_mousevisible(1);
}

void enter(const char* overlay) {
  page_entry(overlay);
  redraw();
}

void choose(CraftChoice c) {
  // Ship to shuttle reloads the overlay; shuttle to ATV only redraws.
  const bool new_overlay = (c.kind == kShip) != (g_eng.choice.kind == kShip);
  g_eng.choice = c;
  // The selection is cleared because its index belongs to the old craft.
  g_eng.selected = -1;
  if (new_overlay)
    enter(overlay_of(c));
  else
    redraw();
}

// Handles one of the page's own results; false for a page id or ScreenCode.
bool act(int result) {
  // Every handled result ends in redraw. The work results use s; their buttons exist only while a
  // system is shown, so s is a valid index.
  GameState& g = *Game;
  const int s = g_eng.selected;
  if (result >= kCraftBase && result < kCraftBase + 4) {
    choose(CraftChoice{result - kCraftBase, 0});
  } else if (result >= kTableBase && result < kTableBase + 4) {
    choose(CraftChoice{g_eng.choice.kind, result - kTableBase});
  } else if (result >= kSystemBase && result < kSystemBase + kSystemRecords) {
    g_eng.selected = result - kSystemBase;
    g_eng.first_part = 0;
    redraw();
  } else if (result == kMoreEngineers) {
    g_eng.first_engineer = g_eng.first_engineer ? 0 : kEngineerLines;
    redraw();
  } else if (result == kBack) {
    g_eng.selected = -1;
    redraw();
  } else if (result == kAddEngineer || result == kRemoveEngineer) {
    // Whether the buttons are active was decided by can_add_engineer and can_remove_engineer when
    // they were drawn.
    add_engineers(g, s, result == kAddEngineer ? 1 : -1);
    redraw();
  } else if (result == kWorkRepair || result == kWorkReplace) {
    if (result == kWorkRepair)
      start_repair(g, s);
    else
      start_replace(g, s);
    redraw();
  } else if (result == kPartsPage) {
    g_eng.first_part += kPartsPerPage;
    // With 10 parts the first part goes 0, then 7, then 14 ≥ 10 wraps to 0.
    if (g_eng.first_part >= int(system_parts(g, s).size())) g_eng.first_part = 0;
    redraw();
  } else if (result == kStationRepair || result == kStationReplace) {
    if (result == kStationRepair)
      station_repair(g, s, headquarters());
    else
      station_replace(g, s, headquarters());
    redraw();
  } else if (result == kCleanUp || result == kRecallCleaner) {
    // Cleaners go to the chosen deck, the only deck draw_cleanup shows.
    change_cleaners(g, g_eng.choice.number, result == kCleanUp ? 1 : -1);
    redraw();
  } else {
    // A page id or screen code ends the page's loop and is returned.
    return false;
  }
  return true;
}

}  // namespace

int engineering_page() {
  GameState& g = *Game;
  // Fixes the choice when an active craft exists; otherwise the previous choice stays.
  g_eng.fixed = active_craft_choice(g, &g_eng.choice);
  // CraftChoice{} is the ship's first deck.
  if (!g_eng.fixed && g_eng.choice.kind < 0) g_eng.choice = CraftChoice{};
  g_eng.selected = -1;
  g_eng.first_part = 0;
  LoadPicture(view().library, "lx-but.pcx", g_eng.craft_buttons, nullptr);
  // Pictures are named by kind and state, e.g. "lxcbut21.pcx" for the active repair button.
  for (int b = 0; b < kButtonPairs; ++b)
    for (int on = 0; on < 2; ++on)
      LoadPicture(view().library, base::strprintf("lxcbut%d%d.pcx", b, on).c_str(), g_eng.buttons[b][on], nullptr);
  enter(overlay_of(g_eng.choice));
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    if (!act(result)) break;
  }
  ClearHotSpots(2, true);
  FreePicture(g_eng.craft_buttons);
  FreePicture(g_eng.system);
  for (auto& pair : g_eng.buttons)
    for (Picture& p : pair) FreePicture(p);
  // The result that ended the loop, for logistix_screen to follow.
  return result;
}

}  // namespace fe::logistix
