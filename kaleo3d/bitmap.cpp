// Compiled bitmaps: a picture with a transparent colour as a list of opaque
// runs, so that drawing it copies only what shows.
#include <cstring>

#include "base/bytes.h"
#include "kaleo3d/kaleo3d.h"

std::vector<uint8_t> k3dCompileBitmap(const uint8_t* pixels, int transparent, int destPitch, int srcPitch, int width,
                                      int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  size_t cap = size_t(width) * size_t(height) + 10240;
  std::vector<uint8_t> out;
  out.reserve(cap);
  out.resize(4);
  uint32_t runs = 0;
  int64_t skip = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(srcPitch);
    int x = 0;
    while (x < width) {
      if (row[x] == uint8_t(transparent)) {
        ++skip;
        ++x;
        continue;
      }
      int start = x;
      while (x < width && row[x] != uint8_t(transparent)) ++x;
      int len = x - start;
      if (out.size() + 8 + size_t(len) > cap) k3dFatal("k3dCompileBitmap(): buffer overflow");
      size_t at = out.size();
      out.resize(at + 8 + size_t(len));
      base::store_u32le(&out[at], uint32_t(int32_t(skip)));
      base::store_u32le(&out[at + 4], uint32_t(len));
      std::memcpy(&out[at + 8], row + start, size_t(len));
      skip = 0;
      ++runs;
    }
    skip += destPitch - width;
  }
  base::store_u32le(out.data(), runs);
  out.shrink_to_fit();
  return out;
}

void k3dBlitBitmap(const std::vector<uint8_t>& runs, uint8_t* dest, size_t dest_size) {
  base::ByteReader r(runs);
  uint32_t count = r.u32();
  int64_t pos = 0;
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    int32_t skip = r.i32();
    int32_t len = r.i32();
    if (len < 0) return;
    std::span<const uint8_t> bytes = r.view(size_t(len));
    if (!r.ok()) return;
    pos += skip;
    for (int32_t k = 0; k < len; ++k) {
      int64_t at = pos + k;
      if (at >= 0 && size_t(at) < dest_size) dest[at] = bytes[size_t(k)];
    }
    pos += len;  // copying moves the destination on
  }
}
