/*
 * Runs the TACTICAL screen. It loads the resources the pages share into one View and lays the four
 * page spots on hot spot layer 1 when the tactical computer works, then runs pages in a loop. Each
 * page draws through page_entry and draw. It returns either a page id 1..4, which switches to that
 * page, or anything else, which ends the screen. On exit the font and sound are freed and the last
 * result is returned as the next ScreenCode.
 */
#include "frontend/screens/tactical/tactical.h"

#include "frontend/core/app_state.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/tactical/tactical_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace tactical {

// Created on first use and shared by every page.
View& view() {
  static View v;
  return v;
}

// Uses the cognac font that tactical_screen loads on entry, before any page runs.
void draw(const PageLayout& layout) { DrawPageLayout(layout, view().cognac); }

// Each page starts here and shows the mouse again itself once it has drawn.
void page_entry(const char* overlay) {
  platform::fg_mousevisible(0);
  ClearHotSpots(2, true);
  StandardScreenEntry(view().library, overlay);
}

void changed() { PlaySample(view().change); }

int loading_page() {
  // Scaffolding: the loading page comes with its own issue; until then the
  // spot shows a panel naming it.
  page_entry("tac-on.pcx");
  platform::fg_usecolour(252);
  DrawText("LOADING", 320, 200, kJustifyCentre);
  platform::fg_usecolour(254);
  DrawText("THE LOADING PAGE IS NOT AVAILABLE YET", 320, 220, kJustifyCentre);
  platform::fg_mousevisible(1);
  return RunScreenLoop(kScreenMenu);
}

}  // namespace tactical

uint16_t tactical_screen() {
  using namespace platform;
  using namespace tactical;
  View& v = view();
  v.library = MainLibrary();
  FadeInScreenEntry(v.library, "tac-on.pcx");
  LoadSample(v.library, "dispsnd.wav", v.change);
  v.cognac = LoadFont(v.library, "cognac10.fgf");
  SelectFont(Shared().font);
  // Decided once on entry; with no game loaded the computer counts as working.
  const bool works = !Game || computer_works(*Game);
  if (!works) {
    // A damaged computer: a red picture and no pages.
    SetPaletteFilter(true);
    RefadeScreenPalette(32);
  } else {
    for (const PageSpot& s : kPageSpots) AddHotSpot(1, kPageSpotTop, s.left, kPageSpotBottom, s.right, s.id, nullptr);
  }
  fg_mousevisible(1);
  int id = 0;  // no page until a spot is chosen
  for (;;) {
    int next = 0;
    // With id 0 or a damaged computer, only the frame's own loop runs; a frame spot click returns
    // that spot's page id.
    switch (works ? id : 0) {
      case kCrewPage: next = crew_page(); break;
      case kLaunchPage: next = launch_page(); break;
      case kLoadingPage: next = loading_page(); break;
      case kMedicalPage: next = medical_page(); break;
      default: next = RunScreenLoop(kScreenMenu); break;
    }
    if (works && next >= kLoadingPage && next <= kMedicalPage) {
      id = next;
      continue;
    }
    id = next;
    break;
  }
  ClearHotSpots(1, true);
  SelectFont(Shared().font);
  if (v.cognac) DeleteFont(v.cognac);
  v.cognac = 0;
  FreeSample(v.change);
  SetPaletteFilter(false);
  PreviousScreenCode = ScreenCode;
  return uint16_t(id);
}

}  // namespace fe
