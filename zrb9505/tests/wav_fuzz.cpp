// Fuzz target: the WAV reader used for capture input files.
#include <cstddef>
#include <cstdint>

#include "zrb9505/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zrb::PcmFormat f;
  std::span<const uint8_t> pcm;
  if (zrb::parse_wav(std::span(data, size), f, pcm)) {
    // The data must lie inside the input.
    if (pcm.data() < data || pcm.data() + pcm.size() > data + size) __builtin_trap();
  }
  return 0;
}
