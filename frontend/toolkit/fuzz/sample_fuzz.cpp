// The screens' WAVE samples from the fuzzer: the member is read as the
// toolkit reads it, and what it yields is played on the sound library's
// digital driver (manual back end) the way the screens start a sample, so
// header values the library refuses or must cut are tried as well.
#include <cstddef>
#include <cstdint>

#include "frontend/toolkit/samples.h"
#include "zrb9505/backend.h"
#include "zrb9505/fuzz/manual_output.h"
#include "zrb9505/zrb9505.h"

namespace {
uint16_t g_output = 0;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = zrb::fuzz::start_manual_output(&g_output);
  if (!ready) __builtin_trap();
  fe::Sample s;
  if (!fe::SampleFromBytes(std::span(data, size), s)) {
    if (!s.data.empty()) __builtin_trap();
    return 0;
  }
  if (size < 44 || s.data.size() > size - 44) __builtin_trap();
  if (s.data.empty()) return 0;
  DigiSampleDesc d = fe::SampleDesc(s);
  uint16_t handle = 0;
  if (zrbDIGIStartSample(g_output, &d, &handle) == 0) {
    zrb::manual::advance(30);
    zrbDIGIStopSample(g_output, handle);
  }
  zrb::manual::advance(5);
  zrb::manual::take_output();
  return 0;
}
