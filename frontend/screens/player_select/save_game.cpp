// The save-game screen: the current player's ten saved games; clicking one
// asks for a name and saves the current game there. The program ends after it.
#include <cstring>
#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/screens/player_select/player_select.h"
#include "frontend/screens/player_select/player_select_rules.h"
#include "frontend/screens/player_select/player_select_view.h"
#include "frontend/world/game_state.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

namespace {

SelectionState g_save;
SelectPictures g_save_pictures;
// Saved-game clicks end the event loop with this base plus the slot.
constexpr int kSlotChosen = 100;

void game_mark(int n, bool on) {
  if (n < 0 || n >= kSlotCount) return;
  (on ? mark_slot : unmark_slot)(g_save_pictures, kGameColumnX, n, true, g_save.game_names[size_t(n)],
                                 kSlotTextColour);
}

int on_slot(HotSpot spot) {
  const int old = g_save.selected_game;
  if (!select_saved_game(g_save, spot.id)) return 0;
  game_mark(old, false);
  game_mark(spot.id, true);
  return kSlotChosen + spot.id;
}

void show_games() {
  draw_saved_games(g_save_pictures, g_save, on_slot);
  game_mark(g_save.selected_game, true);
  draw_bar(g_save_pictures, save_screen_bar(), kGameLayer);
}

// The save dialog for slot n; true when the game was saved.
bool save_dialog(int n) {
  g_save.dialog_open = true;
  ClearHotSpots(kGameLayer, false);  // the entries (and exit) stay still while it is open
  DialogFrame d = open_dialog(g_save_pictures.dialog, 320, 200);
  char name[kSlotNameMax] = "";
  base::copy_text(name, save_field_text(g_save.game_names[size_t(n)]));
  platform::fg_usecolour(kSlotTextColour);
  platform::SelectFont(g_save_pictures.font);
  HotSpot* f = AddTextField(kDialogLayer, d.top + 20, d.left + 89, name, "XXXXXXXXXXXXXXXXXXXXXXXXX", 0, field_accepts);
  if (f) f->flags |= kResultEndsLoop;
  AddPictureHotSpot(g_save_pictures.bar[0][1], d.top + 47, d.left + 89, kDialogLayer, 1, nullptr);
  AddPictureHotSpot(g_save_pictures.bar[1][1], d.top + 47, d.left + 165, kDialogLayer, -1, nullptr);
  const int r = RunScreenLoop(kScreenMenu);
  close_dialog(d);
  g_save.dialog_open = false;
  return r >= 1 && save_game_to_slot(n, name);
}

}  // namespace

uint16_t save_game_screen() {
  g_save = SelectionState{};
  g_save.mode = kModeSave;
  g_save.entry_player = current_player();
  open_select_screen(g_save_pictures, "srs1.pcx", "ros-sa.pcx", false);
  ClearHotSpots(1, true);
  const int player = current_player();
  g_save.selected_player = player;
  if (can_save_game()) {
    list_saved_games(g_save, player, true);
    const std::string commander(Game->commander_name());
    mark_slot(g_save_pictures, kPlayerColumnX, player, false, commander, kSlotTextColour);
  } else {
    draw_message("THERE IS NO GAME TO SAVE");
  }
  show_games();
  for (;;) {
    const int r = RunScreenLoop(kScreenMenu);
    if (r < kSlotChosen || r >= kSlotChosen + kSlotCount) break;
    if (save_dialog(r - kSlotChosen)) break;
    show_games();
  }
  close_select_screen(g_save_pictures, false);
  return finish_save_screen();
}

}  // namespace fe
