// toolkit_demo: one screen built from the toolkit's pieces over the demo data
// (run it in a folder holding ORRLIB1A.RES): the location background with its
// blinds, arrows, text buttons, an edit field, a tip, a drop-down, the screen
// menu and the logo movie. Every result is written to the console, so a script
// run can be checked from its transcript.
#include <cstring>
#include <string>
#include <vector>

#include "base/text.h"

#include "base/random.h"
#include "frontend/core/app_fatal.h"
#include "frontend/core/app_state.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/dropdown.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/toolkit/tips.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"

namespace {

using namespace fe;

enum Id { kPrevious = 1, kNext = 2, kHelp = 3, kChoose = 4, kName = 5, kQuit = 6 };

uint8_t g_palette[768];
// Written to the console once the screen is closed (console text would scroll the picture).
std::vector<std::string> g_log;

void note(const std::string& line) { g_log.push_back(line); }
char g_name[12] = "KIM";

int hover_help(HotSpot) {
  if (!TipShown()) ShowTip(330, 360, "Arrows page, CHOOSE opens a list");
  return 0;
}

int arrow(HotSpot s) {
  note(base::strprintf("arrow %d", s.id));
  return s.id;
}

int name_done(HotSpot) {
  note(std::string("name ") + g_name);
  return kName;
}

void title(int page) {
  platform::fg_usecolour(48 + 28);
  DrawText("TOOLKIT TEST SCREEN", 60, 70);
  platform::fg_usecolour(80 + 28);
  DrawBracketText(base::strprintf("PAGE %d", page).c_str(), 560, 70);
}

void build_page() {
  title(1);
  HotSpot* p = AddPictureHotSpot(Shared().arrows[0][1], 400, 60, 1, kPrevious, arrow);
  HotSpot* n = AddPictureHotSpot(Shared().arrows[1][1], 400, 100, 1, kNext, arrow);
  p->flags |= kResultEndsLoop;
  n->flags |= kResultEndsLoop;
  platform::fg_usecolour(240);
  AddTextButton(1, 120, 60, kJustifyLeft, "CHOOSE", kChoose, nullptr);
  AddTextButton(1, 150, 60, kJustifyLeft, "QUIT", kQuit, nullptr);
  HotSpot* help = AddTextButton(1, 300, 360, kJustifyLeft, "HELP", kHelp, hover_help);
  help->flags |= kActOnHover;
  platform::fg_usecolour(48 + 30);
  DrawText("NAME:", 60, 200);
  HotSpot* f = AddTextField(1, 196, 120, g_name, "AAAAAAAA", kName, name_done);
  f->flags |= kResultEndsLoop;
}

int demo_main(int, char**) {
  Mfs_SetCache(256);
  LibraryHandles[0] = Mfs_OpenLibrary("ORRLIB1A.RES");
  if (!LibraryHandles[0]) {
    platform::ConsolePrintf("toolkit_demo: ORRLIB1A.RES is not in the working folder\n");
    return 1;
  }
  base::rng().seed(7);  // the same blinds on every run
  ScreenCode = 11;
  acquire_screen_resources();
  SetBackgroundPaletteBuffer(g_palette);
  StandardScreenEntry(MainLibrary(), nullptr);
  SetScreenPalette(g_palette);
  build_page();
  for (;;) {
    const int r = RunScreenLoop(kScreenMenu);
    note(base::strprintf("result %d", r));
    if (r == kQuit || (r > 6 && r != ScreenCode)) break;
    if (r == kPrevious || r == kNext) {
      RestoreBackground(60, 40, 40, 560);
      title(r == kNext ? 2 : 1);
    }
    if (r == kChoose) {
      const Picture& strip = Shared().menus[1];
      const int item = DropDownMenu(strip, Shared().menus[5], 140, 60, 6, 0, kMenuItemHeight,
                                    PointerBox{115, 55, 140 + strip.rows + 5, 60 + strip.columns + 5});
      note(base::strprintf("item %d", item));
    }
  }
  ClearHotSpots(0, true);
  release_screen_resources();
  for (const std::string& line : g_log) platform::ConsolePrintf("%s\n", line.c_str());
  return 0;
}

void demo_fatal(const char* text) { AppFatalError(text); }

}  // namespace

int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.main = demo_main;
  info.app_fatal_error = demo_fatal;
  return platform::RunProgram(info, argc, argv);
}
