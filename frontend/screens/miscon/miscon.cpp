/*
 * Runs the scenario screen: it scans the scenario files, marks the one the game already has, and
 * shows either that scenario's description or a paged list to choose from. Each page puts its
 * buttons in hot-spot group 2, and each button returns a result code to the loop in miscon_screen.
 * That loop sends each code to list_page, description_page, qa_page or choose, and all of them
 * share one MisconState. The screen swaps in its own grey cycle and screen cycle on entry and
 * restores both on leaving. Accepting a choice writes the headquarters location name and returns
 * 11.
 */
#include "frontend/screens/miscon/miscon.h"

#include <string>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/miscon/miscon_rules.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

namespace {

// Results of the page's spots: far from any ScreenCode.
enum : int32_t {
  // Consecutive codes run from 2001 to 2007. List entry e returns kFirstEntry + e, so the fifth
  // entry answers 3004.
  kMoreBack = 2001,
  kMoreForward,
  kAccept,
  kBackToList,
  kQaPage,
  kMissionPage,
  kChangeScenario,
  kFirstEntry = 3000,
};
// kMarkedColour is entry 254, which miscon_screen cycles through kGreys. The marked entry and the
// <More Scenarios> buttons therefore change shade while the rest of the list stays at 250.
constexpr int kListColour = 250, kMarkedColour = 254, kTextColour = 250, kErrorColour = 15;

// Entry 254 through eleven greys, (55,55,55) down to (45,45,45).
const uint8_t kGreys[11][3] = {{55, 55, 55}, {54, 54, 54}, {53, 53, 53}, {52, 52, 52}, {51, 51, 51}, {50, 50, 50},
                               {49, 49, 49}, {48, 48, 48}, {47, 47, 47}, {46, 46, 46}, {45, 45, 45}};

// found comes from one scan on entry. marked is an index into found, or -1. first is the index of
// the top row. faded turns true after the first page's fade-in. palette receives each background's
// palette.
struct MisconState {
  std::vector<scenario::Entry> found;
  int marked = -1;
  int first = 0;
  int mode = miscon::kModeChoose;
  bool faded = false;
  uint8_t palette[kPaletteBytes] = {};
};

// The palette buffer is set only around StandardScreenEntry, so only that load writes s.palette.
// The first page fades in from black; later pages set the palette at once, so switching pages does
// not fade again.
void show_page(MisconState& s, const char* overlay) {
  fg_mousevisible(0);
  SetBackgroundPaletteBuffer(s.palette);
  StandardScreenEntry(MainLibrary(), overlay);
  SetBackgroundPaletteBuffer(nullptr);
  if (!s.faded) {
    FadeTo(0, 256, 32, s.palette);
    s.faded = true;
  } else {
    SetScreenPalette(s.palette);
  }
  fg_mousevisible(1);
}

void error_line(const std::string& text) {
  fg_usecolour(kErrorColour);
  DrawText(text.c_str(), 80, 110);
}

void list_page(MisconState& s) {
  show_page(s, "mis-back.pcx");
  // The screen menu stays locked while the list is up, so leaving means choosing. An empty list
  // unlocks it again below.
  LockScreenMenu(true);
  ClearHotSpots(2, true);
  fg_mousevisible(0);
  const int count = int(s.found.size());
  if (count == 0) {
    // Nothing to choose: the screen menu stays open, so EXIT leads out.
    LockScreenMenu(false);
    fg_usecolour(kErrorColour);
    DrawText("ERROR - NO SCENARIOS ARE AVAILABLE", 100, 110);
  }
  if (s.first > 0) {
    fg_usecolour(kMarkedColour);
    AddTextButton(2, 63, 320, kJustifyCentre, "<More Scenarios>", kMoreBack, nullptr);
  }
  int row = 0;
  // Rows start at y 80, 17 pixels apart, with at most kRowsShown of them. The number and the title
  // are separate buttons with the same result, so clicking either one chooses the entry.
  for (int e = s.first; e < count && row < miscon::kRowsShown; ++e, ++row) {
    const int y = 80 + 17 * row;
    fg_usecolour(e == s.marked ? kMarkedColour : kListColour);
    const std::string number = base::strprintf("%d.", e + 1);
    AddTextButton(2, y, 40, kJustifyRight, number.c_str(), kFirstEntry + e, nullptr);
    AddTextButton(2, y, 45, kJustifyLeft, miscon::list_text(s.found[size_t(e)], DebugMode).c_str(), kFirstEntry + e,
                  nullptr);
  }
  // row is one past the last row drawn, so the forward button takes the next free row. With first
  // 15 and 20 entries, rows 15 to 19 fill five rows, and 15 + 5 is not below 20, so no button
  // appears.
  if (s.first + row < count) {
    fg_usecolour(kMarkedColour);
    AddTextButton(2, 80 + 17 * row, 320, kJustifyCentre, "<More Scenarios>", kMoreForward, nullptr);
  }
  fg_mousevisible(1);
}

// Without a game, a missing mark falls back to scenario 0.
std::string current_file(const MisconState& s) {
  return miscon::description_file(s.found, s.marked, Game ? miscon::game_scenario(*Game) : 0);
}

// A file that cannot be read and a missing section are both reported in the error colour at
// (80,110). Otherwise the section's lines are drawn at x 40 from y 80, 14 pixels apart, at most
// max_lines of them.
void draw_section(const std::optional<scenario::Bytes>& bytes, const std::string& file, const char* name,
                  size_t max_lines) {
  if (!bytes) {
    error_line(base::strprintf("Error opening %s", file.c_str()));
    return;
  }
  const auto lines = scenario::section(*bytes, name, max_lines);
  if (!lines) {
    error_line(base::strprintf("Can't find %s in %s", name, file.c_str()));
    return;
  }
  fg_usecolour(kTextColour);
  for (size_t i = 0; i < lines->size(); ++i) DrawText((*lines)[i].c_str(), 40, 80 + 14 * int(i));
}

void description_page(MisconState& s) {
  // Choose mode uses the overlay with the accept and back-to-list hot spots and locks the menu
  // again. Show mode leaves the menu as it is.
  show_page(s, s.mode == miscon::kModeChoose ? "mis-on.pcx" : "mis-back.pcx");
  if (s.mode == miscon::kModeChoose) LockScreenMenu(true);
  ClearHotSpots(2, true);
  fg_mousevisible(0);
  if (s.mode == miscon::kModeChoose) {
    AddHotSpot(2, 436, 49, 468, 119, kAccept, nullptr);
    AddHotSpot(2, 436, 119, 468, 189, kBackToList, nullptr);
  }
  const std::string file = current_file(s);
  draw_section(scenario::read(ScenarioFiles(), file), file, "[description]", SIZE_MAX);
  if (DebugMode) {
    fg_usecolour(kListColour);
    AddTextButton(2, 410, 100, kJustifyLeft, "[QA]", kQaPage, nullptr);
  }
  fg_mousevisible(1);
}

void qa_page(MisconState& s) {
  ClearHotSpots(2, true);
  fg_mousevisible(0);
  // Only the text area is restored; the overlay is not reloaded.
  RestoreBackground(80, 0, 400, 640);
  // The test notes are read from a loose file only.
  const std::string file = current_file(s);
  scenario::Source loose_only = ScenarioFiles();
  // With the library reader cleared, only loose files are read. A path outside kLooseFolder leaves
  // bytes empty, so draw_section reports "Error opening".
  loose_only.member = nullptr;
  std::optional<scenario::Bytes> bytes;
  // rfind with position 0 only matches at the start, so this is a starts-with test.
  if (file.rfind(scenario::kLooseFolder, 0) == 0) bytes = scenario::read(loose_only, file);
  draw_section(bytes, file, "[QA]", scenario::kQaLines);
  fg_usecolour(kListColour);
  if (s.mode == miscon::kModeChoose) AddTextButton(2, 410, 400, kJustifyLeft, "CHANGE SCENARIO", kChangeScenario, nullptr);
  AddTextButton(2, 410, 100, kJustifyLeft, "[MISSION]", kMissionPage, nullptr);
  fg_mousevisible(1);
}

void choose(MisconState& s, int e) {
  // The menu is unlocked before description_page, which locks it again in choose mode.
  LockScreenMenu(false);
  s.marked = e;
  if (Game) miscon::choose_scenario(*Game, s.found[size_t(e)]);
  description_page(s);
}

}  // namespace

scenario::Source ScenarioFiles() {
  scenario::Source src;
  // A path with no host equivalent yields nullopt. Reads are capped at kMaxFileBytes.
  src.loose = [](const std::string& path) -> std::optional<scenario::Bytes> {
    const auto host = base::host_path(path);
    if (!host) return std::nullopt;
    return base::read_file(*host, scenario::kMaxFileBytes);
  };
  src.member = [](const std::string& name) -> std::optional<scenario::Bytes> {
    MfsEntry* entry = MfsFindEntry(MainLibrary(), name.c_str());
    if (!entry) return std::nullopt;
    const uint8_t* data = DerefLink(MainLibrary(), entry);
    if (!data) return std::nullopt;
    // The member's bytes are copied, entry->size of them.
    return scenario::Bytes(data, data + entry->size);
  };
  return src;
}

uint16_t miscon_screen() {
  MisconState s;
  // This screen's own cycles: entry 254 through its greys every 3 ticks, 250 every 4.
  ColourCycle& greys = SharedCycles()[4];
  // The shared cycle is saved here and written back after the loop, so other screens get it
  // unchanged.
  const ColourCycle shared_greys = greys;
  greys = ColourCycle{254, 11, kGreys, 3, 0, -1, 1};
  ScreenCycle() = StandardScreenCycle();
  ScreenCycle().delay = 4;

  fg_mousevisible(0);
  ClearHotSpots(1, true);
  s.found = scenario::scan(ScenarioFiles());
  const int scenario_number = Game ? miscon::game_scenario(*Game) : miscon::kNoScenario;
  // With 20 entries and the mark at 18, first_listed gives 5, so rows 5 to 19 show the mark.
  s.marked = miscon::marked_entry(s.found, scenario_number);
  s.first = miscon::first_listed(int(s.found.size()), s.marked);
  fg_mousevisible(1);
  // Without a game the number is kNoScenario, so the list is shown.
  s.mode = scenario_number != miscon::kNoScenario ? miscon::kModeShow : miscon::kModeChoose;
  if (s.mode == miscon::kModeShow)
    description_page(s);
  else
    list_page(s);

  int result = -1;
  bool accepted = false;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    // Codes past the found entries fall through to the other cases and, matching none, end the
    // loop.
    if (result >= kFirstEntry && result < kFirstEntry + int(s.found.size())) {
      choose(s, result - kFirstEntry);
    } else if (result == kMoreBack) {
      s.first = miscon::page_back(s.first);
      list_page(s);
    } else if (result == kMoreForward) {
      s.first = miscon::page_forward(s.first, int(s.found.size()));
      list_page(s);
    } else if (result == kBackToList || result == kChangeScenario) {
      list_page(s);
    } else if (result == kQaPage) {
      qa_page(s);
    } else if (result == kMissionPage) {
      description_page(s);
    } else if (result == kAccept) {
      accepted = true;
      break;
    } else {
      break;
    }
  }
  ClearHotSpots(1, true);
  LockScreenMenu(false);
  greys = shared_greys;
  ScreenCycle() = StandardScreenCycle();
  PreviousScreenCode = ScreenCode;
  // The accept hot spot exists only in choose mode.
  if (s.mode == miscon::kModeChoose && accepted) {
    if (Game) Game->set_text(gs::kLocationName, gs::kLocationNameWidth, "DIREVOHQ");
    SetLocationBackground(LocationKind());
    return 11;
  }
  return uint16_t(result);
}

}  // namespace fe
