/*
 * Keeps the editor's per-view geometry: views_init sets frame colours and area limits, views_quad
 * or view_single places views 1-4 inside view 0's rectangle, and views_update caches each view's
 * V, W and depth. Those cached matrices go stale whenever zoom, pan, the user coordinate system,
 * the iso angles or the layout change, so views_update must run after any of them; fit_box,
 * view_single and ucs_from_points do not call it. The cursor functions map a mouse pixel back
 * through W at the view's stored depth, optionally snap it in user coordinates, and map it back to
 * world.
 */
#include "vokedit/view/views.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vokedit {

void views_init(ViewState& vs, const ScreenLayout& l) {
  // Indexed by view id: the whole area and the iso view get 15, plan 1, side 2, front 4.
  static constexpr int kFrame[5] = {15, 1, 2, 4, 15};
  for (int i = 0; i < 5; ++i) vs.views[size_t(i)].frame_colour = kFrame[i];
  View& all = vs.views[0];
  all.cx = l.centre_x;
  all.cy = l.centre_y;
  all.hw = l.half_width;
  all.hh = l.half_height;
  for (View& v : vs.views) {
    v.area_top = kViewTop;
    v.area_bottom = l.bar_top - 1;
  }
  views_quad(vs);
  vs.active = kViewPlan;
  views_update(vs);
}

void views_quad(ViewState& vs) {
  const View& a = vs.views[0];
  // Each quadrant gets half of view 0's half extents; the right column sits one pixel right and
  // the top row one pixel up. For example, hw 160 and hh 100 give q 80 and r 50, and the plan view
  // is centred at (cx-80, cy-51).
  const int q = a.hw / 2, r = a.hh / 2;
  const int centres[4][2] = {{a.cx - q, a.cy - r - 1}, {a.cx + q + 1, a.cy - r - 1}, {a.cx - q, a.cy + r},
                             {a.cx + q + 1, a.cy + r}};
  for (int i = 1; i <= 4; ++i) {
    View& v = vs.views[size_t(i)];
    v.cx = centres[i - 1][0];
    v.cy = centres[i - 1][1];
    v.hw = q;
    v.hh = r;
    v.shown = 1;
  }
  vs.single = false;
}

void view_single(ViewState& vs, int n) {
  // An out-of-range n leaves the layout and the active view unchanged.
  if (n < 1 || n > 4) return;
  // Hiding the others also means view_at can only ever return n.
  for (int i = 1; i <= 4; ++i) vs.views[size_t(i)].shown = 0;
  View& v = vs.views[size_t(n)];
  const View& a = vs.views[0];
  v.cx = a.cx;
  v.cy = a.cy;
  v.hw = a.hw;
  v.hh = a.hh;
  v.shown = 1;
  vs.active = n;
  vs.single = true;
}

// Plan (and any id not listed, including 0) is the identity; iso applies the front orientation
// first, then iso_a about y, then iso_b about x.
Mat4 view_orientation(const ViewState& vs, int n) {
  switch (n) {
    case kViewSide: return mat_rotate_y(-kPi / 2);
    case kViewFront: return mat_rotate_x(-kPi / 2);
    case kViewIso: return mat_mul(mat_rotate_x(vs.iso_b), mat_mul(mat_rotate_y(vs.iso_a), mat_rotate_x(-kPi / 2)));
    default: return mat_identity();
  }
}

// Uses only the upper-left 3x3, so it suits direction vectors, which a translation must not move.
Vec3 mat_apply_linear(const Mat4& m, Vec3 v) {
  return {m.m[0][0] * v.x + m.m[0][1] * v.y + m.m[0][2] * v.z, m.m[1][0] * v.x + m.m[1][1] * v.y + m.m[1][2] * v.z,
          m.m[2][0] * v.x + m.m[2][1] * v.y + m.m[2][2] * v.z};
}

// Inverts the 3x3 part by cofactors divided by the determinant expanded along the first row, then
// sets the new translation to minus that inverse applied to the old translation column.
Mat4 mat_affine_inverse(const Mat4& m) {
  const auto& a = m.m;
  const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  if (det == 0 || !std::isfinite(det)) return mat_identity();
  Mat4 r = mat_identity();
  auto& b = r.m;
  b[0][0] = c00 / det;
  b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
  b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  b[1][0] = c01 / det;
  b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
  b[2][0] = c02 / det;
  b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
  b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  for (int i = 0; i < 3; ++i)
    b[size_t(i)][3] = -(b[size_t(i)][0] * a[0][3] + b[size_t(i)][1] * a[1][3] + b[size_t(i)][2] * a[2][3]);
  return r;
}

namespace {

Vec3 vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }
GroupPoint rounded(Vec3 v) { return {round_saturate(v.x), round_saturate(v.y), round_saturate(v.z)}; }

// The rotation part of the user coordinate system: the pan centre stays the
// world point at every view's centre whatever the user origin.
Mat4 user_rotation(const ViewState& vs) {
  Mat4 r = vs.to_user;
  for (int i = 0; i < 3; ++i) r.m[size_t(i)][3] = 0;
  return r;
}

}  // namespace

void views_update(ViewState& vs) {
  for (int n = 1; n <= 4; ++n) {
    View& v = vs.views[size_t(n)];
    // Pixels per coordinate unit: a view 320 pixels wide (hw 160) gets exactly zoom, so at the
    // default zoom 0.001 one pixel spans 1000 units.
    const double s = v.hw * vs.zoom * 2 / 320;
    // Applied right to left: subtract the pan, rotate into the user axes, orient the view, scale,
    // then move to the view's centre in pixels; view 0 gets no matrices.
    Mat4 m = mat_translate(vs.pan * -1.0);
    m = mat_mul(user_rotation(vs), m);
    m = mat_mul(view_orientation(vs, n), m);
    m = mat_mul(mat_scale({s, s, s}), m);
    m = mat_mul(mat_translate({double(v.cx), double(v.cy), 0}), m);
    v.V = m;
    v.W = mat_affine_inverse(m);
    // The cursor's screen depth; cursor_from_mouse unprojects at this depth, so mouse picks stay
    // in the plane through the cursor.
    v.depth = round_saturate(mat_apply(v.V, vec(vs.cursor)).z);
  }
}

void zoom_set(ViewState& vs, double z) {
  // NaN or infinity leaves the zoom as it was.
  if (!std::isfinite(z)) return;
  vs.zoom = std::clamp(z, kZoomMin, kZoomMax);
}

int64_t snap_step(int32_t mouse_snap, double unit_factor) {
  // Rounds half up: mouse snap 10 with factor 2.54 gives trunc(25.9) = 25.
  double c = std::trunc(double(mouse_snap) * unit_factor + 0.5);
  // Written as !(c >= 1) so that NaN also yields 1.
  if (!(c >= 1)) return 1;
  return c > 2147483647.0 ? 2147483647 : int64_t(c);
}

// d is v's distance past the last grid line on r's side; v moves back by d onto that line, then
// one step c away when d exceeds c/2 (integer halving). With r 0 and c 5, 17 gives 15 and 18 gives
// 20; -18 gives -20.
double snap_value(double v, double r, int64_t c) {
  const double cd = double(c);
  const double d = std::fmod(std::fabs(v - r), cd);
  const double toward = v > r ? -1 : 1;
  v += toward * d;
  if (d > double(c / 2)) v -= toward * cd;
  return v;
}

int view_at(const ViewState& vs, int x, int y) {
  for (int n = 1; n <= 4; ++n) {
    const View& v = vs.views[size_t(n)];
    // The first shown view in id order wins; 0 means no view was hit.
    if (v.shown && v.rect().contains(x, y)) return n;
  }
  return 0;
}

void cursor_from_mouse(ViewState& vs, int x, int y, int32_t mouse_snap, double unit_factor) {
  // A point outside every shown view keeps the previous active view.
  if (int n = view_at(vs, x, y)) vs.active = n;
  const View& v = vs.views[size_t(vs.active)];
  vs.raw = rounded(mat_apply(v.W, {double(x), double(y), double(v.depth)}));
  if (!vs.snapping) {
    vs.cursor = vs.raw;
    return;
  }
  const int64_t c = snap_step(mouse_snap, unit_factor);
  // Snapping works in user coordinates against the reference point, or against the world origin
  // when there is none.
  Vec3 p = mat_apply(vs.to_user, vec(vs.raw));
  const Vec3 r = mat_apply(vs.to_user, vs.has_reference ? vec(vs.reference) : Vec3{});
  p = {snap_value(p.x, r.x, c), snap_value(p.y, r.y, c), snap_value(p.z, r.z, c)};
  // The snapped user point is taken back to world and rounded; raw keeps the unsnapped position.
  vs.cursor = rounded(mat_apply(vs.to_world, p));
}

void cursor_step(ViewState& vs, int axis, double step) {
  Vec3 d{axis == 0 ? step : 0, axis == 1 ? step : 0, axis == 2 ? step : 0};
  // Only to_world's linear part moves the cursor, so the user origin does not shift it.
  vs.cursor = rounded(vec(vs.cursor) + mat_apply_linear(vs.to_world, d));
}

bool fit_box(ViewState& vs, Vec3 a, Vec3 b) {
  const View& v = vs.views[size_t(vs.active)];
  double lo_x = 0, hi_x = 0, lo_y = 0, hi_y = 0;
  for (int k = 0; k < 8; ++k) {
    // Bit k of the corner index picks b over a per axis, visiting all eight box corners.
    Vec3 s = mat_apply(v.V, {k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
    if (k == 0 || s.x < lo_x) lo_x = s.x;
    if (k == 0 || s.x > hi_x) hi_x = s.x;
    if (k == 0 || s.y < lo_y) lo_y = s.y;
    if (k == 0 || s.y > hi_y) hi_y = s.y;
  }
  const double w = hi_x - lo_x, h = hi_y - lo_y;
  // Below a thousandth of a pixel a box has no extent worth fitting.
  const bool has_w = w > 1e-3, has_h = h > 1e-3;
  if (!has_w && !has_h) return false;
  double f = 0;
  // Factor that makes the box fill the view: a screen width of 400 in a view with hw 100 gives
  // 0.5.
  if (has_w) f = 2.0 * v.hw / w;
  // With both extents, the tighter one wins; with one, it alone decides.
  if (has_h) f = has_w ? std::min(f, 2.0 * v.hh / h) : 2.0 * v.hh / h;
  vs.pan = (a + b) * 0.5;
  // Screen extents scale with zoom, so multiplying by f fits the box; 0.95 leaves a margin.
  zoom_set(vs, vs.zoom * 0.95 * f);
  return true;
}

// One pixel inside the smaller half extent.
int iso_dial_radius(const View& v) { return std::min(v.hw, v.hh) - 1; }

void iso_marker(double R, double a, double b, double* dx, double* dy) {
  // b maps linearly onto the radius: -pi/2 gives R/10 and pi/2 gives R; for R 100 and b 0, rho is
  // 55. a is measured from the screen y axis.
  const double rho = R / 10 + (b + kPi / 2) * (R - R / 10) / kPi;
  *dx = rho * std::sin(a);
  *dy = rho * std::cos(a);
}

void iso_from_click(double R, double dx, double dy, double* a, double* b) {
  const double d = std::sqrt(dx * dx + dy * dy);
  // Inverse of iso_marker's radius mapping, clamped to [-pi/2, pi/2].
  double nb = (d - R / 10) * kPi / (R - R / 10) - kPi / 2;
  const double half = 1.5707963267948966;
  bool raised = false;
  if (nb < -half) {
    nb = -half;
    raised = true;
  }
  if (nb > half) nb = half;
  *b = nb;
  // A click inside the inner R/10 circle sets b to its lowest value and leaves a untouched.
  if (!raised) *a = std::atan2(dx, dy);
}

bool ucs_from_points(ViewState& vs, Vec3 rightmost, Vec3 origin, Vec3 third) {
  const Vec3 x = unit_vector(rightmost - origin);
  const Vec3 t = third - origin;
  const Vec3 c = cross(x, t);
  // Collinear within rounding: no plane to take the axes from.
  if (length(x) == 0 || !(length(c) > 1e-9 * length(t))) return false;
  const Vec3 z = unit_vector(c);
  // z cross x completes a right-handed orthonormal set, so y needs no normalising.
  const Vec3 y = cross(z, x);
  Mat4 rot = mat_identity();
  const Vec3 axes[3] = {x, y, z};
  // The rows hold the user axes in world coordinates, so rot applied to p - origin gives user
  // coordinates.
  for (int i = 0; i < 3; ++i) {
    rot.m[size_t(i)][0] = axes[i].x;
    rot.m[size_t(i)][1] = axes[i].y;
    rot.m[size_t(i)][2] = axes[i].z;
  }
  vs.to_user = mat_mul(rot, mat_translate(origin * -1.0));
  vs.to_world = mat_affine_inverse(vs.to_user);
  return true;
}

void ucs_reset(ViewState& vs) {
  vs.to_user = mat_identity();
  vs.to_world = mat_identity();
}

}  // namespace vokedit
