// Scenario description files from arbitrary bytes: every lookup the MISCON
// screen makes, on both encodings.
#include <cstddef>
#include <cstdint>
#include <span>

#include "frontend/world/scenario_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> in(data, size);
  (void)scenario::title(in);
  (void)scenario::section(in, "[description]");
  if (auto qa = scenario::section(in, "[QA]", scenario::kQaLines); qa && qa->size() > scenario::kQaLines)
    __builtin_trap();
  for (const std::string& l : scenario::plain_lines(in))
    if (l.size() > scenario::kMaxPlainLine) __builtin_trap();
  // A line written in the record form reads back as written (up to its first zero byte).
  if (size <= 248) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    const auto lines = scenario::record_lines(scenario::encode_record_line(text));
    if (lines.size() != 1 || lines[0] != text) __builtin_trap();
  }
  return 0;
}
