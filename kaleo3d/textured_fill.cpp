// The depth-correct fillers. Texel positions are divided out exactly
// at every 32nd pixel of a span and at its right end; in between, the texel
// address steps by 16.16 steps with 16-bit fraction carries. The fast
// fillers work each pixel's address out from its segment start instead of
// stepping, eight pixels at a time, and give exactly the pixels of the
// one-pixel reference at the end of this file.
#include <algorithm>
#include <array>
#include <cstring>

#include <immintrin.h>

#include "kaleo3d/raster.h"
#include "kaleo3d/surface_lock.h"

namespace {

constexpr int32_t kSegment = 32;  // pixels between exact divisions

// The integer division's quotient, truncated toward zero, of integers a and
// b ≠ 0 with |a| < 2^48 and |b| < 2^33, from the correctly rounded double
// quotient: both are exact doubles, and the rounded quotient could only
// reach an integer the exact one falls short of if |a| + |b| ≥ 2^53. One
// division instead of a 64-bit integer division.
inline int64_t div_trunc(int64_t a, int64_t b) { return int64_t(double(a) / double(b)); }

// Differences of two 32-bit values divided by a span width. Widths up to
// kMagicWidths take one multiply by m = ⌈2^43/n⌉ and leave the divider to
// the texel positions: m·n exceeds 2^43 by less than n, so for |d| < 2^32
// the product d·m/2^43 overshoots d/n by less than 1/n and never reaches the
// next integer.
constexpr int64_t kMagicWidths = 1024;
constexpr std::array<uint64_t, kMagicWidths + 1> kMagic = [] {
  std::array<uint64_t, kMagicWidths + 1> t{};
  for (uint64_t n = 1; n <= uint64_t(kMagicWidths); ++n) t[n] = ((uint64_t(1) << 43) + n - 1) / n;
  return t;
}();

class WidthDivider {
 public:
  explicit WidthDivider(int64_t n) : n_(n), magic_(n <= kMagicWidths ? kMagic[size_t(n)] : 0) {}
  int64_t operator()(int64_t d) const {
    if (!magic_) return div_trunc(d, n_);
    uint64_t a = uint64_t(d < 0 ? -d : d);
    int64_t q = int64_t((static_cast<unsigned __int128>(a) * magic_) >> 43);
    return d < 0 ? -q : q;
  }

 private:
  int64_t n_;
  uint64_t magic_;
};

// Per-pixel step of u or v over a segment: a full segment shifts, the last
// one divides by the pixels remaining after its start (1 to 32).
inline int32_t segment_step(int32_t from, int32_t to, int64_t remaining) {
  int64_t d = int64_t(to) - from;
  if (remaining > kSegment) return int32_t(d >> 5);
  return int32_t(WidthDivider(remaining)(d));
}

struct TexPoint {
  int32_t u = 0, v = 0;
};

// fixdiv(uw, w) and fixdiv(vw, w), in one packed division.
inline TexPoint divide_out(int64_t w, int64_t uw, int64_t vw) {
  const fixed den = fixed(w);
  if (!den) return {};
  __m128d q = _mm_div_pd(_mm_setr_pd(double(fixed(uw)) * 65536.0, double(fixed(vw)) * 65536.0), _mm_set1_pd(den));
  return {fixed(int64_t(_mm_cvtsd_f64(q))), fixed(int64_t(_mm_cvtsd_f64(_mm_unpackhi_pd(q, q))))};
}

// The part of a segment that lies on the surface: pixels first to
// first + n − 1 of a segment whose pixel 0 has texel position (u, v) and
// per-pixel steps (du, dv), written from out on; shade is the Gouraud level
// at pixel 0, stepping by dshade.
struct Segment {
  uint8_t* out;
  int32_t first, n;
  int32_t u, v, du, dv;
  int64_t shade, dshade;
};

// Walks every span of the edge tables wider than one pixel, segment by
// segment, and hands the segments that reach the surface to draw(segments,
// count), a batch at a time. Segments
// wholly left of the surface are skipped without dividing their ends out.
// The segments are worked out a batch at a time before any is drawn, so that
// the divisions of many spans overlap instead of waiting on one another.
template <bool kShaded, class Draw>
void walk_textured_spans(const K3dSurfaceLock& lock, Draw&& draw) {
  constexpr int kBatch = 64;
  Segment batch[kBatch];
  int used = 0;
  const K3dEdgeTables& e = k3dEdgeTables();
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y];
    int64_t n = int64_t(xr) - xl;
    if (n <= 0) continue;  // one-pixel spans are left out
    if (xr < 0 || xl >= lock.width) continue;
    const WidthDivider per_pixel(n);
    const int64_t w0 = e.w[0][y], uw0 = e.uw[0][y], vw0 = e.vw[0][y];
    const int64_t dw = per_pixel(e.w[1][y] - w0), duw = per_pixel(e.uw[1][y] - uw0), dvw = per_pixel(e.vw[1][y] - vw0);
    // The texel position k pixels into the span, as stepping w, u·w and v·w
    // k times reaches it.
    auto point = [&](int64_t k) { return divide_out(w0 + k * dw, uw0 + k * duw, vw0 + k * dvw); };
    int64_t shade = 0, dshade = 0;
    if constexpr (kShaded) {
      shade = e.shade[0][y];
      dshade = (int64_t(e.shade[1][y]) - shade) / n;
    }
    const int64_t last = (n - 1) / kSegment;  // a segment of up to 33 pixels ends the span
    int64_t j = xl < 0 ? std::min<int64_t>(-int64_t(xl) / kSegment, last) : 0;
    TexPoint a = point(j * kSegment);
    uint8_t* row = lock.row(y);
    for (; j <= last; ++j) {
      const int64_t start = j * kSegment, remaining = n - start, x = xl + start;
      if (x >= lock.width) break;
      const bool full = remaining > kSegment;
      const int64_t count = full ? kSegment : remaining + 1;
      const int64_t lo = x < 0 ? -x : 0, hi = std::min<int64_t>(count, lock.width - x);
      const TexPoint b = point(full ? start + kSegment : n);
      batch[used++] = Segment{row + x + lo,
                              int32_t(lo),
                              int32_t(hi - lo),
                              a.u,
                              a.v,
                              segment_step(a.u, b.u, remaining),
                              segment_step(a.v, b.v, remaining),
                              shade + dshade * start,
                              dshade};
      if (used == kBatch) {
        draw(batch, used);
        used = 0;
      }
      a = b;
    }
  }
  if (used) draw(batch, used);
}

// Pixel k of a segment reads the texel at the segment's start address plus
// the integer parts of uf + k·du and vf + k·dv (uf, vf: the start's 16-bit
// fractions; the v part shifted by texSizeLog2), masked: what k steps with
// 16-bit fraction carries add up to. So every pixel's address can be worked
// out on its own, eight at a time in SSE2 lanes.

// Lanes of (start + k·step) mod 2^32 for pixels k = first, first + 2,
// first + 4, first + 6 (even) and the pixels after them (odd), stepping by
// 8·step a round.
struct Lanes {
  __m128i even, odd, step;
  void start(uint32_t at, uint32_t step_by, uint32_t first) {
    const __m128i one = _mm_set1_epi32(int(step_by));
    const __m128i two = _mm_add_epi32(one, one), four = _mm_add_epi32(two, two);
    step = _mm_add_epi32(four, four);
    even = _mm_add_epi32(_mm_set1_epi32(int(at + first * step_by)),
                         _mm_add_epi32(_mm_and_si128(two, _mm_setr_epi32(0, -1, 0, -1)),
                                       _mm_and_si128(four, _mm_setr_epi32(0, 0, -1, -1))));
    odd = _mm_add_epi32(even, one);
  }
  void advance() {
    even = _mm_add_epi32(even, step);
    odd = _mm_add_epi32(odd, step);
  }
};

// Addresses for textures of at most 2^16 texels, where only the low 16 bits
// of an address survive the mask: bits 16 to 31 of (u mod 2^24) + k·du give
// the u part and likewise for v. The high halves of the even and odd lanes
// interleave into eight 16-bit addresses in pixel order.
class Addresses16 {
 public:
  explicit Addresses16(const Poly3D& poly)
      : shift_(_mm_cvtsi32_si128(poly.texSizeLog2 < 0 ? 16 : poly.texSizeLog2)),
        mask_(_mm_set1_epi16(short(poly.texMask))) {}
  void start(const Segment& s) {
    u_.start(uint32_t(s.u) & 0xFFFFFF, uint32_t(s.du), uint32_t(s.first));
    v_.start(uint32_t(s.v) & 0xFFFFFF, uint32_t(s.dv), uint32_t(s.first));
  }
  // The next eight addresses, pixel l in out[l].
  void next(uint16_t* out) {
    const __m128i high = _mm_set1_epi32(int(0xFFFF0000u));
    __m128i u = _mm_or_si128(_mm_srli_epi32(u_.even, 16), _mm_and_si128(u_.odd, high));
    __m128i v = _mm_or_si128(_mm_srli_epi32(v_.even, 16), _mm_and_si128(v_.odd, high));
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(_mm_add_epi16(_mm_sll_epi16(v, shift_), u), mask_));
    u_.advance();
    v_.advance();
  }
  using Index = uint16_t;

 private:
  __m128i shift_, mask_;
  Lanes u_, v_;
};

// Addresses for any texture: k·(integer step) and the start fraction plus
// k·(fraction step) kept apart, so that the sums are exact modulo 2^32.
class Addresses32 {
 public:
  explicit Addresses32(const Poly3D& poly)
      : shift_(_mm_cvtsi32_si128(poly.texSizeLog2 < 0 ? 32 : poly.texSizeLog2)), mask_(_mm_set1_epi32(poly.texMask)) {}
  void start(const Segment& s) {
    const uint32_t first = uint32_t(s.first);
    ui_.start(uint32_t(s.u >> 16) & 255, uint32_t(s.du >> 16), first);
    uf_.start(uint32_t(s.u) & 0xFFFF, uint32_t(s.du) & 0xFFFF, first);
    vi_.start(uint32_t(s.v >> 16) & 255, uint32_t(s.dv >> 16), first);
    vf_.start(uint32_t(s.v) & 0xFFFF, uint32_t(s.dv) & 0xFFFF, first);
  }
  void next(uint32_t* out) {
    __m128i even = address(ui_.even, uf_.even, vi_.even, vf_.even);
    __m128i odd = address(ui_.odd, uf_.odd, vi_.odd, vf_.odd);
    _mm_store_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi32(even, odd));
    _mm_store_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi32(even, odd));
    for (Lanes* l : {&ui_, &uf_, &vi_, &vf_}) l->advance();
  }
  using Index = uint32_t;

 private:
  __m128i address(__m128i ui, __m128i uf, __m128i vi, __m128i vf) const {
    __m128i u = _mm_add_epi32(ui, _mm_srli_epi32(uf, 16));
    __m128i v = _mm_add_epi32(vi, _mm_srli_epi32(vf, 16));
    return _mm_and_si128(_mm_add_epi32(_mm_sll_epi32(v, shift_), u), mask_);
  }
  __m128i shift_, mask_;
  Lanes ui_, uf_, vi_, vf_;
};

// What is added to each texel (mod 256): nothing, the polygon's light
// offset, or the pixel's Gouraud level.
enum class Added { nothing, light, gouraud };

// Draws the segment's pixels that lie on the surface, eight a round: texels
// with nothing added are stored one by one, others gathered into one 8-byte
// store with the additions made bytewise.
template <Added kAdded, class Addresses>
void draw_segment(const Segment& s, const Addresses& polygon, const uint8_t* texels, __m128i light8) {
  Addresses addresses = polygon;  // a copy of its own, kept in registers while pixels are stored
  addresses.start(s);
  alignas(16) typename Addresses::Index at[8];
  // Pixels i to i + 7 to `to`.
  auto eight = [&](uint8_t* to, int32_t i) {
    addresses.next(at);
    if constexpr (kAdded == Added::nothing) {
      for (int l = 0; l < 8; ++l) to[l] = texels[at[l]];
      return;
    }
    // A shallow tree of shifts, so that the eight reads do not wait on one another.
    auto pair = [&](int l) { return uint32_t(texels[at[l]]) | uint32_t(texels[at[l + 1]]) << 8; };
    uint32_t lo4 = pair(0) | pair(2) << 16, hi4 = pair(4) | pair(6) << 16;
    uint64_t t = uint64_t(lo4) | uint64_t(hi4) << 32;
    __m128i add = light8;
    if constexpr (kAdded == Added::gouraud) {
      uint64_t levels = 0;
      for (int l = 7; l >= 0; --l) {
        int64_t level = (s.shade + s.dshade * (s.first + i + l)) >> 16;
        levels = (levels << 8) | uint64_t(level < 0 ? 0 : level > 16 ? 16 : level);
      }
      add = _mm_cvtsi64_si128(int64_t(levels));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_add_epi8(_mm_cvtsi64_si128(int64_t(t)), add));
  };
  uint8_t* out = s.out;
  const int32_t n = s.n;
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) eight(out + i, i);
  if (i < n) {
    uint8_t last[8];
    eight(last, i);
    for (int32_t k = 0; k < n - i; ++k) out[i + k] = last[k];
  }
}

template <Added kAdded, class Addresses>
void fill_with(const K3dSurfaceLock& lock, const Poly3D& poly, uint8_t light) {
  Addresses addresses(poly);
  const __m128i light8 = _mm_set1_epi8(char(light));
  walk_textured_spans<kAdded == Added::gouraud>(lock, [&](const Segment* batch, int count) {
    for (int k = 0; k < count; ++k) draw_segment<kAdded>(batch[k], addresses, poly.texels, light8);
  });
}

// With AVX2, textures of 4 to 2^16 texels are read eight texels a gather:
// the addresses as in Addresses16, in 32-bit lanes. A gather reads four
// bytes, so an address within 3 of the mask reads from mask − 3 and shifts
// its byte down: nothing past texel mask is touched.
struct WideTexture {
  const uint8_t* texels;
  int32_t shift;
  uint32_t mask;
};

template <Added kAdded>
__attribute__((target("avx2"))) void draw_segments_avx2(const Segment* batch, int count, const WideTexture& t,
                                                        uint8_t light) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m128i shift = _mm_cvtsi32_si128(t.shift);
  const __m256i mask = _mm256_set1_epi32(int(t.mask)), highest = _mm256_set1_epi32(int(t.mask - 3));
  // Byte 0 of each 32-bit lane to the low four bytes of each half.
  const __m256i pick = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                        0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const int* words = reinterpret_cast<const int*>(t.texels);
  for (int k = 0; k < count; ++k) {
    const Segment& s = batch[k];
    const uint32_t first = uint32_t(s.first);
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(int((uint32_t(s.u) & 0xFFFFFF) + first * uint32_t(s.du))),
                                 _mm256_mullo_epi32(_mm256_set1_epi32(s.du), lane));
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(int((uint32_t(s.v) & 0xFFFFFF) + first * uint32_t(s.dv))),
                                 _mm256_mullo_epi32(_mm256_set1_epi32(s.dv), lane));
    const __m256i du8 = _mm256_set1_epi32(int(uint32_t(s.du) * 8)), dv8 = _mm256_set1_epi32(int(uint32_t(s.dv) * 8));
    for (int32_t i = 0; i < s.n; i += 8) {
      const __m256i at = _mm256_and_si256(
          _mm256_add_epi32(_mm256_sll_epi32(_mm256_srli_epi32(v, 16), shift), _mm256_srli_epi32(u, 16)), mask);
      const __m256i from = _mm256_min_epu32(at, highest);
      __m256i texel = _mm256_i32gather_epi32(words, from, 1);
      texel = _mm256_shuffle_epi8(_mm256_srlv_epi32(texel, _mm256_slli_epi32(_mm256_sub_epi32(at, from), 3)), pick);
      __m128i eight = _mm_unpacklo_epi32(_mm256_castsi256_si128(texel), _mm256_extracti128_si256(texel, 1));
      if constexpr (kAdded == Added::light) {
        eight = _mm_add_epi8(eight, _mm_set1_epi8(char(light)));
      } else if constexpr (kAdded == Added::gouraud) {
        uint64_t levels = 0;
        for (int l = 7; l >= 0; --l) {
          int64_t level = (s.shade + s.dshade * (s.first + i + l)) >> 16;
          levels = (levels << 8) | uint64_t(level < 0 ? 0 : level > 16 ? 16 : level);
        }
        eight = _mm_add_epi8(eight, _mm_cvtsi64_si128(int64_t(levels)));
      }
      if (i + 8 <= s.n) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(s.out + i), eight);
      } else {
        uint8_t last[8];
        _mm_storel_epi64(reinterpret_cast<__m128i*>(last), eight);
        std::memcpy(s.out + i, last, size_t(s.n - i));
      }
      u = _mm256_add_epi32(u, du8);
      v = _mm256_add_epi32(v, dv8);
    }
  }
}

bool cpu_has_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

bool& wide_gather() {
  static bool on = cpu_has_avx2();
  return on;
}

template <Added kAdded>
void fill_wide(const K3dSurfaceLock& lock, const Poly3D& poly, uint8_t light) {
  const WideTexture t{poly.texels, poly.texSizeLog2 < 0 ? 16 : poly.texSizeLog2, uint32_t(poly.texMask)};
  walk_textured_spans<kAdded == Added::gouraud>(
      lock, [&](const Segment* batch, int count) { draw_segments_avx2<kAdded>(batch, count, t, light); });
}

template <Added kAdded>
void fill_textured(const Poly3D* poly, int32_t light_offset) {
  K3dSurfaceLock lock;
  if (!lock.acquire() || !poly->texels) return;
  const uint8_t light = uint8_t(light_offset);
  const uint32_t mask = uint32_t(poly->texMask);
  if (mask > 0xFFFF)
    fill_with<kAdded, Addresses32>(lock, *poly, light);
  else if (wide_gather() && mask >= 3 && kAdded == Added::light && !light)
    fill_wide<Added::nothing>(lock, *poly, light);
  else if (wide_gather() && mask >= 3)
    fill_wide<kAdded>(lock, *poly, light);
  else if (kAdded == Added::light && !light)
    fill_with<Added::nothing, Addresses16>(lock, *poly, light);
  else
    fill_with<kAdded, Addresses16>(lock, *poly, light);
}

}  // namespace

void k3dFillTextured(const Poly3D* poly, int32_t light_offset) { fill_textured<Added::light>(poly, light_offset); }
void k3dFillGouraudTextured(const Poly3D* poly) { fill_textured<Added::gouraud>(poly, 0); }
bool k3dUseWideGather(bool on) { return wide_gather() = on && cpu_has_avx2(); }

void k3dFillTexturedReference(const Poly3D* poly, int32_t light_offset, bool gouraud) {
  // Every division by the integer division, every pixel stepped with 16-bit
  // fraction accumulators and carries.
  K3dSurfaceLock lock;
  if (!lock.acquire() || !poly->texels) return;
  const K3dEdgeTables& e = k3dEdgeTables();
  const int32_t log2 = poly->texSizeLog2;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int64_t xl = e.x[0][y], xr = e.x[1][y], n = xr - xl;
    if (n <= 0) continue;
    int64_t dw = (int64_t(e.w[1][y]) - e.w[0][y]) / n;
    int64_t duw = (int64_t(e.uw[1][y]) - e.uw[0][y]) / n;
    int64_t dvw = (int64_t(e.vw[1][y]) - e.vw[0][y]) / n;
    int64_t dshade = (int64_t(e.shade[1][y]) - e.shade[0][y]) / n;
    int64_t w = e.w[0][y], uw = e.uw[0][y], vw = e.vw[0][y], shade = e.shade[0][y];
    int32_t u0 = fixdiv(fixed(uw), fixed(w)), v0 = fixdiv(fixed(vw), fixed(w));
    uint8_t* row = lock.row(y);
    for (int64_t x = xl; x <= xr;) {
      int64_t remaining = xr - x, count = remaining > 32 ? 32 : remaining + 1;
      int64_t adv = remaining > 32 ? 32 : remaining;
      w += adv * dw;
      uw += adv * duw;
      vw += adv * dvw;
      int32_t u1 = fixdiv(fixed(uw), fixed(w)), v1 = fixdiv(fixed(vw), fixed(w));
      int64_t d_u = int64_t(u1) - u0, d_v = int64_t(v1) - v0;
      int32_t du = int32_t(remaining > 32 ? d_u >> 5 : d_u / remaining);
      int32_t dv = int32_t(remaining > 32 ? d_v >> 5 : d_v / remaining);
      uint32_t addr = (uint32_t((v0 >> 16) & 255) << log2) + uint32_t((u0 >> 16) & 255);
      uint32_t uacc = uint32_t(u0) & 0xFFFF, vacc = uint32_t(v0) & 0xFFFF;
      for (int64_t k = 0; k < count; ++k, ++x, shade += dshade) {
        int64_t level = shade >> 16;
        int32_t add = gouraud ? int32_t(level < 0 ? 0 : level > 16 ? 16 : level) : light_offset;
        if (x >= 0 && x < lock.width) row[x] = uint8_t(poly->texels[addr & uint32_t(poly->texMask)] + add);
        uacc += uint32_t(du) & 0xFFFF;
        vacc += uint32_t(dv) & 0xFFFF;
        addr += uint32_t(du >> 16) + (uacc >> 16);
        addr += (uint32_t(dv >> 16) + (vacc >> 16)) << log2;
        uacc &= 0xFFFF;
        vacc &= 0xFFFF;
      }
      u0 = u1;
      v0 = v1;
    }
  }
}
