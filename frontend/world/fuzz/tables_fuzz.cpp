// The variable-length table members (navigation names, message texts) from
// arbitrary bytes, and the fixed tables' accessors over whatever was read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/world/tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  NavNameMap nav;
  size_t n = 0;
  if (parse_nav_names(bytes, nav))
    for (const auto& [k, v] : nav) n += k + v.size();
  std::vector<MessagePair> msgs;
  if (parse_message_texts(bytes, msgs)) {
    if (msgs.size() != size_t(kMessageCount)) __builtin_trap();
    for (const MessagePair& m : msgs) n += substitute_one(m.body, m.heading).size();
  }
  return int(n & 0);
}
