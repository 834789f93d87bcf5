// Scaling and turning groups, instance placement and extents.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "vokedit/db/database.h"

namespace vokedit {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

Vec3 vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }

GroupPoint rounded(Vec3 v) { return {round_saturate(v.x), round_saturate(v.y), round_saturate(v.z)}; }

// p becomes origin + f(p - origin) in g and every group below it.
template <class F>
void map_points(Group& g, F&& f) {
  Vec3 o = vec(g.origin);
  for (GroupPoint& p : g.points) p = rounded(o + f(vec(p) - o));
  for (auto& c : g.subgroups) map_points(*c, f);
}

}  // namespace

void group_scale(Group& g, double fx, double fy, double fz) {
  map_points(g, [&](Vec3 d) { return Vec3{d.x * fx, d.y * fy, d.z * fz}; });
}

void group_rotate(Group& g, double ax, double ay, double az) {
  double cx = std::cos(ax), sx = std::sin(ax);
  double cy = std::cos(ay), sy = std::sin(ay);
  double cz = std::cos(az), sz = std::sin(az);
  map_points(g, [&](Vec3 d) {
    if (ax != 0) d = {d.x, d.y * cx + d.z * sx, -d.y * sx + d.z * cx};
    // Turns the other way from the y rotation of instance placement.
    if (ay != 0) d = {d.x * cy + d.z * sy, d.y, -d.x * sy + d.z * cy};
    if (az != 0) d = {d.x * cz + d.y * sz, -d.x * sz + d.y * cz, d.z};
    return d;
  });
}

std::optional<Mat4> instance_matrix(Group& holder, const Structure& s) {
  if (!s.is_instance()) return std::nullopt;
  const InstanceRecord& in = *s.instance;
  Group* shown = group_find(&holder, in.use);
  if (!shown || !holder.valid_point(in.at)) return std::nullopt;
  Mat4 m = mat_translate(vec(shown->origin) * -1.0);
  // Factors are held within 10^-100..10^100 so that no product overflows to
  // infinity (and infinity times zero to NaN); coordinates saturate anyway.
  auto factor = [](int32_t s) { return std::pow(10.0, std::clamp(s, -10000, 10000) / 100.0); };
  Vec3 scale{factor(in.sx), factor(in.sy), factor(in.sz) * in.mi};
  m = mat_mul(mat_scale(scale), m);
  m = mat_mul(mat_rotate_z(in.rz * kDegree), m);
  m = mat_mul(mat_rotate_x((in.rx + (in.mi < 0 ? 180.0 : 0.0)) * kDegree), m);
  m = mat_mul(mat_rotate_y(in.ry * kDegree), m);
  return mat_mul(mat_translate(vec(holder.points[size_t(in.at)])), m);
}

namespace {

struct Box {
  bool any = false;
  Vec3 lo, hi;

  void add(Vec3 p) {
    // Coordinates are 32-bit: a corner thrown beyond by an extreme scale is
    // held at the range's ends, and one without a value adds nothing.
    if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) return;
    auto clamp = [](double v) { return std::fmax(-2147483648.0, std::fmin(2147483647.0, v)); };
    p = {clamp(p.x), clamp(p.y), clamp(p.z)};
    if (!any) {
      lo = hi = p;
      any = true;
      return;
    }
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
};

}  // namespace

void group_extents(Group& g) {
  for (auto& c : g.subgroups) group_extents(*c);
  Box box;
  for (const GroupPoint& p : g.points) box.add(vec(p));
  for (auto& s : g.structures) {
    std::optional<Mat4> m = instance_matrix(g, *s);
    if (!m) continue;
    Group* shown = group_find(&g, s->instance->use);
    const Vec3& a = shown->extents_min;
    const Vec3& b = shown->extents_max;
    for (int k = 0; k < 8; ++k)
      box.add(mat_apply(*m, {k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z}));
  }
  g.extents_min = box.lo;
  g.extents_max = box.hi;
}

}  // namespace vokedit
