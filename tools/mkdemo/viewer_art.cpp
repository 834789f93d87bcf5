// The terrain viewer's pictures in the tools library: the cockpit
// "intfwdhr.pcx" (640 x 480, colour 15 see-through, steel in colours 16..31)
// and its HUD font "clasic08.fgf". The cockpit keeps large plain areas, so
// that its compiled run list stays short, and leaves the live map's window
// at (99, 340) and the HUD panel at the right readable.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/pcx.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

constexpr int kW = 640, kH = 480;
constexpr uint8_t kClear = 15;

struct Canvas {
  std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kW) * kH, kClear);
  void fill(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) px[size_t(y) * kW + size_t(x)] = c;
  }
  // A raised frame: light top and left edges, dark bottom and right.
  void bevel(int x0, int y0, int x1, int y1, uint8_t face, int width) {
    fill(x0, y0, x1, y1, face);
    fill(x0, y0, x1, y0 + width - 1, uint8_t(face + 5));
    fill(x0, y0, x0 + width - 1, y1, uint8_t(face + 4));
    fill(x0, y1 - width + 1, x1, y1, uint8_t(face - 4));
    fill(x1 - width + 1, y0, x1, y1, uint8_t(face - 3));
  }
};

std::vector<uint8_t> cockpit() {
  Canvas c;
  c.bevel(0, 0, kW - 1, 13, 24, 2);          // canopy bar
  c.bevel(0, 0, 13, 329, 22, 2);             // left strut
  c.bevel(kW - 14, 0, kW - 1, 329, 22, 2);   // right strut
  c.bevel(0, 330, kW - 1, kH - 1, 22, 3);    // dashboard
  c.bevel(91, 334, 242, 445, 18, 3);         // the map's frame
  c.fill(99, 340, 99 + 135, 340 + 98, 16);   // the map itself (copied over)
  c.bevel(360, 172, 626, 392, 20, 3);        // HUD panel
  c.fill(368, 178, 618, 386, 16);
  for (int i = 0; i < 4; ++i) c.bevel(270 + 20 * i, 350, 282 + 20 * i, 420, uint8_t(20 + i), 2);  // gauges
  return c.px;
}

}  // namespace

bool write_viewer_art(const Demo& d) {
  std::array<uint8_t, 768> pal{};
  for (int i = 0; i < 256; ++i) pal[size_t(i) * 3] = pal[size_t(i) * 3 + 1] = pal[size_t(i) * 3 + 2] = uint8_t(i);
  const std::vector<uint8_t> pcx = platform::pcx::encode(kW, kH, cockpit(), pal);
  if (pcx.empty() || !add_library_member(d, "QELTOOLS.RES", "intfwdhr.pcx", pcx)) return false;
  const std::string src = std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/clasic08.fgf";
  auto font = base::read_file(src, 1 << 20);
  if (!font) {
    std::fprintf(stderr, "mkdemo: cannot read %s\n", src.c_str());
    return false;
  }
  return add_library_member(d, "QELTOOLS.RES", "clasic08.fgf", *font);
}

}  // namespace mkdemo
