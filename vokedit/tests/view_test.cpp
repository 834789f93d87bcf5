// Views, cursor, picking, the shade tables, the drawing order and drawing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "base/files.h"
#include "vokedit/tests/editor_fixture.h"
#include "vokedit/view/pick.h"
#include "vokedit/view/render.h"
#include "vokedit/view/shade.h"
#include "vokedit/view/views.h"

// Counts allocations, so that a test can show that a redraw makes none.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Replacing the global operator new lets the tests count every allocation made anywhere in this
// binary. The counter is atomic because allocations can happen on any thread.
static std::atomic<long> g_allocations{0};
void* operator new(std::size_t n) {
  ++g_allocations;
  // A request for zero bytes still gets malloc(1), so it returns a distinct non-null pointer. A
  // failed malloc throws bad_alloc, as the standard operator new does.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
// The sized delete is replaced as well, so every delete frees with free(), matching the malloc
// above.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vokedit {
namespace {

using test::EditorTest;

ViewState quad_views() {
  ViewState vs;
  // Views are laid out for a 640 x 480 screen; the tests call views_update themselves before they
  // use any view matrix.
  views_init(vs, layout_compute(640, 480, 256));
  return vs;
}

TEST(Views, QuadAndSingleLayouts) {
  ViewState vs = quad_views();
  // Each row holds cx, cy, hw and hh. View 0 spans the whole area at (319, 228). The four quad
  // views split it in two: centres at x 160 and 479 and y 129 and 326, each half the width and
  // height.
  const int expect[5][4] = {{319, 228, 319, 196}, {160, 129, 159, 98}, {479, 129, 159, 98},
                            {160, 326, 159, 98},  {479, 326, 159, 98}};
  for (int n = 0; n <= 4; ++n) {
    const View& v = vs.views[size_t(n)];
    EXPECT_EQ(v.cx, expect[n][0]) << n;
    EXPECT_EQ(v.cy, expect[n][1]) << n;
    EXPECT_EQ(v.hw, expect[n][2]) << n;
    EXPECT_EQ(v.hh, expect[n][3]) << n;
  }
  EXPECT_EQ(vs.views[1].frame_colour, 1);
  EXPECT_EQ(vs.views[3].frame_colour, 4);
  // In single mode the side view takes view 0's whole area, the others stop being shown, and it
  // becomes the active view.
  view_single(vs, kViewSide);
  EXPECT_EQ(vs.views[2].cx, 319);
  EXPECT_EQ(vs.views[2].hw, 319);
  EXPECT_EQ(vs.views[1].shown, 0);
  EXPECT_EQ(vs.active, kViewSide);
}

TEST(Views, ViewTimesInverseIsTheIdentityInEveryView) {
  ViewState vs = quad_views();
  vs.zoom = 0.37;
  vs.pan = {1200, -340, 77};
  vs.iso_a = 0.3;
  vs.iso_b = -1.1;
  // A user coordinate system is set up first, so the inverse check also covers views turned by it.
  ASSERT_TRUE(ucs_from_points(vs, {1000, 100, 0}, {0, 0, 0}, {0, 1000, 300}));
  views_update(vs);
  for (int n = 1; n <= 4; ++n) {
    // W is built as the inverse of V, so their product must be the identity for each of the four
    // views.
    const Mat4 p = mat_mul(vs.views[size_t(n)].V, vs.views[size_t(n)].W);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_NEAR(p.m[size_t(i)][size_t(j)], i == j ? 1 : 0, 1e-9) << n;
  }
  // The pan centre lies at every view's centre.
  for (int n = 1; n <= 4; ++n) {
    // The pan point maps to each view's centre pixel, whatever the zoom, turn or isometric angles.
    const Vec3 c = mat_apply(vs.views[size_t(n)].V, vs.pan);
    EXPECT_NEAR(c.x, vs.views[size_t(n)].cx, 1e-6);
    EXPECT_NEAR(c.y, vs.views[size_t(n)].cy, 1e-6);
  }
}

TEST(Views, SideAndFrontTurnTheWorld) {
  ViewState vs = quad_views();
  // Pixels per unit are hw x zoom x 2 / 320. For a quad view that is 159 x (320 / 2 / 159) x 2 /
  // 320 = 1.
  vs.zoom = 320.0 / 2 / 159;  // one pixel per unit in the quad views
  views_update(vs);
  const Vec3 p{10, 20, 30};
  Vec3 plan = mat_apply(vs.views[1].V, p), side = mat_apply(vs.views[2].V, p), front = mat_apply(vs.views[3].V, p);
  EXPECT_NEAR(plan.x - 160, 10, 1e-9);
  EXPECT_NEAR(plan.y - 129, 20, 1e-9);
  // The side view puts the world's z across the screen, so z 30 lands 30 pixels right of the
  // centre at 479.
  EXPECT_NEAR(side.x - 479, 30, 1e-9);  // side: x shows z
  EXPECT_NEAR(side.y - 129, 20, 1e-9);
  EXPECT_NEAR(front.x - 160, 10, 1e-9);
  // Screen y grows downwards, so in the front view z 30 upwards is 30 pixels above the centre.
  EXPECT_NEAR(front.y - 326, -30, 1e-9);  // front: up is z
}

TEST(Views, SnapStepAndValues) {
  // The step is the value times the unit factor, rounded and held at 1 or more. For example, 3 x
  // 25.4 = 76.2 gives 76, while 5 / 32, 0 and -3 all give 1.
  EXPECT_EQ(snap_step(5, 1), 5);
  EXPECT_EQ(snap_step(0, 1), 1);
  EXPECT_EQ(snap_step(5, 1.0 / 32), 1);
  EXPECT_EQ(snap_step(3, 25.4), 76);
  EXPECT_EQ(snap_step(-3, 1), 1);
  // snap_value moves v to the nearest r + k x c. For example, -4.6 around 3 is -7.6 away, which is
  // -1.52 steps, so k = -2 and the result is -7. The value 2 around 0 with step 4 lies exactly
  // half a step away and goes to 0.
  struct Case {
    double v, r;
    int64_t c;
    double out;
  } cases[] = {{-7, 0, 5, -5}, {-8, 0, 5, -10}, {7, 0, 5, 5},   {8, 0, 5, 10},    {13, 3, 5, 13},
               {-2, 3, 5, -2}, {-3, 3, 5, -2},  {-4.6, 3, 5, -7}, {5, 5, 5, 5},   {2, 0, 4, 0},
               {3, 0, 4, 4},   {-12, -10, 5, -10}, {-13, -10, 5, -15}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(snap_value(c.v, c.r, c.c), c.out) << c.v << " " << c.r;
}

TEST(Views, CursorSnapsAroundTheReferencePoint) {
  ViewState vs = quad_views();
  vs.zoom = 320.0 / 2 / 159;
  views_update(vs);
  vs.has_reference = true;
  vs.reference = {-3, -3, 0};
  // Mouse at plan (160 - 9, 129 - 4): raw (-9, -4, 0); step 5 around -3.
  cursor_from_mouse(vs, 151, 125, 5, 1);
  EXPECT_EQ(vs.raw, (GroupPoint{-9, -4, 0}));
  // The snap is relative to the reference. x: -9 - (-3) = -6, -1.2 steps, rounds to -1, giving -8.
  // y: -4 - (-3) = -1, -0.2 steps, rounds to 0, giving -3.
  EXPECT_EQ(vs.cursor, (GroupPoint{-8, -3, 0}));
  vs.snapping = false;
  cursor_from_mouse(vs, 151, 125, 5, 1);
  EXPECT_EQ(vs.cursor, (GroupPoint{-9, -4, 0}));
  // The mouse over another view makes it active.
  cursor_from_mouse(vs, 479, 326, 5, 1);
  // The pixel (479, 326) is the centre of view 4 in the quad layout, so the isometric view becomes
  // active.
  EXPECT_EQ(vs.active, kViewIso);
}

TEST(Views, FittingABox) {
  ViewState vs = quad_views();
  views_update(vs);
  ASSERT_TRUE(fit_box(vs, {0, 0, 0}, {1000, 500, 0}));
  // The box's 1000-unit width decides: 1000 x 0.304 x 159 x 2 / 320 = 302 pixels, 95% of a quad
  // view's 318. The 500-unit height would fit at a larger zoom, and pan moves to the box's centre.
  EXPECT_NEAR(vs.zoom, 0.001 * 0.95 * 320, 1e-12);
  EXPECT_DOUBLE_EQ(vs.pan.x, 500);
  EXPECT_DOUBLE_EQ(vs.pan.y, 250);
  vs.zoom = 0.001;
  ASSERT_TRUE(fit_box(vs, {0, 0, 0}, {1000, 0, 0}));  // no height: the width decides
  EXPECT_NEAR(vs.zoom, 0.001 * 0.95 * 320, 1e-12);
  vs.zoom = 0.001;
  vs.pan = {};
  // A box with no extent is refused, and zoom and pan stay as they were.
  EXPECT_FALSE(fit_box(vs, {5, 5, 5}, {5, 5, 5}));
  EXPECT_EQ(vs.zoom, 0.001);
  EXPECT_EQ(vs.pan.x, 0);
}

TEST(Views, ZoomStaysInItsRangeAndTheCursorANumber) {
  ViewState vs = quad_views();
  // Doubling 3000 times would overflow a double; zoom_set holds the zoom at kZoomMax instead.
  for (int i = 0; i < 3000; ++i) zoom_set(vs, vs.zoom * 2);
  EXPECT_EQ(vs.zoom, kZoomMax);
  views_update(vs);
  cursor_from_mouse(vs, 100, 100, 5, 1);
  // The cursor holds integers, so a self-comparison is enough to show the conversion gave a
  // number.
  EXPECT_EQ(vs.cursor, vs.cursor);  // integers: no NaN can get in
  for (int i = 0; i < 3000; ++i) zoom_set(vs, vs.zoom / 2);
  EXPECT_EQ(vs.zoom, kZoomMin);
  views_update(vs);
  // At the least zoom V and W are still inverses, despite the tiny scale.
  const Mat4 p = mat_mul(vs.views[1].V, vs.views[1].W);
  EXPECT_NEAR(p.m[0][0], 1, 1e-9);
  cursor_from_mouse(vs, 0, 32, 5, 1);  // far corner: coordinates saturate
  // At the least zoom a corner pixel lies far outside the 32-bit range, and raw is held inside it.
  EXPECT_LT(std::abs(double(vs.raw.x)), 2147483648.0);
}

TEST(Views, AdjustIsometricDial) {
  double a = 1, b = 1;
  // With dial size 100, a click's direction from the centre sets a, and its distance sets b.
  // Straight below at (0, 55) gives a = 0 and b = 0.
  iso_from_click(100, 0, 55, &a, &b);
  EXPECT_NEAR(b, 0, 1e-12);
  EXPECT_NEAR(a, 0, 1e-12);
  // A click to the left at (-55, 0) gives a = -pi/2.
  iso_from_click(100, -55, 0, &a, &b);
  EXPECT_NEAR(a, -kPi / 2, 1e-12);
  a = 0.7;
  // A click near the centre sets b to -pi/2 and leaves a alone. A click beyond the dial, as below,
  // sets b to +pi/2.
  iso_from_click(100, 1, 1, &a, &b);  // inside the inner ring: b raised, a kept
  EXPECT_DOUBLE_EQ(b, -1.5707963267948966);
  EXPECT_DOUBLE_EQ(a, 0.7);
  iso_from_click(100, 200, 0, &a, &b);
  EXPECT_DOUBLE_EQ(b, 1.5707963267948966);
  EXPECT_NEAR(a, kPi / 2, 1e-12);
  double dx, dy;
  // iso_marker goes the other way: for a = 0 and b = 0 it places the marker at (0, 55), where a
  // click gives those angles.
  iso_marker(100, 0, 0, &dx, &dy);
  EXPECT_NEAR(dx, 0, 1e-12);
  EXPECT_NEAR(dy, 55, 1e-12);
}

TEST(Views, UserCoordinateSystemFromThreePoints) {
  ViewState vs = quad_views();
  // The second point is the origin, the first fixes the x direction, and the third fixes the x-y
  // plane. So world (20, 10) is 10 along x, (10, 30) is 20 along y, and z passes through as 7.
  ASSERT_TRUE(ucs_from_points(vs, {110, 10, 0}, {10, 10, 0}, {10, 50, 0}));
  EXPECT_NEAR(mat_apply(vs.to_user, {20, 10, 0}).x, 10, 1e-9);
  EXPECT_NEAR(mat_apply(vs.to_user, {10, 30, 0}).y, 20, 1e-9);
  EXPECT_NEAR(mat_apply(vs.to_user, {10, 10, 7}).z, 7, 1e-9);
  // Turned: x along the world's y.
  ASSERT_TRUE(ucs_from_points(vs, {0, 5, 0}, {0, 0, 0}, {-3, 0, 0}));
  const Vec3 u = mat_apply(vs.to_user, {0, 2, 0});
  EXPECT_NEAR(u.x, 2, 1e-9);
  const Mat4 before = vs.to_user;
  EXPECT_FALSE(ucs_from_points(vs, {10, 0, 0}, {0, 0, 0}, {20, 0, 0}));
  EXPECT_FALSE(ucs_from_points(vs, {0, 0, 0}, {0, 0, 0}, {20, 5, 0}));
  // Collinear or coincident points are refused, and to_user stays as it was.
  EXPECT_EQ(before.m, vs.to_user.m);
}

TEST(Shade, TableEntriesForThreeRamps) {
  ShadeTables t;
  shade_tables_build(t);
  struct Case {
    int level, index, out;
  } cases[] = {
      {0, 16, 16},   {0, 63, 16},   {31, 17, 16},  {31, 63, 61},  {32, 40, 40},  {33, 16, 17},
      {33, 63, 63},  {63, 16, 62},  {63, 63, 63},  {0, 103, 96},  {31, 103, 102}, {32, 100, 100},
      {33, 96, 96},  {33, 103, 103}, {63, 96, 103}, {0, 255, 240}, {31, 255, 254}, {33, 240, 240},
      {33, 255, 255}, {63, 240, 255}, {0, 7, 7},    {63, 15, 15},
  };
  // Level 32 leaves an index as it is. Lower levels move it toward the first colour of its ramp
  // and higher levels toward the last. Level 0 takes 16..63 to 16, 96..103 to 96 and 240..255 to
  // 240, and level 63 takes them to 63, 103 and 255. The indices 7 and 15, outside these ramps,
  // are left as they are.
  for (const Case& c : cases) EXPECT_EQ(t.level[size_t(c.level)][size_t(c.index)], c.out) << c.level << " " << c.index;
  EXPECT_EQ(light_level(1), 56);
  // A light value of 1 gives level 56, -1 gives 8, and 5 is held at 63.
  EXPECT_EQ(light_level(-1), 8);
  EXPECT_EQ(light_level(5), 63);
  EXPECT_EQ(shade_colour(t, 3, 1, false), 104);
  // A face lit from behind gets the same colour as one lit from the front, while light 0 (edge-on)
  // gives a darker entry.
  EXPECT_EQ(shade_colour(t, 3, -1, false), 104);
  EXPECT_EQ(shade_colour(t, 3, 0, false), 102);
  // With the last argument true, the colour is returned unshaded.
  EXPECT_EQ(shade_colour(t, 3, 1, true), 3);
  EXPECT_EQ(shade_colour(t, 3 + 256, 1, false), 104);  // colours from files are used modulo 256
}

TEST(Grid, AutomaticSpacing) {
  // This is 159 x 0.001 x 2 / 320 = 0.00099375 pixels per millimetre.
  const double ppu = 159 * 0.001 * 2 / 320;  // quad plan view at the start zoom, millimetres
  double lower, upper;
  grid_limits(kGridDots, 159, &lower, &upper);
  // For dots the upper limit is twice the half-width, 318 pixels.
  EXPECT_EQ(upper, 318);
  // A spacing of 1e5 mm gives 1e5 x 0.00099375 = 99.4 pixels, which lies between the limits.
  EXPECT_NEAR(grid_auto_spacing(ppu, lower, upper), 1e5, 1e-6);  // 99.4 pixels
  grid_limits(kGridSide, 159, &lower, &upper);
  EXPECT_EQ(lower, 25);
  EXPECT_EQ(upper, 1749);
  EXPECT_NEAR(grid_auto_spacing(ppu, lower, upper), 1e5, 1e-6);
  grid_limits(kGridFull, 159, &lower, &upper);
  // At 993.75 pixels per unit, a spacing of 0.1 gives the same 99.4 pixels.
  EXPECT_NEAR(grid_auto_spacing(993.75, lower, upper), 0.1, 1e-12);
  // Even the first spacing is too wide: the search stops.
  EXPECT_EQ(grid_auto_spacing(1e12, lower, upper), 0);
  // Zero pixels per unit also finds no spacing.
  EXPECT_EQ(grid_auto_spacing(0, lower, upper), 0);
}

// A group of outlines for the order and pick tests.
struct Scene {
  Database db;
  Scene() {
    // Messages and console text are dropped so the scene needs no editor.
    db.message = [](const std::string&) {};
    db.console = [](const std::string&) {};
  }
  Structure* add(std::vector<GroupPoint> p, int colour = 7, const char* name = "") {
    db.current_colour = colour;
    db.current_identifier = name;
    return db_add_outline(db, p);
  }
  // Each point's world coordinates serve as its projection, so z is the depth that drawing_order
  // sorts by.
  std::vector<Vec3> identity_proj() const {
    std::vector<Vec3> out;
    for (const GroupPoint& p : db.working->points) out.push_back({double(p.x), double(p.y), double(p.z)});
    return out;
  }
  // start is sorted in place and returned, so callers compare orders by value.
  std::vector<int32_t> order(std::vector<int32_t> start) const {
    std::vector<DepthStats> stats;
    drawing_order(*db.working, identity_proj(), start, stats);
    return start;
  }
};

// Sorting thousands of structures takes seconds: a waiting key stops it
// (and is left for the reader), like the drawing after it.
TEST(Order, AWaitingKeyStopsALongSort) {
  Scene s;
  std::vector<int32_t> start;
  for (int32_t i = 0; i < 3000; ++i) {
    // Each triangle starts and ends at the same point, and the z values vary, so the sort has real
    // work.
    s.add({{0, 0, i % 7}, {0, 100, 50 - i % 13}, {100, 100, i % 11}, {0, 0, i % 7}});
    start.push_back(i);
  }
  std::vector<DepthStats> stats;
  ScriptedInput typing;
  typing.key('x');
  std::vector<int32_t> order = start;
  // A waiting key makes the sort give up and return false, and the key stays in the queue.
  EXPECT_FALSE(drawing_order(*s.db.working, s.identity_proj(), order, stats, &typing));
  EXPECT_EQ(typing.poll_key(), 'x');
  ScriptedInput idle;
  order = start;
  EXPECT_TRUE(drawing_order(*s.db.working, s.identity_proj(), order, stats, &idle));
  // With no key waiting, the sort given input finishes with the same order as the one given none.
  EXPECT_EQ(order, s.order(start));
}

TEST(Order, DepthRangesPlanesAndInstances) {
  {
    Scene s;
    s.add({{0, 0, 10}, {0, 5, 10}, {5, 5, 10}, {0, 0, 10}});
    s.add({{0, 0, 0}, {0, 5, 0}, {5, 5, 0}, {0, 0, 0}});
    // The smaller z is farther, so it is drawn first whatever the starting order.
    EXPECT_EQ(s.order({0, 1}), (std::vector<int32_t>{1, 0}));  // far (small z) first
    EXPECT_EQ(s.order({1, 0}), (std::vector<int32_t>{1, 0}));
  }
  {
    // A tilted face A (z 0..10) and a small face B at z 6 behind A's plane:
    // the plane test draws B first although its mean z is greater.
    Scene s;
    // A rises from z 0 at x 0 to z 10 at x 100. Under B (x 90..100) A's plane lies at z 9..10, so
    // B at z 6 is behind it. B's mean z of 6 is still greater than A's mean of 5.
    s.add({{0, 0, 0}, {0, 100, 0}, {100, 100, 10}, {100, 0, 10}, {0, 0, 0}});
    s.add({{90, 40, 6}, {90, 60, 6}, {100, 60, 6}, {100, 40, 6}, {90, 40, 6}});
    EXPECT_EQ(s.order({0, 1}), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(s.order({1, 0}), (std::vector<int32_t>{1, 0}));
    // Lifted in front of A's plane, B comes after it.
    s.db.working->points[4].z = s.db.working->points[5].z = s.db.working->points[6].z =
        s.db.working->points[7].z = 9;
    s.db.working->points[4].x = s.db.working->points[5].x = 50;
    s.db.working->points[6].x = s.db.working->points[7].x = 60;
    // At x 50..60 A's plane lies at z 5..6, so B at z 9 is in front of it.
    EXPECT_EQ(s.order({1, 0}), (std::vector<int32_t>{0, 1}));
  }
  {
    Scene s;
    s.add({{0, 0, 3}, {0, 5, 3}, {5, 5, 4}, {0, 0, 3}});
    Group* sub = group_create(s.db, *s.db.root, "S");
    InstanceRecord rec;
    rec.use = "S";
    // The instance stands on a point at z 5, above the outline's z 3..4.
    rec.at = group_group_add_point(s.db, 1, 1, 5, true);
    group_add_instance(s.db, rec, "");
    (void)sub;
    EXPECT_EQ(s.order({1, 0}), (std::vector<int32_t>{0, 1}));  // the instance's least z is greater
    s.db.working->points[size_t(rec.at)].z = 3;
    EXPECT_EQ(s.order({1, 0}), (std::vector<int32_t>{0, 1}));  // equal: the outline first
    s.db.working->points[size_t(rec.at)].z = 1;
    // At z 1 the instance lies below the outline, so it is drawn first.
    EXPECT_EQ(s.order({0, 1}), (std::vector<int32_t>{1, 0}));
  }
}

TEST(Pick, CandidatesCycleAndASegmentBeatsTheNearestPoint) {
  Scene s;
  Structure* a = s.add({{0, 0, 0}, {100, 0, 0}});
  Structure* b = s.add({{0, 0, 0}, {0, 100, 0}});
  Structure* c = s.add({{0, 0, 0}, {-100, 0, 0}, {-100, -100, 0}, {0, 0, 0}});
  PickState p;
  std::array<bool, 256> hidden{};
  const Mat4 id = mat_identity();
  // On the shared point no segment is nearer: the three users in turn.
  EXPECT_EQ(pick(*s.db.working, p, {0, 0, 0}, id, hidden, false), a);
  EXPECT_EQ(p.picked_point, 0);
  EXPECT_EQ(pick(*s.db.working, p, {0, 0, 0}, id, hidden, false), b);
  EXPECT_EQ(pick(*s.db.working, p, {0, 0, 0}, id, hidden, false), c);
  EXPECT_EQ(pick(*s.db.working, p, {0, 0, 0}, id, hidden, false), a);  // wraps
  // Elsewhere the list starts again.
  EXPECT_EQ(pick(*s.db.working, p, {100, 2, 0}, id, hidden, false), a);
  // The segment of a passes 10 from the cursor; the nearest point is 40 away.
  Structure* far = s.add({{50, 40, 0}, {50, 400, 0}});
  EXPECT_EQ(pick(*s.db.working, p, {50, 10, 0}, id, hidden, false), a);
  EXPECT_TRUE(p.segment);
  // Hidden colours are not offered; a point-only pick ignores segments.
  hidden[7] = true;
  // All four outlines are colour 7, so hiding it leaves nothing to pick.
  EXPECT_EQ(pick(*s.db.working, p, {50, 10, 0}, id, hidden, false), nullptr);
  hidden[7] = false;
  // Counting points only, far's (50, 40) is 30 from the cursor, nearer than a's points at about
  // 51.
  EXPECT_EQ(pick(*s.db.working, p, {50, 10, 0}, id, hidden, true), far);
  EXPECT_FALSE(p.segment);
}

class Drawing : public EditorTest {
 protected:
  // The plan view alone, centred on a world point at a given zoom.
  void plan_at(Vec3 centre, double zoom) {
    view_single(ed->vs, kViewPlan);
    ed->vs.pan = centre;
    ed->vs.zoom = zoom;
    views_update(ed->vs);
  }
  Structure* outline(std::vector<GroupPoint> p, int colour, const char* name = "") {
    ed->db.current_colour = colour;
    ed->db.current_identifier = name;
    return db_add_outline(ed->db, p);
  }
  void draw(const Structure& s) {
    const View& v = ed->vs.views[1];
    // Draws one structure of the working group through view 1's matrix with the current render
    // settings.
    ed->renderer.structure_draw(*ed->db.working, s, v, v.V, ed->rs);
  }
  int count(int colour) {
    int n = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) n += pixel(x, y) == colour;
    return n;
  }
  // Bounding box of the pixels of a colour.
  Rect extent(int colour) {
    // The box starts inverted, so a colour with no pixels leaves right at -1, which the tests use
    // as "nothing drawn".
    Rect r{10000, 10000, -1, -1};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (pixel(x, y) == colour) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x);
          r.bottom = std::max(r.bottom, y);
        }
    return r;
  }
};

TEST_F(Drawing, FaceColoursFromTheLight) {
  // In the single view, zoom 0.2 gives 319 x 0.2 x 2 / 320 = 0.39875 pixels per unit, and (319,
  // 228) is the view's centre pixel.
  plan_at({500, 500, 0}, 0.2);
  ed->rs.render = kRenderCull | kRenderFilled;
  // Facing the light: its normal is the light direction.
  Structure* lit = outline({{0, 0, 0}, {0, 1000, 1000}, {1000, 1000, 1000}, {1000, 0, 0}, {0, 0, 0}}, 3);
  draw(*lit);
  // The face's colour 3 is drawn as 104, the entry shade_colour gives for full light.
  EXPECT_EQ(pixel(319, 228), 104);
  platform::ClearScreen(0);
  plan_at({500, -500, 0}, 0.2);
  // Edge-on to the light.
  Structure* edge = outline({{0, 0, 0}, {1000, 0, 0}, {1000, -1000, 1000}, {0, -1000, 1000}, {0, 0, 0}}, 3);
  draw(*edge);
  EXPECT_EQ(pixel(319, 228), 102);
  platform::ClearScreen(0);
  edge->name = "-";
  draw(*edge);
  // A name of "-" draws the face in its own colour, unshaded.
  EXPECT_EQ(pixel(319, 228), 3);
  // A "+" keeps it an outline in solid mode.
  platform::ClearScreen(0);
  edge->name = "+";
  draw(*edge);
  EXPECT_EQ(pixel(319, 228), 0);
  // Only the outline is drawn, so the centre stays 0. Its left edge lies 500 units left of the
  // pan, 500 x 0.39875 = 199 pixels.
  EXPECT_EQ(extent(3).left, 319 - 199);
}

TEST_F(Drawing, BackfacesAndTheirExceptions) {
  plan_at({500, 500, 0}, 0.2);
  ed->rs.render = kRenderCull;
  // Wound so that its normal points to the viewer: it faces away.
  Structure* back = outline({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}}, 9);
  draw(*back);
  // The face is culled, so no pixel of colour 9 appears.
  EXPECT_EQ(extent(9).right, -1);
  back->name = "=";
  draw(*back);
  // A name of "=" draws the face even though it faces away.
  EXPECT_GT(extent(9).right, 0);
  platform::ClearScreen(0);
  back->name = "";
  ed->rs.render = 0;
  // With culling off, the back face is drawn too.
  draw(*back);
  EXPECT_GT(extent(9).right, 0);
}

TEST_F(Drawing, PixelRuleOfTheScanConverter) {
  // One pixel per unit: a square from 0 to 10 covers pixels 0..9 of its rows
  // and columns, whichever way round it is wound.
  RasterScratch scratch;
  const RasterVertex sq[4] = {{100, 100}, {110, 100}, {110, 110}, {100, 110}};
  int rows = 0, first_y = -1, last_y = -1;
  scan_polygon(sq, 4, Rect{0, 0, 639, 479}, scratch, [&](int y, int x1, int x2, const SpanEnd&, const SpanEnd&) {
    EXPECT_EQ(x1, 100);
    EXPECT_EQ(x2, 109);
    if (first_y < 0) first_y = y;
    last_y = y;
    ++rows;
  });
  EXPECT_EQ(rows, 10);
  EXPECT_EQ(first_y, 100);
  EXPECT_EQ(last_y, 109);
  // Clipped to a view.
  rows = 0;
  scan_polygon(sq, 4, Rect{105, 0, 639, 104}, scratch, [&](int, int x1, int x2, const SpanEnd&, const SpanEnd&) {
    EXPECT_EQ(x1, 105);
    EXPECT_EQ(x2, 109);
    ++rows;
  });
  // Only rows 100..104 fall inside the clip, five rows, each starting at the clip's left edge,
  // 105.
  EXPECT_EQ(rows, 5);
}

TEST_F(Drawing, FaultsInFilesAreDrawnSafely) {
  plan_at({500, 0, 0}, 0.2);
  ed->rs.render = 0;
  // A colour beyond 255 is used modulo 256 and kept.
  Structure* s = outline({{0, 0, 0}, {1000, 0, 0}}, 7);
  s->colour = 300;
  draw(*s);
  // Colour 300 is drawn as 300 mod 256 = 44, and the stored value stays 300.
  EXPECT_GT(extent(44).right, 0);
  EXPECT_EQ(s->colour, 300);
  // A reference to a missing point is skipped.
  platform::ClearScreen(0);
  s->colour = 9;
  // No point 99 exists, yet the outline is still drawn through its other references.
  s->refs.push_back({99, 0, 0});
  s->refs.push_back({1, 0, 0});
  draw(*s);
  EXPECT_GT(extent(9).right, 0);
  // An instance of its own group, or of an ancestor, draws nothing.
  InstanceRecord self;
  self.use = "/";
  self.at = 0;
  Structure* inst = group_add_instance(ed->db, self, "");
  platform::ClearScreen(0);
  draw(*inst);
  Group* sub = group_create(ed->db, *ed->db.root, "SUB");
  ed->db.working = sub;
  self.at = group_group_add_point(ed->db, 0, 0, 0, true);
  Structure* up = group_add_instance(ed->db, self, "");
  ed->db.working = ed->db.root.get();
  const View& v = ed->vs.views[1];
  // Drawing an instance of an ancestor must return rather than recurse forever; the test only
  // needs it to end.
  ed->renderer.structure_draw(*sub, *up, v, v.V, ed->rs);
  SUCCEED();
}

TEST_F(Drawing, TexelsOutsideThePictureWrap) {
  plan_at({500, 500, 0}, 0.2);
  ed->rs.render = kRenderFilled;
  Texture tex;
  tex.name = "T.PCX";
  tex.width = 2;
  tex.height = 2;
  tex.pixels = {1, 2, 3, 4};
  Structure* s = outline({{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}, {0, 0, 0}}, 7);
  s->texture = &tex;
  // The u and v values run well outside the 2 x 2 picture, so the square repeats the texture many
  // times.
  const int32_t uv[5][2] = {{-7, -9}, {-7, 11}, {13, 11}, {13, -9}, {-7, -9}};
  for (size_t i = 0; i < 5; ++i) s->refs[i] = {s->refs[i].index, uv[i][0], uv[i][1]};
  draw(*s);
  int counts[256] = {};
  for (int y = 130; y < 330; ++y)
    for (int x = 220; x < 420; ++x) ++counts[pixel(x, y)];
  // The 200 x 200 sample holds 40000 pixels. Most must be texel colours, and both 1 and 4 must
  // appear often.
  EXPECT_GT(counts[1] + counts[2] + counts[3] + counts[4], 30000);
  EXPECT_GT(counts[1], 1000);
  EXPECT_GT(counts[4], 1000);
}

// A font of cells 600 x 300 font units whose "A" is one stroke 300 long.
void tiny_font(Database& db) {
  Group* saved = db.working;
  // The font group is made the working group so db_add_outline adds to it, and the previous group
  // is restored afterwards.
  db.working = db.font.get();
  const GroupPoint h[2] = {{0, 0, 0}, {0, 300, 0}};
  const GroupPoint w[2] = {{0, 0, 0}, {600, 0, 0}};
  db.current_identifier = "height";
  db_add_outline(db, h);
  db.current_identifier = "width";
  db_add_outline(db, w);
  const GroupPoint a[2] = {{600, 600, 0}, {900, 600, 0}};  // 'A': column 1, row 2
  db.current_identifier = "A";
  db_add_outline(db, a);
  db.working = saved;
}

TEST_F(Drawing, StrokeTextJustification) {
  tiny_font(ed->db);
  stroke_font_prepare(ed->renderer.font, ed->db.font.get());
  ASSERT_TRUE(ed->renderer.font.usable);
  const View& v = ed->vs.views[0];
  struct Case {
    int bits;
    Rect r;
  } cases[] = {{0, {100, 100, 110, 100}}, {8, {90, 100, 100, 100}}, {4, {80, 100, 90, 100}},
               {1, {100, 95, 110, 95}},   {2, {100, 90, 110, 90}},  {8 | 2, {90, 90, 100, 90}}};
  for (const Case& c : cases) {
    platform::ClearScreen(0);
    // The 300-unit stroke covers 10 pixels here, so a cell is 20 pixels wide and 10 high. Bit 4
    // moves the text left by the whole width and bit 8 by half of it; bit 2 moves it up by the
    // whole height and bit 1 by half.
    ed->renderer.stroke_text(v, mat_identity(), "A", {100, 100, 0}, c.bits, 12);
    EXPECT_EQ(extent(12), c.r) << c.bits;
  }
  // A second character moves on by the cell width; unknown ones draw nothing.
  platform::ClearScreen(0);
  ed->renderer.stroke_text(v, mat_identity(), "BA", {100, 100, 0}, 0, 12);
  // "B" has no outline and draws nothing, but still advances by one cell width of 20 pixels.
  EXPECT_EQ(extent(12), (Rect{120, 100, 130, 100}));
  // Without "height" the font draws nothing.
  ed->db.font->structures.erase(ed->db.font->structures.begin());
  stroke_font_prepare(ed->renderer.font, ed->db.font.get());
  EXPECT_FALSE(ed->renderer.font.usable);
  platform::ClearScreen(0);
  ed->renderer.stroke_text(v, mat_identity(), "A", {100, 100, 0}, 0, 12);
  EXPECT_EQ(extent(12).right, -1);
}

TEST_F(Drawing, LabelsVanishWhileColour255IsHidden) {
  tiny_font(ed->db);
  stroke_font_prepare(ed->renderer.font, ed->db.font.get());
  // Pixels per unit are 319 x (320 / 2 / 319) x 2 / 320 = 1.
  plan_at({0, 0, 0}, 320.0 / 2 / 319);  // one pixel per unit
  ed->rs.render = 0;
  Structure* s = outline({{0, 0, 0}, {-50, -50, 0}}, 9, "A");
  draw(*s);
  const int with = count(9);
  ed->rs.hidden[255] = true;
  platform::ClearScreen(0);
  draw(*s);
  EXPECT_EQ(with - count(9), 10);  // the label's stroke of 11, one pixel shared with the line
}

TEST_F(Drawing, GridDeclutteredAtLargeZoom) {
  ed->rs.grid_mode = kGridDots;
  ed->vs.zoom = kZoomMax;
  views_update(ed->vs);
  ed->renderer.view_background(ed->vs, kViewPlan, ed->rs);
  EXPECT_STREQ(ed->renderer.grid_text(), "1:0.1mm");
  // A spacing this wide cannot be shown, so the grid is left out and its text says so.
  ed->rs.grid_spacing = 1e9;
  ed->renderer.view_background(ed->vs, kViewPlan, ed->rs);
  EXPECT_STREQ(ed->renderer.grid_text(), "GRID DECLUTTERED");
  ed->rs.grid_spacing = 0;
  ed->vs.zoom = 0.001;
  views_update(ed->vs);
  ed->renderer.view_background(ed->vs, kViewPlan, ed->rs);
  EXPECT_STREQ(ed->renderer.grid_text(), "1:100000mm");
}

TEST_F(Drawing, RedrawAllocatesNothingOnceWarmAndStopsAtAKey) {
  for (int i = 0; i < 300; ++i) {
    const int32_t x = (i % 20) * 100, y = (i / 20) * 100;
    outline({{x, y, i}, {x, y + 80, i}, {x + 80, y + 80, i}, {x + 80, y, i}, {x, y, i}}, 16 + i % 200, "");
  }
  zoom_full(*ed);
  ed->rs.render = kRenderCull | kRenderFilled | kRenderShaded;
  // The first redraw may allocate while warming caches, so only the second is counted.
  ASSERT_TRUE(ed->renderer.views_redraw(ed->vs, ed->db, ed->rs, ed->input));
  const long before = g_allocations.load();
  ASSERT_TRUE(ed->renderer.views_redraw(ed->vs, ed->db, ed->rs, ed->input));
  EXPECT_EQ(g_allocations.load() - before, 0);
  in.key('x');
  // A waiting key stops the redraw, which returns false and leaves the key unread.
  EXPECT_FALSE(ed->renderer.views_redraw(ed->vs, ed->db, ed->rs, ed->input));
  EXPECT_TRUE(in.key_waiting());
}

TEST_F(EditorTest, RenderModeKeysAndTheStatusLine) {
  ed->rs.render = 0;
  // F7 steps the render mode through 1, 3, 7 and back to 0, and the status line shows its letters.
  // F8 steps through the same values in reverse.
  const int forward[4] = {1, 3, 7, 0};
  const char* marks[4] = {"WB ", " BF", " BS", "W  "};
  for (int i = 0; i < 4; ++i) {
    view_key(*ed, kKeyF7);
    EXPECT_EQ(ed->rs.render, forward[i]);
    EXPECT_NE(status_line_text(*ed).find(std::string("] ") + marks[i] + " ["), std::string::npos) << i;
  }
  const int backward[4] = {7, 3, 1, 0};
  for (int i = 0; i < 4; ++i) {
    view_key(*ed, kKeyF8);
    EXPECT_EQ(ed->rs.render, backward[i]);
  }
}

TEST_F(EditorTest, ReadoutTexts) {
  ed->vs.cursor = {1234, -5678, 0};
  ed->vs.raw = {3, 4, 0};
  // L is the length of raw (3, 4), which is 5. Each field is padded to a fixed width.
  EXPECT_EQ(readout_text(*ed, ""), " L:5         X:1234      Y:-5678     Z:0         (mm)");
  EXPECT_EQ(readout_text(*ed, "[SIGN] "), "[SIGN]  L:5         X:1234      Y:-5678     Z:0         (mm)");
  ed->vs.has_reference = true;
  ed->vs.reference = {3, 0, 0};
  unit_set(ed->db, 2);  // a coarser unit: coordinates divided and rounded half away from zero
  const double f = ed->db.unit_factor;
  ed->vs.cursor = {int32_t(std::lround(2.5 * f)), int32_t(-std::lround(2.5 * f)), 0};
  const std::string t = readout_text(*ed, "");
  // 2.5 units round half away from zero to 3, and -2.5 to -3.
  EXPECT_NE(t.find("X:3 "), std::string::npos) << t;
  EXPECT_NE(t.find("Y:-3 "), std::string::npos) << t;
  EXPECT_NE(t.find("(" + ed->db.unit_name + ")"), std::string::npos);
}

TEST_F(EditorTest, TabSetsAndClearsTheReferencePoint) {
  const GroupPoint line[2] = {{100, 200, 0}, {900, 200, 0}};
  ed->db.current_identifier = "ROD";
  db_add_outline(ed->db, line);
  ed->vs.cursor = {110, 190, 0};
  view_key(*ed, kKeyTab);
  EXPECT_TRUE(ed->vs.has_reference);
  // Tab snaps to the nearer end of the outline under the cursor, and the readout then shows that
  // outline's name.
  EXPECT_EQ(ed->vs.reference, (GroupPoint{100, 200, 0}));
  EXPECT_EQ(ed->vs.cursor, (GroupPoint{100, 200, 0}));
  EXPECT_EQ(readout_prefix(*ed), "[ROD] ");
  view_key(*ed, kKeyTab);
  EXPECT_FALSE(ed->vs.has_reference);
  ed->vs.cursor = {880, 205, 0};
  view_key(*ed, kKeyTab);
  EXPECT_EQ(ed->vs.reference, (GroupPoint{900, 200, 0}));
}

TEST_F(EditorTest, PaletteFiles) {
  const std::string dir = ::testing::TempDir();
  std::vector<uint8_t> pal(768);
  // There are 768 bytes, three per colour for 256 colours, each value below 64.
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(i % 64);
  ASSERT_TRUE(base::write_file_atomic(dir + "/full.pal", pal));
  ASSERT_TRUE(base::write_file_atomic(dir + "/short.pal", std::span<const uint8_t>(pal.data(), 700)));
  ed->rs.hidden[5] = true;
  EXPECT_TRUE(palette_load(*ed, dir + "/full.pal"));
  EXPECT_FALSE(ed->rs.hidden[5]);
  const uint8_t before = platform::PresentedPalette()[3 * 10];
  pal[30] = 1;
  ASSERT_TRUE(base::write_file_atomic(dir + "/short.pal", std::span<const uint8_t>(pal.data(), 700)));
  ed->rs.hidden[5] = true;
  EXPECT_FALSE(palette_load(*ed, dir + "/short.pal"));  // refused whole
  // The hidden flags are cleared even though the short file is refused.
  EXPECT_FALSE(ed->rs.hidden[5]);
  // A refused file leaves the presented palette as it was.
  EXPECT_EQ(platform::PresentedPalette()[3 * 10], before);
  EXPECT_FALSE(palette_load(*ed, dir + "/missing.pal"));
}

TEST_F(EditorTest, ColourBarCellsAndClicks) {
  colour_bar_draw(*ed);
  ed->db.current_colour = 5;
  colour_cell_draw(*ed, 5);
  EXPECT_EQ(pixel(6, 429), 0);      // colour 0's cell
  EXPECT_EQ(pixel(6 + 11 * 3, 429), 3);
  EXPECT_EQ(pixel(1 + 55, 424), 15);  // the current colour's frame
  EXPECT_EQ(pixel(1 + 44, 424), 0);
  EXPECT_EQ(pixel(6 + 11 * 2, 440), 60);  // second row starts at 58
  ed->rs.hidden[60] = true;
  colour_cell_draw(*ed, 60);
  EXPECT_EQ(pixel(1 + 22 + 5, 435 + 5), 15);  // the diagonals cross in the middle
  EXPECT_EQ(pixel(1 + 22 + 5, 435 + 4), 60);  // the inset square, between the diagonals
  EXPECT_EQ(pixel(1 + 22 + 3, 435 + 5), 0);   // its outline
  // "D" shows hidden colours 1..254 again, not 0 and 255.
  ed->rs.hidden[0] = ed->rs.hidden[255] = true;
  view_key(*ed, 'D');
  // 'D' shows hidden colours again, except 0 and 255.
  EXPECT_FALSE(ed->rs.hidden[60]);
  EXPECT_TRUE(ed->rs.hidden[0]);
  EXPECT_TRUE(ed->rs.hidden[255]);
}

}  // namespace
}  // namespace vokedit
