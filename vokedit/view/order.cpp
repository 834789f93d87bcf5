// The painter's order of a view: a Shell sort over the structures with depth
// ranges and plane tests.
#include <cmath>

#include "vokedit/view/render.h"

namespace vokedit {

namespace {

// The screen points a structure is judged by: its references, or an
// instance's at point.
template <class Fn>
void each_point(const Group& g, const Structure& s, const std::vector<Vec3>& proj, Fn&& fn) {
  // An instance is judged only by its at point, and invalid indices are skipped, so fn may never
  // run.
  if (s.is_instance()) {
    if (g.valid_point(s.instance->at)) fn(proj[size_t(s.instance->at)]);
    return;
  }
  for (const PointRef& r : s.refs)
    if (g.valid_point(r.index)) fn(proj[size_t(r.index)]);
}

}  // namespace

// With no valid points, least and greatest keep their defaults and mean is 0; the plane comes from
// the first three references only when all three are valid.
DepthStats depth_stats(const Group& g, const Structure& s, const std::vector<Vec3>& proj) {
  DepthStats d;
  d.outline = !s.is_instance();
  double sum = 0;
  int count = 0;
  each_point(g, s, proj, [&](const Vec3& p) {
    if (count == 0 || p.z < d.least) d.least = p.z;
    if (count == 0 || p.z > d.greatest) d.greatest = p.z;
    sum += p.z;
    ++count;
  });
  d.mean = count ? sum / count : 0;
  if (!s.is_instance() && s.ref_count() >= 3) {
    const auto& r = s.refs;
    if (g.valid_point(r[0].index) && g.valid_point(r[1].index) && g.valid_point(r[2].index)) {
      const Vec3 p0 = proj[size_t(r[0].index)], p1 = proj[size_t(r[1].index)], p2 = proj[size_t(r[2].index)];
      d.p0 = p0;
      d.normal = cross(p1 - p0, p2 - p1);
      d.normal_length = length(d.normal);
      d.plane = true;
    }
  }
  return d;
}

// Returns -1 when y's off-plane points all lie on the normal's positive side, 1 when they all lie
// on the negative side, and 0 when they are mixed, all on the plane, or x has no plane.
int plane_side(const Group& g, const DepthStats& x, const Structure& y, const std::vector<Vec3>& proj) {
  if (!x.plane) return 0;
  bool pos = false, neg = false;
  each_point(g, y, proj, [&](const Vec3& q) {
    const Vec3 d = q - x.p0;
    const double s = dot(x.normal, d);
    // Points on the plane within rounding (shared corners) count for neither side.
    const double span = std::fmax(std::fmax(std::fabs(d.x), std::fabs(d.y)), std::fmax(std::fabs(d.z), 1.0));
    // The tolerance grows with the normal and the offset, so it holds at any size; with
    // normal_length 100 and a largest offset of 3, eps is 3e-7.
    const double eps = 1e-9 * x.normal_length * span;
    if (s > eps) pos = true;
    if (s < -eps) neg = true;
  });
  if (!neg && pos) return -1;
  if (!pos && neg) return 1;
  return 0;
}

// True means the earlier entry b must move behind a; when both are outlines, disjoint depth ranges
// compare means, otherwise the plane tests decide before the means; an instance on either side
// compares least depth, and on a tie an outline a moves forward.
bool order_swaps(const Group& g, const Structure& b, const DepthStats& sb, const Structure& a, const DepthStats& sa,
                 const std::vector<Vec3>& proj) {
  if (sa.outline && sb.outline) {
    if (sa.least > sb.greatest || sb.least > sa.greatest) return sb.mean > sa.mean;
    switch (plane_side(g, sa, b, proj)) {
      case -1: return false;
      case 1: return true;
      default: break;
    }
    switch (plane_side(g, sb, a, proj)) {
      case -1: return true;
      case 1: return false;
      default: return sb.mean > sa.mean;
    }
  }
  if (sb.least > sa.least) return true;
  return sb.least == sa.least && sa.outline;
}

// A Shell sort with halving gaps, each pass a gapped insertion that stops at the first pair left
// in place; a waiting key returns false with order only partly sorted.
bool drawing_order(const Group& g, const std::vector<Vec3>& proj, std::vector<int32_t>& order,
                   std::vector<DepthStats>& stats, InputSource* input) {
  const size_t n = order.size();
  stats.resize(g.structures.size());
  for (int32_t i : order) stats[size_t(i)] = depth_stats(g, *g.structures[size_t(i)], proj);
  // Asking for a key costs a poll of the window system: once every so many
  // comparisons.
  constexpr uint32_t kCheckEvery = 4096;
  uint32_t comparisons = 0;
  for (size_t gap = n / 2; gap > 0; gap /= 2)
    for (size_t i = gap; i < n; ++i)
      for (size_t j = i; j >= gap; j -= gap) {
        // Comparisons are counted only when an input source is given.
        if (input && ++comparisons % kCheckEvery == 0 && input->key_waiting()) return false;
        const int32_t a = order[j], b = order[j - gap];
        if (!order_swaps(g, *g.structures[size_t(b)], stats[size_t(b)], *g.structures[size_t(a)], stats[size_t(a)],
                         proj))
          break;
        order[j] = b;
        order[j - gap] = a;
      }
  return true;
}

}  // namespace vokedit
