// The editor's four views (plan, side, front, isometric) over the view area,
// with view 0 standing for the whole area: their world-to-screen matrices,
// the 3D cursor with snapping, zooming, panning and box fitting. No drawing.
#pragma once
#include <array>
#include <cstdint>

#include "vokedit/db/database.h"
#include "vokedit/db/geometry.h"
#include "vokedit/shell/layout.h"

namespace vokedit {

enum ViewId { kViewAll = 0, kViewPlan = 1, kViewSide = 2, kViewFront = 3, kViewIso = 4 };

struct View {
  int frame_colour = 15;
  int cx = 0, cy = 0, hw = 0, hh = 0;
  int shown = 0;
  int depth = 0;
  Mat4 V = mat_identity();  // world to screen x, y (pixels) and depth
  Mat4 W = mat_identity();  // screen to world
  // The rows of the view area: the quad layout's outer edges would reach one
  // row into the prompt line and the colour bar.
  int area_top = 0, area_bottom = 1 << 20;
  Rect rect() const {
    return {cx - hw, cy - hh < area_top ? area_top : cy - hh, cx + hw, cy + hh > area_bottom ? area_bottom : cy + hh};
  }
};

// The zoom stays within this range, so that V always has an inverse and the
// cursor stays a number: at the smallest zoom the whole coordinate range fits
// a view, at the largest one unit spans some thousand pixels.
inline constexpr double kZoomMin = 1e-7, kZoomMax = 1e3;
inline constexpr double kPi = 3.14159265358979323846;

struct ViewState {
  std::array<View, 5> views{};
  int active = kViewPlan;
  bool single = false;
  double zoom = 0.001;
  Vec3 pan;
  Mat4 to_user = mat_identity(), to_world = mat_identity();
  double iso_a = 1.0471975511965976, iso_b = 0.5235987755982988;
  GroupPoint cursor, raw, last_click;
  bool has_reference = false;
  GroupPoint reference;
  bool snapping = true;
  double key_step = 5.0;
};

// The views over a freshly laid out screen: frame colours, the quad layout,
// the plan view active.
void views_init(ViewState& vs, const ScreenLayout& l);
void views_quad(ViewState& vs);
void view_single(ViewState& vs, int n);
// V and W of views 1-4 and each view's depth from the cursor.
void views_update(ViewState& vs);
// The orientation R of a view.
Mat4 view_orientation(const ViewState& vs, int n);

// Inverse of an affine matrix (last row 0 0 0 1); the identity when singular.
Mat4 mat_affine_inverse(const Mat4& m);
Vec3 mat_apply_linear(const Mat4& m, Vec3 v);  // without the translation

void zoom_set(ViewState& vs, double z);

// The snap step c for a mouse snap and unit factor: truncated after + 0.5, at
// least 1.
int64_t snap_step(int32_t mouse_snap, double unit_factor);
// One coordinate snapped against the reference coordinate r.
double snap_value(double v, double r, int64_t c);

// The view whose rectangle holds (x, y) (shown views only), or 0.
int view_at(const ViewState& vs, int x, int y);
// Cursor from the mouse at (x, y) in the active view (made active first when
// the point lies in another shown view).
void cursor_from_mouse(ViewState& vs, int x, int y, int32_t mouse_snap, double unit_factor);
// The cursor moved by a step along a user axis (0 x, 1 y, 2 z), step in
// coordinate units.
void cursor_step(ViewState& vs, int axis, double step);

// Fits a world box in the active view; false (nothing changed) when it has
// no extent on screen.
bool fit_box(ViewState& vs, Vec3 a, Vec3 b);

// The isometric dial of the active view: outer radius, the marker's offset
// from the centre for the present angles, and the angles a click sets.
int iso_dial_radius(const View& v);
void iso_marker(double R, double a, double b, double* dx, double* dy);
void iso_from_click(double R, double dx, double dy, double* a, double* b);

// The user coordinate system from three points (origin o, rightmost r,
// third t): x = unit(r - o), z = unit(x * (t - o)), y = z * x. False when the
// points are collinear (nothing changes).
bool ucs_from_points(ViewState& vs, Vec3 rightmost, Vec3 origin, Vec3 third);
void ucs_reset(ViewState& vs);

}  // namespace vokedit
