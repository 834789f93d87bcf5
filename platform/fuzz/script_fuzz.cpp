// Script files come from users: the parser must reject anything malformed
// without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<platform::ScriptEvent> events;
  std::string error;
  platform::ParseScript(std::string(reinterpret_cast<const char*>(data), size), events, error);
  return 0;
}
