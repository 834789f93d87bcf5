// The selection screens' rules that only look at their state: slot looks,
// the button bar, selections, names and the hand-over.
#include "frontend/screens/player_select/player_select_rules.h"

#include <algorithm>
#include <cstring>

#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/world/game_state.h"

namespace fe {

// Set by begin_selection to the player current at entry and by finish_selection to the player
// current at exit.
int PlayerAtEntry = kNoPlayer;

int current_player() { return SetupSettings[kSetupPlayer]; }

namespace {
bool valid_index(int i) { return i >= 0 && i < kSlotCount; }
}  // namespace

// A loaded game whose commander name equals kAvailable counts as no game. In new-game mode an
// empty slot is active and free with the kAvailable label; in any other mode it is inactive with
// an empty label.
SlotLook player_slot_look(int mode, bool loaded, std::string_view name) {
  const bool holds_game = loaded && name != kAvailable;
  if (holds_game) return {true, kSlotHoldsGame, std::string(name)};
  if (mode == kModeNewGame) return {true, kSlotFree, kAvailable};
  return {false, kSlotInactive, ""};
}

// In new-game mode no entry can be clicked and in save mode every entry can. Otherwise only names
// other than "<BLANK>" and kAvailable can be clicked.
bool saved_game_active(int mode, std::string_view name) {
  if (mode == kModeNewGame) return false;
  if (mode == kModeSave) return true;
  return name != "<BLANK>" && name != kAvailable;
}

// Button 1 at x 141 is the exit, with id -1. In restore mode button 3 gets the kResultRestore id
// only once a saved game is selected. While the dialog is open every button is inactive, so the
// bar takes no clicks. Delete (button 2) lights up once a player is selected.
std::vector<BarButton> button_bar(const SelectionState& s) {
  if (s.mode == kModeRestore) {
    const bool can_restore = s.selected_game >= 0;
    return {{3, can_restore, 73, can_restore ? kResultRestore : 0}, {1, true, 141, -1}};
  }
  if (s.mode == kModeSave) return save_screen_bar();
  if (s.dialog_open) return {{0, false, 73, 0}, {1, false, 141, 0}, {2, false, 7, 0}};
  // A new game starts by clicking a free player slot, so OK never lights up here.
  if (s.selected_player < 0) return {{0, false, 73, 0}, {2, false, 7, 0}, {1, true, 141, -1}};
  return {{0, false, 73, 0}, {2, true, 7, kResultDelete}, {1, true, 141, -1}};
}

std::vector<BarButton> save_screen_bar() { return {{1, true, 141, -1}}; }

// The whole state is reset. Variant 1 means new-game mode and any other value means restore mode.
void begin_selection(SelectionState& s, int variant) {
  s = SelectionState{};
  s.variant = variant;
  s.mode = variant == 1 ? kModeNewGame : kModeRestore;
  s.entry_player = current_player();
  PlayerAtEntry = s.entry_player;
}

void list_saved_games(SelectionState& s, int player, bool save_screen) {
  s.listed_player = player;
  const Profile p = read_profile(player, save_screen);
  for (int n = 0; n < kSlotCount; ++n) {
    s.game_names[size_t(n)] = p.names[size_t(n)];
    s.game_active[size_t(n)] = save_screen || saved_game_active(s.mode, p.names[size_t(n)]);
  }
}

int select_player(SelectionState& s, int i) {
  if (s.dialog_open || !valid_index(i) || s.slot_status[size_t(i)] == kSlotInactive) return 0;
  // The previous player's saved-game choice is cleared so it cannot be restored for the new
  // player.
  s.selected_game = -1;
  s.selected_player = i;
  list_saved_games(s, i, false);
  return s.slot_status[size_t(i)] == kSlotFree && s.mode == kModeNewGame ? kResultNewGame : 0;
}

bool select_saved_game(SelectionState& s, int n) {
  if (s.dialog_open || !valid_index(n) || !s.game_active[size_t(n)]) return false;
  s.selected_game = n;
  return true;
}

// Settings word 15 becomes 8192 when the player changed, a new game started or a game was
// restored, otherwise 0. ScreenCode becomes 10 on a player change or for scenario 999, otherwise
// it returns to PreviousScreenCode.
void hand_over(const SelectionState& s) {
  const int player = current_player();
  const bool changed = player != s.entry_player;
  // A restored game is a different game for the flight program, even when it
  // is the same player's.
  SetupSettings[kSetupHandOver] = int16_t(changed || s.new_game || s.restored ? 8192 : 0);
  if (changed || (Game && Game->i16(gs::kScenario) == 999))
    ScreenCode = 10;
  else
    ScreenCode = PreviousScreenCode;
}

// The exit player becomes the entry player of the next visit, and the per-visit flags are cleared.
uint16_t finish_selection(SelectionState& s) {
  PlayerAtEntry = current_player();
  s.entry_player = PlayerAtEntry;
  s.new_game = false;
  s.dialog_open = false;
  SavedGameRestored = false;
  return ScreenCode;
}

// kAvailable starts the field empty; any other name is cut to kSlotNameMax - 1 characters.
std::string save_field_text(std::string_view slot_name) {
  if (slot_name == kAvailable) return "";
  return std::string(slot_name.substr(0, kSlotNameMax - 1));
}

// Only the trimmed text is tested for emptiness; a non-blank name is stored as typed, untrimmed.
std::string save_name_or_default(std::string_view typed) {
  return trim_slot_name(typed).empty() ? "GAME WITH NONAME" : std::string(typed);
}

uint16_t finish_save_screen() {
  ScreenCode = 20;
  QuitRequest = 2;
  return 0;
}

}  // namespace fe
