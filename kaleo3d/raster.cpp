// Scan conversion: polygon edges into per-scanline tables, then one filler
// per polygon. Every filler clips its spans to the locked surface, so no
// viewport or damaged input can make it write outside.
#include "kaleo3d/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "platform/video.h"

namespace {
K3dEdgeTables g_edges;
platform::Surface* g_target = nullptr;

struct Lock {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0, width = 0, height = 0;
  platform::SurfaceLockInfo info;
  bool locked = false;

  bool acquire() {
    if (g_target) {
      if (!g_target->pixels || g_target->bpp != 8) return false;
      pixels = g_target->pixels;
      pitch = g_target->pitch;
      width = g_target->width;
      height = g_target->height;
      return locked = true;
    }
    info = platform::SurfaceLockInfo{};
    info.flags = 2 | 8;
    if (!platform::SurfaceLock(&info) || info.bytes_per_pixel != 1) return false;
    pixels = info.pixels;
    pitch = info.pitch;
    width = info.width;
    height = info.height;
    return locked = true;
  }
  ~Lock() {
    if (locked && !g_target) platform::SurfaceUnlock(&info);
  }
  uint8_t* row(int32_t y) const { return pixels + size_t(y) * size_t(pitch); }
};

// Per-pixel step of u or v over a segment: a full 32-pixel segment shifts,
// the last one divides by its remaining pixels.
inline int32_t segment_step(int32_t from, int32_t to, int32_t remaining) {
  int64_t d = int64_t(to) - from;
  if (remaining > 32) return int32_t(d >> 5);
  return remaining ? int32_t(d / remaining) : 0;
}

// num / den truncated toward zero, as the integer division gives it, from a
// floating point estimate (off by at most one) and one correcting multiply;
// inv is 1.0 / den. Cheaper than a 64-bit integer division per call.
inline int64_t div_exact(int64_t num, int64_t den, double inv) {
  int64_t q = int64_t(double(num) * inv);
  int64_t r = num - q * den;
  int64_t toward = (num < 0) == (den < 0) ? 1 : -1;
  int64_t mag = den < 0 ? -den : den;
  if (r != 0 && (r < 0) != (num < 0))
    q -= toward;
  else if ((r < 0 ? -r : r) >= mag)
    q += toward;
  return q;
}

// fixdiv(a, b) for a run of values divided by one b.
struct FixDivider {
  int32_t den;
  double inv;
  explicit FixDivider(int32_t b) : den(b), inv(b ? 1.0 / double(b) : 0.0) {}
  int32_t operator()(int32_t a) const { return den ? int32_t(div_exact(int64_t(a) * 65536, den, inv)) : 0; }
};

inline int32_t shifted(int32_t v, int s) { return int32_t(uint32_t(v) << s); }

inline int32_t clamp_level(int32_t fog) {
  int32_t l = fog >> 16;
  return l < 0 ? 0 : l > 31 ? 31 : l;
}
}  // namespace

K3dEdgeTables& k3dEdgeTables() { return g_edges; }
void k3dSetDrawSurface(platform::Surface* surface) { g_target = surface; }

void EdgeStep(int32_t a, int32_t b, int32_t n, int skipFirst, int32_t* table) {
  if (n <= 0) return;
  int64_t diff = int64_t(b) - int64_t(a);
  int64_t mag = diff < 0 ? -diff : diff;
  int64_t q = mag / n, r = mag % n;
  int64_t step = diff < 0 ? -q : q;
  int64_t unit = diff < 0 ? -1 : 1;
  int64_t err = diff < 0 ? 1 - n : 0;
  int64_t value = a;
  for (int32_t k = 0; k < n; ++k) {
    if (k > 0 || !skipFirst) *table++ = int32_t(value);
    value += step;
    err += r;
    if (err > 0) {
      value += unit;
      err -= n;
    }
  }
}

// ---- fillers ----

void k3dFillFlat(uint8_t colour) {
  Lock lock;
  if (!lock.acquire()) return;
  const K3dEdgeTables& e = g_edges;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t l = std::max(e.x[0][y], 0), r = std::min(e.x[1][y], lock.width - 1);
    if (r < l) continue;
    std::memset(lock.row(y) + l, colour, size_t(r - l + 1));
  }
}

void k3dFillGouraud(int32_t ramp_base) {
  Lock lock;
  if (!lock.acquire()) return;
  const K3dEdgeTables& e = g_edges;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y];
    int32_t m = xr - xl + 1;
    if (m <= 0) continue;
    int64_t s = e.shade[0][y], ds = (int64_t(e.shade[1][y]) - s) / m;
    uint8_t* row = lock.row(y);
    for (int32_t x = xl; x <= xr; ++x, s += ds) {
      if (x < 0 || x >= lock.width) continue;
      int64_t level = s >> 16;
      level = level < 0 ? 0 : level > 31 ? 31 : level;
      row[x] = uint8_t(ramp_base + level);
    }
  }
}

namespace {

// One segment of a perspective span: n pixels from x with 16.16 texel
// position (u, v) and per-pixel steps (du, dv). The address is worked out
// for each pixel from the start, which equals stepping integer parts and
// 16-bit fraction carries, and lets the pixels be computed independently.
struct Segment {
  const uint8_t* texels;
  int32_t log2, mask, light;
  int32_t u, v, du, dv;
};

// Bytewise (a + b) mod 256 in each of the four bytes.
inline uint32_t add_bytes(uint32_t a, uint32_t b) {
  return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
}

template <bool kShaded>
inline void draw_segment(uint8_t* row, int32_t x, int32_t n, const Segment& s, int32_t width, int64_t shade,
                         int64_t dshade) {
  uint32_t base = (uint32_t((s.v >> 16) & 255) << s.log2) + uint32_t((s.u >> 16) & 255);
  uint32_t uf = uint32_t(s.u) & 0xFFFF, vf = uint32_t(s.v) & 0xFFFF;
  uint32_t ui = uint32_t(s.du >> 16), vi = uint32_t(s.dv >> 16);
  uint32_t uff = uint32_t(s.du) & 0xFFFF, vff = uint32_t(s.dv) & 0xFFFF;
  uint32_t mask = uint32_t(s.mask);
  int32_t lo = x < 0 ? -x : 0, hi = x + n > width ? width - x : n;
  int32_t i = lo;
  if constexpr (!kShaded) {
    // Four pixels a round: addresses in SSE2 lanes (the fraction sums stay
    // below 2^21 within a segment, the integer parts wrap like the
    // stepped address), four texel reads and one 4-byte store.
    auto times = [&](uint32_t m) { return _mm_setr_epi32(0, int(m), int(2 * m), int(3 * m)); };
    __m128i au = _mm_add_epi32(times(ui), _mm_set1_epi32(int(uint32_t(i) * ui)));
    __m128i av = _mm_add_epi32(times(vi), _mm_set1_epi32(int(uint32_t(i) * vi)));
    __m128i bu = _mm_add_epi32(times(uff), _mm_set1_epi32(int(uf + uint32_t(i) * uff)));
    __m128i bv = _mm_add_epi32(times(vff), _mm_set1_epi32(int(vf + uint32_t(i) * vff)));
    const __m128i step_au = _mm_set1_epi32(int(4 * ui)), step_av = _mm_set1_epi32(int(4 * vi));
    const __m128i step_bu = _mm_set1_epi32(int(4 * uff)), step_bv = _mm_set1_epi32(int(4 * vff));
    const __m128i vbase = _mm_set1_epi32(int(base)), vmask = _mm_set1_epi32(int(mask));
    const __m128i shift = _mm_cvtsi32_si128(s.log2);
    const uint32_t light4 = uint32_t(uint8_t(s.light)) * 0x01010101u;
    alignas(16) uint32_t addr[4];
    for (; i + 4 <= hi; i += 4) {
      __m128i uo = _mm_add_epi32(au, _mm_srli_epi32(bu, 16));
      __m128i vo = _mm_add_epi32(av, _mm_srli_epi32(bv, 16));
      __m128i a = _mm_and_si128(_mm_add_epi32(_mm_add_epi32(vbase, _mm_sll_epi32(vo, shift)), uo), vmask);
      _mm_store_si128(reinterpret_cast<__m128i*>(addr), a);
      uint32_t four = uint32_t(s.texels[addr[0]]) | (uint32_t(s.texels[addr[1]]) << 8) |
                      (uint32_t(s.texels[addr[2]]) << 16) | (uint32_t(s.texels[addr[3]]) << 24);
      four = add_bytes(four, light4);
      std::memcpy(row + x + i, &four, 4);
      au = _mm_add_epi32(au, step_au);
      av = _mm_add_epi32(av, step_av);
      bu = _mm_add_epi32(bu, step_bu);
      bv = _mm_add_epi32(bv, step_bv);
    }
  }
  for (; i < hi; ++i) {
    uint32_t k = uint32_t(i);
    uint32_t uo = k * ui + ((uf + k * uff) >> 16);
    uint32_t vo = k * vi + ((vf + k * vff) >> 16);
    uint32_t addr = (base + (vo << s.log2) + uo) & mask;
    uint32_t texel = s.texels[addr];
    if constexpr (kShaded) {
      int64_t l = (shade + dshade * i) >> 16;
      texel += uint32_t(l < 0 ? 0 : l > 16 ? 16 : l);
    } else {
      texel += uint32_t(s.light);
    }
    row[x + i] = uint8_t(texel);
  }
}

template <bool kShaded>
void fill_perspective(const Poly3D* poly, int32_t light_offset) {
  Lock lock;
  if (!lock.acquire()) return;
  const K3dEdgeTables& e = g_edges;
  Segment s{poly->texels, poly->texSizeLog2, poly->texMask, light_offset, 0, 0, 0, 0};
  if (!s.texels) return;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y];
    int32_t n = xr - xl;
    if (n <= 0) continue;  // one-pixel spans are left out
    if (xr < 0 || xl >= lock.width) continue;
    const double inv_n = 1.0 / double(n);
    int64_t dw = div_exact(int64_t(e.w[1][y]) - e.w[0][y], n, inv_n);
    int64_t duw = div_exact(int64_t(e.uw[1][y]) - e.uw[0][y], n, inv_n);
    int64_t dvw = div_exact(int64_t(e.vw[1][y]) - e.vw[0][y], n, inv_n);
    int64_t w = e.w[0][y], uw = e.uw[0][y], vw = e.vw[0][y];
    int64_t shade = e.shade[0][y], dshade = (int64_t(e.shade[1][y]) - shade) / n;
    FixDivider start{fixed(w)};
    int32_t u0 = start(fixed(uw)), v0 = start(fixed(vw));
    uint8_t* row = lock.row(y);
    int32_t x = xl;
    while (x <= xr) {
      int32_t remaining = xr - x;
      int32_t count;
      if (remaining > 32) {
        count = 32;
        w += 32 * dw;
        uw += 32 * duw;
        vw += 32 * dvw;
      } else {
        count = remaining + 1;
        w += remaining * dw;
        uw += remaining * duw;
        vw += remaining * dvw;
      }
      FixDivider end{fixed(w)};
      int32_t u1 = end(fixed(uw)), v1 = end(fixed(vw));
      s.du = segment_step(u0, u1, remaining);
      s.dv = segment_step(v0, v1, remaining);
      s.u = u0;
      s.v = v0;
      draw_segment<kShaded>(row, x, count, s, lock.width, shade, dshade);
      shade += dshade * count;
      x += count;
      u0 = u1;
      v0 = v1;
    }
  }
}

}  // namespace

void k3dFillTextured(const Poly3D* poly, int32_t light_offset) { fill_perspective<false>(poly, light_offset); }
void k3dFillGouraudTextured(const Poly3D* poly) { fill_perspective<true>(poly, 0); }

void k3dFillTexturedReference(const Poly3D* poly, int32_t light_offset) {
  // The same spans stepped with 16-bit fraction accumulators and carries.
  Lock lock;
  if (!lock.acquire() || !poly->texels) return;
  const K3dEdgeTables& e = g_edges;
  const int32_t log2 = poly->texSizeLog2;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y], n = xr - xl;
    if (n <= 0) continue;
    int64_t dw = (int64_t(e.w[1][y]) - e.w[0][y]) / n;
    int64_t duw = (int64_t(e.uw[1][y]) - e.uw[0][y]) / n;
    int64_t dvw = (int64_t(e.vw[1][y]) - e.vw[0][y]) / n;
    int64_t w = e.w[0][y], uw = e.uw[0][y], vw = e.vw[0][y];
    int32_t u0 = fixdiv(fixed(uw), fixed(w)), v0 = fixdiv(fixed(vw), fixed(w));
    uint8_t* row = lock.row(y);
    for (int32_t x = xl; x <= xr;) {
      int32_t remaining = xr - x, count = remaining > 32 ? 32 : remaining + 1;
      int32_t adv = remaining > 32 ? 32 : remaining;
      w += adv * dw;
      uw += adv * duw;
      vw += adv * dvw;
      int32_t u1 = fixdiv(fixed(uw), fixed(w)), v1 = fixdiv(fixed(vw), fixed(w));
      int32_t du = segment_step(u0, u1, remaining), dv = segment_step(v0, v1, remaining);
      uint32_t addr = (uint32_t((v0 >> 16) & 255) << log2) + uint32_t((u0 >> 16) & 255);
      uint32_t uacc = uint32_t(u0) & 0xFFFF, vacc = uint32_t(v0) & 0xFFFF;
      for (int32_t k = 0; k < count; ++k, ++x) {
        if (x >= 0 && x < lock.width) row[x] = uint8_t(poly->texels[addr & uint32_t(poly->texMask)] + light_offset);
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

void k3dFillFogged(const Poly3D* poly, int32_t light_offset) {
  Lock lock;
  if (!lock.acquire()) k3dFatal("DrawSegsTexturedFH(): surface lock failed");
  if (!poly->texels) return;
  const K3dEdgeTables& e = g_edges;
  const K3dShadeTable& shade = k3dShadeTable();
  const int32_t log2 = poly->texSizeLog2;
  const uint32_t mask = uint32_t(poly->texMask);
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y];
    int32_t m = xr - xl + 1;
    if (m <= 0) continue;
    int32_t du = int32_t((int64_t(e.u[1][y]) - e.u[0][y]) * 65536 / m);
    int32_t dv = int32_t((int64_t(e.v[1][y]) - e.v[0][y]) * 65536 / m);
    int32_t fl = e.fog[0][y], fr = e.fog[1][y];
    int32_t dfog = int32_t((int64_t(fr) - fl) / m);
    if ((fl < 0 && fr < 0) || (fl >= 32 * kFixOne && fr >= 32 * kFixOne)) dfog = 0;
    uint32_t left = (uint32_t(e.v[0][y]) << log2) + uint32_t(e.u[0][y]);
    uint32_t right = (uint32_t(e.v[1][y]) << log2) + uint32_t(e.u[1][y]);
    uint32_t uacc = 0, vacc = 0;
    const uint32_t ui = uint32_t(du >> 16), vi = uint32_t(dv >> 16);
    uint8_t* row = lock.row(y);
    for (int32_t a = xl, b = xr; a <= b; ++a, --b) {
      if (a >= 0 && a < lock.width)
        row[a] = shade[uint8_t(poly->texels[left & mask] + light_offset)][clamp_level(fl)];
      if (b >= 0 && b < lock.width)
        row[b] = shade[uint8_t(poly->texels[right & mask] + light_offset)][clamp_level(fr)];
      uacc += uint32_t(du) & 0xFFFF;
      vacc += uint32_t(dv) & 0xFFFF;
      uint32_t step = ((vi + (vacc >> 16)) << log2) + ui + (uacc >> 16);
      uacc &= 0xFFFF;
      vacc &= 0xFFFF;
      left += step;
      right -= step;
      fl = int32_t(uint32_t(fl) + uint32_t(dfog));
      fr = int32_t(uint32_t(fr) - uint32_t(dfog));
    }
  }
}

// ---- scan conversion ----

namespace {

struct EdgeSource {
  const Poly3D* poly;
  const ScreenPoint* pts;
  const TexCoord* tex;
  const fixed* fog;
  const fixed* intensity;
  bool textured, fogged, gouraud;
  int shade_shift;
};

void step_edge(const EdgeSource& s, int side, int a, int b, bool skip) {
  K3dEdgeTables& e = g_edges;
  const ScreenPoint& pa = s.pts[s.poly->index[a]];
  const ScreenPoint& pb = s.pts[s.poly->index[b]];
  int32_t n = pb.y - pa.y;
  if (n <= 0) return;
  int32_t row = pa.y + (skip ? 1 : 0);
  EdgeStep(pa.x, pb.x, n, skip, &e.x[side][row]);
  if (s.textured) {
    const TexCoord& ta = s.tex[s.poly->texIndex[a]];
    const TexCoord& tb = s.tex[s.poly->texIndex[b]];
    EdgeStep(ta.u, tb.u, n, skip, &e.u[side][row]);
    EdgeStep(ta.v, tb.v, n, skip, &e.v[side][row]);
    EdgeStep(ta.uw, tb.uw, n, skip, &e.uw[side][row]);
    EdgeStep(ta.vw, tb.vw, n, skip, &e.vw[side][row]);
    EdgeStep(ta.w, tb.w, n, skip, &e.w[side][row]);
    if (s.fogged) EdgeStep(s.fog[s.poly->index[a]], s.fog[s.poly->index[b]], n, skip, &e.fog[side][row]);
  }
  if (s.gouraud)
    EdgeStep(shifted(s.intensity[s.poly->index[a]], s.shade_shift),
             shifted(s.intensity[s.poly->index[b]], s.shade_shift), n, skip, &e.shade[side][row]);
}

}  // namespace

void k3dPolyScan(Poly3D* poly, int fogged) {
  const int n = poly->count;
  if (n < 3 || !poly->owner) return;
  const Object3D* o = poly->owner;
  const ScreenPoint* pts = o->screenPoints;
  auto Y = [&](int i) { return pts[poly->index[i]].y; };
  auto X = [&](int i) { return pts[poly->index[i]].x; };
  auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
  auto prev = [n](int i) { return i == 0 ? n - 1 : i - 1; };

  int top = 0, bottom = 0;
  for (int i = 1; i < n; ++i) {
    if (Y(i) < Y(top)) top = i;
    if (Y(i) > Y(bottom)) bottom = i;
  }
  const int32_t top_y = Y(top), bottom_y = Y(bottom);
  if (top_y == bottom_y) return;

  // The run of vertices on the top row; its two ends start the chains.
  int fwd = top, back = top;
  for (int k = 0; k < n && Y(next(fwd)) == top_y && next(fwd) != top; ++k) fwd = next(fwd);
  for (int k = 0; k < n && Y(prev(back)) == top_y && prev(back) != fwd; ++k) back = prev(back);
  bool pointed = X(fwd) == X(back);
  bool forward_left;
  if (!pointed) {
    forward_left = X(fwd) < X(back);
  } else {
    int64_t dx1 = X(next(fwd)) - X(fwd), dy1 = Y(next(fwd)) - Y(fwd);
    int64_t dx2 = X(prev(back)) - X(back), dy2 = Y(prev(back)) - Y(back);
    forward_left = dx1 * dy2 - dx2 * dy1 < 0;
  }

  // Bounds of the rows the chains write.
  if (top_y < 0 || int64_t(bottom_y) + (pointed ? 1 : 0) > kK3dScanlines - 1)
    k3dFatal("k3dPolyScan(): bounds check failed");

  K3dEdgeTables& e = g_edges;
  e.first = top_y + (pointed ? 1 : 0);
  e.count = bottom_y - top_y - (pointed ? 1 : 0);
  if (e.count <= 0) return;

  const K3dSettings& set = k3dSettings();
  const int32_t mode = set.renderMode;
  const bool textures = mode & kRenderTextures;
  const bool gouraud = mode & kRenderGouraud;
  EdgeSource src{poly,           pts,     o->texCoords, o->fog, o->intensity, textures && !(poly->flags & kPolyUntextured),
                 fogged != 0,    gouraud, textures ? 4 : 5};
  src.fogged = src.textured && fogged;

  // Each chain walks away from the top run in its own direction.
  for (int side = 0; side < 2; ++side) {
    bool forward = (side == 0) == forward_left;
    int at = forward ? fwd : back;
    bool first = true;
    for (int k = 0; k < n && at != bottom; ++k) {
      int to = forward ? next(at) : prev(at);
      step_edge(src, side, at, to, first && pointed);
      first = false;
      at = to;
    }
  }

  if (set.drawNothing) return;
  if (mode == kRenderGouraud) {
    k3dFillGouraud(k3dColourRamp(poly->colour).base);
  } else if (src.textured && poly->texels) {
    if (gouraud) {
      k3dFillGouraudTextured(poly);
    } else {
      int32_t light = (poly->flags & kPolyTextured) ? 0 : (poly->light >> 12);
      if (fogged)
        k3dFillFogged(poly, light);
      else
        k3dFillTextured(poly, light);
    }
  } else {
    k3dFillFlat(k3dFlatColour(poly->colour, poly->light));
  }
}
