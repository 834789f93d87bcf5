/*
 * Reads and writes each player's files: the current game as a record file plus a list file, save
 * slots bundling record, lists, log and flight data, the profile of slot names, and the
 * zero-separated player log. Paths come from player_path, which fails without a home folder.
 * Loaders parse into a fresh GameState and move it into the caller's game only when everything
 * reads. Writers clear pointer fields before serializing. Results use numeric codes: 0 ok, 1 bad
 * record, 2 bad lists, 3 and 4 bad entry marks, 5 unreadable file.
 */
#include "frontend/world/player_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "base/files.h"
#include "base/paths.h"
#include "base/text.h"
#include "frontend/core/error_log.h"
#include "frontend/core/game_clock.h"
#include "frontend/core/ini.h"
#include "frontend/core/app_state.h"
#include "frontend/core/settings.h"
#include "frontend/world/game_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/list_file.h"
#include "frontend/world/player_log.h"
#include "frontend/world/stored_form.h"

// Set only by restore_slot on success.
bool SavedGameRestored = false;

namespace {

// Ends the log entries inside a slot file. parse_slot stops there and takes all remaining bytes as
// flight data.
constexpr std::string_view kEndOfLog = "<END OF LOG>";

const char* const kCmdFile = "%s\\SAVE\\PLAYER%d.CMD";
const char* const kCmlFile = "%s\\SAVE\\PLAYER%d.CML";
const char* const kSlotFile = "%s\\save\\player%d.sg%d";
const char* const kProfileFile = "%s\\save\\player%d.pro";
const char* const kFlightFile = "%s\\save\\player%d.sav";

std::span<const uint8_t> as_bytes(std::string_view s) {
  return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The save folder is made on first use so that a fresh home folder works.
void ensure_save_dir() {
  if (!HomePath) return;
  auto dir = base::host_path(*HomePath + "\\SAVE");
  if (dir && !base::dir_exists(*dir)) ::mkdir(dir->c_str(), 0777);
}

// Maps list results onto the codes of parse_current_game. A value outside the four cases falls
// through to 2.
int lists_code(ListsResult r) {
  switch (r) {
    case ListsResult::Ok: return 0;
    case ListsResult::BadMessageMark: return 3;
    case ListsResult::BadEventMark: return 4;
    case ListsResult::Malformed: return 2;
  }
  return 2;
}

// Only codes 3 and 4 reach the error log; codes 1, 2 and 5 return without a report.
void stop_on_bad_marks(int code) {
  if (code == 3) log_internal_error("error loading COMLST");
  if (code == 4) log_internal_error("error loading CHKLST");
}

// create is passed on to append_file. log_event first appends with false and, if that fails,
// writes a day header with true and retries.
bool append_log(int player, std::string_view entries, bool create) {
  // The folder first: a path resolved before it exists keeps the name as
  // written ("save"), which is not the "SAVE" made here on a disk that tells
  // case apart.
  if (create) ensure_save_dir();
  auto path = player_log_path(player);
  if (!path) return false;
  return base::append_file(*path, as_bytes(entries), create);
}

// Each log text is stored followed by a zero byte, which parse_player_log splits at.
std::string entry(std::string_view s) {
  std::string e(s);
  e.push_back('\0');
  return e;
}

}  // namespace

std::optional<std::string> player_path(const char* fmt, int player, int slot) {
  if (!HomePath) return std::nullopt;
  return base::host_path(base::strprintf(fmt, HomePath->c_str(), player, slot));
}

std::vector<uint8_t> current_game_record_bytes(GameState& game) {
  std::vector<uint8_t> out(game.rec.begin(), game.rec.end());
  // The sum covers the first kStoredDataSize bytes of the copy. It goes both into the bytes
  // returned and into game, which is why game is not const.
  uint32_t sum = stored_form_store(std::span(out).first(gs::kStoredDataSize), gs::kStoredDataSize);
  base::store_u32le(&out[gs::kChecksum], sum);
  game.set_u32(gs::kChecksum, sum);
  return out;
}

std::vector<uint8_t> current_game_list_bytes(const GameState& game) {
  base::ByteWriter w;
  write_lists(w, game);
  return w.take();
}

int parse_current_game(std::span<const uint8_t> cmd, std::span<const uint8_t> cml, GameState& game) {
  // A short file is code 1. Bytes beyond kRecordSize are ignored, and the checksum is the one
  // stored inside the record itself.
  if (cmd.size() < gs::kRecordSize) return 1;
  GameState fresh;
  std::copy(cmd.begin(), cmd.begin() + gs::kRecordSize, fresh.rec.begin());
  uint32_t expected = fresh.u32(gs::kChecksum);
  if (!stored_form_read(std::span(fresh.rec).first(gs::kStoredDataSize), gs::kStoredDataSize, expected)) return 1;
  fresh.clear_pointer_fields();
  base::ByteReader r(cml);
  int code = lists_code(read_lists(r, fresh));
  if (code != 0) return code;
  // This is the only place game is replaced, so every earlier return leaves it as it was.
  game = std::move(fresh);
  return 0;
}

int read_current_game_files(const std::string& cmd_host, const std::string& cml_host, GameState& game,
                            std::string* err) {
  auto cmd = base::read_file(cmd_host, kMaxPlayerFile, err);
  if (!cmd) return 5;
  // Without its list file the game would have no crew or compartments.
  auto cml = base::read_file(cml_host, kMaxPlayerFile, err);
  if (!cml) return 5;
  return parse_current_game(*cmd, *cml, game);
}

// After the optional error-log report, every nonzero code collapses to 1. The previous screen code
// is taken from the record only on success.
int load_current_game(GameState& game, int player, bool stop_on_bad_mark) {
  auto cmd_path = player_path(kCmdFile, player), cml_path = player_path(kCmlFile, player);
  if (!cmd_path || !cml_path) return 1;
  int code = read_current_game_files(*cmd_path, *cml_path, game);
  if (stop_on_bad_mark) stop_on_bad_marks(code);
  if (code != 0) return 1;
  fe::PreviousScreenCode = game.u16(gs::kSavedPreviousScreen);
  return 0;
}

int load_player_game(GameState& game) {
  int p = SetupSettings[kSetupPlayer];
  // An index above 9 becomes 0 and is written back, so 12 loads player 0. A negative index is
  // kept, fails, and sets the hand-over word.
  if (p > 9) p = 0;
  SetupSettings[kSetupPlayer] = int16_t(p);
  if (p < 0 || load_current_game(game, p) != 0) {
    SetupSettings[kSetupHandOver] = 16384;
    return 1;
  }
  return 0;
}

bool write_current_game_files(GameState& game, const std::string& cmd_host, const std::string& cml_host,
                              GameFilesFailure* failure, size_t limit) {
  std::string err;
  auto failed = [&](bool lists_replaced) {
    // When a step fails without giving a reason, as a failed write does, the reason becomes "write
    // error".
    if (failure) *failure = {err.empty() ? std::string("write error") : err, lists_replaced};
    return false;
  };
  // Both files are built from the game after its pointer fields are cleared. The record is built
  // last because building it also writes the checksum into game.
  game.clear_pointer_fields();
  std::vector<uint8_t> cml = current_game_list_bytes(game);
  std::vector<uint8_t> cmd = current_game_record_bytes(game);
  // The readers refuse what is over the bound: such a save would report
  // success and leave a game that never loads.
  if (cml.size() > limit || cmd.size() > limit) {
    err = "the game is too large to save";
    return failed(false);
  }
  base::AtomicFile list_file, record_file;
  // Both temporaries are fully written before either is committed, so a write failure here leaves
  // both old files in place.
  if (!list_file.open(cml_host, &err) || !list_file.write(cml)) return failed(false);
  if (!record_file.open(cmd_host, &err) || !record_file.write(cmd)) return failed(false);
  // The list file goes first: a record whose lists failed keeps the old pair.
  if (!list_file.commit(&err)) return failed(false);
  if (!record_file.commit(&err)) return failed(true);
  return true;
}

bool save_current_game(GameState& game, int player, GameFilesFailure* failure) {
  // kNoPlayer saves nothing and reports success.
  if (player == kNoPlayer) return true;
  auto cmd_path = player_path(kCmdFile, player), cml_path = player_path(kCmlFile, player);
  if (!cmd_path || !cml_path) {
    if (failure) *failure = {"no home folder", false};
    return false;
  }
  ensure_save_dir();
  // The saved game never stops inside a minute.
  complete_minute(game);
  // Stored so that load_current_game and restore_slot can restore the previous screen.
  game.set_i16(gs::kSavedPreviousScreen, fe::PreviousScreenCode);
  return write_current_game_files(game, *cmd_path, *cml_path, failure);
}

// Only the record file is checked; the list file's presence is not.
bool current_game_saved(int player) {
  auto path = player_path(kCmdFile, player);
  return path && base::file_exists(*path);
}

// With lists_replaced and an earlier save, player 3 gets: "PLAYER3.CML holds the new lists, but
// PLAYER3.CMD was kept as it was."
std::string save_failure_text(int player, bool had_save, const GameFilesFailure& failure) {
  std::string text = base::strprintf("The game of player %d could not be saved (%s). ", player, failure.reason.c_str());
  if (failure.lists_replaced)
    return text + base::strprintf("PLAYER%d.CML holds the new lists, but PLAYER%d.CMD %s.", player, player,
                                  had_save ? "was kept as it was" : "was not written, so there is no saved game");
  if (had_save) return text + base::strprintf("Its previous save, PLAYER%d.CMD and PLAYER%d.CML, was kept.", player, player);
  return text + "It had no earlier save, so no game of this player is kept.";
}

// Layout: the raw record, the lists, each log record as zero-terminated text, the end mark, then
// the flight file's bytes when it reads. Unlike the current-game record, no checksum is computed
// here, and parse_slot checks none.
std::vector<uint8_t> slot_bytes(GameState& game, int player) {
  game.set_i16(gs::kSavedPreviousScreen, fe::PreviousScreenCode);
  game.clear_pointer_fields();
  base::ByteWriter w;
  w.bytes(game.rec);
  write_lists(w, game);
  for (const std::string& e : read_player_log(player).records) w.cstring(e);
  w.cstring(kEndOfLog);
  if (auto flight_path = player_path(kFlightFile, player)) {
    if (auto flight = base::read_file(*flight_path, kMaxPlayerFile)) w.bytes(*flight);
  }
  return w.take();
}

void save_slot(GameState& game, int player, int slot, std::string_view name) {
  std::vector<uint8_t> bytes = slot_bytes(game, player);
  ensure_save_dir();
  auto path = player_path(kSlotFile, player, slot);
  // A failed slot write is logged but does not stop the profile update below. A slot number
  // outside 0..kSlotCount-1 still writes a slot file but renames no profile entry.
  if (!path || bytes.size() > kMaxPlayerFile || !base::write_file_atomic(*path, bytes))
    log_internal_error("Error saving profile");

  Profile prof = read_profile(player, true);
  if (slot >= 0 && slot < kSlotCount) prof.names[size_t(slot)] = trim_slot_name(name);
  base::ByteWriter pw;
  // Each name is stored as one length byte followed by its bytes. Trimmed names are at most 26
  // bytes, so the length fits.
  for (const std::string& n : prof.names) {
    pw.u8(uint8_t(n.size()));
    pw.bytes(as_bytes(n));
  }
  auto pro_path = player_path(kProfileFile, player);
  if (!pro_path || !base::write_file_atomic(*pro_path, pw.data())) log_internal_error("Error saving profile");
}

int parse_slot(std::span<const uint8_t> bytes, GameState& game, std::vector<std::string>& log,
               std::vector<uint8_t>& flight) {
  if (bytes.size() < gs::kRecordSize) return 1;
  GameState fresh;
  std::copy(bytes.begin(), bytes.begin() + gs::kRecordSize, fresh.rec.begin());
  fresh.clear_pointer_fields();
  base::ByteReader r(bytes.subspan(gs::kRecordSize));
  ListsResult lr = read_lists(r, fresh);
  // Malformed lists are reported as 1, while bad message and event marks keep codes 3 and 4.
  if (lr != ListsResult::Ok) return lists_code(lr) == 2 ? 1 : lists_code(lr);
  log.clear();
  for (;;) {
    std::string e;
    // A slot with no end mark is bad.
    if (!r.cstring(e)) return 1;
    if (e == kEndOfLog) break;
    log.push_back(std::move(e));
  }
  // The flight data may be empty when nothing follows the mark.
  auto rest = r.view(r.remaining());
  flight.assign(rest.begin(), rest.end());
  game = std::move(fresh);
  return 0;
}

bool restore_slot(GameState& game, int player, int slot, bool stop_on_bad_mark) {
  auto path = player_path(kSlotFile, player, slot);
  if (!path) return false;
  auto bytes = base::read_file(*path, kMaxPlayerFile);
  if (!bytes) return false;
  GameState restored;
  std::vector<std::string> log;
  std::vector<uint8_t> flight;
  int code = parse_slot(*bytes, restored, log, flight);
  if (stop_on_bad_mark) stop_on_bad_marks(code);
  if (code != 0) return false;

  auto log_path = player_log_path(player), flight_path = player_path(kFlightFile, player);
  if (!log_path || !flight_path) return false;
  // The player's log and flight files are rewritten before the game is swapped in. An empty log
  // removes the log file, and fewer than 2 bytes of flight data remove the flight file.
  if (log.empty()) {
    ::unlink(log_path->c_str());
  } else {
    std::string text;
    for (const std::string& e : log) text += entry(e);
    if (!base::write_file_atomic(*log_path, text)) return false;
  }
  if (flight.size() < 2) {
    ::unlink(flight_path->c_str());
  } else if (!base::write_file_atomic(*flight_path, flight)) {
    return false;
  }
  game = std::move(restored);
  SavedGameRestored = true;
  fe::PreviousScreenCode = game.u16(gs::kSavedPreviousScreen);
  return true;
}

// The name is cut to 26 characters before trimming. The uint8_t cast keeps bytes from 128 up, so
// only space and control bytes are stripped; "ALPHA \n" gives "ALPHA".
std::string trim_slot_name(std::string_view name) {
  name = name.substr(0, kSlotNameMax);
  while (!name.empty() && uint8_t(name.back()) <= ' ') name.remove_suffix(1);
  return std::string(name);
}

// Every entry is one length byte then that many bytes. Reading stops at the first entry that runs
// past the data. A name is cut at its first zero byte; when there is none, find gives npos and the
// min cuts it at 26. When loading, "<BLANK>" and "<AVAILABLE>" slots are not choosable; when
// saving, all slots are.
Profile parse_profile(std::span<const uint8_t> bytes, bool for_saving) {
  Profile p;
  p.names.fill("<AVAILABLE>");
  base::ByteReader r(bytes);
  for (int s = 0; s < kSlotCount; ++s) {
    size_t n = r.u8();
    auto v = r.view(n);
    if (!r.ok()) break;  // a short profile leaves the rest available
    std::string name(v.begin(), v.end());
    name = name.substr(0, std::min(name.find('\0'), kSlotNameMax));
    p.names[size_t(s)] = name;
  }
  for (int s = 0; s < kSlotCount; ++s) {
    const std::string& n = p.names[size_t(s)];
    p.choosable[size_t(s)] = for_saving || (n != "<BLANK>" && n != "<AVAILABLE>");
  }
  return p;
}

Profile read_profile(int player, bool for_saving) {
  auto path = player_path(kProfileFile, player);
  std::optional<std::vector<uint8_t>> data;
  // A profile over 64 KiB, like a missing one, takes the all-"<AVAILABLE>" default below.
  if (path) data = base::read_file(*path, 1 << 16);
  if (!data) {
    Profile p;
    p.names.fill("<AVAILABLE>");
    p.choosable.fill(for_saving);
    return p;
  }
  return parse_profile(*data, for_saving);
}

int delete_player(int player) {
  if (!HomePath) return 0;
  auto dir = base::host_path(*HomePath + "\\save");
  if (!dir) return 0;
  // The dot after the number keeps player 1's pattern from matching "player10.sav".
  std::string pattern = base::strprintf("player%d.*", player);
  int failures = 0;
  for (const std::string& name : base::list_dir(*dir)) {
    if (!base::wildcard_match(pattern, name)) continue;
    // Host paths are joined with "/". A removal failure is counted and the pass goes on.
    if (::unlink((*dir + "/" + name).c_str()) != 0) ++failures;
  }
  return failures;
}

void log_day_header(const GameState& game) {
  // The header is the bracketed game date followed by a blank entry. The folder and the file are
  // created when missing.
  std::string text = entry(base::strprintf("[%s]", game_date_text(game.game_clock()).c_str())) + entry(" ");
  append_log(game.player_number(), text, true);
}

void log_event(const GameState& game, std::string_view heading, std::string_view text) {
  // An event is three entries: the indented time and heading, the indented text, and a blank. The
  // retry's result is not checked.
  std::string e = entry(base::strprintf("    %s - %.*s", game_time_text(game.game_clock()).c_str(),
                                        int(heading.size()), heading.data())) +
                  entry(base::strprintf("    %.*s", int(text.size()), text.data())) + entry(" ");
  if (append_log(game.player_number(), e, false)) return;
  log_day_header(game);
  append_log(game.player_number(), e, false);
}
