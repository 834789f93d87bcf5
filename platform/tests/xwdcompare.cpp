// xwdcompare WINDOW.xwd SCREEN.png [any]: every pixel of the captured X window
// must be the colour the program's own screenshot gives it through its
// palette, and the console's banner must be there (lit pixels in the console
// colour) unless "any" is given. A window a whole number of times the
// screenshot's size must show each screenshot pixel as a square block.
// "skip X Y W H" after "any" leaves out a rectangle of screenshot pixels (an
// animation that runs on its own clock).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/tests/png_read.h"

namespace {

uint32_t be32(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

int shift_of(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++s;
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  int skip[4] = {0, 0, 0, 0};
  if (argc == 9 && std::string(argv[4]) == "skip") {
    for (int i = 0; i < 4; ++i) skip[i] = std::atoi(argv[5 + i]);
  } else if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: xwdcompare WINDOW.xwd SCREEN.png [any [skip X Y W H]]\n");
    return 2;
  }
  std::ifstream f(argv[1], std::ios::binary);
  std::vector<uint8_t> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (d.size() < 100) {
    std::fprintf(stderr, "xwdcompare: %s is not an X window dump\n", argv[1]);
    return 1;
  }
  uint32_t header = be32(d, 0), format = be32(d, 8), width = be32(d, 16), height = be32(d, 20);
  uint32_t byte_order = be32(d, 28), bpp = be32(d, 44), line = be32(d, 48);
  uint32_t rmask = be32(d, 56), gmask = be32(d, 60), bmask = be32(d, 64), ncolors = be32(d, 76);
  size_t data = size_t(header) + size_t(ncolors) * 12;
  if (format != 2 || (bpp != 32 && bpp != 24) || data + size_t(line) * height > d.size()) {
    std::fprintf(stderr, "xwdcompare: unsupported dump (format %u, %u bits)\n", format, bpp);
    return 1;
  }
  platform::test::IndexedPng png;
  if (!platform::test::read_indexed_png(argv[2], png)) {
    std::fprintf(stderr, "xwdcompare: cannot read %s\n", argv[2]);
    return 1;
  }
  const uint32_t k = png.width > 0 ? width / uint32_t(png.width) : 0;
  if (k == 0 || int(width) != png.width * int(k) || int(height) != png.height * int(k)) {
    std::fprintf(stderr, "xwdcompare: window is %ux%u, screenshot %dx%d\n", width, height, png.width, png.height);
    return 1;
  }
  long mismatches = 0, lit = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &d[data + size_t(y) * line + size_t(x) * (bpp / 8)];
      uint32_t v = 0;
      for (uint32_t i = 0; i < bpp / 8; ++i) v |= uint32_t(p[i]) << (byte_order == 0 ? 8 * i : 8 * (bpp / 8 - 1 - i));
      int r = int((v & rmask) >> shift_of(rmask)), g = int((v & gmask) >> shift_of(gmask)),
          b = int((v & bmask) >> shift_of(bmask));
      const int sx = int(x / k), sy = int(y / k);
      if (sx >= skip[0] && sx < skip[0] + skip[2] && sy >= skip[1] && sy < skip[1] + skip[3]) continue;
      uint8_t idx = png.index[size_t(sy) * size_t(png.width) + size_t(sx)];
      if (r != png.palette[3 * idx] || g != png.palette[3 * idx + 1] || b != png.palette[3 * idx + 2]) {
        if (mismatches++ < 5)
          std::fprintf(stderr, "pixel %u,%u: window %d,%d,%d, screenshot index %d\n", x, y, r, g, b, idx);
      }
      if (idx == 10) ++lit;
    }
  std::printf("xwdcompare: %ux%u (%u x %u blocks), %ld console pixels, %ld mismatches\n", width, height, k, k,
              lit / long(k * k), mismatches);
  const bool need_banner = argc == 3;
  return (mismatches == 0 && (lit / long(k * k) > 200 || !need_banner)) ? 0 : 1;
}
