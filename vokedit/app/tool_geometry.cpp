/*
 * Geometry operations on the database's working group. Moves and copies apply an instance
 * transform as a drag from a start to an end point. Polygons, boxes and decals are built in a view
 * space reached through V, and their results are mapped back through W. The peak, mesh, extrude
 * and pipe generators add outlines, erase their base and compact the group. Extrude and pipe
 * switch db.working to a new subgroup and restore it before placing an instance of that subgroup.
 * Further helpers set texture coordinates, mark points with a box, and make turned copies about an
 * axis.
 */
#include "vokedit/app/tool_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "vokedit/db/oom.h"
#include "vokedit/view/render.h"
#include "vokedit/view/views.h"

namespace vokedit {

namespace {

constexpr double kDegree = 3.141592653589793 / 180.0;

// An invalid index yields a default point rather than failing.
GroupPoint point_of(const Group& g, int32_t i) { return g.valid_point(i) ? g.points[size_t(i)] : GroupPoint{}; }

// The points of an outline in reference order.
std::vector<GroupPoint> outline_points(const Group& g, const Structure& s) {
  std::vector<GroupPoint> out;
  out.reserve(s.refs.size());
  for (const PointRef& r : s.refs) out.push_back(point_of(g, r.index));
  return out;
}

// The average of an outline's distinct points (a closed outline's closing
// reference not counted).
Vec3 centroid(const std::vector<GroupPoint>& pts, bool closed) {
  // A closed outline repeats its first point at the end. A closed square of 5 refs averages 4
  // points.
  const size_t n = closed ? pts.size() - 1 : pts.size();
  Vec3 c;
  if (n == 0) return c;
  for (size_t i = 0; i < n; ++i) c = c + to_vec(pts[i]);
  return c * (1.0 / double(n));
}

// Turn of v by angle about the unit axis k (right-handed).
Vec3 turn(Vec3 v, Vec3 k, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Rodrigues' rotation formula: k must be a unit vector for the result to keep v's length.
  return v * c + cross(k, v) * s + k * (dot(k, v) * (1 - c));
}

Structure* add_outline(Database& db, const std::vector<GroupPoint>& pts) {
  return db_add_outline(db, std::span<const GroupPoint>(pts.data(), pts.size()));
}

// Side quadrilaterals between two sections of equal reference count.
void sides(Database& db, const std::vector<GroupPoint>& old_pts, const std::vector<GroupPoint>& new_pts) {
  // Quad k runs new k+1, new k, old k, old k+1 and back to new k+1, five refs closing it. A closed
  // section's last pair reaches back to the first points, so no extra side is needed.
  for (size_t k = 0; k + 1 < old_pts.size(); ++k)
    add_outline(db, {new_pts[k + 1], new_pts[k], old_pts[k], old_pts[k + 1], new_pts[k + 1]});
}

// The end of a generator: the first section reversed, the subgroup compacted,
// the outer group restored with an instance of the subgroup at point at.
void generator_finish(Database& db, Group& outer, Group& sub, Structure* first, int32_t at) {
  if (first) db_reverse_struct(db, *first);
  group_compact(db, sub);
  // Working is switched back first so the instance goes into the outer group.
  db.working = &outer;
  InstanceRecord r;
  r.at = at;
  r.use = sub.name;
  group_add_instance(db, r, db.current_identifier);
}

}  // namespace

GroupPoint round_point(Vec3 v) { return {round_saturate(v.x), round_saturate(v.y), round_saturate(v.z)}; }
Vec3 to_vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }

Mat4 transform_matrix(const InstanceTransform& t) {
  // Scale values are hundredths of a power of ten: 100 gives 10x, 0 gives 1x and -100 gives 0.1x.
  // The clamp bounds the factor to 10^±100.
  auto factor = [](double s) { return std::pow(10.0, std::clamp(s, -10000.0, 10000.0) / 100.0); };
  // Scale is applied first, then z, x and y rotations, since each mat_mul puts the new matrix on
  // the left. mi signs the z scale, and a negative mi also adds 180 degrees about x.
  Mat4 m = mat_scale({factor(t.sx), factor(t.sy), factor(t.sz) * t.mi});
  m = mat_mul(mat_rotate_z(t.rz * kDegree), m);
  m = mat_mul(mat_rotate_x((t.rx + (t.mi < 0 ? 180.0 : 0.0)) * kDegree), m);
  return mat_mul(mat_rotate_y(t.ry * kDegree), m);
}

GroupPoint drag_apply(const Mat4& M, GroupPoint s, GroupPoint e, GroupPoint p) {
  // The point's offset from the drag start is transformed and added to the drag end. With
  // identity, s = (0,0,0), e = (10,0,0) and p = (5,5,0), the result is (15,5,0).
  return round_point(to_vec(e) + mat_apply(M, to_vec(p) - to_vec(s)));
}

void highlights_clear(Group& g) {
  for (auto& s : g.structures) s->flags &= ~kHighlighted;
}

void structure_move(Database& db, Structure& s, InstanceTransform& t, GroupPoint start, GroupPoint end) {
  Group& g = *db.working;
  // An instance keeps its transform in its record, truncated to integers, and only its insertion
  // point is translated. Resetting t stops the transform from being applied a second time.
  if (s.is_instance()) {
    InstanceRecord& r = *s.instance;
    r.sx = trunc_saturate(t.sx), r.sy = trunc_saturate(t.sy), r.sz = trunc_saturate(t.sz);
    r.rx = trunc_saturate(t.rx), r.ry = trunc_saturate(t.ry), r.rz = trunc_saturate(t.rz);
    r.mi = trunc_saturate(t.mi);
    t = InstanceTransform{};
    if (g.valid_point(r.at)) g.points[size_t(r.at)] = drag_apply(mat_identity(), start, end, g.points[size_t(r.at)]);
  } else {
    const Mat4 M = transform_matrix(t);
    // Points are shared between refs. A closed outline lists its first index twice, so without
    // this guard that point would move twice.
    std::vector<bool> moved(g.points.size(), false);
    for (const PointRef& ref : s.refs) {
      if (!g.valid_point(ref.index) || moved[size_t(ref.index)]) continue;
      moved[size_t(ref.index)] = true;
      g.points[size_t(ref.index)] = drag_apply(M, start, end, g.points[size_t(ref.index)]);
    }
    t = InstanceTransform{};
  }
  group_extents(g);
}

Structure* structure_copy(Database& db, const Structure& s, const InstanceTransform& t, GroupPoint start,
                          GroupPoint end) {
  if (s.is_instance()) return db_copy_struct_using_instance(db, s, s.name, start, end, t);
  const Mat4 M = transform_matrix(t);
  std::vector<GroupPoint> pts = outline_points(*db.working, s);
  for (GroupPoint& p : pts) p = drag_apply(M, start, end, p);
  Structure* c = add_outline(db, pts);
  if (!c) return nullptr;
  // Texture coordinates are copied ref by ref, for as many refs as both outlines have.
  for (size_t i = 0; i < c->refs.size() && i < s.refs.size(); ++i) {
    c->refs[i].u = s.refs[i].u;
    c->refs[i].v = s.refs[i].v;
  }
  db_name_set(db, *c, s.name);
  group_extents(*db.working);
  return c;
}

void structure_flatten(Database& db, Structure& s) {
  if (s.is_instance()) return;
  Group& g = *db.working;
  for (const PointRef& r : s.refs)
    if (g.valid_point(r.index)) g.points[size_t(r.index)].z = 0;
}

GroupPoint constrain_segment(GroupPoint a, GroupPoint b) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  // The longer axis is kept: dx = 10 and dy = 3 give a horizontal segment with b.y = a.y. Ties go
  // horizontal.
  if (std::llabs(dx) < std::llabs(dy)) b.x = a.x;
  else b.y = a.y;
  return b;
}

GroupPoint constrain_polyline(const std::vector<GroupPoint>& pts, GroupPoint b) {
  if (pts.empty()) return b;
  const GroupPoint a = pts.back();
  if (pts.size() == 1) return constrain_segment(a, b);
  // Each segment takes the other direction than the one before.
  const GroupPoint p = pts[pts.size() - 2];
  // A previous segment with equal x and different y was vertical, so this one becomes horizontal.
  // Otherwise, including a zero-length step, it becomes vertical.
  const bool last_vertical = p.x == a.x && p.y != a.y;
  if (last_vertical) b.y = a.y;
  else b.x = a.x;
  return b;
}

std::vector<GroupPoint> regular_polygon_points(GroupPoint c, GroupPoint b, int n, const Mat4& V, const Mat4& W,
                                               bool constrained) {
  n = std::clamp(n, 3, 996);
  if (constrained) b = constrain_segment(c, b);
  // The polygon is turned within the view space, so it lies square to the view, and d.z is carried
  // unchanged.
  const Vec3 vc = mat_apply(V, to_vec(c)), vb = mat_apply(V, to_vec(b));
  const Vec3 d = vb - vc;
  // Starting and ending at b gives n + 1 refs, a closed outline.
  std::vector<GroupPoint> out{b};
  for (int k = 1; k < n; ++k) {
    const double a = k * 6.283185307179586 / n;
    // The editor's z rotation: (x, y) -> (x cos a + y sin a, -x sin a + y cos a).
    const Vec3 r{d.x * std::cos(a) + d.y * std::sin(a), -d.x * std::sin(a) + d.y * std::cos(a), d.z};
    out.push_back(round_point(mat_apply(W, vc + r)));
  }
  out.push_back(b);
  return out;
}

std::vector<GroupPoint> box_points(GroupPoint a, GroupPoint b, const Mat4& V, const Mat4& W) {
  // All four corners take b's depth in view space.
  const Vec3 A = mat_apply(V, to_vec(a)), B = mat_apply(V, to_vec(b));
  std::vector<GroupPoint> out;
  for (Vec3 p : {Vec3{A.x, A.y, B.z}, Vec3{B.x, A.y, B.z}, Vec3{B.x, B.y, B.z}, Vec3{A.x, B.y, B.z}})
    out.push_back(round_point(mat_apply(W, p)));
  out.push_back(out[0]);
  return out;
}

void facing_fix(Database& db, Structure& s, const Mat4& V) {
  const Group& g = *db.working;
  if (s.is_instance() || s.ref_count() < 3) return;
  const Vec3 p0 = mat_apply(V, to_vec(point_of(g, s.refs[0].index)));
  const Vec3 p1 = mat_apply(V, to_vec(point_of(g, s.refs[1].index)));
  const Vec3 p2 = mat_apply(V, to_vec(point_of(g, s.refs[2].index)));
  if (faces_away(s, &p0, &p1, &p2)) db_reverse_struct(db, s);
}

bool peak_make(Database& db, Structure& base, const Mat4& V, bool culling) {
  if (base.is_instance() || base.ref_count() < 3) return false;
  const std::vector<GroupPoint> pts = outline_points(*db.working, base);
  // Each consecutive pair of refs with the apex forms a closed triangle. A closed square of 5 refs
  // gives 4 triangles, and an open outline gets no closing triangle.
  const GroupPoint apex = round_point(centroid(pts, base.closed()));
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    Structure* t = add_outline(db, {pts[k], pts[k + 1], apex, pts[k]});
    t->flags |= kHighlighted;
    if (culling) facing_fix(db, *t, V);
  }
  db_erase_structure(db, base);
  group_compact(db, *db.working);
  return true;
}

bool mesh_make(Database& db, Structure& base, int n) {
  // Five refs means at least a closed quadrilateral. Only the first three points are used: P1 is
  // the corner, and P0 and P2 are its neighbours.
  if (base.is_instance() || base.ref_count() < 5) return false;
  // n below 2 falls back to 10 cells per side, capped at kMaxMeshCells. n = 10 gives 100 cells,
  // each cut into 4 triangles about its centre, so 400 triangles.
  if (n < 2) n = 10;
  n = std::min(n, kMaxMeshCells);
  const Group& g = *db.working;
  const Vec3 P0 = to_vec(point_of(g, base.refs[0].index)), P1 = to_vec(point_of(g, base.refs[1].index)),
             P2 = to_vec(point_of(g, base.refs[2].index));
  // at(i, j) is the point i/n of the way from P1 toward P0 and j/n of the way toward P2, so the
  // grid fills the parallelogram on those edges.
  auto at = [&](double i, double j) { return round_point(P1 + (P0 - P1) * (i / n) + (P2 - P1) * (j / n)); };
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const GroupPoint c[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      const GroupPoint centre = at(i + 0.5, j + 0.5);
      for (int k = 0; k < 4; ++k) {
        Structure* t = add_outline(db, {c[k], c[(k + 1) % 4], centre, c[k]});
        t->flags |= kHighlighted;
      }
    }
  db_erase_structure(db, base);
  group_compact(db, *db.working);
  return true;
}

bool extrude_make(Database& db, Structure& path, Structure& object, const Mat4& to_user) {
  if (path.is_instance() || object.is_instance() || path.ref_count() < 2 || object.ref_count() < 3 ||
      &path == &object)
    return false;
  Group& outer = *db.working;
  const std::vector<GroupPoint> P = outline_points(outer, path);
  std::vector<GroupPoint> section = outline_points(outer, object);
  const bool closed = object.closed();
  const size_t n = section.size();
  Group* sub = group_create(db, outer, "EXTRUSION*");
  // A failed group creation returns before anything has changed.
  if (!sub) return false;
  db.working = sub;
  Structure* first = add_outline(db, section);
  Structure* current = first;
  int32_t at = -1;
  for (size_t i = 0; i + 1 < P.size(); ++i) {
    const Vec3 c = centroid(section, closed);
    if (i == 0) {
      // The subgroup's origin is the first section's centroid. Its insertion point is added to the
      // outer group, so working is swapped out for that call.
      sub->origin = round_point(c);
      db.working = &outer;
      at = group_group_add_point(db, sub->origin.x, sub->origin.y, sub->origin.z, true);
      db.working = sub;
    }
    // The path step is mapped by to_user's linear part and read in each point's own frame. x
    // points out from the centroid, y lies in the section's plane, and z runs along its normal. So
    // d = (0, 0, 10) pushes every point 10 along the normal.
    const Vec3 d = mat_apply_linear(to_user, to_vec(P[i + 1]) - to_vec(P[i]));
    std::vector<GroupPoint> next(n);
    for (size_t k = 0; k < n; ++k) {
      // A closed section's last ref repeats its first point.
      if (closed && k == n - 1) {
        next[k] = next[0];
        continue;
      }
      const Vec3 p = to_vec(section[k]), q = to_vec(section[(k + 1) % n]);
      const Vec3 gv = unit_vector(p - c), h = unit_vector(q - c);
      const Vec3 nrm = unit_vector(cross(gv, h)), h2 = unit_vector(cross(gv, nrm));
      next[k] = round_point(p + gv * d.x + h2 * d.y + nrm * d.z);
    }
    Structure* made = add_outline(db, next);
    sides(db, section, next);
    // Only the first and last sections stay as caps. Each intermediate one is erased once its
    // sides exist.
    if (current != first) db_erase_structure(db, *current);
    current = made;
    section = next;
  }
  generator_finish(db, outer, *sub, first, at);
  db_erase_structure(db, object);
  group_compact(db, outer);
  highlights_clear(outer);
  group_extents(outer);
  return true;
}

bool pipe_make(Database& db, Structure& path, Structure& object, Vec3 view_dir) {
  if (path.is_instance() || object.is_instance() || path.ref_count() < 2 || object.ref_count() < 2 ||
      &path == &object)
    return false;
  Group& outer = *db.working;
  // Repeated path points would give segments without a direction.
  std::vector<GroupPoint> P;
  // Consecutive equal path points are dropped.
  for (const GroupPoint& p : outline_points(outer, path))
    if (P.empty() || !(P.back() == p)) P.push_back(p);
  if (P.size() < 2) return false;
  const std::vector<GroupPoint> obj = outline_points(outer, object);
  const Vec3 P0 = to_vec(P[0]);
  const Vec3 d = unit_vector(to_vec(P[1]) - P0);
  std::vector<GroupPoint> section;
  // A flat section of three or more points is turned square to the first segment. A two-point
  // object becomes a segment of its length laid across the path, square to both the path and the
  // view direction.
  if (obj.size() > 2) {
    const Vec3 c = centroid(obj, object.closed());
    const Vec3 nrm = unit_vector(cross(to_vec(obj[0]) - c, to_vec(obj[1]) - c));
    // The normal is brought onto the path's line by the smaller turn, toward
    // d or -d, so that the section stands square to the path.
    const Vec3 target = dot(nrm, d) < 0 ? d * -1.0 : d;
    const Vec3 axis = cross(nrm, target);
    // The cross product's length is the sine of the angle between the unit vectors, so asin gives
    // at most 90 degrees. The min guards against rounding above 1. Turns under one degree are
    // skipped.
    const double angle = std::asin(std::min(1.0, length(axis)));
    const bool turned = angle > 0.017453292519943295;
    const Vec3 k = unit_vector(axis);
    for (const GroupPoint& p : obj) {
      const Vec3 r = to_vec(p) - c;
      section.push_back(round_point(P0 + (turned ? turn(r, k, angle) : r)));
    }
  } else {
    const double half = length(to_vec(obj[1]) - to_vec(obj[0])) / 2;
    const Vec3 across = unit_vector(cross(d, view_dir));
    section = {round_point(P0 - across * half), round_point(P0 + across * half)};
  }
  Group* sub = group_create(db, outer, "PIPE*");
  if (!sub) return false;
  // The insertion point is added while working is still the outer group, before the switch.
  sub->origin = P[0];
  const int32_t at = group_group_add_point(db, P[0].x, P[0].y, P[0].z, true);
  db.working = sub;
  Structure* first = add_outline(db, section);
  Structure* current = first;
  for (size_t k = 1; k < P.size(); ++k) {
    const Vec3 seg = to_vec(P[k]) - to_vec(P[k - 1]);
    const Vec3 din = unit_vector(seg);
    // The joint plane through P[k] has the sum of the incoming and outgoing unit directions as its
    // normal, which halves the bend. At the last point it is square to the last segment.
    const Vec3 N = k + 1 < P.size() ? din + unit_vector(to_vec(P[k + 1]) - to_vec(P[k])) : din;
    const double along = dot(seg, N);
    std::vector<GroupPoint> next;
    for (const GroupPoint& q : section) {
      const Vec3 p = to_vec(q);
      // A joint plane parallel to the movement is never met: the points
      // move by the whole segment instead.
      const double t = std::fabs(along) < 1e-9 ? 1.0 : dot(to_vec(P[k]) - p, N) / along;
      next.push_back(round_point(p + seg * t));
    }
    Structure* made = add_outline(db, next);
    sides(db, section, next);
    if (current != first) db_erase_structure(db, *current);
    current = made;
    section = next;
  }
  generator_finish(db, outer, *sub, first, at);
  // Unlike extrude, the pipe keeps the object outline.
  group_compact(db, outer);
  highlights_clear(outer);
  group_extents(outer);
  return true;
}

bool texture_apply(Database& db, Structure& s, int method, int32_t scale1000) {
  if (s.is_instance()) return false;
  Texture* t = db.current_texture;
  // Method 0 removes the texture and clears every ref's coordinates, and needs no current texture.
  if (method == 0) {
    structure_set_texture(s, nullptr);
    s.texture_mode = 0;
    s.texture_param = 0;
    for (PointRef& r : s.refs) r.u = r.v = 0;
    return true;
  }
  if (!t) return false;
  if (method == 1) {
    // Method 1 pins a closed quadrilateral's corners to the texture's corners. A 64 x 32 texture
    // gives (0,31), (63,31), (63,0), (0,0) and back to (0,31).
    if (s.ref_count() != 5 || !s.closed()) return false;
    structure_set_texture(s, t);
    s.texture_mode = 1;
    s.texture_param = 0;
    const int32_t W = t->width - 1, H = t->height - 1;
    const int32_t uv[5][2] = {{0, H}, {W, H}, {W, 0}, {0, 0}, {0, H}};
    for (size_t i = 0; i < 5; ++i) {
      s.refs[i].u = uv[i][0];
      s.refs[i].v = uv[i][1];
    }
    return true;
  }
  if (s.ref_count() <= 3) return false;
  structure_set_texture(s, t);
  s.texture_mode = 3;
  // The stored parameter is scale1000 + 1, clamped to int32.
  s.texture_param = int32_t(std::clamp<int64_t>(int64_t(scale1000) + 1, INT32_MIN, INT32_MAX));
  const Group& g = *db.working;
  const Vec3 p0 = to_vec(point_of(g, s.refs[0].index)), p1 = to_vec(point_of(g, s.refs[1].index)),
             p2 = to_vec(point_of(g, s.refs[2].index));
  // R turns the normal of the first three points onto +z, turning about the horizontal axis (n.y,
  // -n.x, 0) by acos(n.z). The rotated x and y then serve as planar u and v.
  const Vec3 n = unit_vector(cross(p1 - p0, p2 - p1));
  const double a = std::acos(std::clamp(n.z, -1.0, 1.0));
  Mat4 R = mat_identity();
  if (std::fabs(a) > 0.00001) {
    const Vec3 k = unit_vector({n.y, -n.x, 0});
    // Rodrigues' rotation as a matrix.
    const double c = std::cos(a), sn = std::sin(a), v = 1 - c;
    R.m = {{{c + k.x * k.x * v, k.x * k.y * v - k.z * sn, k.x * k.z * v + k.y * sn, 0},
            {k.y * k.x * v + k.z * sn, c + k.y * k.y * v, k.y * k.z * v - k.x * sn, 0},
            {k.z * k.x * v - k.y * sn, k.z * k.y * v + k.x * sn, c + k.z * k.z * v, 0},
            {0, 0, 0, 1}}};
  }
  for (PointRef& r : s.refs) {
    const Vec3 p = mat_apply(R, to_vec(point_of(g, r.index)));
    // u = param · x / 65536000: with scale1000 = 999, param is 1000 and x = 131072 gives u = 2.
    r.u = trunc_saturate(double(s.texture_param) * p.x / 65536000.0);
    r.v = trunc_saturate(double(s.texture_param) * p.y / 65536000.0);
  }
  return true;
}

std::vector<GroupPoint> decal_points(GroupPoint a, GroupPoint b, const Texture& t, const Mat4& V, const Mat4& W) {
  const Vec3 A = mat_apply(V, to_vec(a));
  Vec3 B = mat_apply(V, to_vec(b));
  // b is brought to a's depth, so the decal lies square to the view.
  B.z = A.z;
  const Vec3 d = B - A;
  const double ratio = t.width > 0 ? double(t.height) / t.width : 1.0;
  // e lies square to d in the view plane, with length |d| times height over width. The rectangle
  // centred on a spans ±d and ±e. A 64 x 32 texture with |d| = 100 gives 200 x 100.
  const Vec3 e = unit_vector(cross(d, {0, 0, 1})) * (length(d) * ratio);
  std::vector<GroupPoint> out;
  for (Vec3 p : {A + d + e, A + d - e, A - d - e, A - d + e}) out.push_back(round_point(mat_apply(W, p)));
  out.push_back(out[0]);
  return out;
}

void marks_toggle_box(const Group& g, std::vector<bool>& marks, Vec3 a, Vec3 b, const Mat4& V) {
  // Growing the marks keeps existing marks. Points inside the box flip, so a second box over the
  // same points unmarks them. a and b are compared in V's space.
  marks.resize(g.points.size(), false);
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  for (size_t i = 0; i < g.points.size(); ++i) {
    const Vec3 p = mat_apply(V, to_vec(g.points[i]));
    if (p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1) marks[i] = !marks[i];
  }
}

bool structure_marked(const Structure& s, const std::vector<bool>& marks) {
  auto marked = [&](int32_t i) { return i >= 0 && size_t(i) < marks.size() && marks[size_t(i)]; };
  // An instance counts as marked by its insertion point. An outline counts only if every ref is
  // marked, and one without refs never counts.
  if (s.is_instance()) return marked(s.instance->at);
  if (s.refs.empty()) return false;
  return std::all_of(s.refs.begin(), s.refs.end(), [&](const PointRef& r) { return marked(r.index); });
}

void marks_highlight(Group& g, const std::vector<bool>& marks) {
  auto marked = [&](int32_t i) { return i >= 0 && size_t(i) < marks.size() && marks[size_t(i)]; };
  for (auto& s : g.structures) {
    // Highlighting needs just one marked point, unlike structure_marked, which needs all.
    const bool any = s->is_instance() ? marked(s->instance->at)
                                      : std::any_of(s->refs.begin(), s->refs.end(),
                                                    [&](const PointRef& r) { return marked(r.index); });
    if (any) s->flags |= kHighlighted;
    else s->flags &= ~kHighlighted;
  }
}

void rotate_input(const std::string& text, double* degrees, int* copies, bool* clamped) {
  // Text such as "45,3" gives 45 degrees and 3 copies. An angle that reads as zero, or no number
  // at all, becomes 90, and a missing or non-positive count becomes 1. clamped reports a count cut
  // to kMaxRotateCopies.
  double a = std::strtod(text.c_str(), nullptr);
  if (!std::isfinite(a) || a == 0) a = 90;
  int32_t c = 0;
  if (const size_t comma = text.find(','); comma != std::string::npos) {
    const std::string rest = text.substr(comma + 1);
    c = int32_t(std::clamp<long long>(std::strtoll(rest.c_str(), nullptr, 10), INT32_MIN, INT32_MAX));
  }
  if (c <= 0) c = 1;
  *clamped = c > kMaxRotateCopies;
  *degrees = a;
  *copies = std::min<int>(c, kMaxRotateCopies);
}

void rotate_copies(Database& db, const Structure& s, GroupPoint a, GroupPoint b, double degrees, int count) {
  const Vec3 origin = to_vec(a), k = unit_vector(to_vec(b) - origin);
  Group& g = *db.working;
  if (s.is_instance()) {
    if (!g.valid_point(s.instance->at)) return;
    // Each copy turns the previous one further, so 90 degrees and 3 copies land at 90, 180 and
    // 270.
    Vec3 p = to_vec(g.points[size_t(s.instance->at)]);
    for (int i = 0; i < count; ++i) {
      p = origin + turn(p - origin, k, degrees * kDegree);
      InstanceRecord r = *s.instance;
      const GroupPoint q = round_point(p);
      r.at = group_group_add_point(db, q.x, q.y, q.z, true);
      group_add_instance(db, r, s.name)->colour = s.colour;
    }
    return;
  }
  // Points are carried as doubles between copies so rounding does not build up turn after turn.
  std::vector<Vec3> pts;
  for (const PointRef& r : s.refs) pts.push_back(to_vec(point_of(g, r.index)));
  for (int i = 0; i < count; ++i) {
    std::vector<GroupPoint> q;
    for (Vec3& p : pts) {
      p = origin + turn(p - origin, k, degrees * kDegree);
      q.push_back(round_point(p));
    }
    Structure* c = add_outline(db, q);
    c->colour = s.colour;
    db_name_set(db, *c, s.name);
    for (size_t j = 0; j < c->refs.size(); ++j) {
      c->refs[j].u = s.refs[j].u;
      c->refs[j].v = s.refs[j].v;
    }
    structure_set_texture(*c, s.texture);
    c->texture_mode = s.texture_mode;
    c->texture_param = s.texture_param;
  }
}

}  // namespace vokedit
