// What every view shows under the structures: its clear area, the grid of the
// plan view, the frame and the view's name.
#include <cmath>
#include <cstdio>

#include "platform/video.h"
#include "vokedit/view/render.h"

namespace vokedit {

// Clips the segment to the rectangle by the parametric method: each of the four edges gives p and
// q, a zero p means the segment runs parallel to that edge and is rejected if it lies outside,
// entering edges raise t0, leaving edges lower t1, and crossing limits mean a miss; non-finite
// input returns false and leaves the coordinates untouched.
bool clip_line(double& x1, double& y1, double& x2, double& y2, const Rect& clip) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - clip.left, clip.right - x1, y1 - clip.top, clip.bottom - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      if (t > t1) return false;
      if (t > t0) t0 = t;
    } else {
      if (t < t0) return false;
      if (t < t1) t1 = t;
    }
  }
  // The start is saved because x1 and y1 are overwritten before the end point is computed from
  // them.
  const double ox = x1, oy = y1;
  x1 = ox + t0 * dx;
  y1 = oy + t0 * dy;
  x2 = ox + t1 * dx;
  y2 = oy + t1 * dy;
  return true;
}

// Gives the smallest and largest pixel gap accepted between grid lines; with half_width 160, side
// mode accepts 25 to 1760 and other modes 5 to 320.
void grid_limits(int mode, int half_width, double* lower, double* upper) {
  if (mode == kGridSide) {
    *lower = 25;
    *upper = 11.0 * half_width;
  } else {
    *lower = 5;
    *upper = 2.0 * half_width;
  }
}

// Tries powers of ten from 1e-7 upward and returns the first whose gap is above twice lower and
// below upper; with 3 pixels per unit, lower 5 and upper 320, spacing 1 gives 3 and spacing 10
// gives 30, so 10 is returned.
double grid_auto_spacing(double pixels_per_unit, double lower, double upper) {
  if (!(pixels_per_unit > 0) || !std::isfinite(pixels_per_unit)) return 0;
  double spacing = 0.0000001;
  for (int i = 0; i < 40; ++i, spacing *= 10) {
    const double g = spacing * pixels_per_unit;
    if (g > 2 * lower && g < upper) return spacing;
    if (g >= upper) return 0;  // larger spacings only grow: nothing fits
  }
  return 0;
}

void Renderer::grid(const ViewState& vs, const View& v, const RenderSettings& rs) {
  // A nonzero grid_colour overrides the per-mode colour and is masked to a byte.
  static constexpr int kModeColour[4] = {0, 14, 15, 1};
  const int colour = rs.grid_colour ? rs.grid_colour & 255 : kModeColour[rs.grid_mode & 3];
  // Pixels per world unit; with hw 160 and zoom 1, s is 1.
  const double s = v.hw * vs.zoom * 2 / 320;
  double lower, upper;
  grid_limits(rs.grid_mode, v.hw, &lower, &upper);
  double spacing = rs.grid_spacing > 0 ? rs.grid_spacing : grid_auto_spacing(s * rs.unit_factor, lower, upper);
  const double g = spacing * rs.unit_factor * s;
  const Rect r = v.rect();
  // An explicit spacing is checked against the same limits as the automatic one, so a gap that is
  // too dense or too sparse shows the message and draws no grid.
  if (!(spacing > 0) || !(g > lower && g < upper)) {
    std::snprintf(grid_text_, sizeof grid_text_, "GRID DECLUTTERED");
  } else {
    std::snprintf(grid_text_, sizeof grid_text_, "1:%g%s", spacing, rs.unit_name);
    // Grid positions in the plan view's screen: the user axes turned with the
    // user coordinate system, the pan centre at the view's centre.
    Mat4 rot = vs.to_user;
    for (int i = 0; i < 3; ++i) rot.m[size_t(i)][3] = 0;
    const Vec3 pu = mat_apply(rot, vs.pan);
    const double step = spacing * rs.unit_factor;
    // Index of the first line at or past the view's leading edge; with pu.x 7, hw 160, s 1 and
    // step 10 it is ceil(-15.3) = -15, which lands at cx - 157.
    auto first = [&](double centre, int half) { return std::ceil((centre - half / s) / step); };
    const double kx = first(pu.x, v.hw), ky = first(pu.y, v.hh);
    auto sx = [&](double k) { return int(std::lround(v.cx + s * (k * step - pu.x))); };
    auto sy = [&](double k) { return int(std::lround(v.cy + s * (k * step - pu.y))); };
    for (double i = kx;; i += 1) {
      const int x = sx(i);
      if (x > r.right) break;
      // Rounding can put a line just outside the edge, so it is skipped rather than ending the
      // loop.
      if (x < r.left) continue;
      // Full mode draws whole lines, side mode draws 5-pixel ticks on both edges, and dot mode
      // puts one pixel at each crossing.
      if (rs.grid_mode == kGridFull) {
        platform::DrawLine(x, r.top, x, r.bottom + 1, colour);
      } else if (rs.grid_mode == kGridSide) {
        platform::DrawLine(x, r.top, x, r.top + 5, colour);
        platform::DrawLine(x, r.bottom, x, r.bottom - 5, colour);
      } else {
        for (double j = ky;; j += 1) {
          const int y = sy(j);
          if (y > r.bottom) break;
          if (y >= r.top) platform::PutPixel(x, y, colour);
        }
      }
    }
    // Dots were already placed in the column loop, so only lines and ticks need a row pass.
    if (rs.grid_mode != kGridDots)
      for (double j = ky;; j += 1) {
        const int y = sy(j);
        if (y > r.bottom) break;
        if (y < r.top) continue;
        if (rs.grid_mode == kGridFull) {
          platform::DrawLine(r.left, y, r.right + 1, y, colour);
        } else {
          platform::DrawLine(r.left, y, r.left + 5, y, colour);
          platform::DrawLine(r.right, y, r.right - 5, y, colour);
        }
      }
  }
  // The label is drawn whether it holds the ratio or the declutter message.
  stroke_text_screen(v, grid_text_, r.left + 4, r.bottom - 14, 10, 0, colour);
}

void Renderer::view_background(const ViewState& vs, int n, const RenderSettings& rs) {
  static constexpr const char* kNames[5] = {"", "PLAN", "SIDE", "FRONT", "ISO"};
  const View& v = vs.views[size_t(n)];
  const Rect r = v.rect();
  // The clear comes first so the grid, frame and name are drawn over it.
  platform::FillRect(r.left, r.top, r.right, r.bottom, 0);
  // grid_text_ is shared by every call and is filled only by grid, so it is emptied for each view.
  grid_text_[0] = 0;
  if (n == kViewPlan && rs.grid_mode != kGridOff) grid(vs, v, rs);
  platform::FrameRect(r.left, r.top, r.right, r.bottom, v.frame_colour);
  // The name is chosen by view number, and view 0 gets an empty name.
  stroke_text_screen(v, kNames[n], r.left + 4, r.top + 4, 10, 0, v.frame_colour);
}

}  // namespace vokedit
