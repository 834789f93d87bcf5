// The tools' geometry over a fixed view (the plan view alone at zoom 0.001:
// 1 pixel is 500 units, screen x = 320 + x / 500, y = centre + y / 500), and
// the tools and file commands driven by scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "base/files.h"
#include "base/paths.h"
#include "vokedit/app/file_names.h"
#include "vokedit/app/tool_geometry.h"
#include "vokedit/tests/editor_fixture.h"
#include "vokedit/tests/test_util.h"

namespace vokedit::test {
namespace {

class ToolsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    view_single(ed->vs, kViewPlan);
    zoom_set(ed->vs, 0.001);
    ed->vs.snapping = false;
    views_update(ed->vs);
  }
  Database& db() { return ed->db; }
  Group& g() { return *ed->db.working; }
  const View& plan() const { return ed->vs.views[kViewPlan]; }
  // The screen pixel of a world point in the plan view.
  std::pair<int, int> px(GroupPoint p) const {
    const Vec3 s = mat_apply(plan().V, to_vec(p));
    return {int(std::lround(s.x)), int(std::lround(s.y))};
  }
  std::vector<GroupPoint> points_of(const Structure& s) {
    std::vector<GroupPoint> out;
    for (const PointRef& r : s.refs) out.push_back(g().points[size_t(r.index)]);
    return out;
  }
  Structure& square(int32_t x0, int32_t y0, int32_t side) {
    std::vector<GroupPoint> p = {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}, {x0, y0, 0}};
    return *db_add_outline(db(), p);
  }
  // The cursor a click at p's pixel gives.
  GroupPoint cursor_for(GroupPoint p) const {
    ViewState v = ed->vs;
    auto [x, y] = px(p);
    cursor_from_mouse(v, x, y, ed->mouse_snap, ed->db.unit_factor);
    return v.cursor;
  }
  // A left click at a world point (its pixel).
  void click_at(GroupPoint p) {
    auto [x, y] = px(p);
    in.mouse_at(x, y).click(x, y);
  }
};

TEST_F(ToolsTest, ConstrainedSegmentsAndPolylines) {
  EXPECT_EQ(constrain_segment({0, 0, 0}, {100, 30, 5}), (GroupPoint{100, 0, 5}));
  EXPECT_EQ(constrain_segment({0, 0, 0}, {30, -100, 0}), (GroupPoint{0, -100, 0}));
  // Clicks to the right, then up, then right again.
  std::vector<GroupPoint> pts = {{0, 0, 0}};
  for (GroupPoint click : {GroupPoint{1000, 40, 0}, GroupPoint{1100, -800, 0}, GroupPoint{2000, -850, 0}})
    pts.push_back(constrain_polyline(pts, click));
  EXPECT_EQ(pts, (std::vector<GroupPoint>{{0, 0, 0}, {1000, 0, 0}, {1000, -800, 0}, {2000, -800, 0}}));
}

TEST_F(ToolsTest, RegularPolygons) {
  const GroupPoint c{0, 0, 0}, b{10000, 0, 0};
  const struct {
    int n, corners;
  } rows[] = {{5, 6}, {2, 4}, {996, 997}};
  for (const auto& r : rows) {
    const auto pts = regular_polygon_points(c, b, r.n, plan().V, plan().W, false);
    ASSERT_EQ(int(pts.size()), r.corners) << r.n;
    EXPECT_EQ(pts.front(), b);
    EXPECT_EQ(pts.back(), b);
    for (const GroupPoint& p : pts) EXPECT_NEAR(std::hypot(p.x, p.y), 10000, 1.0) << r.n;
  }
  // Pentagon vertex 1: b turned by 72 degrees with the editor's z rotation
  // (x cos a + y sin a, -x sin a + y cos a) -> (3090, -9511).
  const auto five = regular_polygon_points(c, b, 5, plan().V, plan().W, false);
  EXPECT_EQ(five[1], (GroupPoint{3090, -9511, 0}));
  // Constrained: the first vertex is aligned with the centre first.
  const auto cons = regular_polygon_points(c, {3000, 9000, 0}, 4, plan().V, plan().W, true);
  EXPECT_EQ(cons[0], (GroupPoint{0, 9000, 0}));
}

TEST_F(ToolsTest, BoxInTheIsometricViewLiesAtTheDepthOfItsSecondCorner) {
  view_single(ed->vs, kViewIso);
  views_update(ed->vs);
  const View& v = ed->vs.views[kViewIso];
  const GroupPoint a{0, 0, 0}, b{20000, 10000, 5000};
  const auto pts = box_points(a, b, v.V, v.W);
  ASSERT_EQ(pts.size(), 5u);
  const Vec3 A = mat_apply(v.V, to_vec(a)), B = mat_apply(v.V, to_vec(b));
  const Vec3 want[4] = {{A.x, A.y, B.z}, {B.x, A.y, B.z}, {B.x, B.y, B.z}, {A.x, B.y, B.z}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 s = mat_apply(v.V, to_vec(pts[size_t(i)]));
    EXPECT_NEAR(s.x, want[i].x, 0.01) << i;
    EXPECT_NEAR(s.y, want[i].y, 0.01) << i;
    EXPECT_NEAR(s.z, want[i].z, 0.01) << i;
  }
  EXPECT_EQ(pts[2], b);
  EXPECT_EQ(pts[4], pts[0]);
}

TEST_F(ToolsTest, FacingRuleReversesOutlinesThatFaceAway) {
  // Screen y grows downwards: (0,0) (1000,0) (1000,1000) gives
  // (P1 - P0) x (P2 - P1) with z > 0 on screen, facing away.
  const auto square_pts = pts({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}, {0, 0, 0}});
  const auto other_way = pts({{0, 0, 0}, {0, 1000, 0}, {1000, 1000, 0}, {1000, 0, 0}, {0, 0, 0}});
  auto screen_z = [&](const Structure& s) {
    const auto p = points_of(s);
    const Vec3 a = mat_apply(plan().V, to_vec(p[0])), b = mat_apply(plan().V, to_vec(p[1])),
               c = mat_apply(plan().V, to_vec(p[2]));
    return cross(b - a, c - b).z;
  };
  const struct {
    const std::vector<GroupPoint>* points;
    const char* name;
    bool reversed;
  } rows[] = {{&square_pts, "", true}, {&other_way, "", false}, {&square_pts, "glass+", false}, {&square_pts, "a=b", false}};
  for (const auto& r : rows) {
    database_clear(db());
    db().current_identifier = r.name;
    Structure& s = *db_add_outline(db(), *r.points);
    const double before = screen_z(s);
    facing_fix(db(), s, plan().V);
    EXPECT_EQ(screen_z(s) != before, r.reversed) << r.name;
    if (r.reversed) {
      EXPECT_LT(screen_z(s), 0);
    }
  }
  db().current_identifier.clear();
}

TEST_F(ToolsTest, MoveAtRestAndAfterAltZ) {
  Structure& s = square(1000, 1000, 1000);
  InstanceTransform t;
  structure_move(db(), s, t, {0, 0, 0}, {500, -200, 0});
  EXPECT_EQ(points_of(s)[0], (GroupPoint{1500, 800, 0}));
  EXPECT_EQ(points_of(s)[2], (GroupPoint{2500, 1800, 0}));
  // Alt+Z and 100 pixels to the right through the editor: Sz 100, z x 10
  // about the drag start.
  g().points[size_t(s.refs[0].index)].z = 30;
  in.key(0x2C00);
  in.mouse_at(200, 100).key(kKeyEsc);
  ed->mouse_x = 100;
  ed->mouse_y = 100;
  in.set_alt(true);
  wait_click(*ed);
  in.set_alt(false);
  EXPECT_EQ(ed->transform.sz, 100);
  structure_move(db(), s, ed->transform, {1500, 800, 10}, {1500, 800, 10});
  EXPECT_EQ(points_of(s)[0], (GroupPoint{1500, 800, 210}));  // 10 + 10 x (30 - 10)
  EXPECT_EQ(points_of(s)[1], (GroupPoint{2500, 800, -90}));  // 10 + 10 x (0 - 10)
  EXPECT_EQ(ed->transform.sz, 0);  // reset once applied
}

TEST_F(ToolsTest, CopyKeepsUVAndName) {
  Structure& s = square(0, 0, 100);
  db_name_set(db(), s, "tile");
  for (size_t i = 0; i < s.refs.size(); ++i) s.refs[i].u = int32_t(i), s.refs[i].v = int32_t(10 * i);
  Structure* c = structure_copy(db(), s, InstanceTransform{}, {0, 0, 0}, {1000, 0, 0});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name, "tile");
  EXPECT_EQ(points_of(*c)[2], (GroupPoint{1100, 100, 0}));
  for (size_t i = 0; i < c->refs.size(); ++i) {
    EXPECT_EQ(c->refs[i].u, int32_t(i));
    EXPECT_EQ(c->refs[i].v, int32_t(10 * i));
  }
  EXPECT_TRUE(c->closed());
}

TEST_F(ToolsTest, PickActAddShiftAndErasePoint) {
  Structure& s = *db_add_outline(db(), pts({{0, 0, 0}, {50000, 0, 0}}));
  // Add point after the first point, confirmed at (10000, 20000).
  click_at({0, 0, 0});
  click_at({10000, 20000, 0});
  in.key(kKeyEsc);
  pick_act(*ed, 9);
  ASSERT_EQ(s.ref_count(), 3);
  const GroupPoint added = cursor_for({10000, 20000, 0});
  EXPECT_EQ(points_of(s)[1], added);
  // Shift the last point to (50000, 10000).
  click_at({50000, 0, 0});
  click_at({50000, 10000, 0});
  in.key(kKeyEsc);
  pick_act(*ed, 3);
  const GroupPoint shifted = cursor_for({50000, 10000, 0});
  EXPECT_EQ(points_of(s)[2], shifted);
  // Erase the middle point.
  click_at(added);
  click_at(added);
  in.key(kKeyEsc);
  pick_act(*ed, 4);
  ASSERT_EQ(g().structures.size(), 1u);
  EXPECT_EQ(points_of(*g().structures[0]), (std::vector<GroupPoint>{{0, 0, 0}, shifted}));
  EXPECT_TRUE(in.used_up());
}

TEST_F(ToolsTest, ExtrusionOfASquareAlongAThreePointPath) {
  Structure& path = *db_add_outline(db(), pts({{0, 0, 0}, {0, 0, 1000}, {0, 0, 3000}}));
  Structure& sq = square(-500, -500, 1000);
  ASSERT_TRUE(extrude_make(db(), path, sq, mat_identity()));
  ASSERT_EQ(g().subgroups.size(), 1u);
  Group& sub = *g().subgroups[0];
  EXPECT_EQ(sub.name, "EXTRUSION00000");
  EXPECT_EQ(sub.origin, (GroupPoint{0, 0, 0}));
  // First and last sections and 2 x 4 sides; the middle section erased.
  EXPECT_EQ(sub.structures.size(), 10u);
  // The path's z lifts the section along its normal by 1000 and then 2000;
  // the middle section's points stay for the sides that use them.
  std::set<int32_t> zs;
  for (const GroupPoint& p : sub.points) zs.insert(std::abs(p.z));
  EXPECT_EQ(zs, (std::set<int32_t>{0, 1000, 3000}));
  // The square became an instance of the subgroup at its centre.
  ASSERT_EQ(g().structures.size(), 2u);
  const Structure& inst = *g().structures[1];
  ASSERT_TRUE(inst.is_instance());
  EXPECT_EQ(inst.instance->use, "EXTRUSION00000");
  EXPECT_EQ(g().points[size_t(inst.instance->at)], (GroupPoint{0, 0, 0}));
  // Each side is a closed quadrilateral.
  int quads = 0;
  for (const auto& s : sub.structures) quads += s->ref_count() == 5 && s->closed();
  EXPECT_EQ(quads, 10);
}

TEST_F(ToolsTest, PipeAlongAnLPath) {
  Structure& path = *db_add_outline(db(), pts({{0, 0, 0}, {0, 0, 0}, {10000, 0, 0}, {10000, 10000, 0}}));
  // A square in the x-y plane: its normal is turned onto the path's x.
  Structure& sq = square(-500, -500, 1000);
  ASSERT_TRUE(pipe_make(db(), path, sq, {0, 0, 1}));
  ASSERT_EQ(g().subgroups.size(), 1u);
  Group& sub = *g().subgroups[0];
  EXPECT_EQ(sub.name, "PIPE00000");
  // First and last sections, 2 x 4 sides.
  EXPECT_EQ(sub.structures.size(), 10u);
  const Structure& first = *sub.structures[0];
  for (const PointRef& r : first.refs) EXPECT_EQ(sub.points[size_t(r.index)].x, 0);  // square to the path
  // The last section (after the first leg's sides) lies in the end's joint
  // plane y = 10000.
  const Structure& last = *sub.structures[5];
  for (const PointRef& r : last.refs) EXPECT_EQ(sub.points[size_t(r.index)].y, 10000);
  // The corner's points lie in the bisecting plane through (10000, 0):
  // normal (1, 1, 0), so (x - 10000) + y = 0.
  int corner = 0;
  for (const GroupPoint& p : sub.points)
    if (p.x > 0 && p.y < 10000) {
      EXPECT_EQ(p.x - 10000 + p.y, 0);
      ++corner;
    }
  EXPECT_EQ(corner, 4);
  EXPECT_EQ(g().structures.size(), 3u);  // path, the object kept, the instance
}

TEST_F(ToolsTest, PeakAndMesh) {
  Structure& base = square(0, 0, 1000);
  ASSERT_TRUE(peak_make(db(), base, plan().V, false));
  ASSERT_EQ(g().structures.size(), 4u);
  for (const auto& s : g().structures) {
    ASSERT_EQ(s->ref_count(), 4);
    EXPECT_EQ(points_of(*s)[2], (GroupPoint{500, 500, 0}));
  }
  database_clear(db());
  Structure& quad = square(0, 0, 1000);
  ASSERT_TRUE(mesh_make(db(), quad, 0));
  EXPECT_EQ(g().structures.size(), 400u);
  database_clear(db());
  Structure& big = square(0, 0, 1000);
  ASSERT_TRUE(mesh_make(db(), big, 1000000));  // held at 100 a side
  EXPECT_EQ(g().structures.size(), 40000u);
}

TEST_F(ToolsTest, RotateCopiesAndTheirInput) {
  double deg;
  int copies;
  bool clamped;
  const struct {
    const char* text;
    double deg;
    int copies;
    bool clamped;
  } rows[] = {{"45,8", 45, 8, false}, {"", 90, 1, false}, {"30", 30, 1, false}, {"10,99999999", 10, 360, true},
              {"0,0", 90, 1, false}};
  for (const auto& r : rows) {
    rotate_input(r.text, &deg, &copies, &clamped);
    EXPECT_EQ(deg, r.deg) << r.text;
    EXPECT_EQ(copies, r.copies) << r.text;
    EXPECT_EQ(clamped, r.clamped) << r.text;
  }
  Structure& s = *db_add_outline(db(), pts({{10000, 0, 0}, {20000, 0, 0}}));
  rotate_copies(db(), s, {0, 0, 0}, {0, 0, 1000}, 45, 8);
  ASSERT_EQ(g().structures.size(), 9u);
  for (int k = 1; k <= 8; ++k) {
    const GroupPoint p = points_of(*g().structures[size_t(k)])[0];
    const double a = std::atan2(p.y, p.x) * 180 / 3.141592653589793;
    EXPECT_NEAR(std::fmod(a + 360, 360), std::fmod(45.0 * k + 360, 360), 0.01) << k;
    EXPECT_NEAR(std::hypot(p.x, p.y), 10000, 1) << k;
  }
}

TEST_F(ToolsTest, TextureMethods) {
  auto tex = std::make_unique<Texture>();
  tex->name = "T.PCX";
  tex->width = 64;
  tex->height = 32;
  db().current_texture = tex.get();
  Structure& quad = square(0, 0, 65536);
  ASSERT_TRUE(texture_apply(db(), quad, 1, 1000));
  const int32_t deform[5][2] = {{0, 31}, {63, 31}, {63, 0}, {0, 0}, {0, 31}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(quad.refs[i].u, deform[i][0]);
    EXPECT_EQ(quad.refs[i].v, deform[i][1]);
  }
  EXPECT_EQ(quad.texture_mode, 1);
  // Aligned: a flat outline keeps x, y; u = 1001 x x / 65536000.
  ASSERT_TRUE(texture_apply(db(), quad, 2, 1000));
  EXPECT_EQ(quad.texture_mode, 3);
  EXPECT_EQ(quad.texture_param, 1001);
  EXPECT_EQ(quad.refs[2].u, 1);  // 1001 x 65536 / 65536000 = 1.001
  EXPECT_EQ(quad.refs[2].v, 1);
  // Remove: every reference's u and v, the closing one too.
  ASSERT_TRUE(texture_apply(db(), quad, 0, 1000));
  EXPECT_EQ(quad.texture, nullptr);
  EXPECT_EQ(quad.texture_mode, 0);
  for (const PointRef& r : quad.refs) EXPECT_EQ(r.u | r.v, 0);
  // Deform needs a closed quadrilateral; nothing changes otherwise.
  Structure& tri = *db_add_outline(db(), pts({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}}));
  EXPECT_FALSE(texture_apply(db(), tri, 1, 1000));
  EXPECT_EQ(tri.texture_mode, 0);
  db().current_texture = nullptr;
}

TEST_F(ToolsTest, DecalHasTheTexturesProportionsAndTurnsWithTheCursor) {
  Texture t;
  t.width = 64;
  t.height = 32;
  const View& v = plan();
  const GroupPoint a{0, 0, 0};
  // The cursor 10000 to the right: d = (20 px, 0), e = unit(d x z) |d| H / W.
  const auto pts = decal_points(a, round_point(mat_apply(v.W, mat_apply(v.V, {10000, 0, 0}))), t, v.V, v.W);
  ASSERT_EQ(pts.size(), 5u);
  EXPECT_EQ(pts[4], pts[0]);
  const double dx = pts[0].x - pts[2].x, dy = pts[0].y - pts[2].y;  // a diagonal: 2d + 2e
  EXPECT_NEAR(std::fabs(dx), 20000, 2);
  EXPECT_NEAR(std::fabs(dy), 10000, 2);
  EXPECT_EQ(pts[0].x + pts[2].x, 0);  // centred on a
  // A cursor straight down turns it a quarter: the long side along y.
  const auto turned = decal_points(a, {0, 10000, 0}, t, v.V, v.W);
  EXPECT_NEAR(std::fabs(turned[0].y - turned[2].y), 20000, 2);
  EXPECT_NEAR(std::fabs(turned[0].x - turned[2].x), 10000, 2);
}

// The decal tool asks for the decal's kind first: Default goes on to the
// outline, dismissing ends the tool with nothing made.
TEST_F(ToolsTest, DecalMenuThenAnOutlineWithTheTexture) {
  Texture* t = db().textures.emplace_back(std::make_unique<Texture>()).get();
  t->name = "T.PCX";
  t->width = 64;
  t->height = 32;
  db().current_texture = t;
  in.key(kKeyEsc);
  EXPECT_EQ(decal_tool(*ed), 0);
  EXPECT_TRUE(g().structures.empty());
  ed->menus.pending_key = 0;  // the main loop takes the Esc
  in.key('D');
  click_at({0, 0, 0});
  click_at({10000, 0, 0});
  in.key(kKeyEsc);
  EXPECT_EQ(decal_tool(*ed), 1);
  ASSERT_EQ(g().structures.size(), 1u);
  EXPECT_EQ(g().structures[0]->ref_count(), 5);
  EXPECT_EQ(g().structures[0]->texture, t);
  EXPECT_TRUE(in.used_up());
}

// Call up group: a point at the cursor for the preview, then at each click a
// new point and an instance of the group, named with the identifier and with
// the transform at rest; a name not found and cancelled is used as typed.
TEST_F(ToolsTest, CallUpGroupPlacesAnInstanceAtEachClick) {
  Group& rail = *group_create(db(), g(), "RAIL");
  db().current_identifier = "POST";
  db().current_colour = 9;
  const GroupPoint start = cursor_for({1000, 1000, 0}), first = cursor_for({20000, 0, 0}),
                   second = cursor_for({-30000, 15000, 0});
  auto [sx, sy] = px({1000, 1000, 0});
  in.mouse_at(sx, sy).key('c').keys("rail").key(kKeyEnter);
  click_at({20000, 0, 0});
  click_at({-30000, 15000, 0});
  in.key(kKeyEsc);
  ed->vs.cursor = start;
  group_menu(*ed);
  ASSERT_EQ(g().structures.size(), 2u);
  EXPECT_EQ(g().points, (std::vector<GroupPoint>{start, first, second}));
  for (int i = 0; i < 2; ++i) {
    const Structure& s = *g().structures[size_t(i)];
    ASSERT_TRUE(s.is_instance());
    EXPECT_EQ(s.instance->use, "/RAIL");
    EXPECT_EQ(s.instance->at, i + 1);
    EXPECT_EQ(s.name, "POST");
    EXPECT_EQ(s.colour, 9);
    EXPECT_EQ(s.flags & kHighlighted, 0);
    const InstanceRecord& r = *s.instance;
    EXPECT_EQ(std::vector<int32_t>({r.sx, r.sy, r.sz, r.rx, r.ry, r.rz, r.mi}), std::vector<int32_t>({0, 0, 0, 0, 0, 0, 1}));
  }
  EXPECT_EQ(&rail, group_find(&g(), "/RAIL"));
  // "GHOST" is not found; Cancel keeps the text, and it is placed as typed.
  in.key('c').keys("ghost").key(kKeyEnter).key('c');
  click_at({20000, 0, 0});
  in.key(kKeyEsc);
  group_menu(*ed);
  ASSERT_EQ(g().structures.size(), 3u);
  EXPECT_EQ(g().structures[2]->instance->use, "GHOST");
  EXPECT_TRUE(in.used_up());
}

TEST_F(ToolsTest, SelectionMarksFollowTheGroupsPoints) {
  square(0, 0, 1000);
  square(5000, 5000, 1000);
  std::vector<bool> marks;
  marks_toggle_box(g(), marks, mat_apply(plan().V, {-1, -1, 0}), mat_apply(plan().V, {1001, 1001, 0}), plan().V);
  EXPECT_EQ(marks.size(), g().points.size());
  EXPECT_TRUE(structure_marked(*g().structures[0], marks));
  EXPECT_FALSE(structure_marked(*g().structures[1], marks));
  marks_highlight(g(), marks);
  EXPECT_TRUE(g().structures[0]->flags & kHighlighted);
  EXPECT_FALSE(g().structures[1]->flags & kHighlighted);
}

TEST_F(ToolsTest, TexturePaletteLayout) {
  auto add = [&](const char* name, int w, int h) {
    auto t = std::make_unique<Texture>();
    t->name = name;
    t->width = w;
    t->height = h;
    db().textures.push_back(std::move(t));
  };
  add("A", 64, 64);
  add("B", 32, 32);
  add("C", 64, 64);
  add("TALL", 64, 400);
  // View area 640 x 392: the tall one is reduced to an empty page's height.
  EXPECT_EQ(texture_palette_layout(db(), 640, 392), 1);
  const Texture& tall = *db().textures[3];
  EXPECT_EQ(tall.shown, 1);
  EXPECT_EQ(tall.top, 38);
  EXPECT_EQ(tall.bottom, 37 + 392 - 37 - 5);
  EXPECT_EQ(tall.left, 2);
  // The next page: the 64s in a row, then the 32 in the next row.
  EXPECT_EQ(texture_palette_layout(db(), 640, 392), 3);
  EXPECT_EQ(tall.shown, 2);
  EXPECT_EQ(db().textures[0]->left, 2);
  EXPECT_EQ(db().textures[2]->left, 2 + 64 + 4);
  EXPECT_EQ(db().textures[1]->top, 38 + 64 + 4);
  EXPECT_EQ(texture_palette_layout(db(), 640, 392), 0);
  db().textures.clear();
}

class FileCommandsTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    dir = std::make_unique<ScratchDir>();
  }
  void TearDown() override {
    base::set_file_fault_hook(nullptr);
    dir.reset();
  }
  std::unique_ptr<ScratchDir> dir;
};

TEST_F(FileCommandsTest, FailedOpenKeepsTheDatabaseAndItsName) {
  square(0, 0, 100);
  db().file_name = "KEEP.3D";
  dir->write("BAD.3D", {1, 2, 3});
  Group* root = db().root.get();
  in.keys("bad").key(kKeyEnter).key(kKeyEnter);  // the name, then OK on "Could not open"
  file_open(*ed, false);
  EXPECT_EQ(db().root.get(), root);
  EXPECT_EQ(db().file_name, "KEEP.3D");
  EXPECT_EQ(g().structures.size(), 1u);
  EXPECT_TRUE(in.used_up());
  // An empty name saves as NONAME.3D.
  db().file_name.clear();
  EXPECT_TRUE(file_save_command(*ed));
  EXPECT_EQ(db().file_name, "NONAME.3D");
  EXPECT_FALSE(dir->read("NONAME.3D").empty());
}

TEST_F(FileCommandsTest, ExitWithAFailingSaveKeepsEditing) {
  square(0, 0, 100);
  db().file_name = "OLD.3D";
  dir->write("OLD.3D", {9, 9});
  base::set_file_fault_hook([](base::FileStep step, const std::string&) { return step == base::FileStep::Rename; });
  in.key('x').key('s').key(kKeyEnter);  // Exit, Save, OK on "File Save Error"
  EXPECT_EQ(file_menu(*ed), 1);
  EXPECT_EQ(dir->read("OLD.3D"), (std::vector<uint8_t>{9, 9}));
  base::set_file_fault_hook(nullptr);
  in.key('x').key('d');
  EXPECT_EQ(file_menu(*ed), 0);
  in.key('x').key('c');
  EXPECT_EQ(file_menu(*ed), 1);
  EXPECT_TRUE(in.used_up());
}

TEST_F(FileCommandsTest, NewAsksWhenAnyGroupHoldsPoints) {
  Group* sub = group_create(db(), *db().root, "SUB");
  working_group_set(*ed, sub);
  working_group_set(*ed, db().root.get());
  sub->points.push_back({1, 2, 3});
  dir->write("NONAME00.3D", {1});
  dir->write("NONAME01.3D", {1});
  // The working group (the root) is empty, but SUB holds a point: asked.
  in.key('n').key('c');
  file_menu(*ed);
  EXPECT_EQ(db().root->subgroups.size(), 1u);
  // Discard, then no name: NONAME02.3D.
  in.key('n').key('d').key(kKeyEnter);
  file_menu(*ed);
  EXPECT_TRUE(db().root->subgroups.empty());
  EXPECT_EQ(db().file_name, "NONAME02.3D");
  EXPECT_FALSE(base::file_exists(dir->path() + "/NONAME02.3D"));
  EXPECT_TRUE(in.used_up());
}

}  // namespace
}  // namespace vokedit::test
