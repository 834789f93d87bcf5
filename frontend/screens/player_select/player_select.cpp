// The player selection screen: list the ten players, then start a new game
// in a free slot (variant 1), restore a saved game (variant 0) or delete a
// player. The rules are in player_select_rules.h; this file draws and waits.
#include "frontend/screens/player_select/player_select.h"

#include <string>

#include "frontend/toolkit/event_loop.h"
#include "frontend/world/new_player.h"
#include "frontend/screens/player_select/player_select_rules.h"
#include "frontend/screens/player_select/player_select_view.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace {

// The screen's state, for the hot-spot callbacks.
SelectionState g_state;
SelectPictures g_pictures;

void redraw_bar() {
  ClearHotSpots(kBarLayer, false);
  draw_bar(g_pictures, button_bar(g_state), kBarLayer);
}

// The player slot's and the saved-game entry's marks, on or off.
void player_mark(const SelectionState& s, int i, bool on) {
  if (i < 0 || i >= kSlotCount) return;
  const bool active = s.slot_status[size_t(i)] != kSlotInactive;
  (on ? mark_slot : unmark_slot)(g_pictures, kPlayerColumnX, i, active, s.slot_label[size_t(i)], kSlotTextColour);
}

void game_mark(const SelectionState& s, int n, bool on) {
  if (n < 0 || n >= kSlotCount) return;
  const bool active = s.game_active[size_t(n)];
  (on ? mark_slot : unmark_slot)(g_pictures, kGameColumnX, n, active, s.game_names[size_t(n)],
                                 active ? kSlotTextColour : kInactiveGameColour);
}

int on_saved_game(HotSpot spot) {
  const SelectionState old = g_state;
  if (!select_saved_game(g_state, spot.id)) return 0;
  game_mark(old, old.selected_game, false);
  game_mark(g_state, g_state.selected_game, true);
  redraw_bar();
  return 0;
}

int on_player(HotSpot spot) {
  const SelectionState old = g_state;
  const int r = select_player(g_state, spot.id);
  if (g_state.selected_player != spot.id) return 0;  // not selectable
  player_mark(old, old.selected_player, false);
  player_mark(g_state, spot.id, true);
  draw_saved_games(g_pictures, g_state, on_saved_game);
  redraw_bar();
  return r;
}

void show_list() {
  ClearHotSpots(1, true);
  // The list pass clears the selection, which decides the bar's buttons.
  list_pass(g_state);
  redraw_bar();
  for (int i = 0; i < kSlotCount; ++i) {
    const int status = g_state.slot_status[size_t(i)];
    draw_player_slot(g_pictures, i, status != kSlotInactive, g_state.slot_label[size_t(i)], on_player);
  }
  clear_saved_games();
  draw_message(g_state.message);
  g_state.message.clear();
}

// The new-game dialog; false when it was cancelled.
bool ask_names(std::string& commander, std::string& ship) {
  g_state.dialog_open = true;
  redraw_bar();
  // The slots lie under the dialog: they must not take its clicks.
  ClearHotSpots(kPlayerLayer, false);
  ClearHotSpots(kGameLayer, false);
  DialogFrame d = open_dialog(g_pictures.dialog, 320, 220);
  char commander_buffer[14] = "", ship_buffer[20] = "";
  platform::fg_usecolour(kSlotTextColour);
  platform::SelectFont(g_pictures.font);
  static const std::string ship_template(kShipNameMax, 'X');
  HotSpot* s = AddTextField(kDialogLayer, d.top + 61, d.left + 100, ship_buffer, ship_template.c_str(), 0, field_accepts);
  if (s) s->flags |= kResultEndsLoop;
  s = AddTextField(kDialogLayer, d.top + 43, d.left + 100, commander_buffer, "XXXXXXXXXXXXX", 0, field_accepts);
  if (s) s->flags |= kResultEndsLoop;
  AddPictureHotSpot(g_pictures.bar[0][1], d.top + 82, d.left + 102, kDialogLayer, 1, nullptr);
  AddPictureHotSpot(g_pictures.bar[1][1], d.top + 82, d.left + 249, kDialogLayer, -1, nullptr);
  const int r = RunScreenLoop(kScreenMenu);
  close_dialog(d);
  g_state.dialog_open = false;
  commander = commander_buffer;
  ship = ship_buffer;
  return r >= 1;
}

}  // namespace

uint16_t player_select_screen(int variant) {
  begin_selection(g_state, variant);
  open_select_screen(g_pictures, variant == 1 ? "srs3.pcx" : "srs0.pcx", "ros-ng.pcx", true);
  for (;;) {
    show_list();
    const int r = RunScreenLoop(kScreenMenu);
    if (r == kResultDelete) {
      delete_selected(g_state);
      continue;
    }
    if (r == kResultNewGame) {
      std::string commander, ship;
      if (!ask_names(commander, ship)) continue;
      if (start_new_game(g_state, commander, ship)) break;
      continue;
    }
    if (r == kResultRestore) {
      if (restore_selected(g_state)) break;
      continue;
    }
    cancel_selection(g_state);
    break;
  }
  const uint16_t code = finish_selection(g_state);
  close_select_screen(g_pictures, variant == 0);
  return code;
}

}  // namespace fe
