// The zaruded.ini reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vokedit/shell/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vokedit::ZarudedConfig config;
  // Feeds the whole input as one file's text, so splitting at newlines, at carriage returns and at
  // 254 characters is exercised.
  vokedit::zaruded_text(std::string_view(reinterpret_cast<const char*>(data), size), config);
  (void)vokedit::zaruded_complete(config);
  return 0;
}
