// The medical page: the medibay's patients, taken when the page opens, and
// the four treatments of the selected one.
#include <vector>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/tactical/tactical_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"
#include "platform/fgemu.h"

namespace fe::tactical {

namespace {

using namespace platform;

// Hot spot ids the loop tells apart by range: 1001 and 1002 page the list, 2000 + r is row r of
// the page shown (not of the list), and 3000 + t is treatment t. Any other result leaves the page.
enum : int32_t { kPagePrevious = 1001, kPageNext = 1002, kRowBase = 2000, kTreatmentBase = 3000 };
enum Layers { kArrowLayer = 2, kRowLayer = 3, kTreatmentLayer = 4 };
// The treatment buttons stand in a column right of the table.
constexpr int kTreatmentLeft = 490, kTreatmentTop = 120, kTreatmentStep = 50;
// The table's background box starts at y 98 and is 324 rows tall. It covers the 20 rows drawn 16
// apart from y 100, the last at 404, with a margin; across, it runs from x 40 for 430 columns.
constexpr int kListTop = 98, kListLeft = 40, kListRows = 20 * 16 + 4, kListColumns = 430;

// State for one opening of the page. list holds crew slots taken once at entry; first is the list
// index of the top row; selected is a crew slot (not a list index) or -1; buttons_shown tells
// hide_treatments whether there are buttons to erase.
struct MedicalView {
  Picture buttons[4][2];  // "tmb%d%d.pcx": treatment, inactive/active
  std::vector<int> list;
  int first = 0;
  int selected = -1;
  bool buttons_shown = false;
};
MedicalView g_medical;

void draw_arrows() {
  ClearHotSpots(kArrowLayer, false);
  const bool previous_active = g_medical.first > 0;
  // E.g. with 25 patients: at first 0 only next is active (0 + 20 < 25); at first 20 only previous
  // is.
  const bool next_active = g_medical.first + kMedicalRows < int(g_medical.list.size());
  // Puts the arrows' bottom edge at y 45.
  const int y = 45 - Shared().arrows[0][0].rows;
  ShowArrowPair({100, y, 120, y, previous_active, next_active, kPagePrevious, kPageNext}, kArrowLayer);
}

void draw_rows() {
  ClearHotSpots(kRowLayer, false);
  RestoreBackground(kListTop, kListLeft, kListRows, kListColumns);
  if (!Game) return;
  if (g_medical.list.empty()) {
    fg_usecolour(252);
    DrawText("MEDIBAY IS EMPTY", 160, 200, kJustifyCentre);
    return;
  }
  draw(medical_rows(*Game, g_medical.list, g_medical.first, g_medical.selected));
  for (int r = 0; r < kMedicalRows && g_medical.first + r < int(g_medical.list.size()); ++r) {
    const int y = medical_row_y(r);
    // Spots are added only for rows that hold a patient, each 15 tall over x 50..460.
    AddHotSpot(kRowLayer, y, 50, y + 15, 460, kRowBase + r, nullptr);
  }
}

void hide_treatments() {
  ClearHotSpots(kTreatmentLayer, false);
  if (!g_medical.buttons_shown) return;
  const Picture& p = g_medical.buttons[0][0];
  // The four buttons stand 50 apart from y 120, so three steps plus one button's height spans them
  // all.
  RestoreBackground(kTreatmentTop, kTreatmentLeft, 3 * kTreatmentStep + p.rows, p.columns);
  g_medical.buttons_shown = false;
}

void show_treatments() {
  hide_treatments();
  if (!Game || g_medical.selected < 0) return;
  for (int t = 0; t < 4; ++t) {
    const int y = kTreatmentTop + kTreatmentStep * t;
    // Only allowed treatments become spots; the rest are drawn inactive and give no id to click.
    if (treatment_allowed(*Game, g_medical.selected, Treatment(t)))
      AddPictureHotSpot(g_medical.buttons[t][1], y, kTreatmentLeft, kTreatmentLayer, kTreatmentBase + t, nullptr);
    else
      DrawPicture(g_medical.buttons[t][0], y, kTreatmentLeft, true);
  }
  g_medical.buttons_shown = true;
}

void redraw(void (*what)()) {
  fg_mousevisible(0);
  what();
  fg_mousevisible(1);
}

}  // namespace

int medical_page() {
  page_entry("tac-med.pcx");
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 2; ++s)
      LoadPicture(view().library, base::strprintf("tmb%d%d.pcx", t, s).c_str(), g_medical.buttons[t][s], nullptr);
  // The list is not taken again after a treatment, so a released member stays listed, the row then
  // reading RELEASED.
  g_medical.list = Game ? patients(*Game) : std::vector<int>{};
  g_medical.first = 0;
  g_medical.selected = -1;
  g_medical.buttons_shown = false;
  if (Game) {
    fg_usecolour(254);
    DrawText(medical_officer_text(*Game), 470, 430, kJustifyCentre);
  }
  draw(medical_headings());
  draw_arrows();
  draw_rows();
  fg_mousevisible(1);
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    if (result == kPagePrevious || result == kPageNext) {
      // Pages move by a screenful of 20; the clamp keeps first from going below 0.
      g_medical.first += result == kPageNext ? kMedicalRows : -kMedicalRows;
      if (g_medical.first < 0) g_medical.first = 0;
      g_medical.selected = -1;
      redraw([] {
        hide_treatments();
        draw_arrows();
        draw_rows();
      });
    } else if (result >= kRowBase && result < kRowBase + kMedicalRows) {
      const size_t i = size_t(g_medical.first + result - kRowBase);
      if (i >= g_medical.list.size()) continue;
      g_medical.selected = g_medical.list[i];
      redraw([] {
        draw_rows();
        show_treatments();
      });
    } else if (result >= kTreatmentBase && result < kTreatmentBase + 4) {
      if (Game && g_medical.selected >= 0) {
        // apply_treatment checks the condition again; the change sound plays only when something
        // changed.
        if (apply_treatment(*Game, g_medical.selected, Treatment(result - kTreatmentBase))) changed();
      }
      // Any treatment click ends the selection, whether it succeeded or not.
      g_medical.selected = -1;
      redraw([] {
        hide_treatments();
        draw_rows();
      });
    } else {
      // Page spot ids and screen menu codes end the page and go back to tactical_screen as its
      // result.
      break;
    }
  }
  ClearHotSpots(2, true);
  for (auto& pair : g_medical.buttons)
    for (Picture& p : pair) FreePicture(p);
  return result;
}

}  // namespace fe::tactical
