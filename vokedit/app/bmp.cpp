/*
 * Builds an uncompressed 24-bit BMP in memory: a 54-byte header of little-endian fields written
 * with put16 and put32, then palette-mapped rows. photo_name looks for the next free PHOTO name
 * for such an image.
 */
#include "vokedit/app/bmp.h"

#include "base/bytes.h"
#include "base/paths.h"
#include "base/text.h"

namespace vokedit {

namespace {

// Least significant byte first, as BMP fields require.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

}  // namespace

std::vector<uint8_t> bmp_bytes(const uint8_t* pixels, int pitch, int x0, int y0, int w, int h,
                               const uint8_t* palette) {
  // Rows are padded to a multiple of 4 bytes; for w = 5, 15 bytes round up to (15 + 3) / 4 * 4 =
  // 16.
  const size_t row = (size_t(w) * 3 + 3) / 4 * 4;
  const size_t image = row * size_t(h);
  std::vector<uint8_t> b(54 + image, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, uint32_t(54 + image));
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, uint32_t(w));
  put32(b, 22, uint32_t(h));
  put16(b, 26, 1);
  put16(b, 28, 24);
  put32(b, 34, uint32_t(image));
  size_t at = 54;
  // The last source row is written first, since a positive height means the rows are stored
  // bottom-up.
  for (int r = h - 1; r >= 0; --r) {
    const uint8_t* src = pixels + size_t(y0 + r) * size_t(pitch) + size_t(x0);
    for (int x = 0; x < w; ++x) {
      const uint8_t* rgb = palette + size_t(src[x]) * 3;
      // Palette triples are red, green, blue; BMP stores blue, green, red.
      b[at + size_t(x) * 3] = rgb[2];
      b[at + size_t(x) * 3 + 1] = rgb[1];
      b[at + size_t(x) * 3 + 2] = rgb[0];
    }
    at += row;
  }
  return b;
}

// Existence is checked on the host path of each name, but the folder-relative name is what gets
// returned. *counter is set to the free number itself, so the next call checks that number again
// first.
std::string photo_name(const std::string& folder, int* counter) {
  for (int n = *counter; n <= 998; ++n) {
    const std::string name = folder + base::strprintf("PHOTO%03d.BMP", n);
    const std::string host = base::host_path(name).value_or(name);
    if (base::file_exists(host) || base::dir_exists(host)) continue;
    *counter = n;
    return name;
  }
  return {};
}

}  // namespace vokedit
