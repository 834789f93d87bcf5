// Decodes arbitrary bytes as a PCX picture and reads its palette; whatever
// decodes must survive a write and a second decode unchanged.
#include <cstdlib>

#include "platform/pcx.h"

namespace pcx = platform::pcx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> file(data, size);
  std::array<uint8_t, pcx::kPaletteBytes> pal;
  pcx::palette(file, pal);
  pcx::Picture p;
  if (pcx::decode(file, p) != pcx::Error::none) return 0;
  if (p.pixels.size() != size_t(p.height) * size_t(p.bytes_per_line)) std::abort();
  std::vector<uint8_t> packed = p.packed();
  std::vector<uint8_t> again = pcx::encode(p.width, p.height, packed, p.palette8);
  pcx::Picture q;
  if (pcx::decode(again, q) != pcx::Error::none || q.packed() != packed || q.palette8 != p.palette8) std::abort();
  return 0;
}
