// The files of players 0..9 in the save folder below HomePath: the current
// game (".CMD" record, ".CML" lists), save slots, the profile of slot names,
// the player log and the flight program's data. Every file but the log is
// written atomically.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GameState;

inline constexpr int kNoPlayer = 99;
inline constexpr int kSlotCount = 10;
inline constexpr size_t kSlotNameMax = 26;
// The largest player file the writers write and the readers read: the
// current game's two files and a save slot alike. A game over it (far beyond
// anything play makes) is refused at save time, so nothing saved is ever
// unloadable.
inline constexpr size_t kMaxPlayerFile = size_t(256) << 20;

// Set when restore_slot brought back a saved game (settings word 15 becomes
// 8192 when the player selection ends).
extern bool SavedGameRestored;

// The host path of a player file: fmt is filled with HomePath and the
// numbers. nullopt without a home folder.
std::optional<std::string> player_path(const char* fmt, int player, int slot = 0);

// 0 on success, 1 on failure (missing or bad ".CMD", missing or bad ".CML");
// game is changed only on success. A bad entry mark in the message log or
// event list goes through the error log as "error loading COMLST"/"CHKLST"
// unless stop_on_bad_mark is false (then it is one more failure): the player
// selection lists and restores without stopping on another player's file.
int load_current_game(GameState& game, int player, bool stop_on_bad_mark = true);
// The player of settings word 13 (0 above 9); on failure word 15 := 16384, result 1.
int load_player_game(GameState& game);
// What a failed write of the current-game pair left on disk.
struct GameFilesFailure {
  std::string reason;
  bool lists_replaced = false;  // the new ".CML" went in, the ".CMD" did not
};
// Writes ".CML" then ".CMD" through temporary files and renames them in that
// order; false (old files kept) when anything fails or a file would be over
// kMaxPlayerFile. Player 99: nothing, true.
bool save_current_game(GameState& game, int player, GameFilesFailure* failure = nullptr);
// True when the player has a ".CMD" in the save folder.
bool current_game_saved(int player);
// The report of a failed save of the player's current game: why, and which of
// the player's files are kept (had_save: there was a save before).
std::string save_failure_text(int player, bool had_save, const GameFilesFailure& failure);

// Pure forms of the two current-game files, for tests and tools.
std::vector<uint8_t> current_game_record_bytes(GameState& game);  // also stores the checksum in game
std::vector<uint8_t> current_game_list_bytes(const GameState& game);
// Parses the two files into game (unchanged on failure). 0 ok, 1 bad record,
// 2 bad lists, 3 bad message mark, 4 bad event mark.
int parse_current_game(std::span<const uint8_t> cmd, std::span<const uint8_t> cml, GameState& game);
// The same pair read from and written to host paths of the caller's choice
// (tools). Reading: 0 ok, 5 a file cannot be read, else as parse_current_game;
// game is changed only on success. Writing: ".CML" then ".CMD" through
// temporary files; false (and err) keeps both old files, also when a file
// would be over limit bytes (kMaxPlayerFile; tests pass a smaller one).
int read_current_game_files(const std::string& cmd_host, const std::string& cml_host, GameState& game,
                            std::string* err = nullptr);
bool write_current_game_files(GameState& game, const std::string& cmd_host, const std::string& cml_host,
                              GameFilesFailure* failure = nullptr, size_t limit = kMaxPlayerFile);

// A save slot of the player: the game, the log and the flight data. A slot
// that cannot be written, or would be over kMaxPlayerFile, goes through the
// error log ("Error saving profile").
void save_slot(GameState& game, int player, int slot, std::string_view name);
// The bytes save_slot writes: the game with the player's log and flight data.
std::vector<uint8_t> slot_bytes(GameState& game, int player);
// Reads slot s into a fresh game and swaps it in only when the whole slot
// reads; restores the player's log and flight data. False when the slot is
// missing or malformed or its log or flight data cannot be written (the
// current game is then kept). Bad entry marks as for load_current_game.
bool restore_slot(GameState& game, int player, int slot, bool stop_on_bad_mark = true);
// Parses a slot file's bytes: game, log entries, flight data. 0 ok, 1 bad,
// 3 bad message mark, 4 bad event mark.
int parse_slot(std::span<const uint8_t> bytes, GameState& game, std::vector<std::string>& log,
               std::vector<uint8_t>& flight);

struct Profile {
  std::array<std::string, kSlotCount> names;
  std::array<bool, kSlotCount> choosable{};
};
Profile read_profile(int player, bool for_saving);
Profile parse_profile(std::span<const uint8_t> bytes, bool for_saving);
// A slot name as stored: its first 26 characters less trailing blanks and
// control characters.
std::string trim_slot_name(std::string_view name);

// Removes every "player<p>.*" file in the save folder in one pass; the result
// is the number of files that could not be removed.
int delete_player(int player);

void log_day_header(const GameState& game);
void log_event(const GameState& game, std::string_view heading, std::string_view text);
