// The selection screens' actions on the current game and the player files:
// the list pass, delete, restore, new game, cancel and saving into a slot.
// The current game is only ever dropped after it was saved.
#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/screens/player_select/player_select_rules.h"
#include "frontend/world/current_game.h"
#include "frontend/world/game_state.h"
#include "frontend/world/new_player.h"

namespace fe {

namespace {

bool valid_index(int i) { return i >= 0 && i < kSlotCount; }

void set_player(int p) { SetupSettings[kSetupPlayer] = int16_t(p); }

// Saves the current game of a known player before it is replaced; false (with
// the message set) when the save failed and the game must stay.
bool save_before_replacing(SelectionState& s) {
  const int p = current_player();
  if (!Game || p == kNoPlayer) return true;
  if (save_current_game(*Game, p)) return true;
  s.message = base::strprintf("THE GAME OF PLAYER %d COULD NOT BE SAVED - NOTHING WAS CHANGED", p);
  return false;
}

// The current player's game as it is on disk; none for player 99 (the
// start-up rule of reading player 0 instead would pick a stranger's game).
void reload_current_game() {
  DiscardCurrentGame();
  if (current_player() == kNoPlayer) {
    SetupSettings[kSetupHandOver] = 16384;
    return;
  }
  if (load_player_game(CreateCurrentGame()) != 0) {
    DiscardCurrentGame();
    set_player(kNoPlayer);
  }
}

}  // namespace

void list_pass(SelectionState& s) {
  s.selected_player = -1;
  s.selected_game = -1;
  s.listed_player = -1;
  s.game_active.fill(false);
  for (std::string& n : s.game_names) n.clear();
  const int p = current_player();
  s.game_kept = false;
  if (Game) {
    if (p != kNoPlayer && !save_current_game(*Game, p)) {
      s.game_kept = true;
      s.message = base::strprintf("THE GAME OF PLAYER %d COULD NOT BE SAVED - IT IS KEPT IN MEMORY", p);
    } else {
      DiscardCurrentGame();
    }
  }
  // Reading the other players' games must not change the screen to return to.
  const uint16_t previous = PreviousScreenCode;
  for (int i = 0; i < kSlotCount; ++i) {
    SlotLook look;
    if (s.game_kept && Game && i == p) {
      look = player_slot_look(s.mode, true, Game->commander_name());
    } else {
      GameState temp;
      // A damaged file shows its player as free rather than ending the program.
      const bool loaded = load_current_game(temp, i, false) == 0;
      look = player_slot_look(s.mode, loaded, loaded ? temp.commander_name() : std::string_view());
    }
    s.slot_status[size_t(i)] = look.status;
    s.slot_label[size_t(i)] = look.label;
  }
  PreviousScreenCode = previous;
  if (!s.game_kept) reload_current_game();
}

bool delete_selected(SelectionState& s) {
  const int sel = s.selected_player;
  if (!valid_index(sel)) return false;
  if (sel == current_player()) {
    DiscardCurrentGame();
    s.game_kept = false;
    set_player(kNoPlayer);
  }
  if (delete_player(sel) != 0) s.message = base::strprintf("SOME FILES OF PLAYER %d COULD NOT BE DELETED", sel);
  return true;
}

bool restore_selected(SelectionState& s) {
  const int sel = s.selected_player, slot = s.selected_game;
  if (s.mode != kModeRestore || !valid_index(sel) || s.listed_player != sel || !valid_index(slot) ||
      !s.game_active[size_t(slot)])
    return false;
  if (!save_before_replacing(s)) return false;
  // Read the slot before anything is dropped: a missing or damaged slot keeps
  // the current game and player.
  GameState restored;
  if (!restore_slot(restored, sel, slot, false)) {
    s.message = base::strprintf("SAVED GAME %d OF PLAYER %d COULD NOT BE RESTORED", slot + 1, sel);
    return false;
  }
  GameState& g = CreateCurrentGame();
  g = std::move(restored);
  g.set_i16(gs::kPlayerNumber, sel);
  set_player(sel);
  s.game_kept = false;
  s.restored = true;
  hand_over(s);
  ScreenCode = 20;
  PreviousScreenCode = 20;
  return true;
}

bool start_new_game(SelectionState& s, std::string_view commander, std::string_view ship) {
  const int sel = s.selected_player;
  // Only a free slot takes a new game: in variant 1 the slot's files are deleted.
  if (s.mode != kModeNewGame || !valid_index(sel) || s.slot_status[size_t(sel)] != kSlotFree) return false;
  if (!save_before_replacing(s)) return false;
  DiscardCurrentGame();
  s.game_kept = false;
  if (s.variant == 1) delete_player(sel);
  set_player(sel);
  GameState& g = CreateCurrentGame();
  if (load_current_game(g, sel) != 0) start_fresh_game(g, sel, DemoMode);
  commission_commander(g, commander, ship);
  s.new_game = true;
  hand_over(s);
  PreviousScreenCode = 1;
  return true;
}

void cancel_selection(SelectionState& s) {
  if (!s.game_kept) reload_current_game();
  QuitRequest = 2;
}

bool can_save_game() {
  const int p = current_player();
  return Game && p >= 0 && p < kSlotCount;
}

bool save_game_to_slot(int n, std::string_view typed) {
  if (!can_save_game() || !valid_index(n)) return false;
  save_slot(*Game, current_player(), n, save_name_or_default(typed));
  return true;
}

}  // namespace fe
