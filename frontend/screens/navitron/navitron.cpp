/*
 * Runs the navigation chart screen. On entry it loads its font and background, picks working,
 * damaged or destroyed from the navigation system's integrity, opens the chart of the star holding
 * the current location, and draws the location and destination block. Each loop pass polls the
 * screen menu once and then reads one input code. Enter clicks: hitting a star opens its chart,
 * and a planet on an already open, unscrambled chart toggles the destination. Space closes the
 * chart. kCodeLeave, or any input while destroyed, hands back to the previous screen. After the
 * loop the font, palette filter and background are released.
 */
#include "frontend/screens/navitron/navitron.h"

#include <string>
#include <vector>

#include "base/random.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/navitron/navitron_rules.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/picture.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

using namespace platform;
using namespace navitron;

namespace {

constexpr int kLabelColour = 252, kAlarmColour = 251, kBannerColour = 9;
constexpr int kCodeKeypadEnter = 0xE00D, kCodeLeave = 0x1000;

// malfunctions is indexed by star and marks scrambled charts. selected is the star last hit, or
// -1. font is this screen's loaded font handle.
struct NavitronState {
  State state = kWorking;
  Malfunctions malfunctions{};
  bool chart_open = false;
  int selected = -1;
  std::string previous;  // the destination at entry
  int font = 0;
  uint8_t palette[kPaletteBytes] = {};
};

// Without a game this is empty.
std::string game_text(size_t field) {
  return Game ? std::string(Game->text(field, gs::kPlaceWidth)) : std::string();
}

// Opens star s's chart; false when nothing opened.
bool open_chart(NavitronState& n, int s) {
  if (DemoMode || n.state == kDestroyed || s < 0 || s >= kStarCount) return false;
  const std::string name(star_table(s).chart_picture());
  // A chart named EXIT counts as open but draws nothing, so clicks inside the chart area still go
  // to planets.
  if (name == "EXIT") {
    n.chart_open = true;
    return true;
  }
  const std::string file = name + ".PCX";
  // A missing file is fatal, while a picture that loads empty only returns false.
  if (!MfsFindEntry(MainLibrary(), file.c_str()))
    ResourceFatal(base::strprintf("Could not find %s !", file.c_str()).c_str());
  Picture chart;
  LoadPicture(MainLibrary(), file.c_str(), chart, nullptr);
  if (chart.empty()) return false;
  // A virtual buffer holds its rows top first.
  std::vector<uint8_t> rows(chart.pixels.size());
  // Row r moves to rows-1-r; in a 3-row picture, row 0 lands in the last slot.
  for (int r = 0; r < chart.rows; ++r)
    std::copy_n(chart.pixels.begin() + long(r) * chart.columns, chart.columns,
                rows.begin() + long(chart.rows - 1 - r) * chart.columns);
  const int slot = fg_vbmake(rows.data(), chart.columns, chart.rows);
  const bool scrambled = n.malfunctions[size_t(s)];
  if (scrambled)
    for (const TileMove& m : scramble_moves(base::rng()))
      fg_vbtransfer(40 * m.c, 40 * m.c + 39, 30 * m.d, 30 * m.d + 29, 40 * m.e, 30 * m.f + 29, slot, slot);
  fg_vbuse(slot);
  fg_vbshow(0, chart.columns - 1, 0, chart.rows - 1, kChartLeft, kChartTop + kChartRows - 1);
  fg_vbusescreen();
  // The virtual buffer is released once its contents are on screen.
  fg_vbforget(slot);
  if (scrambled) {
    fg_usecolour(kAlarmColour);
    DrawText("** NAVITRON DATA CORRUPTION **", kChartLeft + 160, kChartTop + 120, kJustifyCentre);
    // After the warning the colour is left at kBannerColour.
    fg_usecolour(kBannerColour);
  }
  n.chart_open = true;
  return true;
}

void close_chart(NavitronState& n) {
  if (!n.chart_open) return;
  RestoreBackground(kChartTop, kChartLeft, kChartRows, kChartColumns);
  n.chart_open = false;
}

void label(const char* text, int x, int y, int colour) {
  fg_usecolour(colour);
  DrawText(text, x, y);
}

// The first call draws every label. Later calls only clear the destination value and redraw it.
void draw_block(const NavitronState& n, bool first) {
  if (n.state == kDestroyed) {
    label("NAVITRON COMPUTER IS DESTROYED", 285, 430, kAlarmColour);
    label("AND CANNOT BE ACCESSED.", 285, 448, kAlarmColour);
    return;
  }
  if (DemoMode) {
    label("CURRENT LOCATION:", 285, 420, kLabelColour);
    label(place_text(CurrentLocation >= 0 ? planet_table(CurrentLocation).name() : "").c_str(), 435, 420,
          kLabelColour);
    label("NAVITRON INOPERABLE IN DEMO", 285, 438, kAlarmColour);
    return;
  }
  if (first) {
    label("CURRENT LOCATION:", 285, 420, kLabelColour);
    label(place_text(game_text(gs::kLocationCode)).c_str(), 435, 420, kLabelColour);
    label("PREVIOUS DESTINATION:", 285, 438, kLabelColour);
    label(n.previous.empty() ? kNoPlace : place_text(n.previous).c_str(), 435, 438, kLabelColour);
    label("CURRENT DESTINATION:", 285, 456, kLabelColour);
  } else {
    RestoreBackground(448, 430, 20, 180);
  }
  // The destination shows kNoPlace while it still equals the one seen on entry.
  label(destination_text(game_text(gs::kDestination), n.previous).c_str(), 435, 456, kLabelColour);
}

void click(NavitronState& n, int x, int y) {
  const bool was_open = n.chart_open;
  // star_at ignores points inside an open chart, so such clicks fall through to planet_at.
  const int star = star_at(x, y, n.chart_open);
  if (star >= 0) {
    n.selected = star;
    open_chart(n, star);
  }
  // A planet is only picked if the chart was already open before this click, so the click that
  // opens a chart never also sets a destination. Scrambled charts take no planet clicks.
  if (DemoMode || !n.chart_open || !was_open || n.selected < 0 || n.malfunctions[size_t(n.selected)]) return;
  const int planet = planet_at(n.selected, x, y);
  if (planet < 0 || !Game) return;
  if (choose_destination(*Game, planet)) draw_block(n, false);
}

}  // namespace

uint16_t navitron_screen() {
  // Any other ScreenCode returns 0 at once, before anything is loaded.
  if (ScreenCode != 8) return 0;
  const int library = MainLibrary();
  NavitronState n;
  n.font = LoadFont(library, "COGNAC10.FGF");
  fg_mousevisible(0);
  SetBackgroundPaletteBuffer(n.palette);
  StandardScreenEntry(library, "NAVCHART.PCX");
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 32, n.palette);
  SelectFont(n.font);
  // Without a game, integrity counts as 100, which is working.
  const int integrity = Game ? Game->u8(GameState::system_offset(kNavigationSystem) + gs::kSysIntegrity) : 100;
  n.state = state_for(integrity);
  if (n.state == kDestroyed) {
    // When destroyed, the palette filter is switched on and the fade runs again with it.
    SetPaletteFilter(true);
    FadeTo(0, 256, 32, n.palette);
  } else if (n.state == kDamaged) {
    n.malfunctions = draw_malfunctions(integrity, base::rng());
    label("WARNING:", 21, 446, kAlarmColour);
    label("THIS SYSTEM MAY MALFUNCTION", 21, 461, kAlarmColour);
  }
  // The chart of the system the ship is in; the game's location_code is
  // that planet's whole name, not the cut navigation text.
  const int here = CurrentLocation >= 0 ? star_of_planet(CurrentLocation) : -1;
  n.selected = here;
  // The location code is stored only when a chart actually opened.
  if (open_chart(n, here) && Game) store_location_code(*Game, CurrentLocation);
  n.previous = game_text(gs::kDestination);
  draw_block(n, true);
  ClearHotSpots(0, true);
  fg_mousevisible(1);

  uint16_t result = 0;
  for (;;) {
    // kOnePass returns after one pass, so input is read between passes.
    const int chosen = RunScreenLoop(kScreenMenu | kOnePass);
    if (chosen > 0) {
      result = uint16_t(chosen);
      PreviousScreenCode = ScreenCode;
      break;
    }
    const int code = ReadInputCode();
    // Code 0 means no input this pass.
    if (code == 0) continue;
    fg_mousevisible(0);
    bool leave = n.state == kDestroyed || code == kCodeLeave;
    if (!leave && (code == kCodeEnter || code == kCodeKeypadEnter)) {
      int x, y, b;
      fg_mousestate(&x, &y, &b);
      click(n, x, y);
    } else if (!leave && code == kCodeSpace) {
      close_chart(n);
    }
    fg_mousevisible(1);
    if (leave) {
      // Handing back: returning 0 would only bring the dispatcher here again.
      ScreenCode = PreviousScreenCode;
      result = PreviousScreenCode;
      break;
    }
  }
  // The shared font is selected again before this screen's font is deleted.
  SelectFont(Shared().font);
  DeleteFont(n.font);
  SetPaletteFilter(false);
  FreeBackground();
  return result;
}

}  // namespace fe
