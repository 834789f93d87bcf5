// Parses arbitrary bytes as a library, then looks up and reads every member.
#include <cstddef>
#include <cstdint>
#include <span>

#include "mfs/library_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  auto img = mfs::parse_library(bytes);
  if (!img) return 0;
  size_t sum = 0;
  for (size_t i = 0; i < img->dir.size(); ++i) {
    std::string name = mfs::entry_display_name(img->dir[i], img->header.long_entries);
    sum += size_t(img->find(name) + 1);
    for (uint8_t b : img->record(i)) sum += b;
  }
  return sum == 0xFFFFFFFF;  // keeps the reads
}
