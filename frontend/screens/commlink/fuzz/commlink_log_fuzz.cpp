// The player log as COMMLINK reads it: records, byte count and pieces, with a
// width function that makes some characters very wide so that every break
// rule is reached.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "frontend/screens/commlink/commlink_rules.h"
#include "frontend/world/player_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const PlayerLog log = parse_player_log(std::span(data, size));
  size_t bytes = 0;
  for (const std::string& r : log.records) {
    if (r.size() > kLogRecordMax) std::abort();
    bytes += r.size() + 1;
  }
  if (bytes != log.bytes) std::abort();
  auto width = [](std::string_view s) {
    int w = 0;
    for (char c : s) w += (static_cast<unsigned char>(c) & 0x80) ? 200 : 1 + (static_cast<unsigned char>(c) & 7);
    return w;
  };
  auto letters = [](std::string_view s) {
    std::string out;
    for (char c : s)
      if (c != ' ') out.push_back(c);
    return out;
  };
  for (const std::string& r : log.records) {
    // Nothing but blanks is lost, and a piece is too wide only when it holds
    // a single character of the record.
    std::string joined;
    bool first = true;
    for (const std::string& p : fe::commlink::record_pieces(r, width)) {
      const size_t indent = first ? 0 : fe::commlink::kContinuation.size();
      if (p.size() <= indent) std::abort();
      if (width(p) > fe::commlink::kPieceWidth && p.size() != indent + 1) std::abort();
      joined += p;
      first = false;
    }
    if (letters(joined) != letters(r)) std::abort();
  }
  return 0;
}
