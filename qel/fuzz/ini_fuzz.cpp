// Arbitrary text as the INI file.
#include "qel/fuzz/fuzz_engine.h"
#include "qel/qel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_engine_begin();
  fuzz_put("orrendal.ini", data, size);
  try {
    qelReadIni("orrendal.ini");
  } catch (const FuzzFatal&) {
  }
  return 0;
}
