// A terrain file made of the input's first 1053 bytes as its header, zero
// cell maps, and the rest of the input as its records; read into the live map
// and into the section cache.
#include <sys/stat.h>

#include <vector>

#include "qel/fuzz/fuzz_engine.h"
#include "qel/qel.h"
#include "qel/terrain.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_engine_begin();
  static bool once = false;
  if (!once) {
    const char ini[] = "home=P:\ncdrom=P\nqelfiles=Q\n";
    fuzz_put("orrendal.ini", reinterpret_cast<const uint8_t*>(ini), sizeof ini - 1);
    once = true;
  }
  try {
    qelReadIni("orrendal.ini");
  } catch (const FuzzFatal&) {
    return 0;
  }
  std::vector<uint8_t> file(data, data + (size < qel::kQelHeaderSize ? size : qel::kQelHeaderSize));
  if (size >= qel::kQelHeaderSize) {
    file.resize(qel::kQelMapsEnd);
    file.insert(file.end(), data + qel::kQelHeaderSize, data + size);
  }
  ::mkdir("qel", 0755);
  fuzz_put("qel/f.qel", file.data(), file.size());
  try {
    qelReadQelFile("f");
  } catch (const FuzzFatal&) {
  }
  try {
    qelReadGlobalSection("f");
  } catch (const FuzzFatal&) {
  }
  return 0;
}
