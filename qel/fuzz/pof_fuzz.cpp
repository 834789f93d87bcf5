// Arbitrary bytes as a placement file: the header and a walk of every list.
#include "qel/terrain_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto h = qel::read_pof_header(bytes);
  if (!h) return 0;
  int found = 0;
  for (int map = -1; map <= qel::kPofLists; ++map)
    for (int32_t type : {0, 1, 5})
      found += qel::find_pof_record(bytes, *h, map, type).has_value();
  return found < 0;
}
