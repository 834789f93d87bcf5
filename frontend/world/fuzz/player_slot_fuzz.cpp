// A save slot file from arbitrary bytes: record, lists, log, flight data.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameState g;
  std::vector<std::string> log;
  std::vector<uint8_t> flight;
  if (parse_slot(std::span(data, size), g, log, flight) != 0) return 0;
  size_t n = flight.size();
  for (const std::string& e : log) n += e.size();
  if (n > size) __builtin_trap();
  return 0;
}
