// Reads arbitrary bytes as an object file. Every include name is served the
// same bytes (a few times per input), so includes, cycles and version
// switching are exercised. A file that reads must write and read back to the
// same bytes.
#include <cstdlib>

#include "vokedit/db/objfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  int opens = 0;
  vokedit::ObjReadOptions opt;
  opt.key = "TOP";
  opt.open_include = [&](const std::string& name) -> std::optional<vokedit::IncludeFile> {
    if (++opens > 8) return std::nullopt;
    return vokedit::IncludeFile{name, bytes};
  };
  vokedit::ObjFile f;
  if (vokedit::read_object_file(bytes, opt, f) != vokedit::ObjReadError::none) return 0;
  std::vector<uint8_t> once = vokedit::write_object_file(f);
  vokedit::ObjFile again;
  if (vokedit::read_object_file(once, {}, again) != vokedit::ObjReadError::none) std::abort();
  if (vokedit::write_object_file(again) != once) std::abort();
  return 0;
}
