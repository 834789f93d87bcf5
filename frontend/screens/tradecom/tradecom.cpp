/*
 * Runs the TRADECOM screen. tradecom_screen first loads the shared View's fonts and pictures, runs
 * the contraband search for the current game, and adds the page spots on layer 1. It then
 * alternates between trade_page and information_page_run until one of them returns a code other
 * than the two page ids, and returns that code after freeing what it loaded. page_entry gives each
 * later page entry a fresh overlay and clears the spots on layer 2. contraband_box is a modal
 * message that waits for its OK.
 */
#include "frontend/screens/tradecom/tradecom.h"

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/tradecom/tradecom_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/tables.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace tradecom {

namespace {

using namespace platform;

// The box is centred on this point, and its OK spot sits on a layer of its own so it can be
// cleared without touching the page spots.
constexpr int kBoxCentreX = 320, kBoxCentreY = 220, kBoxLayer = 7;

// The box over the screen until its OK is clicked (or the window closes).
void contraband_box() {
  Picture box, ok, under;
  LoadPicture(view().library, "iibox.pcx", box, nullptr);
  LoadPicture(view().library, "srb01.pcx", ok, nullptr);
  const int top = kBoxCentreY - box.rows / 2, left = kBoxCentreX - box.columns / 2;
  fg_mousevisible(0);
  // The screen under the box is saved first so it can be put back exactly once the box closes.
  GrabPicture(under, top, left, box.rows, box.columns);
  DrawPicture(box, top, left, true);
  SelectFont(view().cognac);
  fg_usecolour(253);
  DrawText("ILLEGAL ITEMS HAVE BEEN FOUND IN YOUR CARGO BAY", kBoxCentreX, top + 50, kJustifyCentre);
  DrawText("A VIOLATION HAS BEEN ADDED TO YOUR RECORD", kBoxCentreX, top + 70, kJustifyCentre);
  SelectFont(Shared().font);
  // The OK spot's result of 1 is the only value that ends the wait loop below.
  AddPictureHotSpot(ok, top + 106, left + 200, kBoxLayer, 1, nullptr);
  fg_mousevisible(1);
  // The previous lock state is kept and restored afterwards, so the box leaves the screen menu as
  // it found it.
  const bool locked = LockScreenMenu(true);
  // The loop ends on OK or on a close request, so closing the window cannot leave it spinning.
  while (RunScreenLoop(0) != 1 && !CloseRequested()) {
  }
  LockScreenMenu(locked);
  ClearHotSpots(kBoxLayer, false);
  fg_mousevisible(0);
  DrawPicture(under, top, left, false);
  fg_mousevisible(1);
  FreePicture(under);
  FreePicture(ok);
  FreePicture(box);
}

void load_pictures(View& v) {
  LoadPicture(v.library, "slider05.pcx", v.gauge[0], nullptr);
  LoadPicture(v.library, "slider06.pcx", v.gauge[1], nullptr);
  LoadPicture(v.library, "lxbut80.pcx", v.categories[0], nullptr);
  LoadPicture(v.library, "lxbut81.pcx", v.categories[1], nullptr);
  // Six button pictures, tcbut00 to tcbut21: the first index is the button kind and the second is
  // its look, which draw_row picks as 0 for inactive and 1 for active rows.
  for (int b = 0; b < 3; ++b)
    for (int s = 0; s < 2; ++s) LoadPicture(v.library, base::strprintf("tcbut%d%d.pcx", b, s).c_str(), v.buttons[b][s], nullptr);
}

void free_pictures(View& v) {
  for (Picture& p : v.gauge) FreePicture(p);
  for (Picture& p : v.categories) FreePicture(p);
  for (auto& pair : v.buttons)
    for (Picture& p : pair) FreePicture(p);
}

}  // namespace

// One function-local View is shared by both pages and by the trade page's helpers, so the pictures
// and fonts loaded here stay valid until the screen frees them.
View& view() {
  static View v;
  return v;
}

void page_entry(const char* overlay) {
  fg_mousevisible(0);
  ClearHotSpots(2, true);
  StandardScreenEntry(view().library, overlay);
}

// Draws the facts for the current location and star on a fresh overlay, then returns whatever the
// screen loop ends with, such as the other page's id or a menu choice.
int information_page_run() {
  page_entry("tra-info.pcx");
  if (Game) DrawPageLayout(information_page(*Game, CurrentLocation, CurrentStar), view().cognac);
  fg_mousevisible(1);
  return RunScreenLoop(kScreenMenu);
}

}  // namespace tradecom

uint16_t tradecom_screen() {
  using namespace platform;
  using namespace tradecom;
  View& v = view();
  // The library must be set before any picture or font is loaded from it.
  v.library = MainLibrary();
  FadeInScreenEntry(v.library, "tra-trad.pcx");
  v.crystal = LoadFont(v.library, "crystl14.fgf");
  v.cognac = LoadFont(v.library, "cognac10.fgf");
  SelectFont(Shared().font);
  load_pictures(v);
  if (Game) {
    recount_spaces(*Game);
    // Away from a planet the security defaults to 1, and remove_contraband only acts at security
    // 0, so nothing is searched there.
    const int security = CurrentLocation >= 0 ? planet_table(CurrentLocation).security() : 1;
    // The violation and the box appear only when something was actually removed.
    if (remove_contraband(*Game, security)) {
      report_contraband(*Game);
      contraband_box();
    }
  }
  for (const PageSpot& s : kPageSpots) AddHotSpot(1, kPageSpotTop, s.left, kPageSpotBottom, s.right, s.id, nullptr);
  int id = kTradePage;
  bool first = true;
  for (;;) {
    // The first trade_page call passes false because FadeInScreenEntry has already drawn the trade
    // overlay; every later entry redraws it.
    const int next = id == kTradePage ? trade_page(!first) : information_page_run();
    first = false;
    // Switching between the two pages stays in the loop; any other result is a screen code and
    // ends the screen.
    if (next == kTradePage || next == kInformationPage) {
      id = next;
      continue;
    }
    id = next;
    break;
  }
  ClearHotSpots(1, true);
  free_pictures(v);
  // The shared font is selected again before the screen's own fonts are deleted, and the handles
  // are zeroed so a later pass sees them as not loaded.
  SelectFont(Shared().font);
  if (v.cognac) DeleteFont(v.cognac);
  if (v.crystal) DeleteFont(v.crystal);
  v.cognac = v.crystal = 0;
  SetPaletteFilter(false);
  PreviousScreenCode = ScreenCode;
  return uint16_t(id);
}

}  // namespace fe
