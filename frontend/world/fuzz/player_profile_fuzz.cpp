// The profile of slot names from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/world/player_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Profile p = parse_profile(std::span(data, size), false);
  for (const std::string& n : p.names)
    if (n.size() > kSlotNameMax) __builtin_trap();
  return 0;
}
