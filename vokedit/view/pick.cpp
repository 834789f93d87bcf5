/*
 * Finds what lies under the cursor in the working group. The cursor and the points are mapped
 * through frame. The nearest valid point referenced by an offered structure is taken, and a
 * segment between consecutive references replaces it only when strictly nearer. The structures
 * that use that point or segment become the candidates in PickState, and picking the same point or
 * segment again steps through them instead of rebuilding the list.
 */
#include "vokedit/view/pick.h"

#include <algorithm>

namespace vokedit {

namespace {

Vec3 vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }

bool offered(const Structure& s, const std::array<bool, 256>& hidden) { return !hidden[size_t(s.colour & 255)]; }

}  // namespace

void pick_reset(PickState& p) {
  p.candidates.clear();
  p.current = -1;
  p.point = p.point2 = -1;
  p.segment = false;
  p.picked = nullptr;
  p.picked_point = -1;
}

Structure* pick(Group& g, PickState& p, Vec3 cursor, const Mat4& frame, const std::array<bool, 256>& hidden,
                bool point_only) {
  const Vec3 c = mat_apply(frame, cursor);
  auto at = [&](int32_t i) { return mat_apply(frame, vec(g.points[size_t(i)])); };
  auto d2 = [&](Vec3 q) { return (q.x - c.x) * (q.x - c.x) + (q.y - c.y) * (q.y - c.y); };

  // Squared distances in x and y are compared, so a point at a squared distance of 2147483647 or
  // more is never chosen; on equal distances the lower point index wins.
  double best = 2147483647.0;
  int32_t point = -1;
  auto consider = [&](int32_t i) {
    if (!g.valid_point(i)) return;
    const double d = d2(at(i));
    if (d < best || (d == best && point >= 0 && i < point)) {
      best = d;
      point = i;
    }
  };
  for (const auto& s : g.structures) {
    if (!offered(*s, hidden)) continue;
    if (s->is_instance()) {
      if (!point_only) consider(s->instance->at);
      continue;
    }
    size_t n = s->refs.size();
    if (point_only && s->closed()) --n;
    for (size_t i = 0; i < n; ++i) consider(s->refs[i].index);
  }

  int32_t seg_a = -1, seg_b = -1;
  if (!point_only) {
    for (const auto& s : g.structures) {
      if (s->is_instance() || s->ref_count() < 2 || !offered(*s, hidden)) continue;
      for (size_t i = 0; i + 1 < s->refs.size(); ++i) {
        const int32_t ia = s->refs[i].index, ib = s->refs[i + 1].index;
        if (!g.valid_point(ia) || !g.valid_point(ib)) continue;
        const Vec3 a = at(ia), b = at(ib);
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        // Segments shorter than 0.01 after frame are skipped, which keeps the division by len2
        // away from zero.
        if (len2 < 0.01 * 0.01) continue;
        // t projects the cursor onto the segment, and cr*cr/len2 is the squared perpendicular
        // distance: for a=(0,0), b=(10,0) and cursor (3,4), len2=100, t=0.3, cr=-40 and d=16,
        // which is 4 squared. Because d must be strictly below best, a tie keeps the point.
        const double t = ((c.x - a.x) * dx + (c.y - a.y) * dy) / len2;
        if (t < 0 || t > 1) continue;
        const double cr = (c.x - a.x) * dy - (c.y - a.y) * dx;
        const double d = cr * cr / len2;
        if (d < best) {
          best = d;
          seg_a = ia;
          seg_b = ib;
        }
      }
    }
  }

  const bool segment = seg_a >= 0;
  const int32_t k1 = segment ? seg_a : point, k2 = segment ? seg_b : -1;
  if (k1 < 0) {
    pick_reset(p);
    return nullptr;
  }
  // A repeat means the same kind of pick on the same key points, and a segment matches in either
  // direction.
  const bool again = !p.candidates.empty() && p.segment == segment &&
                     ((p.point == k1 && p.point2 == k2) || (segment && p.point == k2 && p.point2 == k1));
  if (!again) {
    p.candidates.clear();
    for (const auto& s : g.structures) {
      if (p.candidates.size() >= kMaxCandidates) break;
      if (!offered(*s, hidden)) continue;
      bool uses = false;
      if (s->is_instance()) {
        uses = !segment && s->instance->at == k1;
      } else if (!segment) {
        uses = std::any_of(s->refs.begin(), s->refs.end(), [&](const PointRef& r) { return r.index == k1; });
      } else {
        for (size_t i = 0; i + 1 < s->refs.size() && !uses; ++i) {
          const int32_t a = s->refs[i].index, b = s->refs[i + 1].index;
          uses = (a == k1 && b == k2) || (a == k2 && b == k1);
        }
      }
      if (uses) p.candidates.push_back(s.get());
    }
    p.current = 0;
  } else {
    // again requires a non-empty list, so the modulus is never zero.
    p.current = (p.current + 1) % int(p.candidates.size());
  }
  p.segment = segment;
  p.point = k1;
  p.point2 = k2;
  // This stays the nearest point even when a segment won.
  p.picked_point = point;
  p.picked = p.candidates.empty() ? nullptr : p.candidates[size_t(p.current)];
  return p.picked;
}

}  // namespace vokedit
