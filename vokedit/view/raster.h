// The one scan converter of the editor's polygons: flat, shaded and textured
// faces all come out as horizontal spans with their attributes.
//
// Pixel rule: screen coordinates name pixel centres, so pixel (px, py) is
// filled when the point (px, py) lies inside the polygon (even-odd rule), with
// edges counted half-open: an edge covers the rows from its upper end up to,
// not including, its lower end, and a span covers the columns from its left
// crossing up to, not including, its right one. Faces sharing an edge
// therefore neither overlap nor leave a gap.
#pragma once
#include <cmath>
#include <vector>

#include "vokedit/shell/layout.h"

namespace vokedit {

// A polygon corner on the screen with the values interpolated over the face:
// the light value and the texel coordinates.
struct RasterVertex {
  double x = 0, y = 0;
  double light = 0, u = 0, v = 0;
};

struct SpanEnd {
  double x = 0, light = 0, u = 0, v = 0;
};

// Reused between polygons so that drawing allocates nothing once warm.
struct RasterScratch {
  std::vector<SpanEnd> crossings;
};

// Calls span(y, x1, x2, left, right) for every non-empty run of pixels x1..x2
// (inclusive) of row y inside clip; left and right are the crossings the run
// lies between, so attributes are interpolated at a pixel x as
// left + (x - left.x) / (right.x - left.x) * (right - left).
template <class SpanFn>
void scan_polygon(const RasterVertex* pts, int n, const Rect& clip, RasterScratch& scratch, SpanFn&& span) {
  if (n < 3) return;
  double top = pts[0].y, bottom = pts[0].y;
  for (int i = 1; i < n; ++i) {
    top = std::fmin(top, pts[i].y);
    bottom = std::fmax(bottom, pts[i].y);
  }
  if (!(top <= bottom)) return;  // NaN corners
  const double first = std::fmax(std::ceil(top), double(clip.top));
  const double last = std::fmin(std::ceil(bottom) - 1, double(clip.bottom));
  for (double yd = first; yd <= last; yd += 1) {
    auto& xs = scratch.crossings;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      const RasterVertex& a = pts[i];
      const RasterVertex& b = pts[(i + 1) % n];
      const RasterVertex& hi = a.y <= b.y ? a : b;
      const RasterVertex& lo = a.y <= b.y ? b : a;
      if (!(hi.y <= yd && yd < lo.y)) continue;
      const double t = (yd - hi.y) / (lo.y - hi.y);
      xs.push_back({hi.x + t * (lo.x - hi.x), hi.light + t * (lo.light - hi.light), hi.u + t * (lo.u - hi.u),
                    hi.v + t * (lo.v - hi.v)});
    }
    // Insertion sort: a row of a face crosses few edges.
    for (size_t i = 1; i < xs.size(); ++i)
      for (size_t j = i; j > 0 && xs[j].x < xs[j - 1].x; --j) std::swap(xs[j], xs[j - 1]);
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      const double x1 = std::fmax(std::ceil(xs[i].x), double(clip.left));
      const double x2 = std::fmin(std::ceil(xs[i + 1].x) - 1, double(clip.right));
      if (x1 <= x2) span(int(yd), int(x1), int(x2), xs[i], xs[i + 1]);
    }
  }
}

// The line from a to b clipped to clip (in screen coordinates); false when
// nothing of it lies inside.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const Rect& clip);

}  // namespace vokedit
