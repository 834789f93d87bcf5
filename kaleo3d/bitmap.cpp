// Compiled bitmaps: a picture with a transparent colour as a list of opaque
// runs, so that drawing it copies only what shows.
#include <algorithm>
#include <cstring>

#include <emmintrin.h>

#include "base/bytes.h"
#include "kaleo3d/kaleo3d.h"

namespace {

// The first x in [x, width) whose pixel is (transparent) or is not
// (!transparent) the colour t, or width; sixteen pixels a compare, since
// cockpit-sized pictures are compiled while a frame is being made.
int scan(const uint8_t* row, int x, int width, uint8_t t, bool transparent) {
  const __m128i key = _mm_set1_epi8(char(t));
  for (; x + 16 <= width; x += 16) {
    int same = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x)), key));
    int hit = transparent ? same : ~same & 0xFFFF;
    if (hit) return x + __builtin_ctz(unsigned(hit));
  }
  while (x < width && (row[x] == t) != transparent) ++x;
  return x;
}

// Hands each opaque run to run(skip, pixels, length), skip counting the
// transparent pixels before it and the pitch beyond the width at row ends.
template <class Run>
void for_each_run(const uint8_t* pixels, uint8_t t, int destPitch, int srcPitch, int width, int height, Run&& run) {
  int64_t skip = 0;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(srcPitch);
    int x = 0;
    while (x < width) {
      const int start = scan(row, x, width, t, false);
      skip += start - x;
      if (start == width) break;
      x = scan(row, start, width, t, true);
      run(skip, row + start, x - start);
      skip = 0;
    }
    skip += destPitch - width;
  }
}

}  // namespace

void k3dCompileBitmapInto(std::vector<uint8_t>& out, const uint8_t* pixels, int transparent, int destPitch,
                          int srcPitch, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  const uint8_t t = uint8_t(transparent);
  // Sized first, so that the list is written once into storage of its size.
  size_t size = 4;
  uint32_t count = 0;
  for_each_run(pixels, t, destPitch, srcPitch, width, height, [&](int64_t, const uint8_t*, int len) {
    size += 8 + size_t(len);
    ++count;
  });
  if (size > size_t(width) * size_t(height) + 10240) k3dFatal("k3dCompileBitmap(): buffer overflow");
  out.resize(size);
  base::store_u32le(out.data(), count);
  size_t at = 4;
  for_each_run(pixels, t, destPitch, srcPitch, width, height, [&](int64_t skip, const uint8_t* from, int len) {
    base::store_u32le(&out[at], uint32_t(int32_t(skip)));
    base::store_u32le(&out[at + 4], uint32_t(len));
    std::memcpy(&out[at + 8], from, size_t(len));
    at += 8 + size_t(len);
  });
}

std::vector<uint8_t> k3dCompileBitmap(const uint8_t* pixels, int transparent, int destPitch, int srcPitch, int width,
                                      int height) {
  std::vector<uint8_t> out;
  k3dCompileBitmapInto(out, pixels, transparent, destPitch, srcPitch, width, height);
  return out;
}

void k3dBlitBitmap(const std::vector<uint8_t>& runs, uint8_t* dest, size_t dest_size) {
  base::ByteReader r(runs);
  uint32_t count = r.u32();
  int64_t pos = 0;
  const int64_t end = int64_t(dest_size);
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    int32_t skip = r.i32();
    int32_t len = r.i32();
    if (len < 0) return;
    std::span<const uint8_t> bytes = r.view(size_t(len));
    if (!r.ok()) return;
    pos += skip;
    // The part of the run that lands inside the destination.
    const int64_t lo = std::max<int64_t>(pos, 0), hi = std::min<int64_t>(pos + len, end);
    if (lo < hi) std::memcpy(dest + lo, bytes.data() + (lo - pos), size_t(hi - lo));
    pos += len;  // copying moves the destination on
  }
}
