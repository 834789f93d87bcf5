// Scan conversion: polygon edges into per-scanline tables, then one filler
// per polygon. Every filler clips its spans to the locked surface, so no
// viewport or damaged input can make it write outside.
#include "kaleo3d/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/surface_lock.h"
#include "platform/video.h"

namespace {
K3dEdgeTables g_edges;
platform::Surface* g_target = nullptr;

// Shifts the unsigned bits, so a negative value keeps its two's-complement pattern; shifted(3, 4)
// is 48.
inline int32_t shifted(int32_t v, int s) { return int32_t(uint32_t(v) << s); }

// Converts 16.16 fog to a level from 0 to 31: 0x28000 (2.5) gives 2, negatives give 0, and
// anything from 32.0 up gives 31.
inline int32_t clamp_level(int32_t fog) {
  int32_t l = fog >> 16;
  return l < 0 ? 0 : l > 31 ? 31 : l;
}
}  // namespace

K3dEdgeTables& k3dEdgeTables() { return g_edges; }
void k3dSetDrawSurface(platform::Surface* surface) { g_target = surface; }

// With a draw surface set, its pixels are borrowed (8 bpp only) and never unlocked. Otherwise the
// platform back buffer is locked, it must be one byte per pixel, and the destructor unlocks it.
bool K3dSurfaceLock::acquire() {
  if (g_target) {
    if (!g_target->pixels || g_target->bpp != 8) return false;
    pixels = g_target->pixels;
    pitch = g_target->pitch;
    width = g_target->width;
    height = g_target->height;
    return locked = borrowed = true;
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

K3dSurfaceLock::~K3dSurfaceLock() {
  if (locked && !borrowed) platform::SurfaceUnlock(&info);
}

// Steps q = |b−a|/n per entry and spreads the remainder r with an error term, in 64 bits. For a=0,
// b=10, n=4 it writes 0, 3, 5, 8. Starting err at 1−n makes descending edges round up too: a=10,
// b=0, n=4 writes 10, 8, 5, 3. With skipFirst, entry 0 is not written, and the caller has already
// moved table one row down.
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
  K3dSurfaceLock lock;
  if (!lock.acquire()) return;
  const K3dEdgeTables& e = g_edges;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    // The span is clamped to the surface; r < l covers both empty spans and spans lying wholly
    // off-screen.
    int32_t l = std::max(e.x[0][y], 0), r = std::min(e.x[1][y], lock.width - 1);
    if (r < l) continue;
    std::memset(lock.row(y) + l, colour, size_t(r - l + 1));
  }
}

void k3dFillGouraud(int32_t ramp_base) {
  K3dSurfaceLock lock;
  if (!lock.acquire()) return;
  const K3dEdgeTables& e = g_edges;
  for (int32_t i = 0; i < e.count; ++i) {
    int32_t y = e.first + i;
    if (y < 0 || y >= lock.height) continue;
    int32_t xl = e.x[0][y], xr = e.x[1][y];
    int32_t m = xr - xl + 1;
    if (m <= 0) continue;
    // Shade steps linearly across the m pixels. Its integer part, clamped to 0–31, picks an entry
    // of the colour ramp.
    int64_t s = e.shade[0][y], ds = (int64_t(e.shade[1][y]) - s) / m;
    uint8_t* row = lock.row(y);
    for (int32_t x = xl; x <= xr; ++x, s += ds) {
      // Off-screen pixels still advance s, so the visible ones keep their place in the ramp.
      if (x < 0 || x >= lock.width) continue;
      int64_t level = s >> 16;
      level = level < 0 ? 0 : level > 31 ? 31 : level;
      row[x] = uint8_t(ramp_base + level);
    }
  }
}

void k3dFillFogged(const Poly3D* poly, int32_t light_offset) {
  K3dSurfaceLock lock;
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
    // Texel steps are 16.16 per pixel: u going from 0 to 64 over 32 pixels gives du = 2·65536.
    int32_t du = int32_t((int64_t(e.u[1][y]) - e.u[0][y]) * 65536 / m);
    int32_t dv = int32_t((int64_t(e.v[1][y]) - e.v[0][y]) * 65536 / m);
    int32_t fl = e.fog[0][y], fr = e.fog[1][y];
    int32_t dfog = int32_t((int64_t(fr) - fl) / m);
    // When both ends are below level 0, or both are at level 32 or more, the clamped level cannot
    // change, so fog is not stepped.
    if ((fl < 0 && fr < 0) || (fl >= 32 * kFixOne && fr >= 32 * kFixOne)) dfog = 0;
    // The texture position is one packed index v·2^log2 + u. Masking it on each read keeps it
    // inside texMask + 1 texels.
    uint32_t left = (uint32_t(e.v[0][y]) << log2) + uint32_t(e.u[0][y]);
    uint32_t right = (uint32_t(e.v[1][y]) << log2) + uint32_t(e.u[1][y]);
    uint32_t uacc = 0, vacc = 0;
    const uint32_t ui = uint32_t(du >> 16), vi = uint32_t(dv >> 16);
    uint8_t* row = lock.row(y);
    // Walks in from both ends at once, stepping the left cursor forward and the right one back by
    // the same packed step, and fog likewise. On an odd span the two meet at one pixel, and the
    // right end's value is the one left there.
    for (int32_t a = xl, b = xr; a <= b; ++a, --b) {
      if (a >= 0 && a < lock.width)
        row[a] = shade[uint8_t(poly->texels[left & mask] + light_offset)][clamp_level(fl)];
      if (b >= 0 && b < lock.width)
        row[b] = shade[uint8_t(poly->texels[right & mask] + light_offset)][clamp_level(fr)];
      // The fractions of du and dv build up in 16 bits. Each carry adds one more texel in u, or
      // one more row (1 << log2) in v.
      uacc += uint32_t(du) & 0xFFFF;
      vacc += uint32_t(dv) & 0xFFFF;
      uint32_t step = ((vi + (vacc >> 16)) << log2) + ui + (uacc >> 16);
      uacc &= 0xFFFF;
      vacc &= 0xFFFF;
      left += step;
      right -= step;
      // Stepped on the unsigned bits, so the sum stays defined however far it runs.
      fl = int32_t(uint32_t(fl) + uint32_t(dfog));
      fr = int32_t(uint32_t(fr) - uint32_t(dfog));
    }
  }
}

// ---- scan conversion ----

namespace {

// Holds what step_edge interpolates for one polygon: screen points, texture coordinates,
// per-vertex fog and intensity, flags for which of them to step, and the shift applied to
// intensity.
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
  // Needs at least a triangle and an owner whose screen points have been projected.
  if (n < 3 || !poly->owner) return;
  const Object3D* o = poly->owner;
  const ScreenPoint* pts = o->screenPoints;
  auto Y = [&](int i) { return pts[poly->index[i]].y; };
  auto X = [&](int i) { return pts[poly->index[i]].x; };
  auto next = [n](int i) { return i + 1 == n ? 0 : i + 1; };
  auto prev = [n](int i) { return i == 0 ? n - 1 : i - 1; };

  int top = 0, bottom = 0;
  // top and bottom are the first vertices that reach the least and the greatest y.
  for (int i = 1; i < n; ++i) {
    if (Y(i) < Y(top)) top = i;
    if (Y(i) > Y(bottom)) bottom = i;
  }
  const int32_t top_y = Y(top), bottom_y = Y(bottom);
  // A polygon of zero height is not drawn.
  if (top_y == bottom_y) return;

  // The run of vertices on the top row; its two ends start the chains.
  int fwd = top, back = top;
  // Both loops are bounded by n. fwd moves forward and back moves backward through the vertices
  // that share the top row, so the two ends of a flat top are found.
  for (int k = 0; k < n && Y(next(fwd)) == top_y && next(fwd) != top; ++k) fwd = next(fwd);
  for (int k = 0; k < n && Y(prev(back)) == top_y && prev(back) != fwd; ++k) back = prev(back);
  // pointed means both chains start at the same x, so their first row is a single point and is
  // skipped.
  bool pointed = X(fwd) == X(back);
  bool forward_left;
  if (!pointed) {
    forward_left = X(fwd) < X(back);
  } else {
    int64_t dx1 = X(next(fwd)) - X(fwd), dy1 = Y(next(fwd)) - Y(fwd);
    int64_t dx2 = X(prev(back)) - X(back), dy2 = Y(prev(back)) - Y(back);
    // With a shared start, the sign of the cross product of the two first edges picks the left
    // chain. A forward edge (1,1) and a back edge (−1,1) give 1·1 − (−1)·1 = 2, which is not below
    // 0, so the back chain is left.
    forward_left = dx1 * dy2 - dx2 * dy1 < 0;
  }

  // Bounds of the rows the chains write.
  if (top_y < 0 || int64_t(bottom_y) + (pointed ? 1 : 0) > kK3dScanlines - 1)
    k3dFatal("k3dPolyScan(): bounds check failed");

  K3dEdgeTables& e = g_edges;
  // The fillers read count rows from first, and the bottom row itself is never filled. For top 10
  // and bottom 20, pointed gives first 11 and count 9; otherwise first 10 and count 10.
  e.first = top_y + (pointed ? 1 : 0);
  e.count = bottom_y - top_y - (pointed ? 1 : 0);
  if (e.count <= 0) return;

  const K3dSettings& set = k3dSettings();
  const int32_t mode = set.renderMode;
  const bool textures = mode & kRenderTextures;
  const bool gouraud = mode & kRenderGouraud;
  // Intensity is shifted left 4 with textures on and 5 otherwise. Textures are stepped only if the
  // mode has them and the polygon is not flagged untextured.
  EdgeSource src{poly,           pts,     o->texCoords, o->fog, o->intensity, textures && !(poly->flags & kPolyUntextured),
                 fogged != 0,    gouraud, textures ? 4 : 5};
  // step_edge writes fog only inside its textured branch, so fog is tied to texturing here as
  // well.
  src.fogged = src.textured && fogged;

  // Each chain walks away from the top run in its own direction.
  for (int side = 0; side < 2; ++side) {
    // Side 0 (left) takes whichever chain forward_left names. Each chain stops at the bottom
    // vertex, after at most n edges.
    bool forward = (side == 0) == forward_left;
    int at = forward ? fwd : back;
    bool first = true;
    for (int k = 0; k < n && at != bottom; ++k) {
      int to = forward ? next(at) : prev(at);
      // Only the first edge of a pointed top skips its top row, matching first = top_y + 1.
      step_edge(src, side, at, to, first && pointed);
      first = false;
      at = to;
    }
  }

  if (set.drawNothing) return;
  // Pure Gouraud mode fills shades only. Textured polygons with texels go to a textured filler,
  // and everything else is filled flat.
  if (mode == kRenderGouraud) {
    k3dFillGouraud(k3dColourRamp(poly->colour).base);
  } else if (src.textured && poly->texels) {
    if (gouraud) {
      k3dFillGouraudTextured(poly);
    } else {
      // Polygons flagged kPolyTextured get no light offset; others shift palette indices by light
      // >> 12, so a light of 0x20000 (2.0) gives 32.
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
