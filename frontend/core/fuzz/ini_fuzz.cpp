// Both INI readers over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/core/data_files.h"
#include "frontend/core/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  OrrendalIniKeys keys = parse_orrendal_ini(text);
  // Reading the size of home forces the optional to be examined; the value itself is discarded.
  size_t n = keys.home ? keys.home->size() : 0;
  for (const std::string& p : parse_cdrom_paths(text))
    if (p.empty() || p.back() != '\\' || p.find(':') == std::string::npos) __builtin_trap();
  // n & 0 is always 0 while keeping n in use.
  return int(n & 0);
}
