// The launch page: one craft's systems, flight status and crew, with the
// controls of its mission, flight engineers, arming and pilots, and for
// interceptors the combat pilots' panel.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/game_clock.h"
#include "frontend/screens/tactical/launch_page_rules.h"
#include "frontend/screens/tactical/tactical_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/dropdown.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/system_colour.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/tables.h"
#include "platform/fgemu.h"

namespace fe::tactical {

namespace {

using namespace platform;

// Result ids: kCraftBase plus a drop-down entry, six consecutive control ids from 1201, and
// kPilotBase plus a pilot row 0–7; launch_page's loop tests these ranges.
enum : int32_t {
  kCraftBase = 1100,
  kAddEngineer = 1201,
  kRemoveEngineer,
  kStepMission,
  kToggleArm,
  kReleasePilot,
  kReleaseCopilot,
  kPilotBase = 1300,
};
enum Layers { kControlLayer = 2, kPilotLayer = 3 };
// kBand is the height of one craft entry in the strip pictures; the drop-down and the strip
// drawing both step by it.
constexpr int kBand = 23, kStripTop = 15, kStripLeft = 25;
constexpr int kLabelX = 25, kValueX = 240, kTimeX = 250, kLineStep = 14;
constexpr int kPortraitWidth = 74, kPortraitHeight = 70, kPortraitTop = 240, kPortraitCentre = 491;

struct LaunchView {
  Picture pilots;         // "pilots.pcx"
  Picture strip[2];       // "lamenu0.pcx", "lamenu1.pcx"
  Picture marker;         // "tacfree.pcx"
  Sample select;          // "selpest.wav"
  int entry = 0;
  // show resets this to -1 because its background restore also covers the portrait area.
  int portrait = -1;      // the pilot shown doubled, -1 none
};
LaunchView g_launch;

CraftRef craft() { return craft_of_entry(g_launch.entry); }

void label(const std::string& text, int y, int colour) {
  fg_usecolour(colour);
  DrawText(text.c_str(), kLabelX, y);
}

void value(const std::string& text, int y, int colour) {
  fg_usecolour(colour);
  DrawText(text.c_str(), kValueX, y, kJustifyRight);
}

// Adds an arrow control whose picture is Shared().arrows[which][1]; which is 0, 1 or 3 on this
// page.
void control(int which, int y, int x, int32_t id) {
  AddPictureHotSpot(Shared().arrows[which][1], y, x, kControlLayer, id, nullptr);
}

// A negative index, as pilot_of and copilot_of return for an empty seat, shows as vacant.
std::string pilot_name(int p) { return p < 0 ? "<VACANT>" : crew_name(*Game, p); }

// A minute of 0 shows dashes instead of a date.
std::string clock_text(uint32_t minute) { return minute ? game_date_time_text(minute) : "- - - - -"; }

// Hover handler of the craft button: the drop-down gets a pointer box padded around the strip, and
// a picked item becomes kCraftBase plus the item; a negative item gives 0.
int craft_button(HotSpot) {
  const Picture& n = g_launch.strip[0];
  const PointerBox box{kStripTop - 5, kStripLeft - 5, n.rows + 25, n.columns + 35};
  const int item = DropDownMenu(n, g_launch.strip[1], kStripTop, kStripLeft, kCraftEntries, 0, kBand, box);
  return item >= 0 ? kCraftBase + item : 0;
}

// Wipes the doubled portrait, 148 by 140 pixels, plus 32 rows below it for the name and assignment
// lines.
void remove_portrait() {
  if (g_launch.portrait < 0) return;
  fg_mousevisible(0);
  RestoreBackground(kPortraitTop, kPortraitCentre - kPortraitWidth, 2 * kPortraitHeight + 32, 2 * kPortraitWidth);
  fg_mousevisible(1);
  g_launch.portrait = -1;
}

// Hover-outside handler set on the first pilot row, so the pointer leaving the rows removes the
// portrait.
int leave_rows(HotSpot) {
  remove_portrait();
  return 0;
}

// Portrait i is cut from a sheet of 4 columns with cells 72 wide and 84 tall: i 5 is column 1, row
// 1, taken from y 85, x 73. It is scaled to double size, and the pilot's crew index is 9 + i.
// Resting again on the portrait already shown does nothing, so the sound does not repeat.
void show_portrait(int i) {
  if (g_launch.portrait == i || !Game) return;
  remove_portrait();
  g_launch.portrait = i;
  const int column = i % 4, row = i / 4;
  Picture small, doubled;
  NewPicture(small, nullptr, kPortraitHeight, kPortraitWidth);
  BlitPicture(small, g_launch.pilots, 84 * row + 1, 72 * column + 1, kPortraitHeight, kPortraitWidth, 0, 0, false);
  NewPicture(doubled, nullptr, 2 * kPortraitHeight, 2 * kPortraitWidth);
  fg_scaleimage(small.pixels.data(), doubled.pixels.data(), kPortraitWidth, kPortraitHeight, 2 * kPortraitWidth,
                2 * kPortraitHeight);
  fg_mousevisible(0);
  DrawPicture(doubled, kPortraitTop, kPortraitCentre - kPortraitWidth, false);
  const int pilot = 9 + i;
  const int y = kPortraitTop + 2 * kPortraitHeight + 2;
  fg_usecolour(crew_status_colour(Game->crew[size_t(pilot)]));
  DrawText(crew_name(*Game, pilot).c_str(), kPortraitCentre, y, kJustifyCentre);
  // The assignment line appears only for pilots that are not free.
  if (!pilot_free(*Game, pilot)) {
    fg_usecolour(250);
    DrawText(assignment_text(*Game, pilot).c_str(), kPortraitCentre, y + 14, kJustifyCentre);
  }
  fg_mousevisible(1);
  PlaySample(g_launch.select);
}

// Resting on a row shows the portrait; pressing on it seats the pilot.
int pilot_row(HotSpot s) {
  int x, y, b;
  fg_mousestate(&x, &y, &b);
  if (b) return s.id;
  show_portrait(s.id - kPilotBase);
  return 0;
}

// Eight rows of 17 pixels from y 100, one per pilot 9–16, each with a spot from x 350 to 615; the
// factor columns are right-justified every 25 pixels from x 460.
void pilots_panel() {
  fg_usecolour(252);
  DrawText("COMBAT PILOTS", kPortraitCentre, 70, kJustifyCentre);
  static const char* const kHeadings[7] = {"LF", "FF", "AI", "DF", "BA", "CM", "CK"};
  fg_usecolour(7);
  for (int k = 0; k < 7; ++k) DrawText(kHeadings[k], 460 + 25 * k, 85, kJustifyRight);
  for (int i = 0; i < 8; ++i) {
    const int p = 9 + i, y = 100 + 17 * i;
    const CrewMember& m = Game->crew[size_t(p)];
    HotSpot* spot = AddHotSpot(kPilotLayer, y, 350, y + 16, 615, kPilotBase + i, pilot_row);
    if (spot) {
      spot->flags |= kActOnHover | kResultEndsLoop;
      if (i == 0) {
        spot->flags |= kHoverOutside;
        spot->hover = leave_rows;
      }
    }
    if (pilot_free(*Game, p)) DrawPicture(g_launch.marker, y, 350, true);
    const int colour = crew_status_colour(m);
    fg_usecolour(colour);
    DrawText(crew_name(*Game, p).c_str(), 373, y);
    // Dead or cloning pilots get one centred word in place of their seven values.
    if (m.flags & (kDead | kCloning)) {
      DrawText(m.flags & kDead ? "- - DEAD - -" : "- - CLONING - -", 535, y, kJustifyCentre);
      continue;
    }
    const int values[7] = {m.lf, m.ff, m.ai, m.skill[0], m.skill[1], m.pilot_words[0], m.pilot_words[1]};
    for (int k = 0; k < 7; ++k) DrawText(base::strprintf("%d", values[k]).c_str(), 460 + 25 * k, y, kJustifyRight);
  }
}

// Redraws the whole page for a craft entry: the strip and craft button, then, with a game loaded,
// the pilots panel for interceptors, the systems and the status lines. Arrow controls are added
// only while the craft is present.
void show(int entry) {
  g_launch.entry = entry;
  const CraftRef c = craft();
  fg_mousevisible(0);
  RestoreBackground(kStripTop, kStripLeft, 415, 321);
  ClearHotSpots(kControlLayer, true);
  g_launch.portrait = -1;
  // The strip is placed so that entry's band lands on the button.
  DrawPictureRows(g_launch.strip[1], entry * kBand, kBand, kStripTop - entry * kBand, kStripLeft);
  if (HotSpot* b = AddHotSpot(kControlLayer, kStripTop, kStripLeft, kStripTop + kBand - 1,
                              kStripLeft + g_launch.strip[1].columns - 1, 0, craft_button))
    b->flags |= kActOnHover | kResultEndsLoop;
  RestoreBackground(70, 350, 355, 275);
  // Without a game only the strip and its button are shown.
  if (!Game) {
    fg_mousevisible(1);
    return;
  }
  GameState& g = *Game;
  if (c.kind == kInterceptor) pilots_panel();
  const int state = craft_state(g, c);
  // A destroyed craft shows only its flight status; its systems and controls are skipped.
  if (craft_destroyed(g, c)) {
    label("FLIGHT STATUS :", 50, 250);
    value("DESTROYED", 50, 251);
    fg_mousevisible(1);
    return;
  }
  // The systems, in their colours.
  const int first = first_system(c), count = system_count(c);
  int y = 145;
  for (int i = 0; i < count; ++i, y += kLineStep) {
    SystemRef s = g.system_record(first + i);
    fg_usecolour(SystemColour(s.state(), s.integrity()));
    DrawText(std::string(systems_table(s.kind()).name()).c_str(), kLabelX, y);
    DrawText(base::strprintf("%d%%", s.integrity()).c_str(), kValueX, y, kJustifyRight);
    if (s.state() == 4) DrawText(clock_text(repair_completion(g, first + i)).c_str(), kTimeX, y);
  }
  // A 10-pixel gap separates the systems from the average lines.
  y += 10;
  label("OPERATIONAL AVERAGE :", y, 252);
  value(base::strprintf("%d%%", operational_average(g, c)), y, 252);
  if (c.kind == kInterceptor) {
    label("REACTOR CHARGE :", y + kLineStep, 252);
    value(base::strprintf("%d%%", g.i16(GameState::interceptor_offset(c.number) + gs::kIcReactor)), y + kLineStep, 252);
  }
  // The status lines and their controls.
  const bool present = craft_present(g, c);
  // The status lines start at y 50, above the systems at y 145, and only interceptors add the
  // engineers, arming and pilot lines.
  y = 50;
  label("FLIGHT STATUS :", y, 250);
  value(std::string(craft_state_text(state)), y, 250);
  bool timed = false;
  const uint32_t ready = ready_time(g, c, &timed);
  // A completion time follows the status only when ready_time reports one.
  if (timed) DrawText(clock_text(ready).c_str(), kTimeX, y);
  y += kLineStep;
  if (c.kind == kInterceptor) {
    label("FLIGHT ENGINEERS :", y, 250);
    value(engineers_text(g, c.number), y, 250);
    if (present) {
      control(0, y, 245, kAddEngineer);
      control(1, y, 265, kRemoveEngineer);
    }
    y += kLineStep;
  }
  label("ASSIGNMENT :", y, 250);
  value(std::string(mission_text(c.kind, mission(g, c))), y, 250);
  if (present) control(0, y, 245, kStepMission);
  y += kLineStep;
  if (c.kind == kInterceptor) {
    label("AUTO ARM :", y, 250);
    value(auto_arm(g, c.number) ? "ON" : "OFF", y, 250);
    if (present) control(0, y, 245, kToggleArm);
    y += kLineStep;
    label("PILOT :", y, 250);
    value(pilot_name(pilot_of(g, c.number)), y, 250);
    if (present) control(3, y, 245, kReleasePilot);
    y += kLineStep;
    label("CO-PILOT :", y, 250);
    value(pilot_name(copilot_of(g, c.number)), y, 250);
    if (present) control(3, y, 245, kReleaseCopilot);
  } else {
    label("TOTAL CREW:", y, 250);
    value(base::strprintf("%d", crew_aboard(g, c)), y, 250);
    y += kLineStep;
    if (c.kind == kAtv) {
      label("TOTAL MISSILES:", y, 250);
      value(base::strprintf("%d", atv_missiles(g, c.number)), y, 250);
    }
  }
  fg_mousevisible(1);
}

// A control's change; true when the game changed.
bool act(int32_t id) {
  // With no game, or the craft not present, nothing changes; stepping the mission and toggling
  // arming always count as a change, and pilot rows seat crew 9 plus the row, for interceptors
  // only.
  if (!Game) return false;
  GameState& g = *Game;
  const CraftRef c = craft();
  if (!craft_present(g, c)) return false;
  switch (id) {
    case kAddEngineer: return add_engineer(g, c.number);
    case kRemoveEngineer: return remove_engineer(g, c.number);
    case kStepMission: step_mission(g, c); return true;
    case kToggleArm: toggle_auto_arm(g, c.number); return true;
    case kReleasePilot: return release_seat(g, c.number, false);
    case kReleaseCopilot: return release_seat(g, c.number, true);
    default:
      if (id >= kPilotBase && id < kPilotBase + 8 && c.kind == kInterceptor)
        return seat_pilot(g, c.number, 9 + id - kPilotBase) >= 0;
  }
  return false;
}

}  // namespace

// Loads the page's pictures and sample, then starts each visit on craft entry 0.
int launch_page() {
  const int library = view().library;
  page_entry("tac-lau.pcx");
  LoadPicture(library, "pilots.pcx", g_launch.pilots, nullptr);
  LoadPicture(library, "lamenu0.pcx", g_launch.strip[0], nullptr);
  LoadPicture(library, "lamenu1.pcx", g_launch.strip[1], nullptr);
  LoadPicture(library, "tacfree.pcx", g_launch.marker, nullptr);
  LoadSample(library, "selpest.wav", g_launch.select);
  show(0);
  int result = 0;
  for (;;) {
    result = RunScreenLoop(kScreenMenu);
    if (result >= kCraftBase && result < kCraftBase + kCraftEntries) {
      // Picking the entry already shown does not redraw.
      if (result - kCraftBase != g_launch.entry) show(result - kCraftBase);
    } else if ((result >= kAddEngineer && result <= kReleaseCopilot) ||
               (result >= kPilotBase && result < kPilotBase + 8)) {
      // The page is marked changed and redrawn only when the control changed the game.
      if (act(result)) {
        changed();
        show(g_launch.entry);
      }
    } else {
      // Any other result ends the page and is returned after its pictures and sample are freed.
      break;
    }
  }
  ClearHotSpots(2, true);
  for (Picture* p : {&g_launch.pilots, &g_launch.strip[0], &g_launch.strip[1], &g_launch.marker}) FreePicture(*p);
  FreeSample(g_launch.select);
  return result;
}

}  // namespace fe::tactical
