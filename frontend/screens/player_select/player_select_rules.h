// Rules of the player selection screens (new game, restore, delete) and of
// the save-game screen, kept apart from the drawing so tests can drive them
// without a screen. The actions work on fe::Game (through current_game.h),
// the settings words and the player files.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/world/player_files.h"

class GameState;

namespace fe {

enum SelectMode { kModeRestore = 0, kModeSave = 1, kModeNewGame = 2 };
// Player slot statuses.
enum SlotStatus { kSlotInactive = 0, kSlotHoldsGame = 1, kSlotFree = 3 };
// Results of the selection screen's event loop.
enum SelectResult { kResultRestore = 1, kResultNewGame = 2, kResultDelete = 3 };

inline constexpr const char* kAvailable = "<AVAILABLE>";

struct SelectionState {
  int variant = 1;
  int mode = kModeNewGame;
  int selected_player = -1;
  int selected_game = -1;
  std::array<int, kSlotCount> slot_status{};
  std::array<std::string, kSlotCount> slot_label;  // what the slot button shows ("" none)
  std::array<bool, kSlotCount> game_active{};      // saved-game entries of the listed player
  std::array<std::string, kSlotCount> game_names;
  int listed_player = -1;  // whose saved games the right column shows
  int entry_player = kNoPlayer;
  bool new_game = false;
  bool dialog_open = false;
  bool restored = false;
  // The current game could not be saved, so it stays in memory unchanged.
  bool game_kept = false;
  std::string message;  // a failure to show on the screen ("" none)
};

// The player number of the last visit's end; it survives between visits.
extern int PlayerAtEntry;

// The current player (settings word 13).
int current_player();

// How player slot i looks after the list pass.
struct SlotLook {
  bool active;  // the active button with a hot spot
  int status;
  std::string label;
};
// loaded: the player's current game loaded; name: its commander name.
SlotLook player_slot_look(int mode, bool loaded, std::string_view name);
// Whether saved-game entry of that name can be clicked.
bool saved_game_active(int mode, std::string_view name);

// One picture of the button bar: "srb<button><state>.pcx" at (x, 438); id
// only when active (else no hot spot).
struct BarButton {
  int button;
  bool active;
  int x;
  int id;
};
inline constexpr int kBarY = 438;
std::vector<BarButton> button_bar(const SelectionState& s);
// The save-game screen's bar: the exit button alone.
std::vector<BarButton> save_screen_bar();

// Entry: mode by variant, the entry player, flags cleared.
void begin_selection(SelectionState& s, int variant);
// The list pass: saves and drops the current game (keeping it when the save
// fails), reads every player's slot, then loads the current player's game
// again. Fills slot_status and slot_label.
void list_pass(SelectionState& s);
// Selecting player i (slot callback): lists its saved games. Returns
// kResultNewGame for a free slot in new-game mode, else 0. Nothing happens
// for an index out of range, an inactive slot or while a dialog is open.
int select_player(SelectionState& s, int i);
// Lists player p's saved games in the right column (save_screen: all active).
void list_saved_games(SelectionState& s, int player, bool save_screen);
// Selecting saved game n; false (nothing selected) when it is not active.
bool select_saved_game(SelectionState& s, int n);

// Delete result: false when no player is selected.
bool delete_selected(SelectionState& s);
// Restores the selected saved game of the selected player; false (the game
// and the player as they were, message set) when nothing valid is selected,
// the current game cannot be saved first or the slot cannot be read.
bool restore_selected(SelectionState& s);
// Starts a new game for the selected player; false (the game as it was,
// message set) when no valid player is selected or the current game cannot be
// saved first.
bool start_new_game(SelectionState& s, std::string_view commander, std::string_view ship);
// The hand-over: settings word 15 and ScreenCode.
void hand_over(const SelectionState& s);
// Cancel: the current player's game as it is on disk, QuitRequest := 2.
void cancel_selection(SelectionState& s);
// Every way out of the screen ends here; returns ScreenCode.
uint16_t finish_selection(SelectionState& s);

// Save-game screen.
// The text the save dialog's field starts with.
std::string save_field_text(std::string_view slot_name);
// The name a saved game is stored under: "GAME WITH NONAME" for an empty (or
// blank) one.
std::string save_name_or_default(std::string_view typed);
// Whether there is a game to save (a current game of a player 0..9).
bool can_save_game();
// Saves the current game into slot n of the current player; false when there
// is nothing to save or n is out of range.
bool save_game_to_slot(int n, std::string_view typed);
// The end of the save-game screen: ScreenCode 20, QuitRequest 2, result 0.
uint16_t finish_save_screen();

}  // namespace fe
