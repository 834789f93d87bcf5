// The current-game files from arbitrary bytes: by default the input is the
// list file beside a valid all-zero record; an input starting with 'R' also
// supplies the stored record (24,324 bytes) before the list file.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  static std::vector<uint8_t> zero_record = [] {
    GameState g;
    return current_game_record_bytes(g);
  }();
  std::span<const uint8_t> cmd = zero_record, cml = in;
  if (size > gs::kRecordSize && data[0] == 'R') {
    cmd = in.subspan(1, gs::kRecordSize);
    cml = in.subspan(1 + gs::kRecordSize);
  }
  GameState g;
  if (parse_current_game(cmd, cml, g) != 0) return 0;
  // What was read writes out again and reads back.
  std::vector<uint8_t> lists = current_game_list_bytes(g);
  std::vector<uint8_t> record = current_game_record_bytes(g);
  GameState again;
  if (parse_current_game(record, lists, again) != 0) __builtin_trap();
  if (again.compartments.size() != g.compartments.size() || again.messages.size() != g.messages.size())
    __builtin_trap();
  return 0;
}
