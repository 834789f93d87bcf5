// Arbitrary text as "qel.cfg" (and as the file any include names), then the dump.
#include "qel/fuzz/fuzz_engine.h"
#include "qel/qel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_engine_begin();
  fuzz_put("qel.cfg", data, size);
  fuzz_put("inc.cfg", data, size / 2);
  try {
    qelReadConfigFile("qel.cfg");
    qelDumpConfig();
  } catch (const FuzzFatal&) {
  }
  return 0;
}
