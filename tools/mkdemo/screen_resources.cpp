// The shared screen resources go into "ORRLIB1A.RES", where the front-end
// finds every picture and sound; pictures carry the one screen palette.
#include <cstdio>

#include "platform/pcx.h"
#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/screen_art.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

bool write_screen_resources(const Demo& d) {
  std::string err;
  const std::vector<ArtPicture> pictures = demo_screen_pictures(&err);
  if (pictures.empty()) {
    std::fprintf(stderr, "mkdemo: %s\n", err.c_str());
    return false;
  }
  // The palette is stored 8-bit; readers divide by 4 and get the 6-bit values back.
  std::array<uint8_t, 768> palette8 = pal::screen_palette();
  for (uint8_t& v : palette8) v = uint8_t(v * 4);
  for (const ArtPicture& p : pictures) {
    for (uint8_t c : p.pixels)
      if (pal::is_cycle_entry(c)) {
        std::fprintf(stderr, "mkdemo: %s uses the colour-cycle entry %d\n", p.name.c_str(), c);
        return false;
      }
    const std::vector<uint8_t> bytes = platform::pcx::encode(p.width, p.height, p.pixels, palette8);
    if (bytes.empty() || !add_library_member(d, "ORRLIB1A.RES", p.name, bytes)) return false;
  }
  for (const ArtSound& s : demo_screen_sounds())
    if (!add_library_member(d, "ORRLIB1A.RES", s.name, s.bytes)) return false;
  return true;
}

}  // namespace mkdemo
