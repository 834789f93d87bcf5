/*
 * Runs the settings screen after a transition sound and movie. The background is shown on a black
 * palette and then faded in. Each row of kNamedSettingTable gets a label, its current value and an
 * arrow hotspot that steps that value in a working copy of SetupSettings. Accept hands the copy to
 * accept_working_copy. If the save fails, the screen logs it, shows a message and waits again,
 * while any other exit breaks out and leaves SetupSettings untouched. g_state points at the stack
 * state only while the screen runs, which the hotspot callback relies on.
 */
#include "frontend/screens/config/config_screen.h"

#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/data_files.h"
#include "frontend/core/error_log.h"
#include "frontend/core/settings.h"
#include "frontend/toolkit/background.h"
#include "frontend/screens/config/config_screen_rules.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/movies.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/samples.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

using namespace platform;

namespace {

constexpr int kLabelRight = 300, kButtonLeft = 310, kValueLeft = 330;
constexpr int kFirstRow = 80, kRowStep = 18;
constexpr int kLabelColour = 250, kValueColour = 254, kMessageColour = 15;
constexpr int kAccept = 1, kCancel = 2;
constexpr int kButtonTop = 437, kButtonBottom = 468;
// The message slot right of the two buttons.
constexpr int kMessageTop = 442, kMessageLeft = 216, kMessageRows = 24, kMessageColumns = 409;

// The working copy edited by the arrows, the width cleared behind each row's value, and the two
// loaded fonts.
struct ConfigState {
  SetupWords working{};
  int widths[kNamedSettings] = {};
  int crystal = 0, cognac = 0;
};
// Null outside config_screen; advance_row checks it before touching the state.
ConfigState* g_state = nullptr;  // while the screen runs
// ShowBackground writes the background's palette here so that FadeTo can fade from black toward
// it.
uint8_t g_palette[kPaletteBytes];

int row_top(int row) { return kFirstRow + kRowStep * row; }

void draw_value(int row) {
  // Writes shown_choice's result back into the working copy before indexing choices, so the copy
  // holds what the row shows. The width measured for the row bounds the area cleared behind the
  // old value.
  const NamedSetting& s = kNamedSettingTable[row];
  int16_t& value = g_state->working[size_t(s.word)];
  value = shown_choice(s, value);
  RestoreBackground(row_top(row), kValueLeft, kRowStep, g_state->widths[row]);
  fg_usecolour(kValueColour);
  DrawText(s.choices[value], kValueLeft, row_top(row));
}

// Redraws only the row's text: the buttons stay, since this runs from the
// click of one of them.
int advance_row(HotSpot spot) {
  // Ignores ids outside the table, as well as clicks arriving when no screen is running.
  if (!g_state || spot.id < 0 || spot.id >= kNamedSettings) return 0;
  const NamedSetting& s = kNamedSettingTable[spot.id];
  int16_t& value = g_state->working[size_t(s.word)];
  value = next_choice(s, value);
  draw_value(spot.id);
  return 0;
}

void draw_rows() {
  fg_usecolour(kLabelColour);
  for (int row = 0; row < kNamedSettings; ++row) {
    const std::string label = base::strprintf("%s:", kNamedSettingTable[row].label);
    DrawText(label.c_str(), kLabelRight, row_top(row), kJustifyRight);
  }
  // The arrows live in group 2 and are cleared before being re-added, so redrawing the rows does
  // not stack duplicate hotspots. Accept and Cancel live in group 1.
  ClearHotSpots(2, true);
  for (int row = 0; row < kNamedSettings; ++row) {
    draw_value(row);
    AddPictureHotSpot(Shared().arrows[3][1], row_top(row), kButtonLeft, 2, row, advance_row);
  }
}

void show_save_failure() {
  // The message uses the smaller font, and the row font is restored afterwards because later value
  // redraws and the measured widths assume it.
  SelectFont(g_state->cognac);
  RestoreBackground(kMessageTop, kMessageLeft, kMessageRows, kMessageColumns);
  fg_usecolour(kMessageColour);
  const int centre = kMessageLeft + kMessageColumns / 2;
  DrawText("SETUP.CFG COULD NOT BE WRITTEN: NOTHING WAS SAVED", centre, kMessageTop, kJustifyCentre);
  DrawText("ACCEPT TRIES AGAIN, CANCEL KEEPS THE OLD SETTINGS", centre, kMessageTop + 12, kJustifyCentre);
  SelectFont(g_state->crystal);
}

}  // namespace

uint16_t config_screen() {
  const int library = MainLibrary();
  const bool was_locked = LockScreenMenu(true);
  Sample trans;
  LoadSample(library, "trans.wav", trans);
  PlaySample(trans);
  PlayMovie(data_path(2, "menutran.smk").c_str(), false, -1, false);

  // Shown on a black palette, then faded in.
  SetScreenPalette(nullptr);
  SetBackgroundPaletteBuffer(g_palette);
  ShowBackground(library, "locbak4.pcx", "con-on.pcx");
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 8, g_palette);
  // The labels' colour; another screen may have left its own cycle running.
  ScreenCycle() = StandardScreenCycle();
  ClearHotSpots(1, true);

  ConfigState state;
  g_state = &state;
  state.crystal = LoadFont(library, "crystl14.fgf");
  state.cognac = LoadFont(library, "cognac10.fgf");
  SelectFont(state.crystal);
  for (int row = 0; row < kNamedSettings; ++row)
    state.widths[row] = config_row_width(kNamedSettingTable[row], TextWidth);
  state.working = start_working_copy(SetupSettings);

  draw_rows();
  AddHotSpot(1, kButtonTop, 16, kButtonBottom, 109, kAccept, nullptr);
  AddHotSpot(1, kButtonTop, 109, kButtonBottom, 202, kCancel, nullptr);
  for (;;) {
    if (RunScreenLoop(kScreenMenu) != kAccept) break;
    // A failed save neither leaves the loop nor touches SetupSettings, so Accept can be retried.
    if (accept_working_copy(SetupSettings, state.working, save_settings)) break;
    // The old file stays; the player may try again or cancel.
    log_error("SETUP.CFG could not be written; the settings were left as they were");
    show_save_failure();
  }

  FreeSample(trans);
  ClearHotSpots(1, true);
  DeleteFont(state.cognac);
  DeleteFont(state.crystal);
  g_state = nullptr;
  // Restores the shared font only when one was set, since both fonts of this screen have just been
  // deleted.
  if (Shared().font) SelectFont(Shared().font);
  SetPaletteFilter(false);
  const uint16_t back = config_return_code(PreviousScreenCode);
  ScreenCode = PreviousScreenCode;
  FreeBackground();
  LockScreenMenu(was_locked);
  return back;
}

}  // namespace fe
