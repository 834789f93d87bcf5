// Arbitrary text through both passes of qelmark with a source that knows
// every object.
#include <string>

#include "qelmark/mark.h"

// Runs four option sets. Modes 0 and 2 use the extents pass and modes 1 and 3 the outline pass.
// Modes 2 and 3 also force and renumber, and mode 3 names HUT.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  qelmark::ObjectSource src;
  // The source answers for any name, so no fatal path is taken. The first extent is the name's
  // length.
  src.extents = [](const std::string& t) { return std::array<int32_t, 9>{int32_t(t.size())}; };
  src.sub_offsets = [](const std::string& t) {
    std::vector<std::pair<int32_t, int32_t>> v;
    // The character codes give the x values and y cycles 0, 1, 2, so repeated characters exercise
    // duplicate removal.
    for (size_t i = 0; i < t.size(); ++i) v.emplace_back(int32_t(t[i]), int32_t(i % 3));
    return v;
  };
  src.descriptor_flags = [](const std::string& t) { return uint32_t(t.size() % 3); };
  src.print = [](const std::string&) {};
  size_t total = 0;
  for (int mode = 0; mode < 4; ++mode) {
    qelmark::Options o;
    o.outline = mode & 1;
    o.extents = !o.outline;
    o.force = mode & 2;
    o.renumber = mode & 2;
    if (mode == 3) o.object = "HUT";
    total += qelmark::mark_objects(text, o, src).size();
  }
  return total == 1;
}
