// "SETUP.CFG" images from the fuzzer: whole words are taken, a trailing odd
// byte and anything past 33 words are not, and the words write back as read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bytes.h"
#include "frontend/core/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto words = settings_from_bytes(std::span(data, size));
  for (size_t w = 0; w < words.size(); ++w) {
    const int16_t want = 2 * w + 1 < size ? int16_t(base::load_u16le(data + 2 * w)) : 0;
    if (words[w] != want) __builtin_trap();
  }
  return 0;
}
